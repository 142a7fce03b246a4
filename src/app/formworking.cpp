/*
 * Shows a small busy window during bulk work and keeps it alive while the work holds the message
 * loop. ExpectNotices picks the list message to count and sizes the bar, and ShowWhenSlow sets how
 * long the work may run before the window appears. Every message passing through WindowMessage
 * calls Pulse. At most every PulseIntervalMs, Pulse shows the window once that delay has passed,
 * moves the bar and lets timers and painting run.
 */
#include "app/formworking.h"

#include "app/splashart.h"

#include "persistence/storablelist.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

// How often bulk work lets timers and painting run.
constexpr qint64 PulseIntervalMs = 40;

}

// Every picture and label is a child of the override panel, so they are freed with the form.
TFormWorking::TFormWorking(TQvAppObj *appObj)
    : TQvForm(appObj)
    , m_panelOverride(new QWidget(this))
    , m_imageBackground(new QLabel(m_panelOverride))
    , m_imageWorking(new QLabel(m_panelOverride))
    , m_labelWorking(new QLabel(m_panelOverride))
    , m_labelWorkingHint(new QLabel(m_panelOverride))
    , m_progress(new QProgressBar(m_panelOverride))
{
    setObjectName(QStringLiteral("FormWorking"));
    PanelTop()->hide();
    resize(415, 95);

    m_panelOverride->setObjectName(QStringLiteral("PanelOverride"));
    m_panelOverride->setGeometry(0, 0, 415, 95);
    m_imageBackground->setObjectName(QStringLiteral("ImageBackground"));
    m_imageBackground->setGeometry(0, 0, 415, 95);
    m_imageBackground->setPixmap(QvSplashArt::WorkingBackground(QSize(415, 95)));
    m_imageWorking->setObjectName(QStringLiteral("ImageWorking"));
    m_imageWorking->setGeometry(16, 20, 48, 48);
    m_imageWorking->setPixmap(QvSplashArt::WorkingPicture());

    m_labelWorking->setObjectName(QStringLiteral("LabelWorking"));
    m_labelWorking->setText(QStringLiteral("Importing Notes..."));
    m_labelWorking->setStyleSheet(QStringLiteral("color: black; font-size: 19px;"));
    m_labelWorking->setGeometry(78, 20, 330, 24);
    m_labelWorkingHint->setObjectName(QStringLiteral("LabelWorkingHint"));
    m_labelWorkingHint->setText(QStringLiteral("Please wait a minute while Orvella is working..."));
    m_labelWorkingHint->setStyleSheet(QStringLiteral("color: navy; font-size: 13px;"));
    m_labelWorkingHint->setGeometry(78, 44, 330, 20);
    m_progress->setObjectName(QStringLiteral("ProgressWorking"));
    m_progress->setGeometry(78, 68, 320, 14);
    m_progress->setTextVisible(false);
    m_progress->hide();
    // Both timers run from construction, so Pulse can read them even if ShowWhenSlow is never
    // called.
    m_sinceStart.start();
    m_sincePulse.start();
}

TFormWorking::~TFormWorking()
{
    FormDestroy();
}

void TFormWorking::InitDefaults()
{
    TQvForm::InitDefaults();
    SetFormPriority(2);
}

void TFormWorking::PrepareLayout()
{
    TQvForm::PrepareLayout();
    CentreOnScreen();
}

void TFormWorking::SetTitle(const QString &title)
{
    m_labelWorking->setText(title);
    setWindowTitle(title);
}

void TFormWorking::ExpectNotices(quint32 message, int expected)
{
    m_countedMessage = message;
    m_counted = 0;
    // A range of 0 to 0 would turn the bar into a busy indicator; with no expected notices the bar
    // is hidden instead.
    m_progress->setRange(0, std::max(expected, 1));
    m_progress->setValue(0);
    m_progress->setVisible(expected > 0);
}

void TFormWorking::ShowWhenSlow(int delayMs)
{
    m_showAfterMs = delayMs;
    m_sinceStart.restart();
}

qint64 TFormWorking::WindowMessage(quint32 message, qint64 wParam, qint64 lParam)
{
    // Only notices of the counted message that add, remove or update an item move the bar; other
    // kinds of that message do not.
    if (message == m_countedMessage
        && (lParam == QvChange::Added || lParam == QvChange::Removed || lParam == QvChange::Updated))
        ++m_counted;
    Pulse();
    return TQvForm::WindowMessage(message, wParam, lParam);
}

void TFormWorking::Pulse()
{
    // With messages arriving every 10 ms, only about every fourth one gets past this check.
    if (m_sincePulse.elapsed() < PulseIntervalMs)
        return;
    // The default delay of -1 means Pulse never shows the window itself.
    if (m_showAfterMs >= 0 && !isVisible() && m_sinceStart.elapsed() >= m_showAfterMs) {
        show();
        raise();
    }
    if (!isVisible())
        return;
    // More notices than expected leave the bar full rather than past its maximum.
    m_progress->setValue(std::min(m_counted, m_progress->maximum()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarting after the events ran keeps their own duration from counting towards the next
    // interval.
    m_sincePulse.restart();
}
