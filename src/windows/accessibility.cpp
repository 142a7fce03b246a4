#include "windows/accessibility.h"

#include "model/appobj.h"
#include "windows/form.h"
#include "windows/glyphlabel.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

const char *const RoleProperty = "qvAccessibleRole";
const char *const NameKeyProperty = "qvAccessibleNameKey";
const char *const HiddenProperty = "qvAccessibleHidden";

bool HiddenFromReader(const QWidget *w)
{
    return w->property(HiddenProperty).toBool();
}

// The widgets a screen reader meets in a panel: its own child widgets, less windows and menus (as
// Qt's own panels have them) and less those hidden from the reader. The items of a list are its
// shown children from the top down: a virtual list keeps the views out of sight hidden and gives them
// to other items, so the order they were made in says nothing.
QList<QWidget *> ReadChildren(const QWidget *panel)
{
    const bool list = panel->property(RoleProperty).toInt() == QAccessible::List;
    QList<QWidget *> children;
    for (QObject *o : panel->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow() && !qobject_cast<QMenu *>(w) && !HiddenFromReader(w) && !(list && w->isHidden()))
            children.append(w);
    }
    if (list)
        std::stable_sort(
            children.begin(), children.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    return children;
}

// A plain panel or window of the program: the role of what it holds, without the children that
// only the eye needs.
class TPanelAccessible final : public QAccessibleWidget
{
public:
    TPanelAccessible(QWidget *panel, QAccessible::Role role)
        : QAccessibleWidget(panel, role)
    { }

    int childCount() const override { return int(ReadChildren(widget()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = ReadChildren(widget());
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(ReadChildren(widget()).indexOf(qobject_cast<QWidget *>(child->object())));
    }
};

// A glyph label that the window handles as a button (caption buttons, the main menu's label): a
// press is a left click on its middle, so it runs through the same handler as the mouse's.
class TGlyphLabelAccessible final : public QAccessibleWidget
{
public:
    explicit TGlyphLabelAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QString name = QvAccessibility::NameOfKey(widget());
        if (name.isEmpty())
            name = QAccessibleWidget::text(t);
        if (name.isEmpty())
            name = QvAccessibility::NameOfHint(widget()->toolTip());
        return name;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Later, not inside the screen reader's call: a click may open a modal window.
        const QPointer<QWidget> label = widget();
        QTimer::singleShot(0, label, [label] {
            const QPointF at = QRectF(label->rect()).center();
            const QPointF global = label->mapToGlobal(at);
            for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
                if (!label)
                    return;
                const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                QMouseEvent click(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
                QCoreApplication::sendEvent(label, &click);
            }
        });
    }
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1StringView("TQvGlyphLabel"))
        return new TGlyphLabelAccessible(widget);
    if (className == QLatin1StringView("QWidget")) {
        const QVariant role = widget->property(RoleProperty);
        const bool hides = std::any_of(widget->children().cbegin(), widget->children().cend(),
            [](const QObject *o) { return o->isWidgetType() && HiddenFromReader(static_cast<const QWidget *>(o)); });
        // The program's windows are plain widgets: without this they would read as mere panels.
        if (role.isValid() || hides || widget->isWindow()) {
            const auto shown = role.isValid() ? QAccessible::Role(role.toInt())
                : widget->isWindow()          ? QAccessible::Window
                                              : QAccessible::Client;
            return new TPanelAccessible(widget, shown);
        }
    }
    return nullptr;
}

}

void QvAccessibility::InstallOnce(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}

void QvAccessibility::EnsureInstalled()
{
    InstallOnce(&Factory);
}

QString QvAccessibility::NameOfHint(const QString &hint)
{
    QString name = hint.trimmed();
    if (name.endsWith(u'.') && !name.endsWith(QLatin1StringView("...")))
        name.chop(1);
    return name;
}

bool QvAccessibility::ShowsNoWords(const QString &text)
{
    int letters = 0;
    for (const QChar c : text) {
        if (c.isLetter() && ++letters >= 2)
            return false;
    }
    return true;
}

void QvAccessibility::NameFromHint(QWidget *control, const QString &hint)
{
    QString shown;
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        shown = button->text();
    else if (qobject_cast<const TQvGlyphLabel *>(control))
        shown = static_cast<const TQvGlyphLabel *>(control)->text();
    else
        return;
    if (ShowsNoWords(shown))
        control->setAccessibleName(NameOfHint(hint));
}

void QvAccessibility::SetNameKey(QWidget *control, QLatin1StringView key)
{
    control->setProperty(NameKeyProperty, QString(key));
}

QString QvAccessibility::NameOfKey(const QWidget *control)
{
    const QString key = control->property(NameKeyProperty).toString();
    if (key.isEmpty())
        return {};
    const auto *form = qobject_cast<const TQvForm *>(control->window());
    const TQvAppObj *app = form ? form->AppObj() : nullptr;
    // The translator never fails: a missing or unreadable language file gives the key.
    return app ? app->Translate(key) : key;
}

void QvAccessibility::HideFromReader(QWidget *control)
{
    EnsureInstalled();
    control->setProperty(HiddenProperty, true);
}

void QvAccessibility::SetRole(QWidget *panel, QAccessible::Role role)
{
    EnsureInstalled();
    panel->setProperty(RoleProperty, int(role));
}

void QvAccessibility::Notify(QObject *object, QAccessible::Event event)
{
    if (!object || !QAccessible::isActive())
        return;
    QAccessibleEvent notice(object, event);
    QAccessible::updateAccessibility(&notice);
}
