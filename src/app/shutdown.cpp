#include "app/shutdown.h"

#include "windows/formmanager.h"

#include <QCoreApplication>

namespace QvShutdown {

void Shutdown(TQvAppObj *appObj)
{
    if (TQvFormManager *manager = appObj ? TQvFormManager::Of(appObj) : nullptr)
        manager->FreeAllForms();
    QCoreApplication::quit();
}

}
