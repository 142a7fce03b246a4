#pragma once

#include "persistence/property.h"

#include <QColor>
#include <QPalette>

// The stored colours (TColor: RGB with red in the low byte, FF0000nn for the system colour nn) as the
// window side paints them. System colours follow the palette, so they change with the desktop's theme.
namespace QvGuiColors {

// An invalid QColor for clNone and clDefault (and for system colours the palette has no role for).
QColor ToQColor(TColor color, const QPalette &palette);
// With the application's palette.
QColor ToQColor(TColor color);
// The plain RGB colour, red in the low byte.
TColor FromQColor(const QColor &color);

}
