/*
 * Checks the static helpers of TQvUtilities and the replaceable clock in QvDateTime with
 * table-driven cases. The helpers cover packing a point into one int and back, stepping a
 * TDateTime back by a signed amount of a unit, and counting milliseconds past midnight. A
 * TQvUtilities instance is also built to check that its alarm counter never drops below zero and
 * that AlarmCountChanged fires only when the count actually moves. The clock test ends by passing
 * nullptr, so the system clock is installed again for whatever runs next.
 */
#include "model/utilities.h"

#include <gtest/gtest.h>

using QvDateTime::EncodeDateTime;

namespace {

// About a millisecond in days: minute and hour arithmetic goes through floating point.
constexpr double Ms = 1.0 / 86400000.0;

// One row of the packing table, checked in both directions: PackPoint of point must equal packed,
// and UnpackPoint of packed must give point back.
struct PackCase
{
    QPoint point;
    int packed;
};

}

TEST(Utilities, PackPointTable)
{
    // The expected values fit packed = |x| + 2000 * |y|, plus 4000000 when x is negative and
    // 40000000 when y is negative. For (-5, 10) that is 5 + 20000 + 4000000 = 4020005, and (-1999,
    // -1999) gives the largest value, 47999999. The rows cover the origin, each sign combination,
    // single-axis points and the ±1999 corners.
    const PackCase cases[] = {
        { { 0, 0 }, 0 },
        { { 300, 200 }, 400300 },
        { { -5, 10 }, 4020005 },
        { { 10, -5 }, 40010010 },
        { { -1, -1 }, 44002001 },
        { { 0, -1 }, 40002000 },
        { { -1, 0 }, 4000001 },
        { { 1999, 1999 }, 3999999 },
        { { -1999, 1999 }, 7999999 },
        { { 1999, -1999 }, 43999999 },
        { { -1999, -1999 }, 47999999 },
        { { 1999, 0 }, 1999 },
        { { 0, 1999 }, 3998000 },
    };
    for (const PackCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x() << ", " << c.point.y() << ")");
        EXPECT_EQ(TQvUtilities::PackPoint(c.point), c.packed);
        EXPECT_EQ(TQvUtilities::UnpackPoint(c.packed), c.point);
    }
}

TEST(Utilities, PackPointRoundTripsEveryValidPointIntoItsRange)
{
    // The steps sample the square rather than visit every point. x starts at -1999 and steps by
    // 37, ending at 1997; y steps by 41 and ends at 1978. The extra points with y = 1999 and x =
    // -1999 add edges the steps alone would miss.
    for (int x = -1999; x <= 1999; x += 37) {
        for (int y = -1999; y <= 1999; y += 41) {
            for (const QPoint p : { QPoint(x, y), QPoint(x, 1999), QPoint(-1999, y) }) {
                const int packed = TQvUtilities::PackPoint(p);
                // Every valid point must land in 0..47999999, the span the table's (-1999, -1999)
                // corner reaches.
                ASSERT_GE(packed, 0) << x << "," << y;
                ASSERT_LE(packed, 47999999) << x << "," << y;
                // ASSERT rather than EXPECT stops at the first bad sample instead of reporting it
                // for thousands of points.
                ASSERT_EQ(TQvUtilities::UnpackPoint(packed), p) << x << "," << y;
            }
        }
    }
}

// Coordinates past 1999 spill into the neighbouring field, so the value no longer survives the
// round trip.
TEST(Utilities, PackPointOutOfRangeDoesNotComeBack)
{
    EXPECT_EQ(TQvUtilities::PackPoint({ 2000, 0 }), 2000);
    // 2000 reads as y = 1 with x = 0, so it unpacks as (0, 1).
    EXPECT_EQ(TQvUtilities::UnpackPoint(2000), QPoint(0, 1));
    EXPECT_EQ(TQvUtilities::PackPoint({ 0, 2000 }), 4000000);
    // 4000000 reads as the negative-x flag with a magnitude of zero, which unpacks to (0, 0).
    EXPECT_EQ(TQvUtilities::UnpackPoint(4000000), QPoint(0, 0));
}

// One SubtractTime case: a label for the trace, the unit code, the signed amount, the starting
// time and the expected result.
struct SubtractCase
{
    const char *what;
    // A plain int, so the table can also hold codes that are none of the QvTimeUnit values.
    int unit;
    // Positive steps back in time, negative steps forward, and 0 returns the start unchanged.
    int amount;
    TDateTime from;
    TDateTime expected;
};

TEST(Utilities, SubtractTime)
{
    const TDateTime noon = EncodeDateTime(2024, 3, 15, 12, 0);
    // A positive amount moves earlier and a negative one later, and crossings of midnight, a leap
    // day and a year end must come out right. For example, 1 March 2024 00:10 minus 30 minutes is
    // 29 February 23:40. Unit codes 5 and -1 are not units, and they give 0.0 instead of a time.
    const SubtractCase cases[] = {
        { "10 minutes", QvTimeUnit::Minutes, 10, noon, EncodeDateTime(2024, 3, 15, 11, 50) },
        { "-10 minutes", QvTimeUnit::Minutes, -10, noon, EncodeDateTime(2024, 3, 15, 12, 10) },
        { "minutes across midnight", QvTimeUnit::Minutes, 30, EncodeDateTime(2024, 3, 1, 0, 10),
            EncodeDateTime(2024, 2, 29, 23, 40) },
        { "2 hours", QvTimeUnit::Hours, 2, noon, EncodeDateTime(2024, 3, 15, 10, 0) },
        { "-2 hours", QvTimeUnit::Hours, -2, noon, EncodeDateTime(2024, 3, 15, 14, 0) },
        { "hours across the year", QvTimeUnit::Hours, 13, EncodeDateTime(2024, 1, 1, 6, 30),
            EncodeDateTime(2023, 12, 31, 17, 30) },
        { "3 days", QvTimeUnit::Days, 3, noon, EncodeDateTime(2024, 3, 12, 12, 0) },
        { "-20 days", QvTimeUnit::Days, -20, noon, EncodeDateTime(2024, 4, 4, 12, 0) },
        { "2 weeks", QvTimeUnit::Weeks, 2, noon, EncodeDateTime(2024, 3, 1, 12, 0) },
        { "-1 week", QvTimeUnit::Weeks, -1, noon, EncodeDateTime(2024, 3, 22, 12, 0) },
        { "0 of any unit", QvTimeUnit::Hours, 0, noon, noon },
        { "unknown unit 5", 5, 1, noon, 0.0 },
        { "unknown unit -1", -1, 1, noon, 0.0 },
    };
    for (const SubtractCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The Ms tolerance absorbs the floating-point error of minute and hour steps, which are
        // fractions of a day.
        EXPECT_NEAR(TQvUtilities::SubtractTime(c.unit, c.amount, c.from), c.expected, Ms);
    }
}

// Calendar months keep the time of day; a day past the end of the target month becomes its last day.
TEST(Utilities, SubtractTimeMonths)
{
    // Month steps clamp to the target month's length. 31 March 2024 minus 13 months lands in
    // February 2023, which has 28 days, so the day becomes 28. -25 months from 31 January 2022
    // reaches February 2024 and gives the 29th. The last two rows start at 23:59:59.999 plus 0.6
    // ms, so the start rounds to 15 March 00:00 before the month moves.
    const SubtractCase cases[] = {
        { "31 March leap year", QvTimeUnit::Months, 1, EncodeDateTime(2024, 3, 31, 12, 0),
            EncodeDateTime(2024, 2, 29, 12, 0) },
        { "31 March common year", QvTimeUnit::Months, 1, EncodeDateTime(2023, 3, 31, 12, 0),
            EncodeDateTime(2023, 2, 28, 12, 0) },
        { "31 January forward", QvTimeUnit::Months, -1, EncodeDateTime(2023, 1, 31, 8, 15),
            EncodeDateTime(2023, 2, 28, 8, 15) },
        { "31 May back to April", QvTimeUnit::Months, 1, EncodeDateTime(2024, 5, 31, 0, 0),
            EncodeDateTime(2024, 4, 30, 0, 0) },
        { "15th keeps its day", QvTimeUnit::Months, 2, EncodeDateTime(2024, 3, 15, 23, 59, 59),
            EncodeDateTime(2024, 1, 15, 23, 59, 59) },
        { "back across the year", QvTimeUnit::Months, 3, EncodeDateTime(2024, 2, 10, 9, 0),
            EncodeDateTime(2023, 11, 10, 9, 0) },
        { "13 months", QvTimeUnit::Months, 13, EncodeDateTime(2024, 3, 31, 12, 0), EncodeDateTime(2023, 2, 28, 12, 0) },
        { "12 months from 29 February", QvTimeUnit::Months, 12, EncodeDateTime(2024, 2, 29, 7, 0),
            EncodeDateTime(2023, 2, 28, 7, 0) },
        { "-11 months from November", QvTimeUnit::Months, -11, EncodeDateTime(2023, 11, 30, 18, 0),
            EncodeDateTime(2024, 10, 30, 18, 0) },
        { "-2 months from December", QvTimeUnit::Months, -2, EncodeDateTime(2023, 12, 31, 1, 0),
            EncodeDateTime(2024, 2, 29, 1, 0) },
        { "-1 month from December", QvTimeUnit::Months, -1, EncodeDateTime(2023, 12, 5, 1, 0),
            EncodeDateTime(2024, 1, 5, 1, 0) },
        { "1 month from January", QvTimeUnit::Months, 1, EncodeDateTime(2024, 1, 5, 1, 0),
            EncodeDateTime(2023, 12, 5, 1, 0) },
        { "-25 months", QvTimeUnit::Months, -25, EncodeDateTime(2022, 1, 31, 6, 0), EncodeDateTime(2024, 2, 29, 6, 0) },
        { "24 months", QvTimeUnit::Months, 24, EncodeDateTime(2024, 6, 1, 6, 0), EncodeDateTime(2022, 6, 1, 6, 0) },
        { "before 1899-12-30", QvTimeUnit::Months, 1, EncodeDateTime(1899, 12, 29, 6, 0),
            EncodeDateTime(1899, 11, 29, 6, 0) },
        { "into the years before 1899-12-30", QvTimeUnit::Months, 1, EncodeDateTime(1900, 1, 15, 18, 0),
            EncodeDateTime(1899, 12, 15, 18, 0) },
        // Within half a millisecond of midnight date and time round together, to the next day.
        { "0.4 ms before midnight", QvTimeUnit::Months, 1, EncodeDateTime(2024, 3, 14, 23, 59, 59, 999) + 0.6 * Ms,
            EncodeDateTime(2024, 2, 15) },
        { "0.4 ms before midnight, forward", QvTimeUnit::Months, -1,
            EncodeDateTime(2024, 3, 14, 23, 59, 59, 999) + 0.6 * Ms, EncodeDateTime(2024, 4, 15) },
    };
    for (const SubtractCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The same millisecond tolerance covers the sub-millisecond remainder the midnight rows
        // leave.
        EXPECT_NEAR(TQvUtilities::SubtractTime(c.unit, c.amount, c.from), c.expected, Ms);
    }
}

TEST(Utilities, MillisecondsOfDay)
{
    // Counted from midnight, 13:45:30.250 is 13 * 3600000 + 45 * 60000 + 30250 = 49530250.
    EXPECT_EQ(TQvUtilities::MillisecondsOfDay(EncodeDateTime(2024, 6, 1, 13, 45, 30, 250)), 49530250);
    EXPECT_EQ(TQvUtilities::MillisecondsOfDay(EncodeDateTime(2024, 6, 1)), 0);
    // The last millisecond of a day gives 86399999, one short of a full day.
    EXPECT_EQ(TQvUtilities::MillisecondsOfDay(EncodeDateTime(2024, 6, 1, 23, 59, 59, 999)), 86399999);
    // Before the epoch the fraction still counts from midnight.
    EXPECT_EQ(TQvUtilities::MillisecondsOfDay(EncodeDateTime(1899, 12, 1, 6, 0, 0, 1)), 21600001);
}

// ChangeAlarmCount(true) lowers the count and ChangeAlarmCount(false) raises it, each returning
// the new value. A lowering call at zero leaves 0, so balanced calls afterwards start from zero
// again.
TEST(Utilities, ChangeAlarmCountNeverBelowZero)
{
    TQvUtilities utilities;
    EXPECT_EQ(utilities.AlarmCount(), 0);
    // Lowering a fresh counter already returns 0 rather than -1.
    EXPECT_EQ(utilities.ChangeAlarmCount(true), 0);
    EXPECT_EQ(utilities.ChangeAlarmCount(false), 1);
    EXPECT_EQ(utilities.ChangeAlarmCount(false), 2);
    EXPECT_EQ(utilities.ChangeAlarmCount(true), 1);
    EXPECT_EQ(utilities.ChangeAlarmCount(true), 0);
    EXPECT_EQ(utilities.ChangeAlarmCount(true), 0);
    // An unbalanced decrement leaves no debt behind.
    EXPECT_EQ(utilities.ChangeAlarmCount(false), 1);
    EXPECT_EQ(utilities.AlarmCount(), 1);
}

// Five calls go up, up, down, down, down. The third down finds the count at 0, so only four
// values, 1, 2, 1 and 0, arrive.
TEST(Utilities, AlarmCountChangesAreSignalledOnlyWhenTheCountMoves)
{
    TQvUtilities utilities;
    QList<int> seen;
    // The context object is utilities itself, so the connection ends when it does.
    QObject::connect(&utilities, &TQvUtilities::AlarmCountChanged, &utilities, [&seen](int count) { seen << count; });
    utilities.ChangeAlarmCount(false);
    utilities.ChangeAlarmCount(false);
    utilities.ChangeAlarmCount(true);
    utilities.ChangeAlarmCount(true);
    utilities.ChangeAlarmCount(true);
    EXPECT_EQ(seen, QList<int>({ 1, 2, 1, 0 }));
}

// SetNowFunction replaces what Now returns. Passing nullptr puts the system clock back, which is
// checked to within one hour (1/24 of a day) of QDateTime's current time.
TEST(Utilities, NowReadsTheReplaceableClock)
{
    QvDateTime::SetNowFunction([] { return EncodeDateTime(2030, 1, 2, 3, 4, 5); });
    EXPECT_EQ(QvDateTime::Now(), EncodeDateTime(2030, 1, 2, 3, 4, 5));
    // Restored so that tests running after this one read the real clock.
    QvDateTime::SetNowFunction(nullptr);
    EXPECT_LT(qAbs(QvDateTime::Now() - QvDateTime::FromQDateTime(QDateTime::currentDateTime())), 1.0 / 24);
}
