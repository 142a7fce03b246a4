#include "windows/exclusiveloopsoundplayer.h"

#include <QFileInfo>
#include <QSoundEffect>

namespace {

// The player whose sound the process plays now; the process has one alarm sound at a time.
TQvExclusiveLoopSoundPlayer *s_current = nullptr;

}

TQvExclusiveLoopSoundPlayer::TQvExclusiveLoopSoundPlayer(QObject *owner)
    : TQvComponent(owner)
    , m_effect(new QSoundEffect(this))
{
    m_effect->setLoopCount(QSoundEffect::Infinite);
    // A file that exists but does not decode is only known once it has been loaded.
    connect(m_effect, &QSoundEffect::statusChanged, this, &TQvExclusiveLoopSoundPlayer::FallBackOnError);
}

TQvExclusiveLoopSoundPlayer::~TQvExclusiveLoopSoundPlayer()
{
    if (s_current == this)
        s_current = nullptr;
}

QUrl TQvExclusiveLoopSoundPlayer::DefaultSoundUrl()
{
    return QUrl(QStringLiteral("qrc:/sounds/alarm.wav"));
}

void TQvExclusiveLoopSoundPlayer::Play(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!fileName.isEmpty() && file.isFile() && file.isReadable())
        Loop(QUrl::fromLocalFile(file.absoluteFilePath()));
    else
        Loop(DefaultSoundUrl());
    m_playing = true;
}

void TQvExclusiveLoopSoundPlayer::Stop()
{
    if (s_current)
        s_current->m_effect->stop();
    s_current = nullptr;
    m_playing = false;
}

QUrl TQvExclusiveLoopSoundPlayer::Source() const
{
    return m_effect->source();
}

bool TQvExclusiveLoopSoundPlayer::SoundActive() const
{
    return m_effect->isPlaying();
}

void TQvExclusiveLoopSoundPlayer::Loop(const QUrl &source)
{
    if (s_current)
        s_current->m_effect->stop();
    s_current = this;
    m_effect->setSource(source);
    m_effect->play();
}

void TQvExclusiveLoopSoundPlayer::FallBackOnError()
{
    // Only while this player still owns the process's sound, and never for the built-in sound
    // itself, so a machine that cannot decode it does not retry forever.
    if (m_effect->status() != QSoundEffect::Error || s_current != this || Source() == DefaultSoundUrl())
        return;
    Loop(DefaultSoundUrl());
}
