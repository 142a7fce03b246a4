#pragma once

#include "windows/form.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVariantList>
#include <functional>
#include <initializer_list>

class QKeyEvent;

// What the program's dialogs share: a fixed-size, top-most window of which only one shows at a time,
// centred on the screen, without the caption bar's buttons, in the program's palette, and complete
// from the keyboard: Enter presses the focused push button or else the default button, Escape the
// cancel button.
class TQvDialogForm : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvDialogForm)

public:
    // size is the whole window, caption bar included.
    TQvDialogForm(TQvAppObj *appObj, const QSize &size);

    // Makes a dialog of class T with the application object, lets setup prepare it (the main window
    // gives the category manager its import command there), shows it modally and frees it on every
    // path. Returns the modal result; -1 when a dialog of that class is already up (it comes forward).
    template <class T> static int Execute(TQvAppObj *appObj, const std::function<void(T &)> &setup = {})
    {
        QPointer<T> dialog = new T(appObj);
        const auto release = qScopeGuard([&dialog] {
            if (dialog)
                TQvFormDeleter()(dialog.data());
        });
        if (setup)
            setup(*dialog);
        return dialog->ShowModal();
    }

    bool IsSingleton() const override { return true; }
    bool IsSizeable() const override { return false; }
    void InitDefaults() override;
    void PrepareLayout() override;

    QPushButton *DefaultButton() const { return m_defaultButton; }
    void SetDefaultButton(QPushButton *button);
    QAbstractButton *CancelButton() const { return m_cancelButton; }
    void SetCancelButton(QAbstractButton *button);

    // The hint line of the window, which starts with the text that says how it works.
    void ShowHintsIn(QLabel *label);

    // Tab moves through the controls in this order.
    void SetTabChain(std::initializer_list<QWidget *> controls);

    // Places the window in the middle of the primary screen.
    void CentreOnScreen();

protected:
    // The text of a language key with its placeholders filled; the key itself (and the arguments)
    // when the language file cannot be read or the text does not take them.
    QString Translated(const QString &key, const QVariantList &arguments = {}) const;

    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QPushButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
};
