#include "app/sessionend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array EndSignals { SIGTERM, SIGINT, SIGHUP };

// The write end of the pipe of the one object that owns the signals; -1 when none does.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void OnEndSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
    errno = savedErrno;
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
    }
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &TQvSessionEnd::CommitData);
    // A loop ended by anything but our own shut-down (the session manager's "die", a quit from
    // elsewhere) still stores every window's placement on the way out.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_shutDown(); });
}

TQvSessionEnd::~TQvSessionEnd()
{
    if (!m_notifier)
        return;
    SetHandler(SIG_DFL);
    signalPipe = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TQvSessionEnd::SignalArrived()
{
    char bytes[16];
    while (::read(m_pipe[1], bytes, sizeof bytes) > 0) { }
    m_shutDown();
}

void TQvSessionEnd::CommitData(QSessionManager &)
{
    m_saveState();
}
