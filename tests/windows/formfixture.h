#pragma once

#include "model/appobj.h"
#include "model/options.h"
#include "persistence/error.h"
#include "windows/form.h"
#include "windows/formmanager.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "support/testsupport.h"

// A window that records what the base calls on it.
class TTestForm : public TQvForm
{
    Q_OBJECT

public:
    explicit TTestForm(TQvAppObj *appObj = nullptr)
        : TQvForm(appObj)
    { }

    using TQvForm::CheckAutoHide;

    // Takes the auto-hide timer's ticks away, so that only the test decides where the cursor is; the
    // timer itself still starts and stops as the window needs it.
    void DetachAutoHideTimer() { findChild<QTimer *>(QStringLiteral("TimerAutoHide"))->disconnect(this); }

    void FormPriorityChanged(int value) override { priorityChanges.append(value); }
    void InSightChanged(bool inSight) override { sight.append(inSight); }
    void SettingsChanged() override { ++settingsChanged; }
    void AfterShow() override
    {
        ++afterShowCalls;
        if (afterShowThrows)
            throw EQvError(QStringLiteral("after show failed"));
    }
    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override
    {
        received.append(message);
        if (onMessage)
            onMessage(message);
        return TQvForm::WindowMessage(message, wParam, lParam) + messageResult;
    }

    QList<int> priorityChanges;
    QList<bool> sight;
    QList<quint32> received;
    std::function<void(quint32)> onMessage;
    qint64 messageResult = 0;
    int settingsChanged = 0;
    int afterShowCalls = 0;
    bool afterShowThrows = false;
};

// A window that stores its placement and is top-most by default, like a desktop note window.
class TPlacedForm final : public TTestForm
{
    Q_OBJECT

public:
    explicit TPlacedForm(TQvAppObj *appObj, const QString &name)
        : TTestForm(appObj)
    {
        setObjectName(name);
    }
    ~TPlacedForm() override { FormDestroy(); }

    bool StoresPlacement() const override { return true; }
    void InitDefaults() override
    {
        TTestForm::InitDefaults();
        SetFormPriority(2);
    }
};

// A dialog of which only one may be up; top-most, as dialogs are.
class TSingleDialog final : public TQvForm
{
    Q_OBJECT

public:
    using TQvForm::TQvForm;
    bool IsSingleton() const override { return true; }
    bool IsSizeable() const override { return false; }
    void InitDefaults() override
    {
        TQvForm::InitDefaults();
        SetFormPriority(2);
    }
};

// A program folder with a language file, the application object with default settings and its
// window manager. Windows still registered at the end are freed before the application object.
class FormFixture : public testing::Test
{
protected:
    FormFixture()
    {
        folder.Write(
            QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS002=Orvella\r\nS003=Nothing to explain here\r\n");
        app.Options()->LoadDefaults();
    }
    ~FormFixture() override { manager->FreeAllForms(); }

    QString PlacementFile() const { return QString::fromUtf8(folder.Read(QStringLiteral("FormStat.qvfs"))); }

    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
    TQvFormManager *manager = new TQvFormManager(&app);
};
