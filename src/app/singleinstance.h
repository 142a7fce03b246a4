#pragma once

#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Only one Orvella runs per user. The first instance holds a lock file; its main window listens on
// a local socket (user-only). A second start asks that socket who is there ($8005), and only when
// the answer is our recognition value asks the window to come forward ($8006).
namespace QvSingleInstance {

// One fixed non-zero value that tells our main window from anything else listening on the name.
constexpr quint32 RecognitionValue = 0x4F52564E;

// In the user's runtime folder, and named for the user, so that two users of one machine each run
// their own Orvella.
QString LockFilePath();
QString ServerName();

// Sends one message to the running instance and waits for its 4-byte answer; 0 when nobody answered.
quint32 SendMessage(const QString &serverName, quint32 message, int timeoutMs = 2000);
// Finds the running instance and asks it to come forward; false when nobody answered rightly.
bool ActivateRunningInstance(const QString &serverName = ServerName(), int timeoutMs = 2000);

}

// Held for the life of the process: the lock that makes this the first instance.
class TQvInstanceLock final
{
public:
    explicit TQvInstanceLock(const QString &path = QvSingleInstance::LockFilePath());
    // True unless another live process holds the lock (a lock left by a crashed process is taken over).
    bool IsFirstInstance();

private:
    QLockFile m_lock;
};

// The main window's message port: answers the query with the recognition value and reports the
// request to come forward.
class TQvInstancePort final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvInstancePort)

public:
    explicit TQvInstancePort(QObject *parent = nullptr);
    ~TQvInstancePort() override;

    // Starts listening; a name left behind by a crashed instance is cleared first.
    bool Listen(const QString &serverName = QvSingleInstance::ServerName());

Q_SIGNALS:
    void ComeForward();

private:
    void OnConnection();
    void OnReadyRead(QLocalSocket *socket);

    QLocalServer *m_server;
};
