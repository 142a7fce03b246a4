#include "notes/deadlineformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A fixed locale, so the expected texts do not depend on the machine: short date "dd.MM.yy",
// long time starting "HH:mm:ss".
class DeadlineFormatTest : public testing::Test
{
protected:
    DeadlineFormatTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~DeadlineFormatTest() override { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

struct FormatCase
{
    const char *name;
    TDateTime value;
    const char *date; // expected date part; nullptr for an empty text
    const char *time; // expected start of the time part; nullptr for no time part
};

TEST_F(DeadlineFormatTest, ShortDateSpaceLongTimeDateOnlyAtMidnightEmptyOutOfRange)
{
    using QvDateTime::EncodeDateTime;
    const double inf = std::numeric_limits<double>::infinity();
    const FormatCase cases[] = {
        { "afternoon", EncodeDateTime(2026, 3, 31, 14, 5, 9), "31.03.26", "14:05:09" },
        { "exact midnight", EncodeDateTime(2026, 3, 31), "31.03.26", nullptr },
        { "one second after midnight", EncodeDateTime(2026, 3, 31, 0, 0, 1), "31.03.26", "00:00:01" },
        { "before 1899", EncodeDateTime(1850, 6, 1, 8, 0, 0), "01.06.50", "08:00:00" },
        { "first day shown", EncodeDateTime(1, 1, 1), "01.01.01", nullptr },
        { "last second shown", EncodeDateTime(9999, 12, 31, 23, 59, 59), "31.12.99", "23:59:59" },
        { "past the last day", EncodeDateTime(9999, 12, 31) + 1.0, nullptr, nullptr },
        { "before the first day", EncodeDateTime(1, 1, 1) - 1.0, nullptr, nullptr },
        { "huge", 1e300, nullptr, nullptr },
        { "infinite", inf, nullptr, nullptr },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr },
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = FormatDeadlineTime(c.value);
        if (!c.date) {
            EXPECT_EQ(text, QString());
            EXPECT_FALSE(IsShownDeadlineTime(c.value));
            continue;
        }
        EXPECT_TRUE(IsShownDeadlineTime(c.value));
        if (!c.time) {
            EXPECT_EQ(text, QString::fromLatin1(c.date));
            continue;
        }
        // The long time with its seconds, and no time zone after it.
        EXPECT_EQ(text, QString::fromLatin1(c.date) + QLatin1Char(' ') + QString::fromLatin1(c.time));
    }
}

// The zone is left out of every locale's time format, whatever its place and quoting; the long time
// keeps its seconds, the short one is what a narrow line falls back to.
TEST_F(DeadlineFormatTest, NoLocaleShowsTheTimeZone)
{
    const TDateTime afternoon = QvDateTime::EncodeDateTime(2026, 12, 15, 14, 58, 3);
    const struct
    {
        QLocale locale;
        const char *withSeconds;
        const char *withoutSeconds;
    } known[] = {
        { QLocale::c(), "15 Dec 2026 14:58:03", "15 Dec 2026 14:58" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "15/12/2026 14:58:03", "15/12/2026 14:58" },
        { QLocale(QLocale::German, QLocale::Germany), "15.12.26 14:58:03", "15.12.26 14:58" },
    };
    for (const auto &k : known) {
        SCOPED_TRACE(k.locale.name().toStdString());
        QLocale::setDefault(k.locale);
        EXPECT_EQ(FormatDeadlineTime(afternoon), QString::fromLatin1(k.withSeconds));
        EXPECT_EQ(
            FormatDeadlineTime(afternoon, DeadlineTimeLength::WithoutSeconds), QString::fromLatin1(k.withoutSeconds));
    }
    for (const QLocale &locale :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        for (const DeadlineTimeLength length :
            { DeadlineTimeLength::WithSeconds, DeadlineTimeLength::WithoutSeconds }) {
            const QString format = DeadlineTimeFormat(locale, length);
            SCOPED_TRACE(locale.name().toStdString() + ": " + format.toStdString());
            // Outside quoted text no "t" is left, nor the brackets or spaces that held it.
            QString unquoted = format;
            unquoted.remove(QRegularExpression(QStringLiteral("'[^']*'")));
            EXPECT_FALSE(unquoted.contains(QLatin1Char('t')));
            EXPECT_FALSE(unquoted.contains(QStringLiteral("()")) || unquoted.contains(QStringLiteral("[]")));
            EXPECT_EQ(format, format.trimmed());
            EXPECT_FALSE(format.contains(QStringLiteral("  ")));
            EXPECT_FALSE(format.isEmpty());
            // The long time keeps the locale's seconds, the other has none.
            const bool seconds = length == DeadlineTimeLength::WithSeconds
                && locale.timeFormat(QLocale::LongFormat).contains(QLatin1Char('s'));
            EXPECT_EQ(unquoted.contains(QLatin1Char('s')), seconds);
        }
    }
}

}
