#include "notes/deadlineformat.h"

#include <QLocale>
#include <cmath>

namespace {

// The days a deadline may show: 1 January 1 to 31 December 9999. Before the epoch the time of day
// counts away from zero, so the first day reaches down to just above -693594.
constexpr TDateTime BelowFirstDay = -693594.0;
constexpr TDateTime AfterLastDay = 2958466.0;

// The locale's time format without its time-zone fields ("t" to "tttt", outside quoted text) and the
// spaces around them: the zone is the same for every time the program shows and would only take
// room from the date and time.
QString WithoutZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            result.append(c);
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
            ++i;
        while (result.endsWith(QLatin1Char(' ')))
            result.chop(1);
        while (i + 1 < format.size() && format.at(i + 1).isSpace())
            ++i;
        if (!result.isEmpty() && i + 1 < format.size())
            result.append(QLatin1Char(' '));
    }
    return result.trimmed();
}

// The format without its seconds field and the separator in front of it; a few locales (the C one
// among them) keep the seconds in their short time too.
QString WithoutSeconds(const QString &format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('s')) {
            result.append(c);
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('s'))
            ++i;
        while (!result.isEmpty() && !result.back().isLetter() && result.back() != QLatin1Char('\''))
            result.chop(1);
    }
    return result;
}

}

bool IsShownDeadlineTime(TDateTime time)
{
    return std::isfinite(time) && time > BelowFirstDay && time < AfterLastDay;
}

QString DeadlineTimeFormat(const QLocale &locale, DeadlineTimeLength length)
{
    if (length == DeadlineTimeLength::WithSeconds)
        return WithoutZone(locale.timeFormat(QLocale::LongFormat));
    return WithoutSeconds(WithoutZone(locale.timeFormat(QLocale::ShortFormat)));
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
