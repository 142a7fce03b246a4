#pragma once

#include <QPainterPath>
#include <QPixmap>

// The pictures of the splash and busy windows, drawn in code.
namespace QvSplashArt {

// The outline of the splash picture, which is also the splash window's shape.
QPainterPath SplashShape();
// 358 x 188: the program's name and icon on a calm blue gradient, drawn for the given device pixel
// ratio so that it stays sharp on a scaled screen.
QPixmap SplashPicture(qreal devicePixelRatio = 1.0);
// The busy window's background, stretched over the given size.
QPixmap WorkingBackground(const QSize &size);
// 48 x 48: a note sheet with a small clock, shown while the program works.
QPixmap WorkingPicture();

}
