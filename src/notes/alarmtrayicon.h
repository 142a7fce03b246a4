#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSystemTrayIcon;
class QTimer;
class TQvDesktopNotifications;

// The animated tray icon of a ringing note. The system icon and the animation timer exist only
// once the note has rung; the timer runs only while the icon is shown. Where the desktop has a
// notification service, a ringing note also has a notification whose actions stop or snooze it.
class TQvAlarmTrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvAlarmTrayIcon)

public:
    explicit TQvAlarmTrayIcon(QObject *owner, TQvDesktopNotifications *notifications = nullptr);
    ~TQvAlarmTrayIcon() override;

    void SetHint(const QString &hint);
    // What the notification of the next Start says: the note's caption and text, and the labels
    // of its two actions.
    void SetNotice(const QString &caption, const QString &text, const QString &stopLabel, const QString &snoozeLabel);
    // Shows the icon and animates it, and posts the notification.
    void Start();
    // Hides it, stops the timer and withdraws the notification.
    void Stop();
    bool Running() const { return m_running; }
    // The picture of the animation shown now.
    int CurrentFrame() const { return m_frame; }
    // A message with the information icon: a notification where the desktop has a service, else a
    // balloon beside the icon where the tray host put it.
    void ShowBalloon(const QString &title, const QString &text);

Q_SIGNALS:
    // A click on the icon or on the notification.
    void Clicked();
    void StopRequested();
    void SnoozeRequested();

private:
    void EnsureTray();
    void NextFrame();
    void ShowOwnBalloon(const QString &title, const QString &text, int triesLeft);

    bool m_running = false;
    QString m_hint;
    // A balloon still up when the icon goes (the note deleted, the program ending) goes with it.
    QPointer<QWidget> m_balloon;
    QString m_caption;
    QString m_text;
    QString m_stopLabel;
    QString m_snoozeLabel;
    QSystemTrayIcon *m_tray = nullptr;
    QTimer *m_timer = nullptr;
    int m_frame = 0;
    QPointer<TQvDesktopNotifications> m_notifications;
};
