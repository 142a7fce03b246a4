#include "windows/captionart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap QvCaptionArt::TitlePicture(const QSize &size)
{
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    const QRectF r(QPointF(0, 0), QSizeF(picture.size()));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0.0, QColor(240, 245, 252));
    base.setColorAt(0.48, QColor(221, 232, 246));
    base.setColorAt(0.52, QColor(207, 222, 242));
    base.setColorAt(1.0, QColor(190, 210, 236));
    p.fillRect(r, base);

    // A glass highlight over the upper half, inset and rounded.
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(r.adjusted(3, 2, -3, -r.height() / 2.0), 6.0, 6.0);

    // A thin accent along the bottom edge separates the bar from the window's content.
    p.fillRect(QRectF(r.left(), r.bottom() - 2.0, r.width(), 1.0), QColor(166, 202, 240));
    p.fillRect(QRectF(r.left(), r.bottom() - 1.0, r.width(), 1.0), QColor(128, 160, 204));
    return picture;
}

QPixmap QvCaptionArt::IconPicture(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);

    const qreal fold = 8.0;
    const QRectF sheet(4.5, 2.5, 23.0, 27.0);
    QPainterPath outline;
    outline.moveTo(sheet.left() + 3.0, sheet.top());
    outline.lineTo(sheet.right() - 3.0, sheet.top());
    outline.quadTo(sheet.right(), sheet.top(), sheet.right(), sheet.top() + 3.0);
    outline.lineTo(sheet.right(), sheet.bottom() - fold);
    outline.lineTo(sheet.right() - fold, sheet.bottom());
    outline.lineTo(sheet.left() + 3.0, sheet.bottom());
    outline.quadTo(sheet.left(), sheet.bottom(), sheet.left(), sheet.bottom() - 3.0);
    outline.lineTo(sheet.left(), sheet.top() + 3.0);
    outline.quadTo(sheet.left(), sheet.top(), sheet.left() + 3.0, sheet.top());

    // Shadow, sheet and border.
    p.translate(1.0, 1.0);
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
    return picture;
}
