/*
 * Sends alarm notifications and plain messages through a notification bus, keeping at most one
 * alarm notification per owner. Each post gets a local ticket; the bus later reports through
 * Posted the service's id for that ticket, while actions and closes arrive by id and are mapped
 * back to tickets by scanning m_alarms. Of makes one instance per object as its direct child, with
 * a bus from the installed factory or else a session bus.
 */
#include "notes/desktopnotifications.h"

#include "notes/notificationbus.h"

namespace {

const QString ActionStop = QStringLiteral("stop");
const QString ActionSnooze = QStringLiteral("snooze");
// The key the service uses for a click on the notification itself.
const QString ActionDefault = QStringLiteral("default");

TQvDesktopNotifications::BusFactory &Factory()
{
    // An empty function until SetBusFactory sets it; it only affects buses created by later calls
    // to Of.
    static TQvDesktopNotifications::BusFactory factory;
    return factory;
}

}

TQvDesktopNotifications::TQvDesktopNotifications(TQvNotificationBus *bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // The instance takes ownership of the bus, so the bus is destroyed with it.
    m_bus->setParent(this);
    connect(m_bus, &TQvNotificationBus::Posted, this, &TQvDesktopNotifications::Posted);
    connect(m_bus, &TQvNotificationBus::ActionInvoked, this, &TQvDesktopNotifications::ActionInvoked);
    connect(m_bus, &TQvNotificationBus::Closed, this, &TQvDesktopNotifications::Closed);
}

TQvDesktopNotifications *TQvDesktopNotifications::Of(QObject *app)
{
    if (!app)
        return nullptr;
    // An existing direct child is reused, so each object keeps a single instance.
    if (auto *existing = app->findChild<TQvDesktopNotifications *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    TQvNotificationBus *bus = Factory() ? Factory()() : new TQvSessionNotificationBus;
    return new TQvDesktopNotifications(bus, app);
}

void TQvDesktopNotifications::SetBusFactory(BusFactory factory)
{
    Factory() = std::move(factory);
}

bool TQvDesktopNotifications::Message(const QString &title, const QString &text)
{
    if (!m_bus->ServiceAvailable())
        return false;
    // Message tickets are not recorded, so Posted ignores them and their actions or closes match
    // no alarm.
    m_bus->Notify(m_nextTicket++, { title, text, {}, false });
    return true;
}

bool TQvDesktopNotifications::PostAlarm(const QObject *owner, const QvAlarmNotice &notice)
{
    // Any earlier alarm of this owner is withdrawn first, keeping one per owner.
    Withdraw(owner);
    if (!m_bus->ServiceAvailable())
        return false;
    const quint64 ticket = m_nextTicket++;
    // The id stays 0 until Posted supplies the service's id.
    m_alarms.insert(ticket, { owner, 0, notice });
    m_ticketOf.insert(owner, ticket);
    m_bus->Notify(ticket,
        { notice.caption, notice.text, { ActionStop, notice.stopLabel, ActionSnooze, notice.snoozeLabel }, true });
    return true;
}

void TQvDesktopNotifications::Withdraw(const QObject *owner)
{
    const auto found = m_ticketOf.constFind(owner);
    if (found == m_ticketOf.cend())
        return;
    const quint64 ticket = *found;
    m_ticketOf.erase(found);
    const Alarm alarm = m_alarms.take(ticket);
    // Before Posted has arrived there is no id to close, so the ticket is remembered and closed as
    // soon as its id comes.
    if (alarm.id != 0)
        m_bus->Close(alarm.id);
    else
        m_withdrawn.insert(ticket);
}

void TQvDesktopNotifications::Posted(quint64 ticket, quint32 id)
{
    if (m_withdrawn.remove(ticket)) {
        m_bus->Close(id);
        return;
    }
    const auto found = m_alarms.find(ticket);
    if (found != m_alarms.end())
        found->id = id;
}

quint64 TQvDesktopNotifications::TicketOfId(quint32 id) const
{
    for (auto it = m_alarms.cbegin(); it != m_alarms.cend(); ++it) {
        // Requiring a nonzero id stops a 0 from matching alarms still waiting for Posted.
        if (it->id == id && id != 0)
            return it.key();
    }
    return 0;
}

void TQvDesktopNotifications::ActionInvoked(quint32 id, const QString &key)
{
    const quint64 ticket = TicketOfId(id);
    if (ticket == 0)
        return;
    // The action may withdraw the notification, and with it this copy's source.
    const QvAlarmNotice notice = m_alarms.value(ticket).notice;
    const std::function<void()> &action
        = key == ActionStop ? notice.stop : (key == ActionSnooze ? notice.snooze : notice.open);
    // Keys other than the three known ones are ignored, as is an action with no function set.
    if ((key == ActionStop || key == ActionSnooze || key == ActionDefault) && action)
        action();
}

void TQvDesktopNotifications::Closed(quint32 id)
{
    // Dismissed by the user: the alarm rings on, its tray icon and the note still show it.
    const quint64 ticket = TicketOfId(id);
    if (ticket == 0)
        return;
    // Only the bookkeeping is dropped here; nothing is closed on the bus.
    m_ticketOf.remove(m_alarms.take(ticket).owner);
}
