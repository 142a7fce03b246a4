#include "app/forminit.h"
#include "app/singleinstance.h"

#include <QApplication>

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

    TFormInit splash;
    splash.EnsureInitialized();
    splash.show();
    return QApplication::exec();
}
