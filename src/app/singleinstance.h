#pragma once

#include "persistence/windowservices.h"

#include <QObject>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Only one Orvella runs per user, and only one on a data folder. The first instance holds two
// locks: one in the user's runtime folder, named by the numeric user id, and one in the data folder
// itself, so that neither another runtime folder nor another user can start a second instance that
// rewrites the same files. The locks are kernel file locks: they end with the process that holds
// them, whatever the lock file holds, so a crashed instance never blocks a start.
// The main window listens on a local socket (user-only) beside the runtime lock. A second start asks
// that socket who is there ($8005), and only when the answer is our recognition value asks the
// window to come forward ($8006), or gives it a command of the command line.
namespace QvSingleInstance {

// One fixed non-zero value that tells our main window from anything else listening on the name.
constexpr quint32 RecognitionValue = 0x4F52564E;
// The commands of the command line, beside the request to come forward.
constexpr quint32 NewNoteMessage = QvMessages::WmApp + 7;
constexpr quint32 QuitMessage = QvMessages::WmApp + 8;

// The user's runtime folder ($XDG_RUNTIME_DIR); without one, a private folder in the temporary
// folder, created with mode 0700 and used only while it is a real folder that belongs to the user
// and that nobody else may enter; when another user took that name, the same kind of folder in the
// user's cache folder. Empty when none can be had.
QString RuntimeFolder();
// The two places of the runtime folder when $XDG_RUNTIME_DIR is not set.
QString TemporaryRuntimeFolder();
QString HomeRuntimeFolder();
// In the runtime folder, named by the numeric user id; empty without a runtime folder.
QString LockFilePath();
QString ServerName();
// The lock that guards a data folder, inside it.
QString DataFolderLockPath(const QString &dataFolder);

// Sends one message to the running instance and waits for its 4-byte answer; 0 when nobody answered.
quint32 SendMessage(const QString &serverName, quint32 message, int timeoutMs = 2000);
// Finds the running instance and gives it one message (the request to come forward or a command);
// false when nobody answered rightly.
bool SendToRunningInstance(quint32 message, const QString &serverName = ServerName(), int timeoutMs = 2000);
// Finds the running instance and asks it to come forward; false when nobody answered rightly.
bool ActivateRunningInstance(const QString &serverName = ServerName(), int timeoutMs = 2000);

}

// Held for the life of the process: the locks that make this the first instance. Releasing them
// (the destructor) removes the lock files.
class TQvInstanceLock final
{
public:
    TQvInstanceLock(const QString &path, const QString &dataFolder);
    ~TQvInstanceLock();
    Q_DISABLE_COPY_MOVE(TQvInstanceLock)

    // True unless another live process holds one of the locks, or a lock is refused (Problem). A data
    // folder where nothing can be created does not count: no other instance could write there.
    bool IsFirstInstance();
    // Why a lock could not be taken although nobody holds it: something that is not a lock file is
    // in its place, or no private folder for the per-user lock could be had. Empty otherwise.
    QString Problem() const;

private:
    class FileLock;
    std::unique_ptr<FileLock> m_userLock;
    std::unique_ptr<FileLock> m_dataLock;
};

// The main window's message port: answers the query with the recognition value and reports the
// request to come forward and the commands.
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
    void NewNoteRequested();
    void QuitRequested();

private:
    void OnConnection();
    void OnReadyRead(QLocalSocket *socket);

    QLocalServer *m_server;
};
