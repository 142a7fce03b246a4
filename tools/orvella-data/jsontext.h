#pragma once

#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

// JSON text whose object members keep the order they were added in (QJsonObject sorts them).
class JsonText final
{
public:
    static JsonText Value(const QJsonValue &value);
    static JsonText Raw(const QString &text);
    static JsonText Object();
    static JsonText Array();

    // Members of an object, elements of an array.
    JsonText &Add(const QString &name, JsonText value);
    JsonText &Append(JsonText value);

    QString ToString(int indent = 0) const;

private:
    enum class Kind { Scalar, Object, Array };
    Kind m_kind = Kind::Scalar;
    QString m_scalar;
    std::vector<std::pair<QString, JsonText>> m_members;
};

// A double as the shortest JSON number that reads back to the same value.
QString JsonNumber(double value);
