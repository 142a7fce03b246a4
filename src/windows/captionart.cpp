/*
 * Draws the caption bar's background and the program's icon in code, so both stay sharp at any
 * size. TitlePicture fills a pixmap sized in device pixels with a vertical gradient. IconPicture
 * clears a square pixmap and hands it to PaintIcon, which draws in a 32-unit design grid scaled to
 * the requested side. PaintIcon saves and restores the painter, so a caller's pen, transform and
 * hints survive.
 */
#include "windows/captionart.h"

#include "windows/look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap QvCaptionArt::TitlePicture(const QSize &size, qreal devicePixelRatio)
{
    // An empty or negative size becomes at least 1x1, so the pixmap is never null and the painter
    // always has a device; QSize(0, 50) gives 1x50.
    const QSize logical = size.expandedTo(QSize(1, 1));
    // The pixmap holds physical pixels while drawing stays in logical units: a 367x50 bar at ratio
    // 2 makes a 734x100 pixmap.
    QPixmap picture(logical * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    const QRectF r(QPointF(0, 0), QSizeF(logical));
    QPainter p(&picture);
    // The accent darkens the rows that carry the caption, the sub-title and the buttons enough for
    // white text; its light end is the bar's lower edge.
    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0.0, QvLook::Accent);
    // On a 50-pixel bar this stop sits near pixel 47, so only the last few rows blend into
    // AccentLight.
    base.setColorAt(0.94, QColor(0x40, 0x70, 0xb8));
    base.setColorAt(1.0, QvLook::AccentLight);
    p.fillRect(r, base);
    return picture;
}

QPixmap QvCaptionArt::IconPicture(int side)
{
    QPixmap picture(side, side);
    // Transparent, so whatever lies outside the sheet's outline shows through.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    PaintIcon(p, side);
    return picture;
}

void QvCaptionArt::PaintIcon(QPainter &p, qreal side)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below belongs to a 32x32 grid: side 16 halves it and side 64 doubles it.
    p.scale(side / 32.0, side / 32.0);

    const qreal fold = 8.0;
    // The half units put 1-unit strokes on pixel centres at side 32, so the border stays crisp.
    const QRectF sheet(4.5, 2.5, 23.0, 27.0);
    QPainterPath outline;
    outline.moveTo(sheet.left() + 3.0, sheet.top());
    outline.lineTo(sheet.right() - 3.0, sheet.top());
    outline.quadTo(sheet.right(), sheet.top(), sheet.right(), sheet.top() + 3.0);
    // Three corners are rounded with radius 3; the bottom-right one is cut diagonally, fold units
    // along each edge.
    outline.lineTo(sheet.right(), sheet.bottom() - fold);
    outline.lineTo(sheet.right() - fold, sheet.bottom());
    outline.lineTo(sheet.left() + 3.0, sheet.bottom());
    outline.quadTo(sheet.left(), sheet.bottom(), sheet.left(), sheet.bottom() - 3.0);
    outline.lineTo(sheet.left(), sheet.top() + 3.0);
    outline.quadTo(sheet.left(), sheet.top(), sheet.left() + 3.0, sheet.top());

    // Shadow, sheet and border.
    p.translate(1.0, 1.0);
    // The shadow is the outline shifted one unit right and down; the sheet painted over it leaves
    // only that offset rim.
    p.fillPath(outline, QColor(0, 0, 0, 45));
    p.translate(-1.0, -1.0);
    QLinearGradient paper(sheet.topLeft(), sheet.bottomRight());
    paper.setColorAt(0.0, QColor(255, 248, 190));
    paper.setColorAt(1.0, QColor(255, 222, 100));
    p.fillPath(outline, paper);
    p.setPen(QPen(QColor(196, 150, 30), 1.0));
    p.drawPath(outline);

    // The folded corner.
    QPainterPath corner;
    // The triangle fills the notch left by the diagonal cut; the border pen set above outlines it
    // too.
    corner.moveTo(sheet.right(), sheet.bottom() - fold);
    corner.lineTo(sheet.right() - fold, sheet.bottom() - fold);
    corner.lineTo(sheet.right() - fold, sheet.bottom());
    corner.closeSubpath();
    p.fillPath(corner, QColor(238, 196, 70));
    p.drawPath(corner);

    // Lines of writing and a blue heading line.
    p.setPen(QPen(QColor(70, 120, 200), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.0, 8.5), QPointF(20.0, 8.5));
    p.setPen(QPen(QColor(150, 130, 80), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (const qreal y : { 13.5, 17.5 })
        p.drawLine(QPointF(9.0, y), QPointF(23.0, y));
    p.drawLine(QPointF(9.0, 21.5), QPointF(17.0, 21.5));
    p.restore();
}
