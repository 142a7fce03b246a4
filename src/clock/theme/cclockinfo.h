#pragma once

#include "persistence/component.h"

// The header of a clock theme: where the hands are centred and how often the clock redraws.
class TQvCClockInfo final : public TQvComponent, public TQvPersistent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvCClockInfo)

public:
    explicit TQvCClockInfo(QObject *owner = nullptr);

    QString ClassName() const override;
    const TQvPropTable &PublishedProperties() const override;

    // A packed point of the clock image; carried in the file, not used for drawing.
    int ClockAxisPoint() const { return m_clockAxisPoint; }
    void SetClockAxisPoint(int v) { m_clockAxisPoint = v; }
    // The redraw interval in milliseconds.
    int RefreshFrequency() const { return m_refreshFrequency; }
    void SetRefreshFrequency(int v) { m_refreshFrequency = v; }

private:
    int m_clockAxisPoint = 0;
    int m_refreshFrequency = 0;
};
