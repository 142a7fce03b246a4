/*
 * Tests that the shared second timer runs every request due at the same whole second in one firing
 * and lets a handler re-arm itself from inside that firing. It also checks that a request is
 * dropped when it is replaced, disarmed or its client object is destroyed. Each client object is
 * the key for at most one request, and the tests wait in the event loop for the firings.
 */
#include "clock/secondtimer.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Returns the start of the next whole second in epoch milliseconds: at 12345 ms now, 12345 - 345 +
// 1000 = 13000.
qint64 NextSecond()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return now - now % 1000 + 1000;
}

}

// Everything due at a second runs in the one firing of that second, and a handler may arm its next.
TEST(SecondTimer, RequestsDueAtOneSecondShareOneFiring)
{
    TQvSecondTimer timer;
    QObject clock;
    QObject list;
    int clockFiring = 0;
    int listFiring = 0;
    int clockRuns = 0;
    const qint64 second = NextSecond();
    // Records which firing ran it and, on its first run only, arms the same client for the
    // following second, so the timer must accept arming from inside a handler.
    std::function<void()> clockHandler = [&] {
        clockFiring = timer.Firings();
        if (++clockRuns == 1)
            timer.Arm(&clock, second + 1000, clockHandler);
    };
    timer.Arm(&clock, second, clockHandler);
    timer.Arm(&list, second, [&] { listFiring = timer.Firings(); });
    EXPECT_TRUE(timer.Armed(&clock));
    EXPECT_LE(timer.RemainingTime(&list), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listFiring > 0; }, 3000));
    EXPECT_EQ(clockFiring, listFiring) << "the clock and the list woke apart";
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch(), second) << "ran before the second had begun";
    EXPECT_FALSE(timer.Armed(&list)) << "a request runs once";
    EXPECT_TRUE(timer.Armed(&clock)) << "the handler armed its next second";
    EXPECT_GT(timer.RemainingTime(&clock), 0);
}

// A new request replaces the client's earlier one; a disarmed or destroyed client is not run.
TEST(SecondTimer, RequestsAreReplacedDisarmedAndDroppedWithTheirClient)
{
    TQvSecondTimer timer;
    QObject kept;
    QObject disarmed;
    auto destroyed = std::make_unique<QObject>();
    QList<QString> runs;
    const qint64 second = NextSecond();
    timer.Arm(&kept, second + 5000, [&] { runs << QStringLiteral("first"); });
    timer.Arm(&kept, second, [&] { runs << QStringLiteral("kept"); });
    timer.Arm(&disarmed, second, [&] { runs << QStringLiteral("disarmed"); });
    timer.Arm(destroyed.get(), second, [&] { runs << QStringLiteral("destroyed"); });
    timer.Disarm(&disarmed);
    EXPECT_FALSE(timer.Armed(&disarmed));
    EXPECT_EQ(timer.RemainingTime(&disarmed), -1);
    destroyed.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runs.isEmpty(); }, 3000));
    // Waits a little longer so that any request that must not run has time to add itself to runs.
    QTest::qWait(50);
    EXPECT_EQ(runs, QList<QString>({ QStringLiteral("kept") }));
    EXPECT_FALSE(timer.Armed(&kept));
}
