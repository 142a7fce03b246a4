#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

class TQvNotificationBus;

// What an alarm's notification shows and what its actions do.
struct QvAlarmNotice
{
    QString caption;
    QString text;
    QString stopLabel;
    QString snoozeLabel;
    std::function<void()> stop;
    std::function<void()> snooze;
    // A click on the notification itself.
    std::function<void()> open;
};

// The program's notifications on the desktop's notification service: passing messages, and one
// notification per ringing alarm, whose actions do what the note's buttons do and which is withdrawn
// when the alarm stops. Without a service every call says so, and the caller shows its own balloon.
class TQvDesktopNotifications final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvDesktopNotifications)

public:
    // Takes the bus over.
    TQvDesktopNotifications(TQvNotificationBus *bus, QObject *parent);

    // The one of an application object, made on first use with the bus of the bus factory.
    static TQvDesktopNotifications *Of(QObject *app);
    // Makes the bus of every later Of; by default the session bus's service. For tests.
    using BusFactory = std::function<TQvNotificationBus *()>;
    static void SetBusFactory(BusFactory factory);

    TQvNotificationBus *Bus() const { return m_bus; }

    // False when no service took the message.
    bool Message(const QString &title, const QString &text);
    // Posts the alarm notification of owner, replacing one it has; false when no service took it.
    bool PostAlarm(const QObject *owner, const QvAlarmNotice &notice);
    // Withdraws owner's notification; one the service has not answered for yet goes once it does.
    void Withdraw(const QObject *owner);
    bool HasAlarm(const QObject *owner) const { return m_ticketOf.contains(owner); }

private:
    struct Alarm
    {
        const QObject *owner = nullptr;
        quint32 id = 0;
        QvAlarmNotice notice;
    };

    void Posted(quint64 ticket, quint32 id);
    void ActionInvoked(quint32 id, const QString &key);
    void Closed(quint32 id);
    quint64 TicketOfId(quint32 id) const;

    TQvNotificationBus *m_bus;
    quint64 m_nextTicket = 1;
    QHash<quint64, Alarm> m_alarms;
    QHash<const QObject *, quint64> m_ticketOf;
    // Withdrawn before the service gave them an id.
    QSet<quint64> m_withdrawn;
};
