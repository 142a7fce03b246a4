#pragma once

#include "notes/notificationbus.h"

#include <QList>

// A notification service that records what it is sent; it answers with ids at once, or when the
// test says so.
class TFakeNotificationBus final : public TQvNotificationBus
{
    Q_OBJECT

public:
    explicit TFakeNotificationBus(bool service = true)
        : m_service(service)
    { }

    struct Sent
    {
        quint64 ticket;
        QvNotification notification;
        quint32 id;
    };

    bool ServiceAvailable() override { return m_service; }
    void Notify(quint64 ticket, const QvNotification &notification) override
    {
        sent.append({ ticket, notification, m_nextId++ });
        if (answerAtOnce)
            Q_EMIT Posted(ticket, sent.last().id);
    }
    void Close(quint32 id) override { closed.append(id); }

    // Gives the ids of every notification sent so far.
    void Answer()
    {
        for (const Sent &s : std::as_const(sent))
            Q_EMIT Posted(s.ticket, s.id);
    }
    void Invoke(quint32 id, const QString &key) { Q_EMIT ActionInvoked(id, key); }
    void Dismiss(quint32 id) { Q_EMIT Closed(id); }

    bool answerAtOnce = true;
    QList<Sent> sent;
    QList<quint32> closed;

private:
    bool m_service;
    quint32 m_nextId = 7;
};
