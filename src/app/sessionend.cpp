#include "app/sessionend.h"

#include "app/shutdown.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array EndSignals { SIGTERM, SIGINT, SIGHUP };

// The write end of the pipe of the one object that owns the signals; -1 when none does.
volatile std::sig_atomic_t signalPipe = -1;
// Set by the first end signal, for work that runs before the message loop can hear it.
volatile std::sig_atomic_t endRequested = 0;

extern "C" void OnEndSignal(int)
{
    const int savedErrno = errno;
    endRequested = 1;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
    errno = savedErrno;
}

sigset_t EndSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : EndSignals)
        sigaddset(&set, signal);
    return set;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : EndSignals)
        sigaction(signal, &action, nullptr);
}

}

TQvSessionEnd::TQvSessionEnd(std::function<void()> shutDown, std::function<void()> saveState, QObject *parent)
    : QObject(parent)
    , m_shutDown(std::move(shutDown))
    , m_saveState(std::move(saveState))
{
    if (signalPipe == -1 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_pipe) == 0) {
        ::fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
        m_notifier = new QSocketNotifier(m_pipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TQvSessionEnd::SignalArrived);
        signalPipe = m_pipe[0];
        SetHandler(OnEndSignal);
        // A signal held back meanwhile arrives now, at the handler.
        const sigset_t held = EndSignalSet();
        pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
    }
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &TQvSessionEnd::CommitData);
    // The shut-down runs when the main loop has ended, whatever ended it: only then is no dialog, and
    // no code that waits for one, left on the stack. A quit from elsewhere stores every window's
    // placement on the way out too.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_shutDown(); });
        app->installEventFilter(this);
    }
}

TQvSessionEnd::~TQvSessionEnd()
{
    if (!m_notifier)
        return;
    SetHandler(SIG_DFL);
    signalPipe = -1;
    endRequested = 0;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TQvSessionEnd::HoldSignals()
{
    // Threads started from now on inherit the mask, so the signal can only come to this thread.
    const sigset_t held = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

bool TQvSessionEnd::EndRequested()
{
    return endRequested != 0;
}

void TQvSessionEnd::SignalArrived()
{
    char bytes[16];
    while (::read(m_pipe[1], bytes, sizeof bytes) > 0) { }
    EndSession();
}

void TQvSessionEnd::EndSession()
{
    // Without a running loop nothing waits on the stack: the shut-down runs now.
    if (QThread::currentThread()->loopLevel() == 0)
        m_shutDown();
    else
        QvShutdown::EndAllLoops();
}

bool TQvSessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    // The session manager's "die" asks the application to quit, which would close the windows one by
    // one, the main window as if the user had closed it. The dialogs are cancelled instead and the
    // loops end; the shut-down then runs as for a signal.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        EndSession();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TQvSessionEnd::CommitData(QSessionManager &)
{
    m_saveState();
}
