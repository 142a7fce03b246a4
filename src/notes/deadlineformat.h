#pragma once

#include "persistence/datetime.h"

#include <QString>

class QLocale;

// How much of the time of day a deadline shows: the system's long time (with seconds), or its
// short time where the long one does not fit.
enum class DeadlineTimeLength { WithSeconds, WithoutSeconds };

// The locale's time format for that length, without the time zone.
QString DeadlineTimeFormat(const QLocale &locale, DeadlineTimeLength length);

// The deadline line's and the editor's date-time text: the system short date, a space and the
// system time (without the zone); the time is left out at exactly midnight. A time outside the
// representable range gives an empty text, so an overflowing deadline shows no time instead of failing.
QString FormatDeadlineTime(TDateTime time, DeadlineTimeLength length = DeadlineTimeLength::WithSeconds);

// Whether time lies in the range the display format shows (years 1 to 9999).
bool IsShownDeadlineTime(TDateTime time);
