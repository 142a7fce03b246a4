/*
 * Shows a ready-made bitmap and passes every mouse press, move, release and double click to
 * listeners through MouseInput. BeginUpdate and EndUpdate nest through a counter. While Updating()
 * reports true, SetBitmap only stores the image, and Repaint asks for the paint afterwards.
 */
#include "clock/clockimage.h"

#include "windows/controltag.h"

#include <QMouseEvent>
#include <QPainter>

TQvClockImage::TQvClockImage(QWidget *parent)
    : QWidget(parent)
{ }

void TQvClockImage::SetBitmap(QImage bitmap)
{
    m_bitmap = std::move(bitmap);
    if (!Updating())
        update();
}

int TQvClockImage::Tag() const
{
    return QvControlTag::Of(this);
}

void TQvClockImage::SetTag(int tag)
{
    QvControlTag::Set(this, tag);
}

void TQvClockImage::BeginUpdate()
{
    ++m_updateCount;
}

void TQvClockImage::EndUpdate()
{
    if (m_updateCount > 0)
        --m_updateCount;
}

void TQvClockImage::Repaint()
{
    update();
}

void TQvClockImage::paintEvent(QPaintEvent *)
{
    // A see-through clock, or one without a bitmap, paints nothing at all.
    if (m_seeThrough || m_bitmap.isNull())
        return;
    QPainter painter(this);
    // The bitmap is made at the screen's pixel ratio, so it is drawn pixel for pixel, not resampled.
    painter.drawImage(QPointF(0, 0), m_bitmap);
}

void TQvClockImage::HandOn(QMouseEvent *event)
{
    // Accepted so that the event is not passed on to the parent widget.
    event->accept();
    Q_EMIT MouseInput(event);
}

void TQvClockImage::mousePressEvent(QMouseEvent *event)
{
    HandOn(event);
}

void TQvClockImage::mouseMoveEvent(QMouseEvent *event)
{
    HandOn(event);
}

void TQvClockImage::mouseReleaseEvent(QMouseEvent *event)
{
    HandOn(event);
}

void TQvClockImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    HandOn(event);
}
