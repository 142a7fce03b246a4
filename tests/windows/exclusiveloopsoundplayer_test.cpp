#include "windows/exclusiveloopsoundplayer.h"

#include <QFile>
#include <QSoundEffect>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include "support/testsupport.h"

// These run on machines without any audio output (offscreen, no sound server): the player must
// still load, switch and stop its sound without crashing or blocking.

namespace {

// Loading happens in the background; this is a bound on waiting, not a timing requirement.
constexpr int LoadWaitMs = 10000;

// A valid 16-bit mono PCM WAV of 0.1 s of silence.
QByteArray TinyWave()
{
    constexpr quint32 rate = 8000;
    constexpr quint32 dataSize = rate / 10 * 2;
    QByteArray bytes;
    auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    bytes.append("RIFF");
    put(36 + dataSize, 4);
    bytes.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes.append("data");
    put(dataSize, 4);
    bytes.append(QByteArray(dataSize, '\0'));
    return bytes;
}

QSoundEffect *EffectOf(const TQvExclusiveLoopSoundPlayer &player)
{
    return player.findChild<QSoundEffect *>();
}

bool WaitLoaded(const TQvExclusiveLoopSoundPlayer &player)
{
    const QSoundEffect *effect = EffectOf(player);
    return QTest::qWaitFor(
        [effect] { return effect->status() == QSoundEffect::Ready || effect->status() == QSoundEffect::Error; },
        LoadWaitMs);
}

class ExclusiveLoopSoundPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.Write(QStringLiteral("ring.wav"), TinyWave());
        m_folder.Write(QStringLiteral("chime.wav"), TinyWave());
        m_folder.Write(QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 20));
    }

    QUrl Url(const char *name) const { return QUrl::fromLocalFile(m_folder.File(QString::fromLatin1(name))); }
    QString File(const char *name) const { return m_folder.File(QString::fromLatin1(name)); }

    TestAppFolder m_folder;
};

}

TEST_F(ExclusiveLoopSoundPlayerTest, PlayLoopsTheFileUntilStop)
{
    TQvExclusiveLoopSoundPlayer player;
    EXPECT_FALSE(player.Playing());
    EXPECT_FALSE(player.SoundActive());

    player.Play(File("ring.wav"));
    EXPECT_TRUE(player.Playing());
    EXPECT_TRUE(player.SoundActive());
    EXPECT_EQ(player.Source(), Url("ring.wav"));
    EXPECT_EQ(EffectOf(player)->loopCount(), int(QSoundEffect::Infinite));

    // A readable WAV keeps its own source once loaded, even with no audio device to play on.
    ASSERT_TRUE(WaitLoaded(player));
    EXPECT_EQ(EffectOf(player)->status(), QSoundEffect::Ready);
    EXPECT_EQ(player.Source(), Url("ring.wav"));
    EXPECT_TRUE(player.Playing());

    player.Stop();
    EXPECT_FALSE(player.Playing());
    EXPECT_FALSE(player.SoundActive());

    // Stopping twice, and playing again after a stop, are both fine.
    player.Stop();
    EXPECT_FALSE(player.Playing());
    player.Play(File("ring.wav"));
    EXPECT_TRUE(player.Playing());
    EXPECT_TRUE(player.SoundActive());
}

TEST_F(ExclusiveLoopSoundPlayerTest, RepeatedPlayReplacesTheSound)
{
    TQvExclusiveLoopSoundPlayer player;
    player.Play(File("ring.wav"));
    player.Play(File("chime.wav"));
    EXPECT_EQ(player.Source(), Url("chime.wav"));
    EXPECT_TRUE(player.Playing());
    EXPECT_TRUE(player.SoundActive());
    ASSERT_TRUE(WaitLoaded(player));
    EXPECT_EQ(player.Source(), Url("chime.wav"));
}

TEST_F(ExclusiveLoopSoundPlayerTest, UnplayableFileLoopsTheBuiltInSound)
{
    const QString missing[] = { QString(), File("absent.wav"), m_folder.Path() };
    for (const QString &name : missing) {
        SCOPED_TRACE(name.toStdString());
        TQvExclusiveLoopSoundPlayer player;
        player.Play(name);
        EXPECT_TRUE(player.Playing());
        EXPECT_TRUE(player.SoundActive());
        EXPECT_EQ(player.Source(), TQvExclusiveLoopSoundPlayer::DefaultSoundUrl());
        EXPECT_EQ(EffectOf(player)->loopCount(), int(QSoundEffect::Infinite));
        // The built-in sound is embedded and decodes.
        ASSERT_TRUE(WaitLoaded(player));
        EXPECT_EQ(EffectOf(player)->status(), QSoundEffect::Ready);
    }
}

TEST_F(ExclusiveLoopSoundPlayerTest, FileThatDoesNotDecodeFallsBackToTheBuiltInSound)
{
    TQvExclusiveLoopSoundPlayer player;
    player.Play(File("broken.wav"));
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(QTest::qWaitFor(
        [&player] { return player.Source() == TQvExclusiveLoopSoundPlayer::DefaultSoundUrl(); }, LoadWaitMs));
    EXPECT_TRUE(player.Playing());
    EXPECT_TRUE(player.SoundActive());
    ASSERT_TRUE(WaitLoaded(player));
    EXPECT_EQ(EffectOf(player)->status(), QSoundEffect::Ready);
}

TEST_F(ExclusiveLoopSoundPlayerTest, StoppedPlayerDoesNotFallBackLater)
{
    TQvExclusiveLoopSoundPlayer player;
    player.Play(File("broken.wav"));
    player.Stop();
    ASSERT_TRUE(WaitLoaded(player));
    EXPECT_EQ(EffectOf(player)->status(), QSoundEffect::Error);
    EXPECT_EQ(player.Source(), Url("broken.wav"));
    EXPECT_FALSE(player.SoundActive());
    EXPECT_FALSE(player.Playing());
}

TEST_F(ExclusiveLoopSoundPlayerTest, ProcessPlaysOneSoundAtATime)
{
    TQvExclusiveLoopSoundPlayer first;
    TQvExclusiveLoopSoundPlayer second;
    first.Play(File("ring.wav"));
    second.Play(File("chime.wav"));
    EXPECT_FALSE(first.SoundActive());
    EXPECT_TRUE(second.SoundActive());
    // Each player's flag follows its own Play and Stop only.
    EXPECT_TRUE(first.Playing());

    // Stop silences whatever the process plays.
    first.Stop();
    EXPECT_FALSE(second.SoundActive());
    EXPECT_FALSE(first.Playing());
    EXPECT_TRUE(second.Playing());
    // A sound effect freed while its sample still loads leaves Qt's loader behind at exit.
    EXPECT_TRUE(WaitLoaded(first));
    EXPECT_TRUE(WaitLoaded(second));
}

TEST(DefaultAlarmSound, IsEmbeddedAsMonoPcmWave)
{
    QFile file(QStringLiteral(":/sounds/alarm.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 20), 1); // PCM
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 22), 1); // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 22050u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), 16);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    const quint32 dataSize = qFromLittleEndian<quint32>(bytes.constData() + 40);
    EXPECT_EQ(dataSize, quint32(bytes.size() - 44));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));

    // Between one and one and a half seconds, starting and ending in silence so the loop does not click.
    const int samples = int(dataSize / 2);
    EXPECT_GE(samples, 22050);
    EXPECT_LE(samples, 22050 * 3 / 2);
    const char *pcm = bytes.constData() + 44;
    EXPECT_EQ(qFromLittleEndian<qint16>(pcm), 0);
    EXPECT_EQ(qFromLittleEndian<qint16>(pcm + 2 * (samples - 1)), 0);
    qint16 peak = 0;
    for (int i = 0; i < samples; ++i)
        peak = std::max<qint16>(peak, qAbs(qFromLittleEndian<qint16>(pcm + 2 * i)));
    EXPECT_GT(peak, 8000);
}
