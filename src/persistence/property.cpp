#include "persistence/property.h"

const TQvPropInfo *TQvPersistent::FindProperty(const QString &name) const
{
    for (const TQvPropInfo &p : PublishedProperties()) {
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
