#pragma once

class QPainter;
class QRectF;

namespace QvFocusRing {
// The keyboard focus as the program shows it on what it paints itself: a dashed line in the accent
// along rect, apart from the solid borders that mark a selection.
void Paint(QPainter &painter, const QRectF &rect);
}
