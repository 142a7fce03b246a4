#include "mainwindow/orva_formmain.h"

#include "app/shutdown.h"
#include "app/singleinstance.h"
#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/captionart.h"
#include "windows/controlhint.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr QSize DesignSize(300, 530);
constexpr QSize MinimumSize(250, 400);
constexpr int FirstStartRightMargin = 40;

}

TORVA_FormMain::TORVA_FormMain(TQvAppObj *appObj)
    : TQvForm(appObj)
    , m_trayIcon(new QSystemTrayIcon(this))
    , m_trayMenu(new QMenu(this))
    , m_actionShowMainWindow(new QAction(QStringLiteral("Show Main Window"), this))
    , m_actionExitProgram(new QAction(QStringLiteral("Shut Down Orvella"), this))
    , m_instancePort(new TQvInstancePort(this))
{
    setObjectName(QStringLiteral("ORVA_FormMain"));
    SetCaption(QStringLiteral("Welcome!"));
    resize(DesignSize);
    setMinimumSize(MinimumSize);

    m_actionShowMainWindow->setObjectName(QStringLiteral("ActionShowMainWindow"));
    m_actionShowMainWindow->setCheckable(true);
    m_actionShowMainWindow->setChecked(true);
    QvControlHint::Set(m_actionShowMainWindow, QStringLiteral("Change the visibility of the main window."));
    connect(m_actionShowMainWindow, &QAction::triggered, this, &TORVA_FormMain::ShowMainWindowToggled);
    m_actionExitProgram->setObjectName(QStringLiteral("ActionExitProgram"));
    QvControlHint::Set(m_actionExitProgram, QStringLiteral("Shut down Orvella."));
    // The shut-down frees the menu whose click triggered it: it runs once that click is handled.
    connect(m_actionExitProgram, &QAction::triggered, this,
        [this] { QTimer::singleShot(0, this, &TORVA_FormMain::ShutDown); });

    m_trayMenu->setObjectName(QStringLiteral("PMTray"));
    m_trayMenu->addAction(m_actionShowMainWindow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_actionExitProgram);

    m_trayIcon->setObjectName(QStringLiteral("TrayIconMain"));
    m_trayIcon->setIcon(QIcon(QvCaptionArt::IconPicture(32)));
    m_trayIcon->setToolTip(QStringLiteral("Orvella"));
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            BringForward();
    });
    // Without a system tray (a bare X server) the program still runs; a second start shows it.
    m_trayIcon->show();

    connect(m_instancePort, &TQvInstancePort::ComeForward, this, &TORVA_FormMain::BringForward);
    m_instancePort->Listen();
}

TORVA_FormMain::~TORVA_FormMain()
{
    FormDestroy();
}

void TORVA_FormMain::InitDefaults()
{
    TQvForm::InitDefaults();
    SetAutoHide(true);
    SetFormPriority(2);
}

void TORVA_FormMain::InitOnce()
{
    // The stored placement, read next, keeps this position only when it has none.
    if (const QRect screen = PrimaryScreenRect(); screen.isValid())
        move(FirstPlacement(size(), screen));
    TQvForm::InitOnce();
}

QPoint TORVA_FormMain::FirstPlacement(const QSize &window, const QRect &screen)
{
    const int left = screen.left() + screen.width() - FirstStartRightMargin - window.width();
    const int top = screen.top() + (screen.height() - window.height()) / 2;
    return { qMax(screen.left() + 1, left), qMax(screen.top() + 1, top) };
}

qint64 TORVA_FormMain::WindowMessage(quint32 message, qint64 wParam, qint64 lParam)
{
    if (message == QvMessages::InstanceQuery)
        return QvSingleInstance::RecognitionValue;
    if (message == QvMessages::InstanceComeForward) {
        BringForward();
        return 0;
    }
    return TQvForm::WindowMessage(message, wParam, lParam);
}

void TORVA_FormMain::SetMainWindowVisible(bool visible)
{
    m_actionShowMainWindow->setChecked(!visible);
    m_actionShowMainWindow->trigger();
}

void TORVA_FormMain::ShowMainWindowToggled(bool visible)
{
    setVisible(visible);
    StoreVisibility(visible);
}

void TORVA_FormMain::StoreVisibility(bool visible)
{
    TQvAppObj *app = AppObj();
    if (!app)
        return;
    app->Options()->Settings()->SetShowMainWindow(visible);
    try {
        app->Options()->Save();
    } catch (const EQvError &e) {
        app->MessageDialog(e.Message(), QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
    }
}

void TORVA_FormMain::BringForward()
{
    SetMainWindowVisible(true);
    raise();
    activateWindow();
    // A window parked at a screen edge slides back in.
    SetScrollOutArmed(false);
}

void TORVA_FormMain::ShutDown()
{
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    hide();
    m_trayIcon->hide();
    QvShutdown::Shutdown(AppObj());
}

void TORVA_FormMain::LabelMinimizeClick()
{
    // The window has no task-bar button to come back from: minimising hides it to the tray, as closing does.
    close();
}

void TORVA_FormMain::closeEvent(QCloseEvent *event)
{
    TQvForm::closeEvent(event);
    if (event->isAccepted() && !m_shuttingDown) {
        m_actionShowMainWindow->setChecked(false);
        StoreVisibility(false);
    }
}
