/*
 * Paints the symbol captions of TQvGlyphLabel as vector shapes and leaves every other caption to
 * QLabel. paintEvent takes a square of the label's shorter side, centres it and scales a 16-unit
 * design grid onto it. It then draws the shape the caption character picks, with a pen in the
 * foreground colour, or the disabled colour when the label is disabled. The two helpers fill
 * triangles and outline windows in that pen's colour.
 */
#include "windows/glyphlabel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The symbols are designed on a 16-pixel square and scaled to the label.
constexpr qreal DesignSize = 16.0;

void DrawTriangle(QPainter &p, const QPointF &a, const QPointF &b, const QPointF &c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    // Filled with the pen colour rather than the brush, because paintEvent sets the brush to none.
    p.fillPath(path, p.pen().color());
}

// A window outline with the thick top edge of a title bar.
void DrawWindowShape(QPainter &p, const QRectF &r)
{
    p.drawRect(r);
    // A 2-unit bar across the top edge, drawn over the outline.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 2.0), p.pen().color());
}

}

TQvGlyphLabel::TQvGlyphLabel(const QString &glyph, QWidget *parent)
    : QLabel(glyph, parent)
{ }

bool TQvGlyphLabel::IsSymbol(const QString &glyph)
{
    static const QString symbols = QStringLiteral("012r3456");
    // Only a one-character caption can be a symbol; an empty caption or "10" paints as text.
    return glyph.size() == 1 && symbols.contains(glyph[0]);
}

void TQvGlyphLabel::paintEvent(QPaintEvent *event)
{
    if (!IsSymbol(text())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette().color(foregroundRole());
    if (underMouse() && isEnabled()) {
        // A soft plate behind the symbol while the cursor is on it.
        QColor plate = color;
        plate.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        // The plate covers the whole label, not just the symbol square; the half-pixel inset keeps
        // its antialiased edge inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3.0, 3.0);
    }
    // For a 24x20 label, side is 20: the grid is shifted 2 pixels right and scaled by 1.25, so it
    // fills 20x20 pixels.
    const qreal side = qMin(width(), height());
    p.translate((width() - side) / 2.0, (height() - side) / 2.0);
    p.scale(side / DesignSize, side / DesignSize);
    // The width 1.4 is in design units, so the stroke scales with the label.
    QPen pen(isEnabled() ? color : palette().color(QPalette::Disabled, foregroundRole()), 1.4);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    switch (text()[0].unicode()) {
    case u'0':
        p.fillRect(QRectF(4.0, 10.5, 8.0, 2.0), pen.color());
        break;
    case u'1':
        DrawWindowShape(p, QRectF(3.5, 3.5, 9.0, 9.0));
        break;
    case u'2':
        // Restore symbol: the back window is a polyline with its own top bar, then the front
        // window is drawn lower left over it.
        p.drawPolyline(QPolygonF(
            { QPointF(6.5, 5.5), QPointF(6.5, 3.5), QPointF(13.0, 3.5), QPointF(13.0, 9.5), QPointF(11.0, 9.5) }));
        p.fillRect(QRectF(6.5, 3.0, 6.5, 1.5), pen.color());
        DrawWindowShape(p, QRectF(3.0, 6.5, 7.0, 6.5));
        break;
    case u'r':
        // The close cross uses a thicker, round-capped pen; the change only lasts for this case.
        pen.setWidthF(1.8);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    case u'3':
        DrawTriangle(p, QPointF(10.5, 4.0), QPointF(10.5, 12.0), QPointF(5.0, 8.0));
        break;
    case u'4':
        DrawTriangle(p, QPointF(5.5, 4.0), QPointF(5.5, 12.0), QPointF(11.0, 8.0));
        break;
    case u'5':
        DrawTriangle(p, QPointF(4.0, 10.5), QPointF(12.0, 10.5), QPointF(8.0, 5.0));
        break;
    case u'6':
        DrawTriangle(p, QPointF(4.0, 5.5), QPointF(12.0, 5.5), QPointF(8.0, 11.0));
        break;
    default:
        break;
    }
}
