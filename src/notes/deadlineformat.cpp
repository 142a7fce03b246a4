#include "notes/deadlineformat.h"

#include <QLocale>
#include <cmath>

namespace {

// The days a deadline may show: 1 January 1 to 31 December 9999. Before the epoch the time of day
// counts away from zero, so the first day reaches down to just above -693594.
constexpr TDateTime BelowFirstDay = -693594.0;
constexpr TDateTime AfterLastDay = 2958466.0;

// The format without a field (every unquoted run of its letter) and the separators in front of it:
// "t" for the time zone, which is the same for every time the program shows and would only take
// room, and "s" for the seconds where a short line has no room for them (a few locales, the C one
// among them, keep the seconds even in their short time).
QString WithoutField(const QString &format, QChar field)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != field) {
            result.append(c);
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == field)
            ++i;
        while (!result.isEmpty() && !result.back().isLetter() && result.back() != QLatin1Char('\''))
            result.chop(1);
    }
    return result.trimmed();
}

}

bool IsShownDeadlineTime(TDateTime time)
{
    return std::isfinite(time) && time > BelowFirstDay && time < AfterLastDay;
}

QString DeadlineTimeFormat(const QLocale &locale, DeadlineTimeLength length)
{
    if (length == DeadlineTimeLength::WithSeconds)
        return WithoutField(locale.timeFormat(QLocale::LongFormat), QLatin1Char('t'));
    return WithoutField(WithoutField(locale.timeFormat(QLocale::ShortFormat), QLatin1Char('t')), QLatin1Char('s'));
}

QString FormatDeadlineTime(TDateTime time, DeadlineTimeLength length)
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
    return date + QLatin1Char(' ') + locale.toString(dateTime.time(), DeadlineTimeFormat(locale, length));
}
