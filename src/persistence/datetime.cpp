#include "persistence/datetime.h"

#include <cmath>

namespace QvDateTime {

namespace {

const QDate Epoch(1899, 12, 30);
constexpr double MsPerDay = 86400000.0;

}

TDateTime FromDate(const QDate &date)
{
    return double(Epoch.daysTo(date));
}

TDateTime FromQDateTime(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    return FromDate(local.date()) + local.time().msecsSinceStartOfDay() / MsPerDay;
}

QDateTime ToQDateTime(TDateTime value)
{
    // Before the epoch the fraction still counts forward from midnight of the day.
    const double day = std::trunc(value);
    const double fraction = std::abs(value - day);
    auto ms = qint64(std::llround(fraction * MsPerDay));
    QDate date = Epoch.addDays(qint64(day));
    if (ms >= qint64(MsPerDay)) {
        date = date.addDays(1);
        ms -= qint64(MsPerDay);
    }
    // Wall-clock time of that day, not elapsed time, so a DST change within the day does not shift it.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MsPerDay;
    const double days = FromDate(QDate(year, month, day));
    return days >= 0 ? days + fraction : days - fraction;
}

namespace {
TNowFunction nowFunction = nullptr;
}

TDateTime Now()
{
    return nowFunction ? nowFunction() : FromQDateTime(QDateTime::currentDateTime());
}

void SetNowFunction(TNowFunction function)
{
    nowFunction = function;
}

}
