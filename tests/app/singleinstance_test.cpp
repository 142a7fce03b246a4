#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <future>
#include <gtest/gtest.h>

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

TEST(SingleInstanceTest, OnlyTheFirstHolderOfTheLockIsFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orvella.lock"));
    TQvInstanceLock first(path);
    EXPECT_TRUE(first.IsFirstInstance());
    EXPECT_TRUE(first.IsFirstInstance());
    TQvInstanceLock second(path);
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
