/*
 * Keeps one list of wake-up requests, at most one per client, and a single precise single-shot
 * QTimer set for the earliest of them. Arm replaces the client's request and rearms; Fire drops
 * requests whose client is gone, takes out every request due by now, runs their handlers, then
 * Rearm sets the timer for the next earliest or stops it when none remain.
 */
#include "clock/secondtimer.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

TQvSecondTimer *TQvSecondTimer::Shared()
{
    // A QPointer, so that once the shared timer has been destroyed with the application object,
    // the next call makes a new one instead of returning a dangling pointer.
    static QPointer<TQvSecondTimer> shared;
    if (!shared)
        shared = new TQvSecondTimer(QCoreApplication::instance());
    return shared;
}

TQvSecondTimer::TQvSecondTimer(QObject *parent)
    : QObject(parent)
{
    // Single shot: every firing ends in Rearm, which sets the next interval from the clock, so the
    // timer never keeps a fixed period.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TQvSecondTimer::Fire);
}

void TQvSecondTimer::Arm(QObject *client, qint64 atMs, std::function<void()> handler)
{
    // Removing the old request first keeps one request per client.
    Disarm(client);
    m_requests.push_back({ client, atMs, std::move(handler) });
    Rearm();
}

void TQvSecondTimer::Disarm(const QObject *client)
{
    std::erase_if(m_requests, [client](const Request &r) { return r.client == client; });
    if (m_requests.empty())
        m_timer.stop();
}

bool TQvSecondTimer::Armed(const QObject *client) const
{
    return std::any_of(m_requests.begin(), m_requests.end(), [client](const Request &r) { return r.client == client; });
}

int TQvSecondTimer::RemainingTime(const QObject *client) const
{
    const auto found
        = std::find_if(m_requests.begin(), m_requests.end(), [client](const Request &r) { return r.client == client; });
    if (found == m_requests.end())
        return -1;
    // Clamped: a request due at 1000 that is checked at 1300 gives 0, not -300.
    return int(std::max<qint64>(0, found->atMs - QDateTime::currentMSecsSinceEpoch()));
}

void TQvSecondTimer::Fire()
{
    ++m_firings;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Requests whose client was destroyed are dropped before anything runs, so their handlers
    // never run.
    std::erase_if(m_requests, [](const Request &r) { return !r.client; });
    // Taken out before they run: a handler arms its next second.
    std::vector<Request> due;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        // Any request whose time has passed runs, so a timer that fires 2 ms late still serves
        // every request due in between.
        if (it->atMs <= now) {
            due.push_back(std::move(*it));
            it = m_requests.erase(it);
        } else {
            ++it;
        }
    }
    for (const Request &r : due) {
        // A handler that ran earlier in this turn may have destroyed another due client, so each
        // client is checked again.
        if (r.client)
            r.handler();
    }
    // Rearmed after the handlers, so the requests they armed count when the next earliest time is
    // picked.
    Rearm();
}

void TQvSecondTimer::Rearm()
{
    if (m_requests.empty()) {
        m_timer.stop();
        return;
    }
    qint64 earliest = m_requests.front().atMs;
    for (const Request &r : m_requests)
        earliest = std::min(earliest, r.atMs);
    m_timer.start(int(std::max<qint64>(0, earliest - QDateTime::currentMSecsSinceEpoch())));
}
