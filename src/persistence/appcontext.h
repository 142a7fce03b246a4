#pragma once

#include <QString>

class IQvWindowServices;
class TQvAppObj;

// What the data core needs of the application object, which lives in a layer above it: the data and
// program folders, the window side and the texts of language keys. The application object implements it;
// components find it through their owner chain (TQvComponent::AppContext).
class IQvAppContext
{
public:
    virtual ~IQvAppContext() = default;

    // The user's data folder, ending in a separator.
    virtual QString DataPath() const = 0;
    // The program's read-only resources, ending in a separator.
    virtual QString ResourcePath() const = 0;
    // Null while no window side is attached.
    virtual IQvWindowServices *WindowServices() const = 0;
    // The text of a language key, the key itself when there is none.
    virtual QString Translate(const QString &key) const = 0;
    // The application object itself, for the layers above that know it.
    virtual TQvAppObj *AppObj() = 0;
};
