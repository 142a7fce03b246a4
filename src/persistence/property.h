#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

// Signed 32-bit colour: RGB with red in the low byte, FF0000nn for system colour nn.
using TColor = qint32;

// The kinds of persisted values that the object records tell apart.
enum class TQvPropKind {
    Integer,
    Byte,
    Boolean,
    Color,
    DateTime,
    Enumeration,
    String,
    StringList,
    Object,
    ByteBlock,
    // Any one value is accepted when reading and dropped; never written. For the settings of
    // foreign objects that the program carries no state for.
    Any,
};

class TQvPersistent;

// A property value in transit between an object and a record. Ordinal kinds (integer, byte,
// Boolean, colour, enumeration index) travel as qint64; nested objects are reached through
// TQvPropInfo::object and carry no value of their own (monostate means nil for a setter).
using TQvPropValue = std::variant<std::monostate, qint64, double, QString, QStringList, QByteArray>;

// One published property: its name, kind and accessors. A property without a setter is read-only
// and is neither written nor accepted when reading.
struct TQvPropInfo
{
    QString name;
    TQvPropKind kind = TQvPropKind::Integer;
    std::function<TQvPropValue(const TQvPersistent &)> get;
    std::function<void(TQvPersistent &, const TQvPropValue &)> set;
    // Object kind: the nested object (may be null, which is written as nil). A reader walks a
    // "Name.Inner" path through any property that has one.
    std::function<TQvPersistent *(const TQvPersistent &)> object;
    // Enumeration kind: the value names in declaration order.
    QStringList enumNames;
    // An ordinal declared with the default 0 is not written while it holds 0 (the inherited Tag).
    bool defaultZero = false;

    bool IsWritable() const { return static_cast<bool>(set); }
};

using TQvPropTable = QList<TQvPropInfo>;

// Anything that is stored as an object record: it publishes an ordered table of properties,
// ancestors' properties first.
class TQvPersistent
{
public:
    virtual ~TQvPersistent() = default;

    virtual QString ClassName() const = 0;
    virtual const TQvPropTable &PublishedProperties() const = 0;

    // The component name carried in the record header (empty for every stored object of the program).
    virtual QString ComponentName() const { return {}; }
    virtual void SetComponentName(const QString &) { }

    // Resolves a name (case-insensitive) while reading; an object that accepts every name overrides it.
    virtual const TQvPropInfo *FindProperty(const QString &name) const;
};

// A plain string list, stored as its one property "Strings".
class TQvStrings final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TStringList"); }
    const TQvPropTable &PublishedProperties() const override;

    QStringList lines;
};

// A nested object that accepts every property name, at any depth below it, and drops the values.
// Writes nothing.
class TQvAnyProperties final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TPersistent"); }
    const TQvPropTable &PublishedProperties() const override;
    const TQvPropInfo *FindProperty(const QString &name) const override;
};

// Builders for property tables. C is the class that declares the accessors.
namespace QvProp {

// A property of kind Any: its values are read and dropped.
TQvPropInfo Ignored(const QString &name);

template <class C, class T>
TQvPropInfo Ordinal(const QString &name, TQvPropKind kind, T (C::*getter)() const, void (C::*setter)(T))
{
    TQvPropInfo p;
    p.name = name;
    p.kind = kind;
    p.get = [getter](const TQvPersistent &o) {
        return TQvPropValue(static_cast<qint64>((static_cast<const C &>(o).*getter)()));
    };
    if (setter) {
        p.set = [setter](TQvPersistent &o, const TQvPropValue &v) {
            (static_cast<C &>(o).*setter)(static_cast<T>(std::get<qint64>(v)));
        };
    }
    return p;
}

template <class C> TQvPropInfo Integer(const QString &name, int (C::*getter)() const, void (C::*setter)(int))
{
    return Ordinal(name, TQvPropKind::Integer, getter, setter);
}

template <class C> TQvPropInfo Byte(const QString &name, quint8 (C::*getter)() const, void (C::*setter)(quint8))
{
    return Ordinal(name, TQvPropKind::Byte, getter, setter);
}

template <class C> TQvPropInfo Boolean(const QString &name, bool (C::*getter)() const, void (C::*setter)(bool))
{
    return Ordinal(name, TQvPropKind::Boolean, getter, setter);
}

template <class C> TQvPropInfo Color(const QString &name, TColor (C::*getter)() const, void (C::*setter)(TColor))
{
    return Ordinal(name, TQvPropKind::Color, getter, setter);
}

template <class C, class E>
TQvPropInfo Enumeration(const QString &name, const QStringList &names, E (C::*getter)() const, void (C::*setter)(E))
{
    TQvPropInfo p = Ordinal(name, TQvPropKind::Enumeration, getter, setter);
    p.enumNames = names;
    return p;
}

template <class C> TQvPropInfo DateTime(const QString &name, double (C::*getter)() const, void (C::*setter)(double))
{
    TQvPropInfo p;
    p.name = name;
    p.kind = TQvPropKind::DateTime;
    p.get = [getter](const TQvPersistent &o) { return TQvPropValue((static_cast<const C &>(o).*getter)()); };
    p.set = [setter](TQvPersistent &o, const TQvPropValue &v) { (static_cast<C &>(o).*setter)(std::get<double>(v)); };
    return p;
}

template <class C>
TQvPropInfo String(const QString &name, QString (C::*getter)() const, void (C::*setter)(const QString &))
{
    TQvPropInfo p;
    p.name = name;
    p.kind = TQvPropKind::String;
    p.get = [getter](const TQvPersistent &o) { return TQvPropValue((static_cast<const C &>(o).*getter)()); };
    p.set = [setter](TQvPersistent &o, const TQvPropValue &v) { (static_cast<C &>(o).*setter)(std::get<QString>(v)); };
    return p;
}

// A nested plain object (written in place, its properties named by path). The object is owned by C.
template <class C> TQvPropInfo Object(const QString &name, TQvPersistent *(C::*accessor)() const)
{
    TQvPropInfo p;
    p.name = name;
    p.kind = TQvPropKind::Object;
    p.object = [accessor](const TQvPersistent &o) { return (static_cast<const C &>(o).*accessor)(); };
    // The nested object is filled in place; nil in a record leaves it as it is.
    p.set = [](TQvPersistent &, const TQvPropValue &) {};
    return p;
}

}
