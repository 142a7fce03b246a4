/*
 * Applies the shared look to dialog widgets: the look palette with a filled background, secondary
 * text colour, a bold font, and a framed alarm label.
 */
#include "dialogs/dialogstyle.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace QvDialogStyle {

void ApplyBody(QWidget *widget)
{
    widget->setPalette(QvLook::Palette());
    // Without auto-fill the widget would not paint its palette's window colour behind its
    // children.
    widget->setAutoFillBackground(true);
}

void MakeSecondary(QLabel *label)
{
    // Starts from the label's own palette, so only the text colour changes.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, SecondaryText);
    label->setPalette(palette);
}

void MakeProblemLabel(QLabel *label)
{
    // On white the alarm colour keeps a contrast above 4.5:1, which the body colour would not give.
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %2; padding: 3px; }")
                             .arg(Panel.name(), Alarm.name()));
    label->setWordWrap(true);
    // Plain text, so a message containing markup characters shows as written.
    label->setTextFormat(Qt::PlainText);
    label->hide();
}

void MakeBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

}
