#pragma once

#include "jsontext.h"
#include "persistence/property.h"

#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <map>

// Turns persisted objects into JSON and back, property by property in declaration order.
class PropertyJson final
{
public:
    // Nested objects of a class may have a JSON form of their own (pictures, for example).
    struct Codec
    {
        std::function<JsonText(const TQvPersistent &)> toJson;
        std::function<void(TQvPersistent &, const QJsonValue &)> fromJson;
    };
    void AddCodec(const QString &className, Codec codec) { m_codecs[className] = std::move(codec); }

    JsonText ToJson(const TQvPersistent &object) const;
    // Assigns every property the JSON names through its setter; absent ones keep their values.
    // Unknown names and values of the wrong type fail with a message naming the property.
    void FromJson(TQvPersistent &object, const QJsonObject &json) const;

private:
    JsonText ValueToJson(const TQvPersistent &object, const TQvPropInfo &p) const;
    void ValueFromJson(TQvPersistent &object, const TQvPropInfo &p, const QJsonValue &value, const QString &path) const;

    std::map<QString, Codec> m_codecs;
};
