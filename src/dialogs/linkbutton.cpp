/*
 * A flat tool button whose tool tip also stores its address: a click opens that address through
 * QDesktopServices, and hovering toggles an underline by changing the button's font.
 */
#include "dialogs/linkbutton.h"

#include "dialogs/dialogstyle.h"

#include <QDesktopServices>
#include <QUrl>

TQvLinkButton::TQvLinkButton(const QString &caption, const QString &address, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    // The tool tip is the only place the address is kept; LinkClick reads it back, so changing the
    // tool tip changes where the link goes.
    setToolTip(address);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, QvDialogStyle::Link);
    setPalette(palette);
    connect(this, &QToolButton::clicked, this, &TQvLinkButton::LinkClick);
}

void TQvLinkButton::LinkClick()
{
    QDesktopServices::openUrl(QUrl(toolTip()));
}

void TQvLinkButton::enterEvent(QEnterEvent *event)
{
    // The base handlers run first, then only the underline is changed.
    QToolButton::enterEvent(event);
    SetUnderlined(true);
}

void TQvLinkButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    SetUnderlined(false);
}

void TQvLinkButton::SetUnderlined(bool underlined)
{
    QFont f = font();
    f.setUnderline(underlined);
    setFont(f);
}
