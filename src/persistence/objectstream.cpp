/*
 * Writes and reads one persistent object as a tagged binary record: a four-byte signature, the
 * class and component names, then name and value pairs, ended by two null tags. Writing walks the
 * object's published property table, turns nested objects into dotted names, and leaves out zero,
 * empty and default values. Reading goes through TQvByteReader: each name is resolved along its
 * dotted path, and the value's tag is checked against the property's kind before the property's
 * setter is called. Failures raise EQvError, rewrapped with the object's name and the property
 * path. On success the QIODevice overloads move the stream past the bytes they consumed.
 */
#include "persistence/objectstream.h"

#include "persistence/ansicodepage.h"
#include "persistence/bytereader.h"
#include "persistence/colors.h"
#include "persistence/error.h"
#include "persistence/extended.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>

namespace {

// Each value in a record starts with one of these tag bytes. Reading accepts TagInt64 and
// TagDouble, which the writing code never emits.
enum Tag : quint8 {
    TagNull = 0x00,
    TagList = 0x01,
    TagInt8 = 0x02,
    TagInt16 = 0x03,
    TagInt32 = 0x04,
    TagExtended = 0x05,
    TagString = 0x06,
    TagIdent = 0x07,
    TagFalse = 0x08,
    TagTrue = 0x09,
    TagBinary = 0x0A,
    TagLString = 0x0C,
    TagNil = 0x0D,
    TagWString = 0x12,
    TagInt64 = 0x13,
    TagUtf8String = 0x14,
    TagDouble = 0x15,
};

// Every record starts with these four bytes, and ReadObject compares them before it reads anything
// else.
const QByteArray Signature = QByteArrayLiteral("TPF0");

// ---- writing -------------------------------------------------------------------------------

void PutInt32(QByteArray &b, qint32 v)
{
    // Lengths and 32-bit integers are stored little-endian, whatever the host's byte order.
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

void PutShortString(QByteArray &b, QByteArrayView s)
{
    // A short string carries a one-byte length, so a 300-byte input keeps only its first 255
    // bytes.
    const qsizetype n = std::min<qsizetype>(s.size(), 255);
    b.append(char(n));
    b.append(s.first(n));
}

void PutName(QByteArray &b, const QString &name)
{
    // Names are nearly always plain ASCII: copy them without a conversion.
    const qsizetype n = std::min<qsizetype>(name.size(), 255);
    const QChar *c = name.constData();
    // In the ASCII case each character takes exactly one byte, so the length byte equals n, which
    // is capped at 255 characters.
    if (std::all_of(c, c + n, [](QChar ch) { return ch.unicode() < 0x80; })) {
        // Grows the buffer once and writes the length byte and the characters in place, without
        // building a temporary QByteArray.
        const qsizetype at = b.size();
        b.resize(at + 1 + n);
        char *out = b.data() + at;
        *out++ = char(n);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(c[i].unicode());
        return;
    }
    // Names that are not ASCII go through the code page, and PutShortString then caps the
    // converted bytes at 255.
    PutShortString(b, QvAnsi::FromUnicode(name));
}

// Picks the smallest tag that holds the value: 100 goes as TagInt8 plus one byte, 1000 as TagInt16
// plus two bytes, and 70000 as TagInt32 plus four bytes.
void PutInteger(QByteArray &b, qint64 v)
{
    if (v >= -128 && v <= 127) {
        b.append(char(TagInt8));
        b.append(char(v));
    } else if (v >= -32768 && v <= 32767) {
        char raw[2];
        qToLittleEndian(qint16(v), raw);
        b.append(char(TagInt16));
        b.append(raw, 2);
    } else {
        // Every value outside the 16-bit range takes the four-byte form, because no 64-bit form is
        // written.
        b.append(char(TagInt32));
        PutInt32(b, qint32(v));
    }
}

void PutIdent(QByteArray &b, const QString &ident)
{
    b.append(char(TagIdent));
    PutName(b, ident);
}

void PutAnsi(QByteArray &b, const QByteArray &ansi)
{
    // Code-page bytes up to 255 go as a short string; longer text goes as TagLString with a
    // four-byte length, so nothing is cut off here.
    if (ansi.size() <= 255) {
        b.append(char(TagString));
        PutShortString(b, ansi);
    } else {
        b.append(char(TagLString));
        PutInt32(b, qint32(ansi.size()));
        b.append(ansi);
    }
}

void PutUtf8(QByteArray &b, const QByteArray &utf8)
{
    b.append(char(TagUtf8String));
    PutInt32(b, qint32(utf8.size()));
    b.append(utf8);
}

// Plain text goes out in the code page; other text as UTF-8, or as UTF-16 when that is shorter.
void PutString(QByteArray &b, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    // UTF-8 below two bytes per UTF-16 unit favours a byte form: "abc" gives 3 < 6, while three
    // CJK characters give 9 bytes against 6, so they go as TagWString.
    if (utf8.size() < 2 * s.size()) {
        const QByteArray ansi = QvAnsi::FromUnicode(s);
        // The code-page form is used only when its bytes equal the UTF-8 bytes; any difference
        // selects TagUtf8String.
        if (ansi != utf8)
            PutUtf8(b, utf8);
        else
            PutAnsi(b, ansi);
        return;
    }
    // In the UTF-16 form the count is in code units, not bytes, and each unit that follows is
    // stored little-endian.
    b.append(char(TagWString));
    PutInt32(b, qint32(s.size()));
    const qsizetype at = b.size();
    b.resize(at + 2 * s.size());
    qToLittleEndian<char16_t>(s.utf16(), s.size(), b.data() + at);
}

void PutListLine(QByteArray &b, const QString &line)
{
    // The UTF-8 size equals the unit count only when every unit encodes to one byte, that is, when
    // the line is all ASCII; such bytes go out as a code-page string, and anything else as UTF-8.
    const QByteArray utf8 = line.toUtf8();
    if (utf8.size() != line.size())
        PutUtf8(b, utf8);
    else
        PutAnsi(b, utf8);
}

// Recursion carries a dotted prefix, so property B of object property A is written as "A.B". A
// missing sub-object is written under its own name with TagNil.
void PutProperties(QByteArray &b, const TQvPersistent &object, const QString &prefix)
{
    for (const TQvPropInfo &p : object.PublishedProperties()) {
        // Read-only properties and properties of kind Any are never written.
        if (!p.IsWritable() || p.kind == TQvPropKind::Any)
            continue;
        const QString name = prefix.isEmpty() ? p.name : prefix + p.name;
        if (p.kind == TQvPropKind::Object) {
            const TQvPersistent *inner = p.object(object);
            if (inner) {
                PutProperties(b, *inner, name + QLatin1Char('.'));
            } else {
                PutName(b, name);
                b.append(char(TagNil));
            }
            continue;
        }
        const TQvPropValue value = p.get(object);
        switch (p.kind) {
        case TQvPropKind::Integer:
        case TQvPropKind::Byte: {
            const qint64 v = std::get<qint64>(value);
            // A zero on a defaultZero property is left out, and because its name never appears,
            // reading leaves that property untouched.
            if (p.defaultZero && v == 0)
                break;
            PutName(b, name);
            PutInteger(b, v);
            break;
        }
        case TQvPropKind::Color: {
            const auto v = TColor(std::get<qint64>(value));
            PutName(b, name);
            // A colour that has an identifier goes as TagIdent; any other colour goes as an
            // integer.
            const QString ident = QvColors::ColorToIdent(v);
            if (ident.isEmpty())
                PutInteger(b, v);
            else
                PutIdent(b, ident);
            break;
        }
        case TQvPropKind::Boolean:
            PutName(b, name);
            // Booleans carry no payload, because the tag itself is the value.
            b.append(char(std::get<qint64>(value) ? TagTrue : TagFalse));
            break;
        case TQvPropKind::Enumeration: {
            const qint64 v = std::get<qint64>(value);
            PutName(b, name);
            // An index inside enumNames is written as its name; any other value is written as a
            // plain integer.
            if (v >= 0 && v < p.enumNames.size())
                PutIdent(b, p.enumNames[v]);
            else
                PutInteger(b, v);
            break;
        }
        case TQvPropKind::DateTime: {
            const double v = std::get<double>(value);
            // Zero counts as no date and is left out, like the empty strings, lists and blocks
            // below.
            if (v == 0.0)
                break;
            PutName(b, name);
            const QvExtended::Bytes ext = QvExtended::FromDouble(v);
            b.append(char(TagExtended));
            b.append(reinterpret_cast<const char *>(ext.data()), qsizetype(ext.size()));
            break;
        }
        case TQvPropKind::String: {
            const QString &v = std::get<QString>(value);
            if (v.isEmpty())
                break;
            PutName(b, name);
            PutString(b, v);
            break;
        }
        case TQvPropKind::StringList: {
            const QStringList &lines = std::get<QStringList>(value);
            if (lines.isEmpty())
                break;
            PutName(b, name);
            // A list is TagList, one string value per line, then a TagNull terminator. An empty
            // list is left out, not written as TagList followed by TagNull.
            b.append(char(TagList));
            for (const QString &line : lines)
                PutListLine(b, line);
            b.append(char(TagNull));
            break;
        }
        case TQvPropKind::ByteBlock: {
            const QByteArray &v = std::get<QByteArray>(value);
            if (v.isEmpty())
                break;
            PutName(b, name);
            // Raw bytes follow a four-byte length; ReadValue accepts only this tag for a
            // ByteBlock.
            b.append(char(TagBinary));
            PutInt32(b, qint32(v.size()));
            b.append(v);
            break;
        }
        // These kinds were already handled before the switch; they are listed so that the switch
        // covers every kind.
        case TQvPropKind::Object:
        case TQvPropKind::Any:
            break;
        }
    }
}

// ---- reading -------------------------------------------------------------------------------

[[noreturn]] void ThrowInvalidValue()
{
    throw EQvError(QStringLiteral("Invalid property value"));
}

[[noreturn]] void ThrowNoProperty(QByteArrayView name)
{
    throw EQvError(QStringLiteral("Property %1 does not exist").arg(QvAnsi::ToUnicode(name)));
}

// Returns the payload of the three small integer tags. Any other tag is rejected, including
// TagInt64, which callers must handle themselves, as the DateTime case does.
qint64 ReadIntegerPayload(TQvByteReader &r, quint8 tag)
{
    switch (tag) {
    case TagInt8:
        return r.ReadInt8();
    case TagInt16:
        return r.ReadInt16();
    case TagInt32:
        return r.ReadInt32();
    default:
        ThrowInvalidValue();
    }
}

qint32 ReadLength(TQvByteReader &r)
{
    // Reads a four-byte length and has the reader Require that many bytes before the caller takes
    // the payload.
    const qint32 n = r.ReadInt32();
    r.Require(n);
    return n;
}

bool IsStringTag(quint8 tag)
{
    return tag == TagString || tag == TagLString || tag == TagWString || tag == TagUtf8String;
}

QString ReadStringPayload(TQvByteReader &r, quint8 tag)
{
    switch (tag) {
    case TagString:
        return QvAnsi::ToUnicode(r.ReadShortString());
    case TagLString:
        return QvAnsi::ToUnicode(r.ReadBytes(ReadLength(r)));
    case TagUtf8String:
        return QString::fromUtf8(r.ReadBytes(ReadLength(r)));
    case TagWString: {
        const qint32 units = r.ReadInt32();
        // units counts UTF-16 code units, so the payload is 2 * units bytes. The product is
        // computed in 64 bits so that it cannot wrap in 32-bit arithmetic.
        const QByteArrayView raw = r.ReadBytes(2 * qint64(units));
        QString s(units, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(raw.data(), units, s.data());
        return s;
    }
    default:
        ThrowInvalidValue();
    }
}

QByteArrayView ReadIdent(TQvByteReader &r, quint8 tag)
{
    if (tag != TagIdent)
        ThrowInvalidValue();
    return r.ReadShortString();
}

// Consumes one value of any kind. Lists are followed without recursion: their depth comes from the data.
void SkipValue(TQvByteReader &r, quint8 tag)
{
    // depth counts open lists. For example, List, Int8 5, List, Null, Null runs through depths 1,
    // 1, 2, 1, 0 and then returns.
    qint64 depth = 0;
    for (;;) {
        switch (tag) {
        case TagList:
            ++depth;
            break;
        case TagNull:
            // A TagNull outside any list is no value at all, so it is rejected rather than taken
            // as an end.
            if (depth == 0)
                ThrowInvalidValue();
            --depth;
            break;
        case TagInt8:
            r.ReadBytes(1);
            break;
        case TagInt16:
            r.ReadBytes(2);
            break;
        case TagInt32:
            r.ReadBytes(4);
            break;
        case TagExtended:
            r.ReadBytes(10);
            break;
        case TagInt64:
        case TagDouble:
            r.ReadBytes(8);
            break;
        case TagString:
        case TagIdent:
            r.ReadShortString();
            break;
        case TagFalse:
        case TagTrue:
        case TagNil:
            break;
        case TagBinary:
        case TagLString:
        case TagUtf8String:
            r.ReadBytes(ReadLength(r));
            break;
        case TagWString:
            r.ReadBytes(2 * qint64(r.ReadInt32()));
            break;
        default:
            ThrowInvalidValue();
        }
        // At depth 0 the single value passed in has been consumed. Inside a list, the next tag has
        // to come from the stream.
        if (depth == 0)
            return;
        tag = r.ReadByte();
    }
}

void ReadValue(TQvByteReader &r, TQvPersistent &target, const TQvPropInfo &p)
{
    // The tag is interpreted by the property's kind, so a tag accepted for one kind can be refused
    // for another. The result reaches the setter once, at the end.
    const quint8 tag = r.ReadByte();
    TQvPropValue value;
    switch (p.kind) {
    case TQvPropKind::Integer:
        // Integers are cut to 32 signed bits and Bytes to 8 unsigned bits, so a TagInt16 value of
        // 300 read into a Byte becomes 44.
        value = qint64(qint32(ReadIntegerPayload(r, tag)));
        break;
    case TQvPropKind::Byte:
        value = qint64(quint8(ReadIntegerPayload(r, tag)));
        break;
    case TQvPropKind::Color:
        if (tag == TagIdent) {
            // The identifier must be known to IdentToColor; an unknown name is an invalid value.
            const auto color = QvColors::IdentToColor(QvAnsi::ToUnicode(r.ReadShortString()));
            if (!color)
                ThrowInvalidValue();
            value = qint64(*color);
        } else {
            value = qint64(qint32(ReadIntegerPayload(r, tag)));
        }
        break;
    case TQvPropKind::Boolean:
        if (tag == TagFalse || tag == TagTrue) {
            value = qint64(tag == TagTrue ? 1 : 0);
        } else {
            // Apart from the two Boolean tags, the identifiers True and False are accepted in any
            // letter case.
            const QString ident = QvAnsi::ToUnicode(ReadIdent(r, tag));
            if (ident.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
                value = qint64(1);
            else if (ident.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
                value = qint64(0);
            else
                ThrowInvalidValue();
        }
        break;
    case TQvPropKind::Enumeration: {
        const QString ident = QvAnsi::ToUnicode(ReadIdent(r, tag));
        // Enumeration names match without regard to case, and the property stores the index of the
        // matching name in enumNames.
        const auto it = std::find_if(p.enumNames.cbegin(), p.enumNames.cend(),
            [&](const QString &n) { return n.compare(ident, Qt::CaseInsensitive) == 0; });
        if (it == p.enumNames.cend())
            ThrowInvalidValue();
        value = qint64(it - p.enumNames.cbegin());
        break;
    }
    case TQvPropKind::DateTime:
        // Dates accept four encodings: extended, an 8-byte little-endian double, a 64-bit integer,
        // and the small integer tags.
        if (tag == TagExtended) {
            QvExtended::Bytes ext {};
            const QByteArrayView raw = r.ReadBytes(10);
            std::copy(raw.begin(), raw.end(), ext.begin());
            value = QvExtended::ToDouble(ext);
        } else if (tag == TagDouble) {
            value = qFromLittleEndian<double>(r.ReadBytes(8).data());
        } else if (tag == TagInt64) {
            value = double(r.ReadInt64());
        } else {
            value = double(ReadIntegerPayload(r, tag));
        }
        // No date is infinite or not a number; such a value would never compare equal to itself.
        if (!std::isfinite(std::get<double>(value)))
            ThrowInvalidValue();
        break;
    case TQvPropKind::String:
        value = ReadStringPayload(r, tag);
        break;
    case TQvPropKind::StringList: {
        if (tag != TagList)
            ThrowInvalidValue();
        QStringList lines;
        // Every line must carry one of the string tags, and TagNull ends the list.
        for (quint8 t = r.ReadByte(); t != TagNull; t = r.ReadByte()) {
            if (!IsStringTag(t))
                ThrowInvalidValue();
            lines.append(ReadStringPayload(r, t));
        }
        value = lines;
        break;
    }
    case TQvPropKind::Object:
        // An object property accepts only TagNil. value stays default-constructed, and p.set still
        // receives it.
        if (tag != TagNil)
            ThrowInvalidValue();
        break;
    case TQvPropKind::ByteBlock:
        if (tag != TagBinary)
            ThrowInvalidValue();
        value = r.ReadBytes(ReadLength(r)).toByteArray();
        break;
    case TQvPropKind::Any:
        // The value is consumed without being interpreted, so records that hold such properties
        // still load; p.set receives the empty default.
        SkipValue(r, tag);
        break;
    }
    p.set(target, value);
}

// Records list properties in declaration order, so the search starts behind the last match.
const TQvPropInfo *FindProperty(const TQvPersistent &object, QByteArrayView name, qsizetype &hint)
{
    // hint is the index after the last top-level match. When names arrive in table order, each
    // search succeeds at table[hint], so reading a whole record stays linear. A miss falls back to
    // the object's own lookup and leaves hint unchanged.
    const TQvPropTable &table = object.PublishedProperties();
    const QLatin1StringView latin(name);
    for (qsizetype i = hint; i < table.size(); ++i) {
        if (table[i].name == latin) {
            hint = i + 1;
            return &table[i];
        }
    }
    return object.FindProperty(QvAnsi::ToUnicode(name));
}

void ReadProperty(TQvByteReader &r, TQvPersistent &object, QByteArrayView path, qsizetype &hint)
{
    TQvPersistent *target = &object;
    QByteArrayView rest = path;
    // Each part before the last dot must name an object property whose sub-object exists. The last
    // part must be writable in that sub-object.
    qsizetype dot = rest.indexOf('.');
    while (dot >= 0) {
        const QByteArrayView part = rest.first(dot);
        qsizetype noHint = 0;
        const TQvPropInfo *p = FindProperty(*target, part, noHint);
        if (!p || !p->object || !p->object(*target))
            ThrowNoProperty(part);
        target = p->object(*target);
        rest = rest.sliced(dot + 1);
        dot = rest.indexOf('.');
    }
    qsizetype noHint = 0;
    // Only top-level names use and advance the shared hint, because it indexes the outer object's
    // table; nested lookups start from zero.
    const TQvPropInfo *p = target == &object ? FindProperty(*target, rest, hint) : FindProperty(*target, rest, noHint);
    if (!p || !p->IsWritable())
        ThrowNoProperty(rest);
    ReadValue(r, *target, *p);
}

}

void WriteObject(QByteArray &bytes, const TQvPersistent &object)
{
    // Layout: the signature, the class name, the component name and the properties, then one
    // TagNull that ends the properties and another that means no children.
    bytes.append(Signature);
    PutName(bytes, object.ClassName());
    PutName(bytes, object.ComponentName());
    PutProperties(bytes, object, QString());
    bytes.append(char(TagNull));
    bytes.append(char(TagNull));
}

void WriteObject(QIODevice &stream, const TQvPersistent &object)
{
    // The whole record is built in memory first, so a short write is caught by a single size
    // comparison.
    QByteArray bytes;
    bytes.reserve(4096);
    WriteObject(bytes, object);
    if (stream.write(bytes) != bytes.size())
        throw EQvError(QStringLiteral("Stream write error"));
}

void ReadObject(TQvByteReader &r, TQvPersistent &object)
{
    if (r.ReadBytes(4) != QByteArrayView(Signature))
        throw EQvError(QStringLiteral("Invalid stream format"));
    // A first byte whose high nibble is set is a flag byte. When bit 0x02 is set, an integer
    // follows, which is read and dropped.
    const quint8 prefix = r.PeekByte();
    if ((prefix & 0xF0) == 0xF0) {
        r.ReadByte();
        if (prefix & 0x02)
            ReadIntegerPayload(r, r.ReadByte());
    }
    r.ReadShortString(); // the class is the one of the object passed in
    object.SetComponentName(QvAnsi::ToUnicode(r.ReadShortString()));

    // Error messages name the component, or the class when the component has no name.
    const QString qualifier = object.ComponentName().isEmpty() ? object.ClassName() : object.ComponentName();
    qsizetype hint = 0;
    // Properties continue until a TagNull; each one is a short-string name followed by its value.
    while (r.PeekByte() != TagNull) {
        const QByteArrayView path = r.ReadShortString();
        try {
            ReadProperty(r, object, path, hint);
        } catch (const EQvError &e) {
            // The rewrapped message names the object and the property path, for example "Error
            // reading X.Y: Invalid property value".
            throw EQvError(QStringLiteral("Error reading %1%2%3: %4")
                               .arg(qualifier, QStringLiteral("."), QvAnsi::ToUnicode(path), e.Message()));
        }
    }
    // Consumes the TagNull that ended the properties.
    r.ReadByte();
    // None of the program's objects has children; a child record is not ours to read.
    if (r.ReadByte() != TagNull)
        throw EQvError(QStringLiteral("Invalid stream format"));
}

void ReadObject(QIODevice &stream, TQvPersistent &object)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&stream)) {
        // A QBuffer's data is read directly from the buffer's current position.
        TQvByteReader r(buffer->data(), buffer->pos());
        ReadObject(r, object);
        // The buffer is moved only after a successful read; after an error it stays where it was.
        buffer->seek(r.Pos());
        return;
    }
    const qint64 start = stream.pos();
    // Other devices are read to the end. The stream is then seeked back to just after the consumed
    // bytes, after a failure as well.
    const QByteArray rest = stream.readAll();
    TQvByteReader r(rest);
    try {
        ReadObject(r, object);
    } catch (...) {
        stream.seek(start + r.Pos());
        throw;
    }
    stream.seek(start + r.Pos());
}
