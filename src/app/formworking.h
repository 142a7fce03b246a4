#pragma once

#include "windows/busyprogress.h"
#include "windows/form.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The busy window that import, export and other bulk work show while they work.
class TFormWorking final : public TQvForm, public IQvBusyProgress
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormWorking)

public:
    explicit TFormWorking(TQvAppObj *appObj);
    ~TFormWorking() override;

    void InitDefaults() override;
    void PrepareLayout() override;
    bool IsSizeable() const override { return false; }

    // The visible title, for example the text of S021 (import) or S022 (export).
    void SetTitle(const QString &title);
    QLabel *LabelWorking() const { return m_labelWorking; }
    QProgressBar *ProgressBar() const { return m_progress; }

    void ExpectNotices(quint32 message, int expected) override;
    void ShowWhenSlow(int delayMs) override;
    // Counts the expected notices; every notice of any list lets the clock tick now and then.
    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override;

private:
    // Shows the window once the work is slow and runs pending timers and painting, at most every
    // few dozen milliseconds; the user's input waits until the work is done.
    void Pulse();

    quint32 m_countedMessage = 0;
    int m_counted = 0;
    int m_showAfterMs = -1;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sincePulse;
    QWidget *m_panelOverride;
    QLabel *m_imageBackground;
    QLabel *m_imageWorking;
    QLabel *m_labelWorking;
    QLabel *m_labelWorkingHint;
    QProgressBar *m_progress;
};
