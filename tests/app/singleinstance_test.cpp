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
#include <future>
#include <gtest/gtest.h>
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

    // A folder anyone may enter is closed; a link planted in its place is not used.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    EXPECT_EQ(QvSingleInstance::RuntimeFolder(), folder);
    EXPECT_EQ(int(QFileInfo(folder).permissions() & 0x7077), 0x7000);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(tmp.path(), folder));
    EXPECT_EQ(QvSingleInstance::RuntimeFolder(), QString());
    EXPECT_EQ(QvSingleInstance::LockFilePath(), QString());

    // Without a user lock the data folder still guards its files.
    QTemporaryDir data;
    TQvInstanceLock first(QvSingleInstance::LockFilePath(), data.path());
    EXPECT_TRUE(first.IsFirstInstance());
    TQvInstanceLock second(QvSingleInstance::LockFilePath(), data.path());
    EXPECT_FALSE(second.IsFirstInstance());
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
