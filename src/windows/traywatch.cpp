#include "windows/traywatch.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// A panel that starts later is noticed within this time; the question costs one look at the X
// server's selection owner (or the tray watcher's property), nothing that wakes the program up much.
constexpr int CheckInterval = 2000;

TQvTrayWatch::Probe &CurrentProbe()
{
    static TQvTrayWatch::Probe probe;
    return probe;
}

bool Ask()
{
    const TQvTrayWatch::Probe &probe = CurrentProbe();
    return probe ? probe() : QSystemTrayIcon::isSystemTrayAvailable();
}

}

TQvTrayWatch::TQvTrayWatch(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_available(Ask())
{
    m_timer->setObjectName(QStringLiteral("TimerTrayWatch"));
    m_timer->setInterval(CheckInterval);
    connect(m_timer, &QTimer::timeout, this, &TQvTrayWatch::Check);
    m_timer->start();
}

void TQvTrayWatch::Check()
{
    const bool available = Ask();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT AvailableChanged(available);
}

void TQvTrayWatch::SetProbe(Probe probe)
{
    CurrentProbe() = std::move(probe);
}
