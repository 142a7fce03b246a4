#pragma once

#include <QObject>
#include <QStringList>

// One notification as the desktop's notification service takes it.
struct QvNotification
{
    QString summary;
    // Plain text; the service may read its body as simple markup, so it goes escaped.
    QString body;
    // Pairs of action key and label, as the service wants them.
    QStringList actions;
    // Stays until it is withdrawn (an alarm), or goes when the service decides (a message).
    bool persistent = false;
};

// The desktop's notification service (org.freedesktop.Notifications), or a stand-in for it in tests.
class TQvNotificationBus : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvNotificationBus)

public:
    using QObject::QObject;

    // Whether a service takes notifications now; a service started on demand counts.
    virtual bool ServiceAvailable() = 0;
    // Posts a notification; Posted follows with the service's id for it, nothing when it failed.
    virtual void Notify(quint64 ticket, const QvNotification &notification) = 0;
    virtual void Close(quint32 id) = 0;

Q_SIGNALS:
    void Posted(quint64 ticket, quint32 id);
    void ActionInvoked(quint32 id, const QString &key);
    // The service took the notification away (the user dismissed it, or it expired).
    void Closed(quint32 id);
};

// The real service on the session bus.
class TQvSessionNotificationBus final : public TQvNotificationBus
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvSessionNotificationBus)

public:
    explicit TQvSessionNotificationBus(QObject *parent = nullptr);

    bool ServiceAvailable() override;
    void Notify(quint64 ticket, const QvNotification &notification) override;
    void Close(quint32 id) override;

private Q_SLOTS:
    void ServiceActionInvoked(uint id, const QString &key);
    void ServiceClosed(uint id, uint reason);

private:
    bool m_subscribed = false;
};
