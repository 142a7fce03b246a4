#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

// One wake-up for all that is done as a wall-clock second begins: the main window's clock and the
// list's tick. Timers of their own, each set from the clock a moment apart, would wake the program
// once each at every second; here every request due by the time the timer fires runs in that turn.
class TQvSecondTimer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvSecondTimer)

public:
    // The application's one, made on first use.
    static TQvSecondTimer *Shared();

    explicit TQvSecondTimer(QObject *parent = nullptr);

    // Runs handler once the wall-clock millisecond atMs (since the epoch) has come; a client has one
    // request at a time, and a new one replaces it. A client that is destroyed is dropped.
    void Arm(QObject *client, qint64 atMs, std::function<void()> handler);
    void Disarm(const QObject *client);
    bool Armed(const QObject *client) const;
    // Milliseconds until the client's request is due, -1 without one.
    int RemainingTime(const QObject *client) const;
    // The times the timer has fired, each running every request due then.
    int Firings() const { return m_firings; }

private:
    struct Request
    {
        QPointer<QObject> client;
        qint64 atMs;
        std::function<void()> handler;
    };

    void Fire();
    void Rearm();

    std::vector<Request> m_requests;
    QTimer m_timer;
    int m_firings = 0;
};
