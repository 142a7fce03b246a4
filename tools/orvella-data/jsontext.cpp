/*
 * Builds JSON text by hand so object members keep the order they were added in, with nested Object
 * and Array values and scalars stored as finished text. ToString prints the tree with two-space
 * indent per level, and Scalar and JsonNumber spell the leaf values.
 */
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace {

QString Scalar(const QJsonValue &value)
{
    // Numbers take JsonNumber's form rather than Qt's, so whole values print without a decimal
    // part.
    if (value.isDouble())
        return JsonNumber(value.toDouble());
    // Let Qt escape strings and spell literals; strip the array brackets around the one element.
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Compact output of a one-element array is the element between brackets: a string hi becomes
    // ["hi"], and dropping the first and last character leaves "hi" with its quotes and escapes.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

}

QString JsonNumber(double value)
{
    // NaN and infinities have no JSON spelling and print as null.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // Whole values below 1e15 in size print as integers: 3.0 gives 3, -42.0 gives -42; 1e15 itself
    // is not below the limit and takes the g form.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // Shortest digits that read back to the same double: 0.1 prints as 0.1, not
    // 0.1000000000000000055.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

JsonText JsonText::Value(const QJsonValue &value)
{
    return Raw(Scalar(value));
}

JsonText JsonText::Raw(const QString &text)
{
    // Raw text goes out unchanged, so the caller must pass valid JSON.
    JsonText t;
    t.m_scalar = text;
    return t;
}

JsonText JsonText::Object()
{
    JsonText t;
    t.m_kind = Kind::Object;
    return t;
}

JsonText JsonText::Array()
{
    JsonText t;
    t.m_kind = Kind::Array;
    return t;
}

JsonText &JsonText::Add(const QString &name, JsonText value)
{
    m_members.emplace_back(name, std::move(value));
    return *this;
}

JsonText &JsonText::Append(JsonText value)
{
    // An empty name marks an array element; ToString prints names only for objects.
    m_members.emplace_back(QString(), std::move(value));
    return *this;
}

QString JsonText::ToString(int indent) const
{
    if (m_kind == Kind::Scalar)
        return m_scalar;
    const QString open = m_kind == Kind::Object ? QStringLiteral("{") : QStringLiteral("[");
    const QString close = m_kind == Kind::Object ? QStringLiteral("}") : QStringLiteral("]");
    // Empty containers print as {} or [] on one line.
    if (m_members.empty())
        return open + close;
    // A member at indent 0 prints at 2 spaces; one object a: 1 prints as {, then   "a": 1, then }
    // on three lines.
    const QString inner(indent + 2, QLatin1Char(' '));
    QString out = open + QLatin1Char('\n');
    for (size_t i = 0; i < m_members.size(); ++i) {
        out += inner;
        if (m_kind == Kind::Object)
            out += Scalar(QJsonValue(m_members[i].first)) + QStringLiteral(": ");
        out += m_members[i].second.ToString(indent + 2);
        out += i + 1 < m_members.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return out + QString(indent, QLatin1Char(' ')) + close;
}
