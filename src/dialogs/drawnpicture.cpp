/*
 * Paints a fixed-size widget from a pixmap made by the drawing function. The pixmap is kept and
 * made again only when none exists yet or the widget's pixel ratio has changed.
 */
#include "dialogs/drawnpicture.h"

#include <QPainter>

TQvDrawnPicture::TQvDrawnPicture(const QSize &size, Drawing drawing, QWidget *parent)
    : QWidget(parent)
    , m_drawing(std::move(drawing))
{
    setFixedSize(size);
}

void TQvDrawnPicture::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio)
        m_picture = m_drawing(size(), ratio);
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}
