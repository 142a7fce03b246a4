#pragma once

#include <QWidget>
#include <functional>
#include <memory>

// What a busy window offers to bulk work: a bar that counts the work's change notices as they come,
// and the wish to appear only once the work turns out slow. The window keeps the clock ticking and
// itself painted while the work holds the event loop.
class IQvBusyProgress
{
public:
    virtual ~IQvBusyProgress() = default;
    // The work will send about expected item notices (add, delete, change) of message.
    virtual void ExpectNotices(quint32 message, int expected) = 0;
    // Stays hidden until the work has taken delayMs.
    virtual void ShowWhenSlow(int delayMs) = 0;
};

namespace QvBusy {

// Work this short never shows a busy window.
inline constexpr int ShowAfterMs = 300;

// Runs work behind busy (made hidden; null runs it bare): it appears when the work takes longer
// than ShowAfterMs and counts expected notices of message. busy is freed afterwards, also when
// work fails.
inline void Run(QWidget *busy, quint32 message, int expected, const std::function<void()> &work)
{
    const std::unique_ptr<QWidget> owned(busy);
    if (auto *progress = dynamic_cast<IQvBusyProgress *>(busy)) {
        progress->ExpectNotices(message, expected);
        progress->ShowWhenSlow(ShowAfterMs);
    }
    work();
    if (busy)
        busy->hide();
}

}
