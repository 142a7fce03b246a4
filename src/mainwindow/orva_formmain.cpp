#include "mainwindow/orva_formmain.h"

#include "app/shutdown.h"
#include "app/singleinstance.h"
#include "persistence/windowservices.h"
#include "windows/captionart.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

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
    resize(300, 530);
    setMinimumSize(250, 400);

    m_actionShowMainWindow->setObjectName(QStringLiteral("ActionShowMainWindow"));
    m_actionShowMainWindow->setCheckable(true);
    m_actionShowMainWindow->setChecked(true);
    m_actionShowMainWindow->setToolTip(QStringLiteral("Change the visibility of the main window."));
    connect(m_actionShowMainWindow, &QAction::triggered, this, [this] { SetMainWindowVisible(!isVisible()); });
    m_actionExitProgram->setObjectName(QStringLiteral("ActionExitProgram"));
    m_actionExitProgram->setToolTip(QStringLiteral("Shut down Orvella."));
    connect(m_actionExitProgram, &QAction::triggered, this, &TORVA_FormMain::ShutDown);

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
    setVisible(visible);
    m_actionShowMainWindow->setChecked(visible);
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
    hide();
    m_trayIcon->hide();
    QvShutdown::Shutdown(AppObj());
}

void TORVA_FormMain::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window: the program goes on in the tray.
    TQvForm::closeEvent(event);
    m_actionShowMainWindow->setChecked(false);
}
