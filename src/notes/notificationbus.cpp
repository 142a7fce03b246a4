/*
 * Talks to the desktop notification service on the session bus. ServiceAvailable subscribes once
 * to the service's ActionInvoked and NotificationClosed signals, so neither ActionInvoked nor
 * Closed comes through until it has been called. It then reports whether the service is running or
 * can be started. Notify posts asynchronously and later emits Posted with the caller's ticket and
 * the service's id, and Close withdraws a notification by that id without waiting. The two private
 * slots pass the service's signals on unchanged, except that the close reason is dropped.
 */
#include "notes/notificationbus.h"

#include "windows/sessionbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The service's urgency hint: critical notifications stay on screen until they are withdrawn.
constexpr uchar UrgencyNormal = 1;
constexpr uchar UrgencyCritical = 2;

QDBusMessage Call(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

}

TQvSessionNotificationBus::TQvSessionNotificationBus(QObject *parent)
    : TQvNotificationBus(parent)
{ }

bool TQvSessionNotificationBus::ServiceAvailable()
{
    QDBusConnection bus = QvSessionBus::Connection();
    if (!bus.isConnected())
        return false;
    // While m_subscribed is false, which happens when either connect fails, the next call tries to
    // subscribe again.
    if (!m_subscribed) {
        // WORKAROUND: QtDBus 6.4 connects bus signals only to slots named by string.
        m_subscribed = bus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                           SLOT(ServiceActionInvoked(uint, QString)))
            && bus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(ServiceClosed(uint, uint)));
    }
    const QDBusConnectionInterface *names = bus.interface();
    if (!names)
        return false;
    // A running service answers at once; otherwise a service the bus lists as activatable counts,
    // since the bus would start it for the call, and an invalid reply counts as none.
    if (names->isServiceRegistered(Service).value())
        return true;
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(Service);
}

void TQvSessionNotificationBus::Notify(quint64 ticket, const QvNotification &notification)
{
    QVariantMap hints;
    // The urgency value is a uchar, so QtDBus sends it as a D-Bus byte.
    hints.insert(
        QStringLiteral("urgency"), QVariant::fromValue(notification.persistent ? UrgencyCritical : UrgencyNormal));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orvella"));
    // The arguments follow the order Notify takes: application name, id to replace (0 posts a new
    // one), icon name, summary, body, actions, hints and expiry time.
    QDBusMessage call = Call(QStringLiteral("Notify"));
    // 0 keeps a persistent notification until it is withdrawn; -1 lets the service decide.
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("orvella") << notification.summary
         << notification.body.toHtmlEscaped() << notification.actions << hints << int(notification.persistent ? 0 : -1);
    auto *watcher = new QDBusPendingCallWatcher(QvSessionBus::Connection().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, ticket](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<uint> reply = *done;
        // The watcher was parented to this object; it is deleted here once its single reply is in.
        done->deleteLater();
        // On an error nothing is emitted, so the caller learns of a failure only from the missing
        // Posted.
        if (!reply.isError())
            Q_EMIT Posted(ticket, reply.value());
    });
}

void TQvSessionNotificationBus::Close(quint32 id)
{
    QDBusMessage call = Call(QStringLiteral("CloseNotification"));
    call << uint(id);
    // NoBlock sends without waiting for a reply, and any error is ignored.
    QvSessionBus::Connection().call(call, QDBus::NoBlock);
}

void TQvSessionNotificationBus::ServiceActionInvoked(uint id, const QString &key)
{
    Q_EMIT ActionInvoked(id, key);
}

void TQvSessionNotificationBus::ServiceClosed(uint id, uint)
{
    Q_EMIT Closed(id);
}
