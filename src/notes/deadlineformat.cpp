#include "notes/deadlineformat.h"

#include <QLocale>
#include <cmath>

namespace {

// The days a deadline may show: 1 January 1 to 31 December 9999. Before the epoch the time of day
// counts away from zero, so the first day reaches down to just above -693594.
constexpr TDateTime BelowFirstDay = -693594.0;
constexpr TDateTime AfterLastDay = 2958466.0;

}

bool IsShownDeadlineTime(TDateTime time)
{
    return std::isfinite(time) && time > BelowFirstDay && time < AfterLastDay;
}

QString FormatDeadlineTime(TDateTime time)
{
    if (!IsShownDeadlineTime(time))
        return {};
    const QDateTime dateTime = QvDateTime::ToQDateTime(time);
    if (!dateTime.isValid())
        return {};
    const QLocale locale;
    const QString date = locale.toString(dateTime.date(), QLocale::ShortFormat);
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(dateTime.time(), QLocale::LongFormat);
}
