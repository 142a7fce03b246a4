#include "app/singleinstance.h"

#include "persistence/windowservices.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace QvSingleInstance {

namespace {

QString UserName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = QStringLiteral("user");
    // Only characters that are safe in file and socket names.
    for (QChar &c : user) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return user;
}

QByteArray Encode(quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    return QByteArray(raw, 4);
}

}

// The user's runtime folder (private to the user), else the shared temporary folder.
QString RuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString LockFilePath()
{
    return RuntimeFolder() + QStringLiteral("/orvella-") + UserName() + QStringLiteral(".lock");
}

QString ServerName()
{
    // A full path: the socket lives beside the lock, in the user's own folder.
    return RuntimeFolder() + QStringLiteral("/orvella-") + UserName() + QStringLiteral(".socket");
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

bool ActivateRunningInstance(const QString &serverName, int timeoutMs)
{
    if (SendMessage(serverName, QvMessages::InstanceQuery, timeoutMs) != RecognitionValue)
        return false;
    SendMessage(serverName, QvMessages::InstanceComeForward, timeoutMs);
    return true;
}

}

TQvInstanceLock::TQvInstanceLock(const QString &path)
    : m_lock(path)
{
    // A lock whose process is gone is stale at once.
    m_lock.setStaleLockTime(0);
}

bool TQvInstanceLock::IsFirstInstance()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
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
        }
        char raw[4];
        qToLittleEndian(answer, raw);
        socket->write(raw, 4);
    }
}
