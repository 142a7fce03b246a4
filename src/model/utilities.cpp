#include "model/utilities.h"

#include <QDate>
#include <cmath>
#include <cstdlib>

TQvUtilities::TQvUtilities(QObject *owner)
    : TQvComponent(owner)
{ }

int TQvUtilities::PackPoint(const QPoint &point)
{
    const int s = (point.x() < 0 ? 1 : 0) + (point.y() < 0 ? 10 : 0);
    return std::abs(point.x()) + 2000 * std::abs(point.y()) + 4000000 * s;
}

QPoint TQvUtilities::UnpackPoint(int value)
{
    const int q = value / 4000000;
    const int r = value % 4000000;
    int x = r % 2000;
    int y = r / 2000;
    if (q / 10 == 1)
        y = -y;
    if (q % 10 == 1)
        x = -x;
    return { x, y };
}

namespace {

// Calendar months back (forward for a negative amount); the day is clamped to the target month.
TDateTime SubtractMonths(int amount, TDateTime time)
{
    // Date and time of day come from one rounded value: a time within half a millisecond of
    // midnight rounds to the next day, and its time of day then is midnight too.
    const QDateTime dt = QvDateTime::ToQDateTime(time);
    const QDate date = dt.date();
    const int n = -amount;
    int year = date.year() + n / 12;
    int month = date.month() + n % 12;
    if (month > 12) {
        month -= 12;
        ++year;
    } else if (month < 1) {
        month += 12;
        --year;
    }
    const int day = std::min(date.day(), QDate(year, month, 1).daysInMonth());
    const QTime t = dt.time();
    return QvDateTime::EncodeDateTime(year, month, day, t.hour(), t.minute(), t.second(), t.msec());
}

}

TDateTime TQvUtilities::SubtractTime(int unit, int amount, TDateTime time)
{
    switch (unit) {
    case QvTimeUnit::Minutes:
        return (time * 1440.0 - amount) / 1440.0;
    case QvTimeUnit::Hours:
        return (time * 24.0 - amount) / 24.0;
    case QvTimeUnit::Days:
        return time - amount;
    case QvTimeUnit::Weeks:
        return time - 7.0 * amount;
    case QvTimeUnit::Months:
        return SubtractMonths(amount, time);
    default:
        return 0.0;
    }
}

int TQvUtilities::MillisecondsOfDay(TDateTime time)
{
    return QvDateTime::ToQDateTime(time).time().msecsSinceStartOfDay();
}

int TQvUtilities::ChangeAlarmCount(bool decrease)
{
    const int old = m_alarmCount;
    m_alarmCount += decrease ? -1 : 1;
    if (m_alarmCount < 0)
        m_alarmCount = 0;
    if (m_alarmCount != old)
        Q_EMIT AlarmCountChanged(m_alarmCount);
    return m_alarmCount;
}
