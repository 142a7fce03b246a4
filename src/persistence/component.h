#pragma once

#include "persistence/property.h"

#include <QObject>

class IQvAppContext;
class TQvAppObj;

// Base of the program's own non-visual components. Ownership is the QObject parent chain.
class TQvComponent : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvComponent)

public:
    explicit TQvComponent(QObject *owner = nullptr);

    // Climbs the owner chain, starting at the owner, to the application object; nullptr outside its tree.
    IQvAppContext *AppContext() const;
    TQvAppObj *GetAppObj() const;

    // The general-purpose tag every component publishes; stored only when not 0.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};

// The Tag property a persisted component C (a TQvComponent and a TQvPersistent) publishes first.
template <class C> TQvPropInfo ComponentTagProperty()
{
    TQvPropInfo p;
    p.name = QStringLiteral("Tag");
    p.kind = TQvPropKind::Integer;
    p.defaultZero = true;
    p.get = [](const TQvPersistent &o) { return TQvPropValue(qint64(static_cast<const C &>(o).Tag())); };
    p.set = [](TQvPersistent &o, const TQvPropValue &v) { static_cast<C &>(o).SetTag(int(std::get<qint64>(v))); };
    return p;
}
