#include "notes/alarmtrayicon.h"

TQvAlarmTrayIcon::TQvAlarmTrayIcon(QObject *owner)
    : QObject(owner)
{ }

void TQvAlarmTrayIcon::SetHint(const QString &hint)
{
    m_hint = hint;
}

void TQvAlarmTrayIcon::Start()
{
    m_running = true;
}

void TQvAlarmTrayIcon::Stop()
{
    m_running = false;
}

void TQvAlarmTrayIcon::ShowBalloon(const QString &, const QString &) { }
