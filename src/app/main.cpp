#include "app/commandline.h"
#include "app/forminit.h"
#include "app/sessionend.h"
#include "app/shutdown.h"
#include "app/singleinstance.h"
#include "mainwindow/orva_formmain.h"
#include "model/appobj.h"
#include "persistence/error.h"
#include "persistence/interruption.h"
#include "platform/autostart.h"
#include "platform/datafolder.h"
#include "windows/formmanager.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextStream>
#include <QThread>

namespace {

using QvCommandLine::Action;

// How long a command waits for a running program that is still starting, and for one that shuts
// down: a start or shut-down of thousands of notes on a loaded machine takes a while.
constexpr int AnswerWaitMs = 60000;

void Print(FILE *stream, const QString &text)
{
    QTextStream(stream) << text;
}

quint32 MessageOf(Action action)
{
    switch (action) {
    case Action::NewNote:
        return QvSingleInstance::NewNoteMessage;
    case Action::Quit:
        return QvSingleInstance::QuitMessage;
    default:
        return QvMessages::InstanceComeForward;
    }
}

// Another instance holds the lock: it gets the request, and --quit waits until it has ended. While it
// is still starting its port is not open yet; when it ends meanwhile, this start takes its place
// (takeOver). The exit status of this process otherwise.
int PassToRunningInstance(TQvInstanceLock &lock, Action action, bool &takeOver)
{
    takeOver = false;
    const QDeadlineTimer deadline(AnswerWaitMs);
    while (!QvSingleInstance::SendToRunningInstance(MessageOf(action))) {
        if (lock.IsFirstInstance()) {
            takeOver = true;
            return 0;
        }
        if (deadline.hasExpired()) {
            Print(stderr, QStringLiteral("orvella: Orvella is running but does not answer.\n"));
            return 1;
        }
        QThread::msleep(200);
    }
    if (action != Action::Quit)
        return 0;
    const QDeadlineTimer shutDown(AnswerWaitMs);
    while (!lock.IsFirstInstance()) {
        if (shutDown.hasExpired()) {
            Print(stderr, QStringLiteral("orvella: Orvella was asked to shut down but is still running.\n"));
            return 1;
        }
        QThread::msleep(100);
    }
    return 0;
}

// A problem that ends the start before the splash: on the console and in a box.
int ShowStartProblem(const QString &problem)
{
    qWarning("%s", qUtf8Printable(problem));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvella"), problem, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return 1;
}

}

int main(int argc, char *argv[])
{
    // The session may end before the program can end in order: until then the signal waits.
    TQvSessionEnd::HoldSignals();

    // The command line is read before anything needs a display: --help and --version work anywhere.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QvCommandLine::Request request = QvCommandLine::Parse(arguments);
    switch (request.action) {
    case Action::Help:
        Print(stdout, QvCommandLine::HelpText());
        return 0;
    case Action::Version:
        Print(stdout, QvCommandLine::VersionText());
        return 0;
    case Action::Invalid:
        Print(stderr, QStringLiteral("orvella: %1\nTry 'orvella --help' for more information.\n").arg(request.error));
        return QvCommandLine::UsageStatus;
    default:
        break;
    }

    // The lock is taken, and a running program asked, without a display too: --quit works from a
    // console of the session.
    const QString dataFolder = QvDataFolder::Choose(request.dataDir);
    const QString resourceFolder
        = QvDataFolder::ResourceFolder(QFileInfo(QvAutoStart::ExecutablePath()).absolutePath());
    QString problem;
    try {
        QvDataFolder::Create(dataFolder);
    } catch (const EQvError &e) {
        problem = e.Message();
    }
    TQvInstanceLock lock(QvSingleInstance::LockFilePath(), dataFolder);
    if (problem.isEmpty() && !lock.IsFirstInstance()) {
        problem = lock.Problem();
        if (problem.isEmpty()) {
            bool takeOver = false;
            const int status = PassToRunningInstance(lock, request.action, takeOver);
            if (!takeOver)
                return status;
        }
    }
    if (problem.isEmpty() && request.action == Action::Quit) {
        Print(stdout, QStringLiteral("Orvella is not running.\n"));
        return 0;
    }

    // Placing and sliding windows is part of the job; Wayland does not let a program do that, so
    // under a Wayland session Orvella runs on X11 through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt's shared-memory window images make each repaint of an area already sent wait for a round
    // trip to the X server: the clock's drawing once a second would then wake the program three
    // times (the timer, the reply, the reader thread) instead of once. Without them the changed
    // pixels go with the request, and a window's first picture costs no segment set up by a reply.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvella - Notes System"));
    QApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
    // The windows draw with the program's own palette (see QvLook); the desktop's style could paint
    // parts with its own colours instead, Fusion paints with the palette it is given.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The launcher's id: desktops match the windows and the tray icon to the launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvella.Orvella"));
    // The program lives on in the tray when its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    // Running without the lock could let a second instance overwrite the same files.
    if (!problem.isEmpty())
        return ShowStartProblem(problem);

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

    splash = new TFormInit(dataFolder, resourceFolder);
    // Kept here: a shut-down from the program's own menu frees the splash before the loop ends.
    QObject::connect(splash, &TFormInit::AppObjCreated, [&appObject](TQvAppObj *created) { appObject = created; });
    if (request.action == Action::NewNote || request.action == Action::Show)
        splash->SetStartMessage(MessageOf(request.action));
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
