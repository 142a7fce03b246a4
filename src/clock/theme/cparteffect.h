#pragma once

#include <QStringList>
#include <QtGlobal>

// How a clock layer follows the time or the date. Stored by identifier.
enum class TQvCPartEffect : quint8 {
    // The picture turns about its pivot with the time of day.
    speRotateTime,
    // A number derived from the time of day, shown as digits cut from the picture.
    speChangeDigitTime,
    // A part of today's date, shown as digits cut from the picture.
    speChangeDigitDate,
    // Shown on every second redraw only.
    speFlasher,
    // Shown unchanged.
    speStatic,
};

namespace QvCPartEffect {
// The identifiers in declaration order, as the theme file writes them.
const QStringList &Names();
}
