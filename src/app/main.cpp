#include "app/forminit.h"
#include "app/sessionend.h"
#include "app/shutdown.h"
#include "app/singleinstance.h"
#include "mainwindow/orva_formmain.h"
#include "windows/formmanager.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    // Placing and sliding windows is part of the job; Wayland does not let a program do that, so
    // under a Wayland session Orvella runs on X11 through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvella - Notes System"));
    QApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
    // The program lives on in the tray when its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    TQvInstanceLock lock;
    if (!lock.IsFirstInstance()) {
        QvSingleInstance::ActivateRunningInstance();
        return 0;
    }

    // The splash registers with the window manager, which frees it with every other window at
    // shut-down; it is freed here only when the start ended before there was a manager.
    QPointer<TFormInit> splash = new TFormInit;
    const auto appObj = [&splash] { return splash ? splash->CreatedAppObj() : nullptr; };
    TQvSessionEnd sessionEnd(
        [&splash, &appObj] {
            if (splash && splash->Starting()) {
                // The stages (or their critical-error box) are on the stack: end the loops and let
                // the start unwind; the windows are freed when the loop has ended.
                QCoreApplication::quit();
                return;
            }
            TQvFormManager *manager = appObj() ? TQvFormManager::Of(appObj()) : nullptr;
            if (auto *main = manager ? qobject_cast<TORVA_FormMain *>(manager->MainForm()) : nullptr)
                main->ShutDown();
            else
                QvShutdown::Shutdown(appObj());
        },
        [&appObj] { QvShutdown::SaveAllStates(appObj()); });

    splash->EnsureInitialized();
    splash->show();
    const int status = QApplication::exec();
    if (splash)
        TQvFormDeleter()(splash.data());
    return status;
}
