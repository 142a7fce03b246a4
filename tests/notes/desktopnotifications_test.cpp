/*
 * Checks that TQvDesktopNotifications keeps one notification per note object, here on the
 * recording fake bus. A post goes out through Notify with a ticket, and the fake's Posted signal
 * pairs that ticket with an id. Later ActionInvoked and Closed signals are matched by that id to
 * the note's callbacks or state. Withdraw closes the id through the bus, and without a service
 * nothing is sent and the caller gets false.
 */
#include "notes/desktopnotifications.h"

#include "notes/fakenotificationbus.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The bus and app members are declared before notifications, so both are already set when its
// constructor receives them.
class DesktopNotificationsTest : public ::testing::Test
{
protected:
    DesktopNotificationsTest()
        : bus(new TFakeNotificationBus)
        , notifications(bus, &app)
    { }

    // An alarm notice that records which of its actions ran.
    QvAlarmNotice Notice(const QString &caption)
    {
        // Fields run caption, body, the Stop and Snooze labels, then the callbacks for stop,
        // snooze and a click on the notification itself; each callback only appends its word to
        // ran, so a test reads which one fired.
        return { caption, QStringLiteral("Bring the papers"), QStringLiteral("Stop"), QStringLiteral("Snooze"),
            [this] { ran.append(QStringLiteral("stop")); }, [this] { ran.append(QStringLiteral("snooze")); },
            [this] { ran.append(QStringLiteral("open")); } };
    }

    QObject app;
    TFakeNotificationBus *bus;
    TQvDesktopNotifications notifications;
    QObject note;
    QStringList ran;
};

TEST_F(DesktopNotificationsTest, AnAlarmPostsItsCaptionWithStopAndSnoozeAndTheirActionsRun)
{
    ASSERT_TRUE(notifications.PostAlarm(&note, Notice(QStringLiteral("Dentist"))));
    ASSERT_EQ(bus->sent.size(), 1);
    // The fake numbers ids from 7 upward, so this first one is 7 and sent.id + 1 below is an id
    // never handed out.
    const TFakeNotificationBus::Sent sent = bus->sent.first();
    EXPECT_EQ(sent.notification.summary, QStringLiteral("Dentist"));
    EXPECT_EQ(sent.notification.body, QStringLiteral("Bring the papers"));
    EXPECT_EQ(sent.notification.actions,
        QStringList(
            { QStringLiteral("stop"), QStringLiteral("Stop"), QStringLiteral("snooze"), QStringLiteral("Snooze") }));
    EXPECT_TRUE(sent.notification.persistent) << "an alarm stays until it is withdrawn";

    // Each key the service may report, with the callback it should run: default stands for a click
    // on the notification's body, and an unknown key runs none.
    const struct
    {
        const char *key;
        const char *runs;
    } cases[] = { { "stop", "stop" }, { "snooze", "snooze" }, { "default", "open" }, { "unknown", nullptr } };
    for (const auto &c : cases) {
        ran.clear();
        bus->Invoke(sent.id, QLatin1StringView(c.key));
        EXPECT_EQ(ran, c.runs ? QStringList { QLatin1StringView(c.runs) } : QStringList()) << c.key;
    }
    // Another notification's actions are not this note's.
    ran.clear();
    bus->Invoke(sent.id + 1, QStringLiteral("stop"));
    EXPECT_TRUE(ran.isEmpty());

    notifications.Withdraw(&note);
    EXPECT_EQ(bus->closed, QList<quint32>({ sent.id }));
    EXPECT_FALSE(notifications.HasAlarm(&note));
    bus->Invoke(sent.id, QStringLiteral("stop"));
    EXPECT_TRUE(ran.isEmpty()) << "a withdrawn notification does nothing";
    // A second Withdraw finds nothing left for the note, so no further Close reaches the bus.
    notifications.Withdraw(&note);
    EXPECT_EQ(bus->closed.size(), 1);
}

TEST_F(DesktopNotificationsTest, WithdrawnBeforeTheServiceAnsweredItGoesOnceItAnswers)
{
    // With answerAtOnce off, Notify only records the post and no id comes back until Answer, so
    // Withdraw has no id to close yet and has to wait for one.
    bus->answerAtOnce = false;
    notifications.PostAlarm(&note, Notice(QStringLiteral("Train")));
    notifications.Withdraw(&note);
    EXPECT_TRUE(bus->closed.isEmpty());
    bus->Answer();
    EXPECT_EQ(bus->closed, QList<quint32>({ bus->sent.first().id }));
    bus->Invoke(bus->sent.first().id, QStringLiteral("stop"));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(DesktopNotificationsTest, EachNoteHasOneNotificationAndADismissedOneIsNotClosedAgain)
{
    QObject other;
    notifications.PostAlarm(&note, Notice(QStringLiteral("First")));
    notifications.PostAlarm(&other, Notice(QStringLiteral("Other")));
    notifications.PostAlarm(&note, Notice(QStringLiteral("First, renamed")));
    ASSERT_EQ(bus->sent.size(), 3);
    EXPECT_EQ(bus->closed, QList<quint32>({ bus->sent[0].id })) << "posting again replaces the note's own only";

    // Dismiss reports the service closing id 8 on its own; afterwards the note has no alarm and
    // Withdraw sends no Close, leaving only the replaced id 7 in closed.
    bus->Dismiss(bus->sent[1].id);
    EXPECT_FALSE(notifications.HasAlarm(&other));
    notifications.Withdraw(&other);
    EXPECT_EQ(bus->closed.size(), 1);
    EXPECT_TRUE(notifications.HasAlarm(&note));
}

TEST_F(DesktopNotificationsTest, WithoutAServiceNothingIsSentAndTheCallerIsTold)
{
    auto *none = new TFakeNotificationBus(false);
    TQvDesktopNotifications without(none, &app);
    EXPECT_FALSE(without.PostAlarm(&note, Notice(QStringLiteral("Dentist"))));
    EXPECT_FALSE(without.HasAlarm(&note));
    EXPECT_FALSE(without.Message(QStringLiteral("Title"), QStringLiteral("Text")));
    EXPECT_TRUE(none->sent.isEmpty());

    EXPECT_TRUE(notifications.Message(QStringLiteral("Title"), QStringLiteral("Text")));
    ASSERT_EQ(bus->sent.size(), 1);
    EXPECT_EQ(bus->sent.first().notification.summary, QStringLiteral("Title"));
    EXPECT_FALSE(bus->sent.first().notification.persistent);
    EXPECT_TRUE(bus->sent.first().notification.actions.isEmpty());
}

}
