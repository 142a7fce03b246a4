#pragma once

#include <QDBusConnection>

namespace QvSessionBus {

// The desktop session's bus, or a connection that is not connected when the environment names no
// session bus: asking for one then would start a bus on demand that outlives the program.
QDBusConnection Connection();

}
