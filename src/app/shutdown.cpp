#include "app/shutdown.h"

#include "model/appobj.h"
#include "windows/form.h"
#include "windows/formmanager.h"

#include <QCoreApplication>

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

}
