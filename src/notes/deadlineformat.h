#pragma once

#include "persistence/datetime.h"

#include <QString>

// The deadline line's and the editor's date-time text: the system short date, a space and the
// system long time; the time is left out at exactly midnight. A time outside the representable
// range gives an empty text, so an overflowing deadline shows no time instead of failing.
QString FormatDeadlineTime(TDateTime time);

// Whether time lies in the range the display format shows (years 1 to 9999).
bool IsShownDeadlineTime(TDateTime time);
