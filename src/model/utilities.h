#pragma once

#include "persistence/component.h"
#include "persistence/datetime.h"

#include <QPoint>

// Plays one WAV file in a loop, replacing whatever played before. The sound side implements it.
class IQvLoopSoundPlayer
{
public:
    virtual ~IQvLoopSoundPlayer() = default;
    virtual void Play(const QString &fileName) = 0;
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
};

// Time units of lead times and snoozes.
namespace QvTimeUnit {
constexpr int Minutes = 0;
constexpr int Hours = 1;
constexpr int Days = 2;
constexpr int Weeks = 3;
constexpr int Months = 4;
}

// The small toolbox of the application object: packed points, lead-time arithmetic and the
// count of ringing alarms that drives the looping alarm sound.
class TQvUtilities final : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvUtilities)

public:
    explicit TQvUtilities(QObject *owner = nullptr);

    // One integer for a point with |x|, |y| <= 1999: |x| + 2000|y| + 4,000,000 s, where s is
    // 1 for a negative x plus 10 for a negative y.
    static constexpr int MaxPackedCoordinate = 1999;
    static int PackPoint(const QPoint &point);
    static QPoint UnpackPoint(int value);
    // time minus amount units (a negative amount moves forward); an unknown unit gives 0.0.
    static TDateTime SubtractTime(int unit, int amount, TDateTime time);
    static int MillisecondsOfDay(TDateTime time);

    int AlarmCount() const { return m_alarmCount; }
    // Counts a ringing alarm in or out; never below 0. Returns the new count.
    int ChangeAlarmCount(bool decrease);

    // Attached by the sound side at startup; null without one.
    IQvLoopSoundPlayer *SoundPlayer() const { return m_soundPlayer; }
    void SetSoundPlayer(IQvLoopSoundPlayer *player) { m_soundPlayer = player; }

Q_SIGNALS:
    // The count of ringing alarms changed; the sound side starts or stops the loop from it.
    void AlarmCountChanged(int count);

private:
    int m_alarmCount = 0;
    IQvLoopSoundPlayer *m_soundPlayer = nullptr;
};
