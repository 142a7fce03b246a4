#pragma once

#include <QPixmap>

// The pictures of the splash and busy windows, drawn in code.
namespace QvSplashArt {

// 358 x 188: the program's name and icon on a calm blue gradient.
QPixmap SplashPicture();
// The busy window's background, stretched over the given size.
QPixmap WorkingBackground(const QSize &size);
// 48 x 48: a note sheet with a small clock, shown while the program works.
QPixmap WorkingPicture();

}
