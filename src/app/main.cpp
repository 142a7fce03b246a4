#include "app/forminit.h"
#include "app/sessionend.h"
#include "app/shutdown.h"
#include "app/singleinstance.h"
#include "mainwindow/orva_formmain.h"
#include "model/appobj.h"
#include "persistence/interruption.h"
#include "windows/formmanager.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

int main(int argc, char *argv[])
{
    // The session may end before the program can end in order: until then the signal waits.
    TQvSessionEnd::HoldSignals();

    // Placing and sliding windows is part of the job; Wayland does not let a program do that, so
    // under a Wayland session Orvella runs on X11 through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvella - Notes System"));
    QApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
    // The windows draw with the program's own palette (see QvLook); the desktop's style could paint
    // parts with its own colours instead, Fusion paints with the palette it is given.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The program lives on in the tray when its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    // The splash registers with the window manager, which frees it with every other window at
    // shut-down; it is freed here only when the start ended before there was a manager.
    QPointer<TFormInit> splash;
    const auto appObj = [&splash] { return splash ? splash->CreatedAppObj() : nullptr; };
    // The application object outlives every window (the shut-down frees the splash too) and is freed
    // while the application still is there.
    QPointer<TQvAppObj> appObject;
    // The shut-down runs when the main loop has ended (see TQvSessionEnd): no dialog, and no stage
    // of the start, is on the stack any more.
    TQvSessionEnd sessionEnd(
        [&appObj, &appObject] {
            if (!appObject)
                appObject = appObj();
            TQvFormManager *manager = appObject ? TQvFormManager::Of(appObject) : nullptr;
            if (auto *main = manager ? qobject_cast<TORVA_FormMain *>(manager->MainForm()) : nullptr)
                main->ShutDown();
            else
                QvShutdown::Shutdown(appObject);
        },
        [&appObj] { QvShutdown::SaveAllStates(appObj()); });

    TQvInstanceLock lock;
    if (!lock.IsFirstInstance() && !lock.Problem().isEmpty()) {
        // Running without the lock could let a second instance overwrite the same files.
        qWarning("%s", qUtf8Printable(lock.Problem()));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvella"), lock.Problem(), QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        return 1;
    }
    if (!lock.IsFirstInstance()) {
        QvSingleInstance::ActivateRunningInstance();
        return 0;
    }

    splash = new TFormInit;
    // The start holds the message loop: its stages and long loads look at the end signals themselves.
    QvInterruption::SetCheck(&TQvSessionEnd::EndRequested);
    splash->EnsureInitialized();
    splash->show();
    const int status = QApplication::exec();
    if (splash) {
        if (!appObject)
            appObject = splash->CreatedAppObj();
        TQvFormDeleter()(splash.data());
    }
    delete appObject.data();
    return status;
}
