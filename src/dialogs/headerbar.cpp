/*
 * Lays the bar out as a row, with the optional icon first and the bold title stretching after it,
 * and paints its own background. The background is a vertical gradient, then an accent strip on
 * the left and a one-pixel divider along the bottom.
 */
#include "dialogs/headerbar.h"

#include "dialogs/dialogstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int IconSide = 14;
constexpr int AccentEdge = 3;

}

TQvHeaderBar::TQvHeaderBar(const QString &title, QWidget *parent, const QIcon &icon)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
{
    setFixedHeight(BarHeight);
    auto *row = new QHBoxLayout(this);
    // The left margin clears the accent strip and leaves 5 more pixels, so the icon or title never
    // sits on the strip.
    row->setContentsMargins(AccentEdge + 5, 0, 6, 0);
    row->setSpacing(5);
    // A null icon adds no image label, so the title starts right at the margin.
    if (!icon.isNull()) {
        auto *image = new QLabel(this);
        image->setPixmap(icon.pixmap(IconSide, IconSide));
        row->addWidget(image);
    }
    QvDialogStyle::MakeBold(m_title);
    QPalette palette = m_title->palette();
    // The title's colour is set through the palette's WindowText role, which a QLabel uses for its
    // text.
    palette.setColor(QPalette::WindowText, QvDialogStyle::Text);
    m_title->setPalette(palette);
    row->addWidget(m_title, 1);
}

void TQvHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, QvLook::HeaderTop);
    fill.setColorAt(1.0, QvLook::HeaderBottom);
    p.fillRect(r, fill);
    // The strip and the divider are painted after the gradient so that they lie on top of it.
    p.fillRect(QRectF(0, 0, AccentEdge, r.height()), QvDialogStyle::Accent);
    p.fillRect(QRectF(0, r.height() - 1, r.width(), 1), QvDialogStyle::Divider);
}
