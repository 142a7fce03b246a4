/*
 * Brackets a system dialog with the form manager's modal state, and runs inner dialogs modal to
 * their own window.
 */
#include "dialogs/systemdialog.h"

#include "windows/form.h"
#include "windows/formmanager.h"
#include "windows/guiutilities.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>

namespace QvSystemDialog {

void Run(QWidget *from, const std::function<void()> &show)
{
    TQvForm *form = QvGuiUtilities::GetParentForm(from);
    // Without a form or an app object there is no manager; show still runs, but no window is
    // disabled.
    QPointer<TQvFormManager> manager = form && form->AppObj() ? TQvFormManager::Of(form->AppObj()) : nullptr;
    if (manager)
        manager->BeginModal(nullptr);
    // The scope guard ends the modal state even if show throws; the QPointer skips EndModal when
    // the manager is gone by then.
    const auto restore = qScopeGuard([&manager] {
        if (manager)
            manager->EndModal(nullptr);
    });
    show();
}

int Exec(QDialog &dialog)
{
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

}
