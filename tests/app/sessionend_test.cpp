/*
 * Checks that SIGTERM, SIGHUP and SIGINT make the session-end object run its shut-down later from
 * the event loop, and that only the first such object takes the signals. It also checks that a
 * loop ending by quit still shuts down once.
 */
#include "app/sessionend.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(SessionEndTest, EndSignalsRunTheShutDownFromTheMessageLoop)
{
    int shutDowns = 0;
    int saves = 0;
    TQvSessionEnd end([&shutDowns] { ++shutDowns; }, [&saves] { ++saves; });
    ASSERT_TRUE(end.SignalsCaught());
    int expected = 0;
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        ASSERT_EQ(std::raise(signal), 0) << signal;
        // A handler may only note the signal: the shut-down waits for the loop.
        EXPECT_EQ(shutDowns, expected) << signal;
        ++expected;
        // Waiting spins the event loop for up to five seconds, letting the noted signal reach the
        // shut-down.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shutDowns == expected; }, 5000)) << signal;
    }
    // No signal calls the second callback.
    EXPECT_EQ(saves, 0);

    // Only one object owns the signals.
    TQvSessionEnd second([] {}, [] {});
    EXPECT_FALSE(second.SignalsCaught());
}

TEST(SessionEndTest, ALoopThatEndsAnyOtherWayStillShutsDown)
{
    int shutDowns = 0;
    TQvSessionEnd end([&shutDowns] { ++shutDowns; }, [] {});
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_EQ(shutDowns, 1);
}

}
