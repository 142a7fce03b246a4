#pragma once

#include <QObject>

class QSystemTrayIcon;
class QTimer;

// The animated tray icon of a ringing note. The system icon and the animation timer exist only
// once the note has rung; the timer runs only while the icon is shown.
class TQvAlarmTrayIcon final : public QObject
{
    Q_OBJECT

public:
    explicit TQvAlarmTrayIcon(QObject *owner);

    void SetHint(const QString &hint);
    // Shows the icon and animates it.
    void Start();
    // Hides it and stops the timer.
    void Stop();
    bool Running() const { return m_running; }
    // The picture of the animation shown now.
    int CurrentFrame() const { return m_frame; }
    // A balloon with the information icon.
    void ShowBalloon(const QString &title, const QString &text);

Q_SIGNALS:
    void Clicked();

private:
    void EnsureTray();
    void NextFrame();

    bool m_running = false;
    QString m_hint;
    QSystemTrayIcon *m_tray = nullptr;
    QTimer *m_timer = nullptr;
    int m_frame = 0;
};
