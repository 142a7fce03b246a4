#include "notes/deadlineformat.h"

#include <QLocale>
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
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.date) + QLatin1Char(' ') + QString::fromLatin1(c.time)))
            << text.toStdString();
        // The long time, not the short one: the seconds are there.
        EXPECT_EQ(text.mid(9), QLocale().toString(QvDateTime::ToQDateTime(c.value).time(), QLocale::LongFormat));
    }
}

}
