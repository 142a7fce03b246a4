#pragma once

#include <QPixmap>
#include <QSize>

class QPainter;

// The pictures of the painted caption bar, drawn in code so that they scale cleanly.
namespace QvCaptionArt {
// The caption bar background for a bar of that size, drawn for the given device pixel ratio.
QPixmap TitlePicture(const QSize &size, qreal devicePixelRatio = 1.0);
// The program's icon: a note sheet with a folded corner, side x side pixels.
QPixmap IconPicture(int side);
// Paints the program's icon into the square (0, 0, side, side) of any paint device (a picture, an
// SVG file).
void PaintIcon(QPainter &p, qreal side);
}
