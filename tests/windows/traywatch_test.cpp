/*
 * Checks TQvTrayWatch, whose tray test is a replaceable probe function. It notices a tray that
 * appears without being asked, and reports a change on Check. It emits AvailableChanged only when
 * the answer changes.
 */
#include "windows/traywatch.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TrayWatchTest, FollowsATrayThatAppearsAndGoes)
{
    bool tray = false;
    TQvTrayWatch::SetProbe([&tray] { return tray; });
    // Puts back the always-true probe that the test program's main installs for the other tests.
    const auto restore = qScopeGuard([] { TQvTrayWatch::SetProbe([] { return true; }); });
    TQvTrayWatch watch(nullptr);
    QSignalSpy changes(&watch, &TQvTrayWatch::AvailableChanged);
    EXPECT_FALSE(watch.Available());

    // A panel that starts later is noticed without anyone asking.
    tray = true;
    // Nothing calls Check here; the watch has to poll the probe by itself.
    ASSERT_TRUE(QTest::qWaitFor([&changes] { return changes.count() == 1; }, 10000));
    EXPECT_TRUE(watch.Available());
    EXPECT_TRUE(changes.first().first().toBool());

    watch.Check();
    EXPECT_EQ(changes.count(), 1) << "no news without a change";
    tray = false;
    watch.Check();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(watch.Available());
    EXPECT_FALSE(changes.last().first().toBool());
}

}
