#pragma once

#include "model/utilities.h"
#include "persistence/component.h"

#include <QUrl>

class QSoundEffect;

// Loops one WAV file for the whole process: a Play on any player replaces the sound that played
// before, and Stop silences whatever the process plays. A file that cannot be played is replaced
// by the alarm sound that ships inside the program, looped, so an alarm is never silent.
class TQvExclusiveLoopSoundPlayer final : public TQvComponent, public IQvLoopSoundPlayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvExclusiveLoopSoundPlayer)

public:
    explicit TQvExclusiveLoopSoundPlayer(QObject *owner = nullptr);
    ~TQvExclusiveLoopSoundPlayer() override;

    void Play(const QString &fileName) override;
    void Stop() override;
    // True from Play until Stop, whether or not the machine can actually make a sound.
    bool Playing() const override { return m_playing; }

    // The sound this player was last told to loop: the file, or the built-in sound in its place.
    QUrl Source() const;
    // Whether this player's sound is running now (it is stopped by Stop or by another player's Play).
    bool SoundActive() const;

    static QUrl DefaultSoundUrl();

private:
    void Loop(const QUrl &source);
    void FallBackOnError();

    QSoundEffect *m_effect;
    bool m_playing = false;
};
