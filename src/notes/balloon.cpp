/*
 * Builds a frameless, always-on-top balloon with a bold title above a wrapped plain-text body; it
 * closes itself after a fixed time or on any click. ShowBeside creates one and sizes it to its
 * labels. It then picks the screen under the anchor's centre, or else the primary screen, and
 * moves the balloon to the point Place computes inside that screen's available area. Because of
 * WA_DeleteOnClose, closing by timer or by click also deletes the widget, so the pointer
 * ShowBeside returns dangles after that.
 */
#include "notes/balloon.h"

#include "windows/look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds until the single-shot timer set in the constructor closes the balloon.
constexpr int ShownFor = 10000;
constexpr int Gap = 4;
constexpr int Margin = 10;
// Fixed label width in pixels; with word wrap on, long text makes the balloon taller, not wider.
constexpr int TextWidth = 300;

QLabel *MakeLabel(QWidget *parent, const QString &text, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setWordWrap(true);
    // Plain text, so a title or text that looks like markup shows literally.
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(TextWidth);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QvLook::Text);
    label->setPalette(colours);
    return label;
}

}

TQvBalloon::TQvBalloon(const QString &title, const QString &text)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(MakeLabel(this, title, "LabelBalloonTitle"))
    , m_text(MakeLabel(this, text, "LabelBalloonText"))
{
    setObjectName(QStringLiteral("Balloon"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Gap);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    // A fixed-size constraint pins the widget to the layout's size hint, so the balloon fits its
    // two labels exactly.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The timer's context is this widget, so if a click has already closed and deleted it, the
    // pending close never fires.
    QTimer::singleShot(ShownFor, this, &QWidget::close);
}

TQvBalloon *TQvBalloon::ShowBeside(const QString &title, const QString &text, const QRect &anchor)
{
    auto *balloon = new TQvBalloon(title, text);
    balloon->adjustSize();
    // An invalid anchor, or one whose centre lies on no screen, falls back to the primary screen;
    // with no screen at all the free area is an empty rectangle.
    const QScreen *screen = anchor.isValid() ? QGuiApplication::screenAt(anchor.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    balloon->move(Place(balloon->size(), anchor, free));
    balloon->show();
    return balloon;
}

QPoint TQvBalloon::Place(const QSize &size, const QRect &anchor, const QRect &free)
{
    // Clamps value into low..high with max applied last, so a balloon larger than the free area is
    // pinned to its left or top edge.
    const auto inside = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    const int right = free.x() + free.width() - size.width();
    const int bottom = free.y() + free.height() - size.height();
    // Without an anchor the balloon is centred horizontally and sits Gap above the bottom of the
    // free area.
    if (!anchor.isValid())
        return { inside(free.x() + (free.width() - size.width()) / 2, free.x(), right),
            inside(bottom - Gap, free.y(), bottom) };
    const int x = inside(anchor.x() + (anchor.width() - size.width()) / 2, free.x(), right);
    // Example: free (0,0,1920,1080), size 320x80, anchor (1800,1050,22,22). x = 1800 + (22-320)/2
    // = 1651, clamped to right 1600. The anchor's centre y is 1061, which is greater than 540, so
    // the balloon goes above: y = 1050-4-80 = 966, within bottom 1000. Result (1600,966).
    const bool above = anchor.y() + anchor.height() / 2 > free.y() + free.height() / 2;
    const int y = above ? anchor.y() - Gap - size.height() : anchor.y() + anchor.height() + Gap;
    return { x, inside(y, free.y(), bottom) };
}

void TQvBalloon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QvLook::Panel);
    painter.setPen(QvLook::Accent);
    // Shrunk by one pixel so the one-pixel border lies inside the widget's rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TQvBalloon::mousePressEvent(QMouseEvent *)
{
    close();
}
