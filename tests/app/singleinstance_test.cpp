#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString UniqueName()
{
    return QStringLiteral("orvella-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs f on another thread while this one keeps its event loop going, as two processes would.
template <class F> auto WhileServing(F f)
{
    auto result = std::async(std::launch::async, f);
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

// Sets an environment variable (or unsets it, for a null value) for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(SingleInstanceTest, OnlyTheFirstHolderOfTheLockIsFirst)
{
    QTemporaryDir dir, data, otherData;
    const QString path = dir.filePath(QStringLiteral("orvella.lock"));
    {
        TQvInstanceLock first(path, data.path());
        EXPECT_TRUE(first.IsFirstInstance());
        EXPECT_TRUE(first.IsFirstInstance());
        // The same user lock fails whatever the data folder; the same data folder fails whatever
        // runtime folder (or user name) the second start sees.
        TQvInstanceLock sameUser(path, otherData.path());
        EXPECT_FALSE(sameUser.IsFirstInstance());
        TQvInstanceLock sameData(dir.filePath(QStringLiteral("elsewhere.lock")), data.path());
        EXPECT_FALSE(sameData.IsFirstInstance());
    }
    // Released: the lock files are gone and the next start is first again.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(QvSingleInstance::DataFolderLockPath(data.path())));
    TQvInstanceLock next(path, data.path());
    EXPECT_TRUE(next.IsFirstInstance());
}

// A lock file left by a crash, or planted, holds whatever it holds: an empty, garbage, foreign-host
// or unreadable one must never block a start.
TEST(SingleInstanceTest, LeftoverLockFilesDoNotBlock)
{
    QTemporaryDir dir, data;
    const QString path = dir.filePath(QStringLiteral("orvella.lock"));
    const QString dataLock = QvSingleInstance::DataFolderLockPath(data.path());
    const QByteArray contents[] = { "", "garbage\x01\x02", "1\norvella\nanother-host\n", "99999999\n\n\n" };
    for (const QByteArray &content : contents) {
        for (const QString &file : { path, dataLock }) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        QFile::setPermissions(dataLock, QFileDevice::WriteOwner);
        TQvInstanceLock lock(path, data.path());
        EXPECT_TRUE(lock.IsFirstInstance()) << content.toStdString();
    }
}

TEST(SingleInstanceTest, LockIsNamedByTheUserIdInAPrivateFolder)
{
    QTemporaryDir tmp;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv temp("TMPDIR", QFile::encodeName(tmp.path()));
    const QString uid = QString::number(::getuid());
    const QString lock = QvSingleInstance::LockFilePath();
    {
        const ScopedEnv user("USER", QByteArray());
        EXPECT_EQ(QvSingleInstance::LockFilePath(), lock);
    }
    const QString folder = tmp.path() + QStringLiteral("/orvella-") + uid;
    EXPECT_EQ(lock, folder + QStringLiteral("/orvella-") + uid + QStringLiteral(".lock"));
    EXPECT_EQ(QvSingleInstance::ServerName(), folder + QStringLiteral("/orvella-") + uid + QStringLiteral(".socket"));
    // Group and other bits of the permissions are 0x77: none may be set.
    EXPECT_EQ(int(QFileInfo(folder).permissions() & 0x7077), 0x7000);

    // A folder anyone may enter is closed.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    EXPECT_EQ(QvSingleInstance::RuntimeFolder(), folder);
    EXPECT_EQ(int(QFileInfo(folder).permissions() & 0x7077), 0x7000);
}

// Another local user can make the temporary folder's name first (without XDG_RUNTIME_DIR): the lock
// then lives in a private folder in the user's cache, and when none can be had the start says so
// and does not run without its lock.
TEST(SingleInstanceTest, AForeignTemporaryFolderMovesTheLockIntoTheUsersCache)
{
    QTemporaryDir tmp, cache, elsewhere;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv temp("TMPDIR", QFile::encodeName(tmp.path()));
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path() + QStringLiteral("/deeper")));
    const QString uid = QString::number(::getuid());
    const QString foreign = tmp.path() + QStringLiteral("/orvella-") + uid;
    const QString own = cache.path() + QStringLiteral("/deeper/orvella-runtime-") + uid;
    ASSERT_EQ(QvSingleInstance::TemporaryRuntimeFolder(), foreign);
    ASSERT_EQ(QvSingleInstance::HomeRuntimeFolder(), own);

    // What another user can leave there: a link to a folder of theirs, and (seen as root, who can
    // give it away) a real folder that belongs to someone else.
    struct Planted
    {
        const char *what;
        std::function<bool()> plant;
    };
    std::vector<Planted> planted { { "a link", [&] { return QFile::link(elsewhere.path(), foreign); } } };
    if (::getuid() == 0) {
        planted.push_back({ "another user's folder", [&] {
                               return QDir().mkdir(foreign)
                                   && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;
                           } });
    }
    for (const Planted &p : planted) {
        QFile::remove(foreign);
        QDir(foreign).removeRecursively();
        ASSERT_TRUE(p.plant()) << p.what;
        EXPECT_EQ(QvSingleInstance::RuntimeFolder(), own) << p.what;
        EXPECT_EQ(int(QFileInfo(own).permissions() & 0x7077), 0x7000) << p.what;
        EXPECT_EQ(QvSingleInstance::LockFilePath(), own + QStringLiteral("/orvella-") + uid + QStringLiteral(".lock"));
        QTemporaryDir data;
        TQvInstanceLock first(QvSingleInstance::LockFilePath(), data.path());
        EXPECT_TRUE(first.IsFirstInstance()) << p.what;
        TQvInstanceLock second(QvSingleInstance::LockFilePath(), elsewhere.path());
        EXPECT_FALSE(second.IsFirstInstance()) << p.what;
        EXPECT_TRUE(second.Problem().isEmpty()) << p.what;
    }

    // No private folder anywhere: no start, with a message that names both places.
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), own));
    EXPECT_EQ(QvSingleInstance::RuntimeFolder(), QString());
    QTemporaryDir data;
    TQvInstanceLock lock(QvSingleInstance::LockFilePath(), data.path());
    EXPECT_FALSE(lock.IsFirstInstance());
    EXPECT_TRUE(lock.Problem().contains(foreign)) << lock.Problem().toStdString();
    EXPECT_TRUE(lock.Problem().contains(own)) << lock.Problem().toStdString();
}

// Only a regular file is a lock: a named pipe or a folder in its place is refused at once
// (a pipe opened for reading would wait for a writer forever), and the start says why.
TEST(SingleInstanceTest, SomethingElseInTheLocksPlaceIsRefusedWithoutWaiting)
{
    QTemporaryDir dir, data;
    const QString dataLock = QvSingleInstance::DataFolderLockPath(data.path());
    const QByteArray name = QFile::encodeName(dataLock);
    struct Case
    {
        const char *what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        { "a named pipe", [&] { return ::mkfifo(name.constData(), 0644) == 0; } },
        { "a folder", [&] { return QDir().mkdir(dataLock); } },
    };
    for (const Case &c : cases) {
        QFile::remove(dataLock);
        QDir(dataLock).removeRecursively();
        ASSERT_TRUE(c.make()) << c.what;
        TQvInstanceLock lock(dir.filePath(QStringLiteral("orvella.lock")), data.path());
        auto first = std::async(std::launch::async, [&lock] { return lock.IsFirstInstance(); });
        if (first.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << c.what << ": taking the lock waits";
            // A writer lets the waiting open go on.
            QFile writer(dataLock);
            writer.open(QIODevice::WriteOnly);
        }
        EXPECT_FALSE(first.get()) << c.what;
        EXPECT_TRUE(lock.Problem().contains(dataLock)) << c.what << ": " << lock.Problem().toStdString();
        // The file in the way is not ours to remove.
        EXPECT_TRUE(QFileInfo::exists(dataLock)) << c.what;
    }
}

TEST(SingleInstanceTest, SecondStartBringsTheRunningWindowForward)
{
    const QString name = UniqueName();
    TQvInstancePort port;
    ASSERT_TRUE(port.Listen(name));
    QSignalSpy forward(&port, &TQvInstancePort::ComeForward);

    EXPECT_EQ(
        WhileServing([&] { return QvSingleInstance::SendMessage(name, 0x8005); }), QvSingleInstance::RecognitionValue);
    EXPECT_EQ(forward.count(), 0);
    EXPECT_TRUE(WhileServing([&] { return QvSingleInstance::ActivateRunningInstance(name); }));
    EXPECT_EQ(forward.count(), 1);
}

// The command line's commands reach the running program as the request to come forward does, each
// as its own signal.
TEST(SingleInstanceTest, CommandsReachTheRunningProgram)
{
    const QString name = UniqueName();
    TQvInstancePort port;
    ASSERT_TRUE(port.Listen(name));
    QSignalSpy forward(&port, &TQvInstancePort::ComeForward);
    QSignalSpy newNote(&port, &TQvInstancePort::NewNoteRequested);
    QSignalSpy quit(&port, &TQvInstancePort::QuitRequested);
    const struct
    {
        quint32 message;
        QSignalSpy *spy;
    } cases[] = {
        { QvSingleInstance::NewNoteMessage, &newNote },
        { QvSingleInstance::QuitMessage, &quit },
        { QvMessages::InstanceComeForward, &forward },
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(WhileServing([&] { return QvSingleInstance::SendToRunningInstance(c.message, name); }));
        for (QSignalSpy *spy : { &forward, &newNote, &quit })
            EXPECT_EQ(spy->count(), spy == c.spy ? 1 : 0) << std::hex << c.message;
        c.spy->clear();
    }
}

TEST(SingleInstanceTest, NobodyOrAStrangerGetsNoComeForward)
{
    EXPECT_FALSE(QvSingleInstance::ActivateRunningInstance(UniqueName(), 300));

    // A foreign server under the name answers something else: no second message is sent.
    const QString name = UniqueName();
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(name));
    int messages = 0;
    QObject::connect(&stranger, &QLocalServer::newConnection, &stranger, [&] {
        QLocalSocket *s = stranger.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, s, [&messages, s] {
            s->readAll();
            ++messages;
            s->write("\x01\x00\x00\x00", 4);
        });
    });
    EXPECT_FALSE(WhileServing([&] { return QvSingleInstance::ActivateRunningInstance(name, 500); }));
    EXPECT_EQ(messages, 1);
}

}
