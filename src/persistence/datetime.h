#pragma once

#include <QDateTime>

// TDateTime: days since 30 December 1899 (local time), the fraction is the time of day.
using TDateTime = double;

namespace QvDateTime {

// The value that date-time fields of notes use for "not set".
constexpr TDateTime NotSet = -1.0;

TDateTime FromQDateTime(const QDateTime &dateTime);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromDate(const QDate &date);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
TDateTime Now();

// Replaces the clock that Now reads (tests move a fake clock instead of waiting); an empty
// function restores the system clock.
using TNowFunction = TDateTime (*)();
void SetNowFunction(TNowFunction function);

}
