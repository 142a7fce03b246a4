#pragma once

#include <QObject>
#include <functional>

class QSessionManager;
class QSocketNotifier;

// Turns the ways a desktop session ends a program into the program's own orderly shut-down: SIGTERM,
// SIGINT and SIGHUP run it from the message loop (a signal handler may do no more than write to a
// pipe), the session manager's request to save makes every window store its state at once, and a
// message loop that ends any other way still frees the windows before the process goes.
// One object at a time owns the signals.
class TQvSessionEnd final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvSessionEnd)

public:
    // shutDown: the orderly shut-down, run once per request; saveState: store what a shut-down would
    // store, without closing anything (the logout may still be cancelled).
    TQvSessionEnd(std::function<void()> shutDown, std::function<void()> saveState, QObject *parent = nullptr);
    ~TQvSessionEnd() override;

    // False when the signals could not be caught; the program then ends on them as before.
    bool SignalsCaught() const { return m_notifier != nullptr; }

    // Holds the end signals back from the start of the process until an object takes them: one that
    // comes while the program sets itself up is then handled in order instead of killing it.
    static void HoldSignals();

    // True once an end signal arrived, also before the message loop got to it: long work that holds
    // the loop (the start) looks at it and stops.
    static bool EndRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SignalArrived();
    // Ends the loops so that the shut-down runs once the stack has unwound; runs it at once when no
    // loop runs.
    void EndSession();
    void CommitData(QSessionManager &manager);

    std::function<void()> m_shutDown;
    std::function<void()> m_saveState;
    int m_pipe[2] = { -1, -1 };
    QSocketNotifier *m_notifier = nullptr;
};
