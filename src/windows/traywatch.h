#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QTimer;

// Whether a tray host shows the program's icons, followed while the program runs: a panel may start
// after the program, or go away. Where there is none, a window hidden to the tray could never come
// back, so the windows that hide to the tray ask here first.
//
// The watch asks again when something says the tray may have changed: an XEmbed tray manager
// announcing itself or its window going away (X events), the StatusNotifierItem watcher appearing on
// or leaving the session bus. Only where neither can tell does it ask on a timer.
class TQvTrayWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvTrayWatch)

public:
    using Probe = std::function<bool()>;

    explicit TQvTrayWatch(QObject *parent);
    ~TQvTrayWatch() override;

    bool Available() const { return m_available; }
    // Asks again at once; AvailableChanged follows when the answer changed.
    void Check();
    // Whether the watch asks on a timer because nothing tells it of changes.
    bool Polls() const { return m_timer != nullptr; }

    // What every watch asks: by default whether the platform has a tray. Tests set their own; an
    // empty probe restores the default.
    static void SetProbe(Probe probe);

Q_SIGNALS:
    void AvailableChanged(bool available);

private:
    class XEvents;

    // Something said the tray may have changed: ask now, and again once a new host had time to
    // register itself.
    void MayHaveChanged();

    std::unique_ptr<XEvents> m_xEvents;
    QTimer *m_timer = nullptr;
    bool m_available;
};
