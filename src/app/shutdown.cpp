#include "app/shutdown.h"

#include "model/appobj.h"
#include "persistence/windowservices.h"
#include "windows/form.h"
#include "windows/formmanager.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>

namespace QvShutdown {

void Shutdown(TQvAppObj *appObj)
{
    if (TQvFormManager *manager = appObj ? TQvFormManager::Of(appObj) : nullptr)
        manager->FreeAllForms();
    QCoreApplication::quit();
}

void SaveAllStates(TQvAppObj *appObj)
{
    TQvFormManager *manager = appObj ? TQvFormManager::Of(appObj) : nullptr;
    if (!manager)
        return;
    for (TQvForm *form : manager->Forms()) {
        try {
            form->SaveState();
        } catch (const std::exception &e) {
            // One placement that cannot be written must not keep the others from being stored.
            qWarning("%s", e.what());
        }
    }
    try {
        appObj->SavePlacementStore();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

void EndAllLoops()
{
    // The loops end first: a dialog whose cancel asks something gets its answer at once instead of
    // waiting for a user who is logging out.
    QCoreApplication::exit(0);
    CancelOpenDialogs();
}

void CancelOpenDialogs()
{
    // A menu closed may open the one below it; each close ends one, so the count bounds the loop.
    for (int menus = 0; menus < 16; ++menus) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : windows) {
        // A cancel may free other windows (a dialog frees its message box).
        if (!window)
            continue;
        if (auto *form = qobject_cast<TQvForm *>(window.data())) {
            if (form->InModalShow())
                form->SetModalResult(QvDialog::IdCancel);
        } else if (auto *dialog = qobject_cast<QDialog *>(window.data()); dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

bool InNestedLoop()
{
    return QThread::currentThread()->loopLevel() > 1;
}

}
