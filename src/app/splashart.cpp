/*
 * Draws the splash and busy pictures in code with QPainter. The splash picture and the outline
 * from SplashShape use the same 358 x 188 rectangle with corners of radius 10, so a window shaped
 * by that outline matches the painted frame. The busy window gets a gradient background of any
 * size and a 48 x 48 icon built on the caption icon.
 */
#include "app/splashart.h"

#include "windows/captionart.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace QvSplashArt {

QPainterPath SplashShape()
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 358, 188), 10, 10);
    return shape;
}

QPixmap SplashPicture(qreal devicePixelRatio)
{
    // The pixmap has the physical size: at ratio 1.5 it is 537 x 282 pixels. The ratio set next
    // keeps all the drawing below in 358 x 188 logical coordinates.
    QPixmap picture(QSize(358, 188) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    // Cleared to transparent so that the corners outside the rounded frame stay see-through.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 188);
    sky.setColorAt(0.0, QColor(0x3A, 0x7B, 0xD5));
    sky.setColorAt(1.0, QColor(0x1E, 0x3F, 0x7A));
    const QPainterPath frame = SplashShape();
    p.fillPath(frame, sky);

    // A soft band of light across the top.
    QLinearGradient gloss(0, 0, 0, 90);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(frame, gloss);

    // The icon is requested at its physical size, 126 pixels at ratio 1.5, so it is not scaled up
    // from 84.
    p.drawPixmap(QRect(28, 46, 84, 84), QvCaptionArt::IconPicture(qCeil(84 * devicePixelRatio)));

    QFont title = p.font();
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    // A translucent black copy two pixels down and to the right is drawn first, so the white title
    // drawn over it gets a shadow.
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(QRect(134, 52, 220, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvella"));
    p.setPen(Qt::white);
    p.drawText(QRect(132, 50, 220, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvella"));

    QFont subtitle = p.font();
    subtitle.setPixelSize(15);
    subtitle.setBold(false);
    p.setFont(subtitle);
    p.setPen(QColor(0xDD, 0xE8, 0xF8));
    p.drawText(QRect(134, 106, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Notes, deadlines, alarms"));

    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawPath(frame);
    return picture;
}

QPixmap WorkingBackground(const QSize &size)
{
    // An empty size still gives a valid 1 x 1 pixmap to paint on.
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, picture.height());
    g.setColorAt(0.0, QColor(0xF7, 0xFA, 0xFF));
    g.setColorAt(1.0, QColor(0xD9, 0xE6, 0xF7));
    p.fillRect(picture.rect(), g);
    p.setPen(QColor(0x8F, 0xAE, 0xD8));
    // The rectangle is shrunk by one pixel so that the border's right and bottom edges fall inside
    // the pixmap.
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

QPixmap WorkingPicture()
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, QvCaptionArt::IconPicture(40));
    // A small clock face over the corner of the sheet.
    const QRectF face(24, 24, 22, 22);
    p.setPen(QPen(QColor(0x1E, 0x3F, 0x7A), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(face);
    p.drawLine(face.center(), face.center() + QPointF(0, -7));
    p.drawLine(face.center(), face.center() + QPointF(5, 0));
    return picture;
}

}
