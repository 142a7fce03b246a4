#include "persistence/component.h"

#include "model/appobj.h"

TQvComponent::TQvComponent(QObject *owner)
    : QObject(owner)
{ }

TQvAppObj *TQvComponent::GetAppObj() const
{
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *app = qobject_cast<TQvAppObj *>(o))
            return app;
    }
    return nullptr;
}
