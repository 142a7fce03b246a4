/*
 * Exercises TQvAlarmTrayIcon where no system tray host exists, checking that its state is kept
 * anyway. Start must create a QSystemTrayIcon and a 100 ms QTimer as children, only then, and the
 * timer advances CurrentFrame while running. Stop must hide the tray icon and leave no timer.
 * Repeated Start and Stop calls must leave one timer, one tray icon and frame 0, and only a
 * Trigger activation of the tray icon may emit Clicked.
 */
#include "notes/alarmtrayicon.h"
#include "notes/noteicons.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The tests run offscreen, without a tray host: the icon must still keep its state.
TEST(AlarmTrayIconTest, MadeOnDemandAndAnimatedOnlyWhileRunning)
{
    QObject owner;
    // Created with new and parented to owner, which deletes it when the test returns.
    auto *icon = new TQvAlarmTrayIcon(&owner);
    icon->SetHint(QStringLiteral("Alarm: Dentist"));
    EXPECT_FALSE(icon->Running());
    EXPECT_TRUE(icon->findChildren<QSystemTrayIcon *>().isEmpty());
    // Before Start no children exist, so the hint set above can only be held by the icon itself
    // until a tray icon is made.
    EXPECT_TRUE(icon->findChildren<QTimer *>().isEmpty());

    icon->Start();
    EXPECT_TRUE(icon->Running());
    const auto trays = icon->findChildren<QSystemTrayIcon *>();
    ASSERT_EQ(trays.size(), 1);
    EXPECT_TRUE(trays.first()->isVisible());
    // The hint given before Start reaches the tray icon's tool tip once it exists.
    EXPECT_EQ(trays.first()->toolTip(), QStringLiteral("Alarm: Dentist"));
    const auto timers = icon->findChildren<QTimer *>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers.first()->isActive());
    EXPECT_EQ(timers.first()->interval(), 100);
    // At 100 ms per tick, frame 2 is due after about 200 ms; the 5 s limit allows for a slow run.
    EXPECT_TRUE(QTest::qWaitFor([icon] { return icon->CurrentFrame() >= 2; }, 5000));

    icon->SetHint(QStringLiteral("Alarm: Dentist at 3"));
    // A hint set while running reaches the tool tip at once.
    EXPECT_EQ(trays.first()->toolTip(), QStringLiteral("Alarm: Dentist at 3"));

    icon->Stop();
    EXPECT_FALSE(icon->Running());
    EXPECT_FALSE(trays.first()->isVisible());
    // After Stop no timer child remains at all, not merely an inactive one.
    EXPECT_TRUE(icon->findChildren<QTimer *>().isEmpty());
    const int frame = icon->CurrentFrame();
    // 250 ms spans two ticks of the old interval, so an unchanged frame shows that nothing is
    // still animating.
    QTest::qWait(250);
    EXPECT_EQ(icon->CurrentFrame(), frame);

    // Ringing again starts from the first picture, with one timer and the same system icon.
    icon->Start();
    icon->Start();
    // The second Start neither adds a timer or tray icon nor skips the restart at frame 0.
    EXPECT_EQ(icon->CurrentFrame(), 0);
    EXPECT_EQ(icon->findChildren<QTimer *>().size(), 1);
    EXPECT_EQ(icon->findChildren<QSystemTrayIcon *>().size(), 1);
    icon->Stop();
    // Stopping an already stopped icon leaves it stopped.
    icon->Stop();
    EXPECT_FALSE(icon->Running());
}

TEST(AlarmTrayIconTest, OnlyAPlainClickCountsAsClicked)
{
    QObject owner;
    auto *icon = new TQvAlarmTrayIcon(&owner);
    QSignalSpy clicked(icon, &TQvAlarmTrayIcon::Clicked);
    icon->Start();
    QSystemTrayIcon *tray = icon->findChild<QSystemTrayIcon *>();
    ASSERT_NE(tray, nullptr);
    for (const auto reason : { QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick })
        Q_EMIT tray->activated(reason);
    EXPECT_EQ(clicked.count(), 0);
    // Only QSystemTrayIcon::Trigger, the plain click, emits Clicked.
    Q_EMIT tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(clicked.count(), 1);
    // A balloon without a tray host is simply not seen.
    EXPECT_NO_THROW(icon->ShowBalloon(QStringLiteral("Your first alarm"), QStringLiteral("Click the icon.")));
}

}
