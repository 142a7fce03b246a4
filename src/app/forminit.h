#pragma once

#include "windows/form.h"

#include <memory>

class QLabel;
class TQvCClock;

// The splash window. 100 ms after it first shows it brings the system up in stages; any failure
// ends the program after one critical-error message that names the stage.
class TFormInit final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormInit)

public:
    // The folders of the application object (see TQvAppObj): one folder given serves for both.
    explicit TFormInit(const QString &dataPath = {}, const QString &resourcePath = {});
    ~TFormInit() override;

    bool IsSizeable() const override { return false; }
    void InitDefaults() override;
    void PrepareLayout() override;
    void AfterShow() override;

    // The stages; true when the system is up. On failure the critical error was shown. They ask the
    // check of QvInterruption between stages and items, and stop quietly when it says the program
    // is being ended (Interrupted).
    bool RunStartup();
    bool Interrupted() const { return m_interrupted; }
    void SetStage(const QString &text);
    QString Stage() const { return m_stage; }
    // True while the stages, or the critical-error box that ends them, run.
    bool Starting() const { return m_starting; }

    // The texts of the critical-error box.
    static QString CriticalErrorCaption();
    // The last line names the folder the user's data is read from.
    static QString CriticalErrorText(const QString &message, const QString &stage, const QString &dataFolder);

    QLabel *ImageSplash() const { return m_imageSplash; }
    QLabel *LabelVersion() const { return m_labelVersion; }
    QLabel *LabelStatus() const { return m_labelStatus; }
    // A message of the single-instance port (a command of the command line) that the main window gets
    // once the start is over; 0 for none.
    void SetStartMessage(quint32 message) { m_startMessage = message; }
    // The application object made by the first stage; null before.
    TQvAppObj *CreatedAppObj() const { return m_appObj; }
    TQvCClock *ClockTheme() const { return m_clockTheme; }

Q_SIGNALS:
    // The first stage made the application object; whoever runs the start owns it from now on
    // (the splash is freed with the other windows, before it).
    void AppObjCreated(TQvAppObj *app);

private:
    void Stages();
    // Shows the critical error; tests replace it to answer the box themselves.
    void ShowCriticalError(const QString &text);

    QString m_dataPath;
    QString m_resourcePath;
    quint32 m_startMessage = 0;
    QString m_stage;
    bool m_starting = false;
    bool m_interrupted = false;
    QLabel *m_imageSplash;
    QLabel *m_labelVersion;
    QLabel *m_labelStatus;
    TQvAppObj *m_appObj = nullptr;
    TQvCClock *m_clockTheme = nullptr;
};
