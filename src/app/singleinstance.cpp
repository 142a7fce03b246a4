#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace QvSingleInstance {

namespace {

QByteArray Encode(quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    return QByteArray(raw, 4);
}

QString UserId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    // Names without a numeric id still must not follow what the environment says.
    return QStringLiteral("user");
#endif
}

#ifdef Q_OS_UNIX
// A folder of the user's own: made 0700 when missing; an existing one counts only when it is a real
// folder (not a link) owned by the user, and then nobody else may enter it.
bool IsPrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(name.constData(), 0700) == 0;
}
#endif

}

QString RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    const QString own = TemporaryRuntimeFolder();
#ifdef Q_OS_UNIX
    if (IsPrivateFolder(own))
        return own;
    // Another user may have made that name first (the temporary folder is shared): a folder in the
    // user's own cache takes its place, so that the lock is never silently lost.
    const QString home = HomeRuntimeFolder();
    // The cache folder itself may be missing; only the last folder must be private.
    QDir().mkpath(QFileInfo(home).absolutePath());
    if (IsPrivateFolder(home)) {
        qWarning("%s is not a private folder of this user; the single-instance lock is kept in %s instead",
            qUtf8Printable(own), qUtf8Printable(home));
        return home;
    }
    return QString();
#else
    return QDir().mkpath(own) ? own : QString();
#endif
}

QString TemporaryRuntimeFolder()
{
    return QDir::tempPath() + QStringLiteral("/orvella-") + UserId();
}

QString HomeRuntimeFolder()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(base) + QStringLiteral("/orvella-runtime-") + UserId();
}

QString LockFilePath()
{
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/orvella-") + UserId() + QStringLiteral(".lock");
}

QString ServerName()
{
    // A full path: the socket lives beside the lock, in the user's own folder.
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/orvella-") + UserId() + QStringLiteral(".socket");
}

QString DataFolderLockPath(const QString &dataFolder)
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral(".orvella.lock"));
}

quint32 SendMessage(const QString &serverName, quint32 message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return 0;
    // The message number and its two parameters, as a window message carries them.
    socket.write(Encode(message) + Encode(0) + Encode(0));
    if (!socket.waitForBytesWritten(timeoutMs))
        return 0;
    QByteArray answer;
    while (answer.size() < 4 && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    socket.disconnectFromServer();
    return answer.size() >= 4 ? qFromLittleEndian<quint32>(answer.constData()) : 0;
}

bool SendToRunningInstance(quint32 message, const QString &serverName, int timeoutMs)
{
    if (SendMessage(serverName, QvMessages::InstanceQuery, timeoutMs) != RecognitionValue)
        return false;
    SendMessage(serverName, message, timeoutMs);
    return true;
}

bool ActivateRunningInstance(const QString &serverName, int timeoutMs)
{
    return SendToRunningInstance(QvMessages::InstanceComeForward, serverName, timeoutMs);
}

}

// One lock file. On Unix the lock is a kernel lock on the open file: it holds while this process
// lives and whatever the file contains, so an empty, damaged or foreign file is simply taken over.
class TQvInstanceLock::FileLock final
{
public:
    // Unavailable: nothing can be created where the lock belongs (a read-only folder), so no other
    // instance can write there either. Refused: something that is not a lock file is in its place,
    // or there is no place for it; Problem says what.
    enum class State { Taken, HeldElsewhere, Unavailable, Refused };

    explicit FileLock(QString path)
        : m_path(std::move(path))
    { }
    Q_DISABLE_COPY_MOVE(FileLock)

    ~FileLock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0) {
            // Removed while still locked: a start that opened the old file finds it gone and retries.
            ::unlink(QFile::encodeName(m_path).constData());
            ::close(m_fd);
        }
#endif
    }

    State Take()
    {
        if (m_state == State::Taken)
            return m_state;
        m_problem.clear();
        if (m_path.isEmpty()) {
            m_problem = m_missingProblem;
            return m_state = m_problem.isEmpty() ? State::Unavailable : State::Refused;
        }
        m_state = TryTake();
        return m_state;
    }

    // Why the lock was refused; empty otherwise.
    QString Problem() const
    {
        return m_problem;
    }
    // What a lock without a path reports; without a text, no path is simply no lock.
    void SetMissingProblem(const QString &problem)
    {
        m_missingProblem = problem;
    }

private:
#ifdef Q_OS_UNIX
    State TryTake()
    {
        const QByteArray name = QFile::encodeName(m_path);
        for (int attempt = 0; attempt < 10; ++attempt) {
            // Readable by all: another user's instance on a shared data folder must be able to lock it too.
            // Never waiting: a named pipe in its place would block the open until a writer came.
            const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
            if (fd < 0) {
                const int error = errno;
                // A file that cannot be opened is not one of ours: stale. Without the right to remove
                // it nothing can be written in that folder, by us or by another instance.
                if (error == EACCES || error == ELOOP) {
                    if (::unlink(name.constData()) == 0)
                        continue;
                }
                if (error == EACCES || error == EPERM || error == EROFS)
                    return State::Unavailable;
                return Refuse(qt_error_string(error));
            }
            struct stat opened = {};
            if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                ::close(fd);
                return Refuse(QStringLiteral("it is not a regular file"));
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const bool held = errno == EWOULDBLOCK;
                ::close(fd);
                return held ? State::HeldElsewhere : State::Unavailable;
            }
            // The holder before us may have removed the file between our open and our lock: only the
            // file that still carries the name counts.
            struct stat locked = {};
            struct stat named = {};
            if (::fstat(fd, &locked) == 0 && ::lstat(name.constData(), &named) == 0 && locked.st_dev == named.st_dev
                && locked.st_ino == named.st_ino) {
                m_fd = fd;
                return State::Taken;
            }
            ::close(fd);
        }
        return State::Unavailable;
    }

    State Refuse(const QString &reason)
    {
        m_problem = QStringLiteral("The lock %1 cannot be taken: %2.").arg(QDir::toNativeSeparators(m_path), reason);
        return State::Refused;
    }

    int m_fd = -1;
#else
    State TryTake()
    {
        m_lock = std::make_unique<QLockFile>(m_path);
        m_lock->setStaleLockTime(0);
        if (m_lock->tryLock(0))
            return State::Taken;
        return m_lock->error() == QLockFile::LockFailedError ? State::HeldElsewhere : State::Unavailable;
    }

    std::unique_ptr<QLockFile> m_lock;
#endif

    QString m_path;
    State m_state = State::Unavailable;
    QString m_problem;
    QString m_missingProblem;
};

TQvInstanceLock::TQvInstanceLock(const QString &path, const QString &dataFolder)
    : m_userLock(std::make_unique<FileLock>(path))
    , m_dataLock(std::make_unique<FileLock>(
          dataFolder.isEmpty() ? QString() : QvSingleInstance::DataFolderLockPath(dataFolder)))
{
    m_userLock->SetMissingProblem(
        QStringLiteral("There is no private folder for the lock that lets one Orvella run per user: %1 is not a "
                       "folder of this user that only this user may enter, and %2 cannot be made.")
            .arg(QDir::toNativeSeparators(QvSingleInstance::TemporaryRuntimeFolder()),
                QDir::toNativeSeparators(QvSingleInstance::HomeRuntimeFolder())));
}

TQvInstanceLock::~TQvInstanceLock() = default;

bool TQvInstanceLock::IsFirstInstance()
{
    using State = FileLock::State;
    const State user = m_userLock->Take();
    const State data = m_dataLock->Take();
    return user != State::HeldElsewhere && data != State::HeldElsewhere && user != State::Refused
        && data != State::Refused;
}

QString TQvInstanceLock::Problem() const
{
    const QString user = m_userLock->Problem();
    return user.isEmpty() ? m_dataLock->Problem() : user;
}

TQvInstancePort::TQvInstancePort(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Only the user who started the program may talk to it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TQvInstancePort::OnConnection);
}

TQvInstancePort::~TQvInstancePort() = default;

bool TQvInstancePort::Listen(const QString &serverName)
{
    // Holding the instance lock means any socket of that name is a leftover of a crashed run.
    QLocalServer::removeServer(serverName);
    return m_server->listen(serverName);
}

void TQvInstancePort::OnConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TQvInstancePort::OnReadyRead(QLocalSocket *socket)
{
    constexpr qint64 MessageSize = 12;
    while (socket->bytesAvailable() >= MessageSize) {
        const QByteArray message = socket->read(MessageSize);
        const auto number = qFromLittleEndian<quint32>(message.constData());
        quint32 answer = 0;
        if (number == QvMessages::InstanceQuery) {
            answer = QvSingleInstance::RecognitionValue;
        } else if (number == QvMessages::InstanceComeForward) {
            Q_EMIT ComeForward();
        } else if (number == QvSingleInstance::NewNoteMessage) {
            Q_EMIT NewNoteRequested();
        } else if (number == QvSingleInstance::QuitMessage) {
            Q_EMIT QuitRequested();
        }
        char raw[4];
        qToLittleEndian(answer, raw);
        socket->write(raw, 4);
    }
}
