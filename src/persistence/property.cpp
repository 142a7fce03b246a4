/*
 * Resolves property names against the tables that persisted classes publish, and supplies the
 * tables of a one-property string list and of an object that takes any name. Each table is built
 * once, on first use, as a function-local static, so the pointers that lookups return stay valid
 * for the rest of the program.
 */
#include "persistence/property.h"

const TQvPropInfo *TQvPersistent::FindProperty(const QString &name) const
{
    for (const TQvPropInfo &p : PublishedProperties()) {
        // Of two names that differ only in case, the earlier entry is the one found.
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const TQvPropTable &TQvStrings::PublishedProperties() const
{
    static const TQvPropTable table = [] {
        TQvPropInfo p;
        p.name = QStringLiteral("Strings");
        p.kind = TQvPropKind::StringList;
        p.get = [](const TQvPersistent &o) { return TQvPropValue(static_cast<const TQvStrings &>(o).lines); };
        p.set = [](TQvPersistent &o, const TQvPropValue &v) {
            static_cast<TQvStrings &>(o).lines = std::get<QStringList>(v);
        };
        return TQvPropTable { p };
    }();
    return table;
}

const TQvPropTable &TQvAnyProperties::PublishedProperties() const
{
    static const TQvPropTable none;
    return none;
}

const TQvPropInfo *TQvAnyProperties::FindProperty(const QString &) const
{
    // Every name is a value to drop, or an object whose properties are dropped in turn.
    static const TQvPropInfo any = [] {
        TQvPropInfo p = QvProp::Ignored(QStringLiteral("*"));
        // Returning the object itself lets a path such as A.B.C resolve at every depth to this
        // same object.
        p.object = [](const TQvPersistent &o) { return const_cast<TQvPersistent *>(&o); };
        return p;
    }();
    return &any;
}

TQvPropInfo QvProp::Ignored(const QString &name)
{
    TQvPropInfo p;
    p.name = name;
    p.kind = TQvPropKind::Any;
    p.get = [](const TQvPersistent &) { return TQvPropValue(); };
    p.set = [](TQvPersistent &, const TQvPropValue &) {};
    return p;
}
