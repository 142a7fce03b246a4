#include "windows/controlhint.h"

#include "windows/accessibility.h"

#include <QAction>
#include <QString>
#include <QWidget>

QString QvControlHint::Of(const QObject *control)
{
    if (const auto *action = qobject_cast<const QAction *>(control))
        return action->statusTip();
    if (const auto *widget = qobject_cast<const QWidget *>(control))
        return widget->toolTip();
    return {};
}

void QvControlHint::Set(QObject *control, const QString &hint)
{
    if (auto *action = qobject_cast<QAction *>(control)) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
    } else if (auto *widget = qobject_cast<QWidget *>(control)) {
        widget->setToolTip(hint);
        // A button that shows a glyph or a picture is read out by its hint.
        QvAccessibility::NameFromHint(widget, hint);
    }
}
