#pragma once

#include <QObject>
#include <functional>

class QTimer;

// Whether a tray host shows the program's icons, followed while the program runs: a panel may start
// after the program, or go away. Where there is none, a window hidden to the tray could never come
// back, so the windows that hide to the tray ask here first.
class TQvTrayWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvTrayWatch)

public:
    using Probe = std::function<bool()>;

    explicit TQvTrayWatch(QObject *parent);

    bool Available() const { return m_available; }
    // Asks again at once; AvailableChanged follows when the answer changed.
    void Check();

    // What every watch asks: by default whether the platform has a tray. Tests set their own; an
    // empty probe restores the default.
    static void SetProbe(Probe probe);

Q_SIGNALS:
    void AvailableChanged(bool available);

private:
    QTimer *m_timer;
    bool m_available;
};
