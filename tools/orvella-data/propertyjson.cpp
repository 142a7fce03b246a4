/*
 * Converts the published properties of persisted objects to JSON text and reads them back from
 * parsed Qt JSON, throwing an EQvError whose message names the failing "Class.property". ToJson
 * walks the properties and hands each one to ValueToJson, which recurses into nested objects
 * through a registered codec, the string-list case or ToJson itself; FromJson and ValueFromJson
 * follow the same path in reverse. Both directions leave out read-only and Any properties, so
 * every name ToJson writes is one FromJson accepts. Codecs are looked up by the nested object's
 * class name, so they must be added before converting.
 */
#include "propertyjson.h"

#include "persistence/colors.h"
#include "persistence/error.h"

#include <QJsonArray>
#include <cmath>

namespace {

// Every validation failure ends here, and the thrown message is the path, a colon and the reason.
[[noreturn]] void Fail(const QString &path, const QString &what)
{
    throw EQvError(QStringLiteral("%1: %2").arg(path, what));
}

// Accepts only a JSON number with no fraction inside [min, max]: 3.5 fails the trunc test, 300
// fails the Byte range 0..255, and 7.0 returns 7.
qint64 IntegerOf(const QJsonValue &v, const QString &path, qint64 min, qint64 max)
{
    // The NaN fallback for non-numbers would also fail the trunc comparison, since NaN never
    // equals itself.
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || d != std::trunc(d) || d < double(min) || d > double(max))
        Fail(path, QStringLiteral("expected an integer from %1 to %2").arg(min).arg(max));
    return qint64(d);
}

// A single element that is not a string rejects the whole array, so no partial list is returned.
QStringList LinesOf(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        Fail(path, QStringLiteral("expected an array of strings"));
    QStringList lines;
    for (const QJsonValue &line : value.toArray()) {
        if (!line.isString())
            Fail(path, QStringLiteral("expected an array of strings"));
        lines.append(line.toString());
    }
    return lines;
}

}

JsonText PropertyJson::ToJson(const TQvPersistent &object) const
{
    JsonText json = JsonText::Object();
    for (const TQvPropInfo &p : object.PublishedProperties()) {
        // Properties are taken in PublishedProperties order; read-only and Any properties are left
        // out, matching what FromJson refuses.
        if (!p.IsWritable() || p.kind == TQvPropKind::Any)
            continue;
        // The inherited tag is not one of the data; it is shown only when someone set it.
        if (p.defaultZero && std::get<qint64>(p.get(object)) == 0)
            continue;
        json.Add(p.name, ValueToJson(object, p));
    }
    return json;
}

JsonText PropertyJson::ValueToJson(const TQvPersistent &object, const TQvPropInfo &p) const
{
    // A nested object is written as null when absent, else by a codec registered for its class,
    // else as a plain array when it is a string list, else as a nested JSON object through ToJson.
    if (p.kind == TQvPropKind::Object) {
        const TQvPersistent *inner = p.object(object);
        if (!inner)
            return JsonText::Raw(QStringLiteral("null"));
        const auto codec = m_codecs.find(inner->ClassName());
        if (codec != m_codecs.end())
            return codec->second.toJson(*inner);
        if (const auto *strings = dynamic_cast<const TQvStrings *>(inner)) {
            JsonText array = JsonText::Array();
            for (const QString &line : strings->lines)
                array.Append(JsonText::Value(line));
            return array;
        }
        return ToJson(*inner);
    }
    const TQvPropValue value = p.get(object);
    switch (p.kind) {
    case TQvPropKind::Integer:
    case TQvPropKind::Byte:
    case TQvPropKind::Color:
        return JsonText::Raw(QString::number(std::get<qint64>(value)));
    case TQvPropKind::Boolean:
        return JsonText::Value(std::get<qint64>(value) != 0);
    case TQvPropKind::Enumeration: {
        const qint64 v = std::get<qint64>(value);
        // An index outside enumNames is written as a bare number: with names {a, b}, the value 2
        // comes out as 2 rather than as a name.
        return v >= 0 && v < p.enumNames.size() ? JsonText::Value(p.enumNames[v]) : JsonText::Raw(QString::number(v));
    }
    case TQvPropKind::DateTime:
        return JsonText::Raw(JsonNumber(std::get<double>(value)));
    case TQvPropKind::String:
        return JsonText::Value(std::get<QString>(value));
    case TQvPropKind::StringList: {
        JsonText array = JsonText::Array();
        for (const QString &line : std::get<QStringList>(value))
            array.Append(JsonText::Value(line));
        return array;
    }
    case TQvPropKind::ByteBlock:
        // Raw bytes become Base64 text so they fit in a JSON string.
        return JsonText::Value(QString::fromLatin1(std::get<QByteArray>(value).toBase64()));
    case TQvPropKind::Object:
    case TQvPropKind::Any:
        break;
    }
    // Only Any reaches this fallback, because Object returned above.
    return JsonText::Raw(QStringLiteral("null"));
}

void PropertyJson::FromJson(TQvPersistent &object, const QJsonObject &json) const
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        const TQvPropInfo *p = object.FindProperty(it.key());
        // The path prefixes every error from this property, e.g. key Width on class Foo gives
        // "Foo.Width".
        const QString path = object.ClassName() + QLatin1Char('.') + it.key();
        if (!p || !p->IsWritable() || p->kind == TQvPropKind::Any)
            Fail(path, QStringLiteral("Property %1 does not exist").arg(it.key()));
        ValueFromJson(object, *p, it.value(), path);
    }
}

void PropertyJson::ValueFromJson(
    TQvPersistent &object, const TQvPropInfo &p, const QJsonValue &value, const QString &path) const
{
    switch (p.kind) {
    case TQvPropKind::Integer:
        // Integers are limited to the signed 32-bit range.
        p.set(object, IntegerOf(value, path, -2147483648LL, 2147483647LL));
        return;
    case TQvPropKind::Byte:
        p.set(object, IntegerOf(value, path, 0, 255));
        return;
    case TQvPropKind::Color:
        // A colour may be given as a name known to QvColors::IdentToColor or as a plain integer;
        // an unknown name fails.
        if (value.isString()) {
            const auto color = QvColors::IdentToColor(value.toString());
            if (!color)
                Fail(path, QStringLiteral("unknown colour %1").arg(value.toString()));
            p.set(object, qint64(*color));
        } else {
            p.set(object, IntegerOf(value, path, -2147483648LL, 2147483647LL));
        }
        return;
    case TQvPropKind::Boolean:
        if (!value.isBool())
            Fail(path, QStringLiteral("expected true or false"));
        p.set(object, qint64(value.toBool() ? 1 : 0));
        return;
    case TQvPropKind::Enumeration: {
        // Both the string check and the name lookup must pass; the stored value is the name's
        // position in enumNames.
        const qsizetype index = p.enumNames.indexOf(value.toString());
        if (!value.isString() || index < 0)
            Fail(path, QStringLiteral("expected one of %1").arg(p.enumNames.join(QStringLiteral(", "))));
        p.set(object, qint64(index));
        return;
    }
    case TQvPropKind::DateTime:
        if (!value.isDouble())
            Fail(path, QStringLiteral("expected a number"));
        p.set(object, value.toDouble());
        return;
    case TQvPropKind::String:
        if (!value.isString())
            Fail(path, QStringLiteral("expected a string"));
        p.set(object, value.toString());
        return;
    case TQvPropKind::StringList:
        p.set(object, LinesOf(value, path));
        return;
    case TQvPropKind::ByteBlock: {
        const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1());
        // The decoding result tests false when the text is not valid Base64, which fails the
        // property.
        if (!value.isString() || !decoded)
            Fail(path, QStringLiteral("expected Base64 text"));
        p.set(object, *decoded);
        return;
    }
    case TQvPropKind::Any:
        return;
    case TQvPropKind::Object: {
        TQvPersistent *inner = p.object(object);
        // JSON null or a missing inner object leaves the nested object untouched rather than
        // failing.
        if (value.isNull() || !inner)
            return;
        const auto codec = m_codecs.find(inner->ClassName());
        if (codec != m_codecs.end()) {
            codec->second.fromJson(*inner, value);
        } else if (auto *strings = dynamic_cast<TQvStrings *>(inner)) {
            strings->lines = LinesOf(value, path);
        } else {
            if (!value.isObject())
                Fail(path, QStringLiteral("expected an object"));
            // Errors inside the nested object carry the inner class name as their path prefix, not
            // this outer property path.
            FromJson(*inner, value.toObject());
        }
        return;
    }
    }
}
