/*
 * Draws the ring with its own pen, unclipped, restoring the painter afterwards.
 */
#include "windows/focusring.h"

#include "windows/look.h"

#include <QPainter>

void QvFocusRing::Paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QvLook::Accent, 2, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths: 4 pixels on, 4 off.
    pen.setDashPattern({ 2, 2 });
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}
