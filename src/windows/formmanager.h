#pragma once

#include "persistence/component.h"
#include "persistence/windowservices.h"

#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class TQvAppObj;
class TQvForm;

// Knows every open window of the program: gives each registered window a unique key, sends window
// messages to all of them, finds them by name or class, brackets modal shows (every other window is
// disabled and lowered from top-most meanwhile, also when modal windows nest), creates the main
// window and frees all windows at shut-down. It is the window side that the data core calls.
class TQvFormManager final : public TQvComponent, public IQvWindowServices
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvFormManager)

public:
    // The signature of the program's message dialog (see IQvWindowServices::MessageDialog).
    using MessageDialogHandler = std::function<int(const QString &message, quint32 buttons, int icon,
        const QString &caption, int defaultButton, QStringList *options)>;
    using MainFormFactory = std::function<TQvForm *(TQvAppObj *appObj)>;

    // The disabler key of a system dialog, which is no registered window.
    static constexpr QLatin1StringView ExternalFormKey { "EXTFORM" };

    // Owned by the application object, whose window services it becomes. Creates an empty placement
    // store when the program folder has none.
    explicit TQvFormManager(TQvAppObj *appObj);
    ~TQvFormManager() override;

    // The window manager of an application object, or null.
    static TQvFormManager *Of(const TQvAppObj *appObj);

    // Registers a window once, under a new random key, and gives it the application object.
    void RegisterForm(TQvForm *form);
    // Forgets a registered window and takes its application object away.
    void UnregisterForm(TQvForm *form);

    int Count() const { return int(m_entries.size()); }
    // In registration order.
    QList<TQvForm *> Forms() const;
    TQvForm *GetForm(int index) const;
    // Empty when the window is not registered.
    QString GetFormKey(const TQvForm *form) const;
    // The keys of the modal windows that hold a window disabled now.
    QStringList Disablers(const TQvForm *form) const;
    TQvForm *FindFormByName(const QString &name) const;
    TQvForm *FindFormByClassName(const QString &className) const;
    int IndexOfClassName(const QString &className) const;
    int CountByClassName(const QString &className) const;
    // The first registered window after the given one with the same class; null when there is none
    // or the given window is not registered.
    TQvForm *NextFormOfSameClass(const TQvForm *form) const;

    // Delivers a window message to every window registered when the call starts, in registration
    // order. A window freed meanwhile is skipped; a failing receiver does not stop the others, and its
    // error is shown once the broadcast is over.
    void Broadcast(quint32 message, qint64 wParam, qint64 lParam) override;
    // Sends $8004 to every registered window; the last result, -1 when no window is registered.
    qint64 NotifySettingsChanged();

    // Before a modal show of form (null for a system dialog): every other window is disabled and,
    // when nothing held it yet, pushed to normal priority. Nothing for an unregistered form.
    void BeginModal(TQvForm *form);
    // After it: windows that no modal window holds any more are enabled and get their priority back.
    void EndModal(TQvForm *form);
    // The same by disabler key, for a modal window that was freed while it was up.
    void EndModalByKey(const QString &key);

    // Called by a window when it is activated.
    void SetActiveForm(TQvForm *form);
    TQvForm *ActiveForm() const;

    // Creates the main window with the application object; the manager keeps and frees it.
    TQvForm *CreateMainForm(const MainFormFactory &create);
    TQvForm *MainForm() const;
    // Frees every registered window in registration order; each saves its placement on the way,
    // and the placement store is written once at the end.
    void FreeAllForms();

    // The message dialog is shown by a handler that the dialog side installs; without one the
    // question cannot be asked and the answer is Cancel.
    void SetMessageDialogHandler(MessageDialogHandler handler) { m_messageDialog = std::move(handler); }
    int MessageDialog(const QString &message, quint32 buttons, int icon, const QString &caption, int defaultButton,
        QStringList *options) override;
    QSize PrimaryScreenSize() const override;
    std::optional<TQvWindowPlacement> OpenNoteWindowPlacement(const QString &formName) const override;

private:
    struct Entry
    {
        QString key;
        TQvForm *form = nullptr;
        QStringList disablers;
    };

    qsizetype IndexOf(const TQvForm *form) const;
    QString NewFormKey() const;
    QList<QPointer<TQvForm>> Snapshot() const;
    void ReportLater(const QString &message);

    QPointer<TQvAppObj> m_appObj;
    QList<Entry> m_entries;
    QPointer<TQvForm> m_activeForm;
    QPointer<TQvForm> m_mainForm;
    MessageDialogHandler m_messageDialog;
};
