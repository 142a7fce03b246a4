/*
 * Draws the dialog icons in code on 16 by 16 pixmaps at ratios 1 and 2, and gathers both in one
 * QIcon so Qt can pick the matching one. Every shape uses the accent pen that Icon sets up before
 * choosing the drawing. Back and Forward reuse the up arrow under a rotation about the centre.
 */
#include "dialogs/dialogicons.h"

#include "dialogs/dialogstyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Side = 16;

void DrawArrow(QPainter &p, bool up)
{
    QPainterPath arrow;
    // Up: tip at y 2.5, base at 8.5, shaft down to 13.5; down mirrors this about the middle, with
    // tip 13.5, base 7.5 and shaft to 2.5.
    const qreal tip = up ? 2.5 : 13.5;
    const qreal base = up ? 8.5 : 7.5;
    arrow.moveTo(8.0, tip);
    arrow.lineTo(13.0, base);
    arrow.lineTo(3.0, base);
    arrow.closeSubpath();
    // The head is filled; the shaft is stroked with the pen set by Icon.
    p.fillPath(arrow, QvDialogStyle::Accent);
    p.drawLine(QPointF(8.0, up ? 8.5 : 7.5), QPointF(8.0, up ? 13.5 : 2.5));
}

// A tray with an arrow leaving it (out) or coming into it.
void DrawTransfer(QPainter &p, bool out)
{
    // An open-topped tray from y 9.5 down to 13.5.
    p.drawPolyline(QPolygonF({ QPointF(2.5, 9.5), QPointF(2.5, 13.5), QPointF(13.5, 13.5), QPointF(13.5, 9.5) }));
    const qreal from = out ? 10.0 : 1.5;
    const qreal to = out ? 1.5 : 10.0;
    p.drawLine(QPointF(8.0, from), QPointF(8.0, to));
    // The head's wings lie 3.5 behind the tip: out points to y 1.5 with wings at 5, and in points
    // to 10 with wings at 6.5.
    const qreal head = out ? to + 3.5 : to - 3.5;
    p.drawPolyline(QPolygonF({ QPointF(4.5, head), QPointF(8.0, to), QPointF(11.5, head) }));
}

void DrawInformation(QPainter &p)
{
    // A filled circle outlined by the accent pen, with the mark drawn on it in white.
    p.setBrush(QvDialogStyle::Accent);
    p.drawEllipse(QRectF(1.0, 1.0, 14.0, 14.0));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(QPointF(8.0, 4.8));
    p.drawLine(QPointF(8.0, 7.5), QPointF(8.0, 11.5));
}

}

namespace QvDialogIcons {

QIcon Icon(Kind kind)
{
    QIcon icon;
    // One pixmap per pixel ratio; setting the device pixel ratio keeps both at 16 logical pixels.
    for (const qreal scale : { 1.0, 2.0 }) {
        QPixmap picture(QSize(Side, Side) * scale);
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QvDialogStyle::Accent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (kind) {
        case Kind::MoveUp:
        case Kind::MoveDown:
            DrawArrow(p, kind == Kind::MoveUp);
            break;
        case Kind::Back:
        case Kind::Forward:
            // The up arrow turned a quarter to the left or right.
            p.translate(Side / 2.0, Side / 2.0);
            p.rotate(kind == Kind::Back ? -90.0 : 90.0);
            p.translate(-Side / 2.0, -Side / 2.0);
            DrawArrow(p, true);
            break;
        case Kind::Export:
        case Kind::Import:
            DrawTransfer(p, kind == Kind::Export);
            break;
        case Kind::Information:
            DrawInformation(p);
            break;
        }
        // The painter is ended before the pixmap is added, so the icon gets the finished drawing.
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}
