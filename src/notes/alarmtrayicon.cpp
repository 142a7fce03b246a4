#include "notes/alarmtrayicon.h"

#include "notes/noteicons.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace {
constexpr int FrameInterval = 100;
}

TQvAlarmTrayIcon::TQvAlarmTrayIcon(QObject *owner)
    : QObject(owner)
{ }

void TQvAlarmTrayIcon::EnsureTray()
{
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon(QvNoteIcons::AlarmFrame(m_frame), this);
    m_tray->setToolTip(m_hint);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT Clicked();
    });
}

void TQvAlarmTrayIcon::SetHint(const QString &hint)
{
    m_hint = hint;
    if (m_tray)
        m_tray->setToolTip(hint);
}

void TQvAlarmTrayIcon::Start()
{
    if (m_running)
        return;
    m_running = true;
    m_frame = 0;
    EnsureTray();
    m_tray->setIcon(QvNoteIcons::AlarmFrame(m_frame));
    // Without a tray host the icon stays unseen; the state is tracked all the same.
    m_tray->show();
    // The animation timer lives only while the icon rings.
    m_timer = new QTimer(this);
    m_timer->setInterval(FrameInterval);
    connect(m_timer, &QTimer::timeout, this, &TQvAlarmTrayIcon::NextFrame);
    m_timer->start();
}

void TQvAlarmTrayIcon::Stop()
{
    if (!m_running)
        return;
    m_running = false;
    delete m_timer;
    m_timer = nullptr;
    if (m_tray)
        m_tray->hide();
}

void TQvAlarmTrayIcon::NextFrame()
{
    const int count = QvNoteIcons::AlarmFrameCount();
    if (!m_tray || count == 0)
        return;
    m_frame = (m_frame + 1) % count;
    m_tray->setIcon(QvNoteIcons::AlarmFrame(m_frame));
}

void TQvAlarmTrayIcon::ShowBalloon(const QString &title, const QString &text)
{
    EnsureTray();
    m_tray->showMessage(title, text, QSystemTrayIcon::Information);
}
