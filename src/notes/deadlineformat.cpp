#include "notes/deadlineformat.h"

#include <QLocale>
#include <cmath>

namespace {

// The date range a deadline may show: years 1 to 9999, as the stored format can hold.
const TDateTime MinShown = QvDateTime::EncodeDateTime(1, 1, 1);
const TDateTime MaxShown = QvDateTime::EncodeDateTime(9999, 12, 31, 23, 59, 59, 999);

}

QString FormatDeadlineTime(TDateTime time)
{
    if (!std::isfinite(time) || time < MinShown || time > MaxShown)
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
