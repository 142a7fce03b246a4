/*
 * Finds the application context by walking QObject parents.
 */
#include "persistence/component.h"

#include "persistence/appcontext.h"

TQvComponent::TQvComponent(QObject *owner)
    : QObject(owner)
{ }

IQvAppContext *TQvComponent::AppContext() const
{
    // The component itself is never tested; the search starts at its owner.
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *app = dynamic_cast<IQvAppContext *>(o))
            return app;
    }
    return nullptr;
}

TQvAppObj *TQvComponent::GetAppObj() const
{
    IQvAppContext *app = AppContext();
    return app ? app->AppObj() : nullptr;
}
