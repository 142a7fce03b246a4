/*
 * Rings an alarm in the tray: Start shows an animated icon and posts the alarm to the desktop
 * notifications when there are any, and Stop hides the icon and withdraws the post. The tray icon
 * is made on first need and then kept, while the frame timer exists only between Start and Stop.
 * ShowBalloon tries a notification message first, then the tray's own message, and falls back to
 * an own balloon placed beside an embedded icon.
 */
#include "notes/alarmtrayicon.h"

#include "notes/balloon.h"
#include "notes/desktopnotifications.h"
#include "notes/noteicons.h"
#include "notes/trayiconplace.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// Ten frames a second.
constexpr int FrameInterval = 100;
// An XEmbed host takes the icon in a moment after it is shown: the balloon waits for its place.
constexpr int PlaceTries = 30;
// Thirty tries 100 ms apart wait up to about 3 seconds for the icon's place.
constexpr int PlaceInterval = 100;
}

TQvAlarmTrayIcon::TQvAlarmTrayIcon(QObject *owner, TQvDesktopNotifications *notifications)
    : QObject(owner)
    , m_notifications(notifications)
{ }

TQvAlarmTrayIcon::~TQvAlarmTrayIcon()
{
    // Withdraws any posted alarm, also one left by a Start without a Stop.
    if (m_notifications)
        m_notifications->Withdraw(this);
    delete m_balloon;
}

void TQvAlarmTrayIcon::EnsureTray()
{
    if (m_tray)
        return;
    // A tooltip set before the icon existed is applied here.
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

void TQvAlarmTrayIcon::SetNotice(
    const QString &caption, const QString &text, const QString &stopLabel, const QString &snoozeLabel)
{
    m_caption = caption;
    m_text = text;
    m_stopLabel = stopLabel;
    m_snoozeLabel = snoozeLabel;
}

void TQvAlarmTrayIcon::Start()
{
    // A second Start while ringing is ignored, so no second timer or post is made.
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
    if (m_notifications) {
        const QPointer<TQvAlarmTrayIcon> self(this);
        // Each callback holds a guarded pointer and emits only while this object still exists, so
        // a notification answered after its deletion does nothing.
        const auto emitting = [self](void (TQvAlarmTrayIcon::*signal)()) {
            return [self, signal] {
                if (self)
                    Q_EMIT(self.data()->*signal)();
            };
        };
        m_notifications->PostAlarm(this,
            { m_caption, m_text, m_stopLabel, m_snoozeLabel, emitting(&TQvAlarmTrayIcon::StopRequested),
                emitting(&TQvAlarmTrayIcon::SnoozeRequested), emitting(&TQvAlarmTrayIcon::Clicked) });
    }
}

void TQvAlarmTrayIcon::Stop()
{
    if (!m_running)
        return;
    m_running = false;
    // Deleting the timer stops the animation.
    delete m_timer;
    m_timer = nullptr;
    if (m_tray)
        m_tray->hide();
    if (m_notifications)
        m_notifications->Withdraw(this);
}

void TQvAlarmTrayIcon::NextFrame()
{
    const int count = QvNoteIcons::AlarmFrameCount();
    if (!m_tray || count == 0)
        return;
    // Wraps to frame 0: with 4 frames, frame 3 is followed by 0.
    m_frame = (m_frame + 1) % count;
    m_tray->setIcon(QvNoteIcons::AlarmFrame(m_frame));
}

void TQvAlarmTrayIcon::ShowBalloon(const QString &title, const QString &text)
{
    // A message the notifications accept ends here; otherwise the tray is needed.
    if (m_notifications && m_notifications->Message(title, text))
        return;
    EnsureTray();
    // An embedded icon, or no tray at all, gets the own balloon, which can place itself beside the
    // icon.
    if (QvTrayIconPlace::HasEmbeddedIcon(m_hint) || !QSystemTrayIcon::isSystemTrayAvailable()) {
        ShowOwnBalloon(title, text, PlaceTries);
        return;
    }
    // A StatusNotifierItem host shows the message itself.
    m_tray->showMessage(title, text, QSystemTrayIcon::Information);
}

void TQvAlarmTrayIcon::ShowOwnBalloon(const QString &title, const QString &text, int triesLeft)
{
    const QRect icon = QvTrayIconPlace::EmbeddedIcon(m_hint);
    // Waits while an embedded icon has no place yet; after the last try the balloon is shown with
    // an empty icon rectangle.
    if (icon.isEmpty() && triesLeft > 0 && QvTrayIconPlace::HasEmbeddedIcon(m_hint)) {
        QTimer::singleShot(
            PlaceInterval, this, [this, title, text, triesLeft] { ShowOwnBalloon(title, text, triesLeft - 1); });
        return;
    }
    // Only one balloon exists at a time: the old one is deleted first.
    delete m_balloon;
    m_balloon = TQvBalloon::ShowBeside(title, text, icon);
}
