/*
 * Hands out the session bus only when DBUS_SESSION_BUS_ADDRESS is set, else an unconnected
 * connection.
 */
#include "windows/sessionbus.h"

QDBusConnection QvSessionBus::Connection()
{
    return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ? QDBusConnection::sessionBus()
                                                                 : QDBusConnection(QStringLiteral("none"));
}
