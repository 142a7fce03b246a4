#pragma once

#include "persistence/property.h"

#include <optional>

// The standard colour identifiers under which colours are stored in object records.
namespace QvColors {

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clHighlight = TColor(0xFF00000D);
constexpr TColor clWindowText = TColor(0xFF000008);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The identifier of a named colour ("clSkyBlue"), or an empty string.
QString ColorToIdent(TColor color);
// The colour of an identifier, compared without regard to case.
std::optional<TColor> IdentToColor(QStringView ident);

}
