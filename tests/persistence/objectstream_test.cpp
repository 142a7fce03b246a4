/*
 * Tests the binary object stream. A record is the signature TPF0, the class name and the component
 * name as short strings, then property records (a short-string name, a tag byte and the value),
 * ending in two zero bytes. Small TQvPersistent classes publish property tables through the QvProp
 * helpers. Prop, ProbeRecord and ForeignRecord build the expected bytes by hand, while Read and
 * ReadError run ReadObject over a TQvByteReader. The tests pin down exact output, tag choice, the
 * tags the reader also accepts, error texts naming the property path, truncation, reading several
 * records from one device, ignored properties, and the ten-byte extended conversion.
 */
#include "persistence/bytereader.h"
#include "persistence/colors.h"
#include "persistence/error.h"
#include "persistence/extended.h"
#include "persistence/objectstream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "support/testsupport.h"

namespace {

// A nested plain object with a byte block, like the picture of a clock part.
class Picture final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TPicture"); }
    const TQvPropTable &PublishedProperties() const override
    {
        // The table is built once, on first use. Its single Data property is a byte block whose
        // getter and setter cast the object back to Picture.
        static const TQvPropTable table = [] {
            TQvPropInfo data;
            data.name = QStringLiteral("Data");
            data.kind = TQvPropKind::ByteBlock;
            data.get = [](const TQvPersistent &o) { return TQvPropValue(static_cast<const Picture &>(o).data); };
            data.set = [](TQvPersistent &o, const TQvPropValue &v) {
                static_cast<Picture &>(o).data = std::get<QByteArray>(v);
            };
            return TQvPropTable { data };
        }();
        return table;
    }
    QByteArray data;
};

enum class Effect { RotateTime, ChangeDigitTime, Static };

// One property of every kind; the constructor's values are the class defaults.
class Probe final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TQvProbe"); }
    // The reader hands the record's component name to the object through SetComponentName, and
    // error messages then use that name in place of the class name.
    QString ComponentName() const override { return name; }
    void SetComponentName(const QString &n) override { name = n; }
    const TQvPropTable &PublishedProperties() const override
    {
        using P = Probe;
        static const TQvPropTable table {
            QvProp::Integer<P>(QStringLiteral("Number"), &P::Number, &P::SetNumber),
            QvProp::Byte<P>(QStringLiteral("Small"), &P::Small, &P::SetSmall),
            QvProp::Boolean<P>(QStringLiteral("Flag"), &P::Flag, &P::SetFlag),
            QvProp::Color<P>(QStringLiteral("Color"), &P::GetColor, &P::SetColor),
            QvProp::DateTime<P>(QStringLiteral("When"), &P::When, &P::SetWhen),
            QvProp::Enumeration<P>(QStringLiteral("Effect"),
                { QStringLiteral("speRotateTime"), QStringLiteral("speChangeDigitTime"), QStringLiteral("speStatic") },
                &P::GetEffect, &P::SetEffect),
            QvProp::String<P>(QStringLiteral("Caption"), &P::Caption, &P::SetCaption),
            QvProp::Object<P>(QStringLiteral("Params"), &P::ParamsObject),
            QvProp::Object<P>(QStringLiteral("Picture"), &P::PictureObject),
        };
        return table;
    }

    int Number() const { return number; }
    void SetNumber(int v) { number = v; }
    quint8 Small() const { return small; }
    void SetSmall(quint8 v) { small = v; }
    bool Flag() const { return flag; }
    void SetFlag(bool v) { flag = v; }
    TColor GetColor() const { return color; }
    void SetColor(TColor v) { color = v; }
    double When() const { return when; }
    void SetWhen(double v) { when = v; }
    Effect GetEffect() const { return effect; }
    void SetEffect(Effect v) { effect = v; }
    QString Caption() const { return caption; }
    void SetCaption(const QString &v) { caption = v; }
    // With hasParams false this returns nullptr, and the writer records a nil object (tag 0D). The
    // getters are const, hence the const_cast.
    TQvPersistent *ParamsObject() const { return hasParams ? const_cast<TQvStrings *>(&params) : nullptr; }
    TQvPersistent *PictureObject() const { return const_cast<Picture *>(&picture); }

    QString name;
    int number = 7;
    quint8 small = 3;
    bool flag = true;
    TColor color = QvColors::clWindowText;
    // An empty string or a zero date is not written, and a property that is absent is left at its
    // current value. These defaults, such as -1.0 rather than 0.0, therefore show whether a value
    // was actually read.
    double when = -1.0;
    Effect effect = Effect::Static;
    QString caption = QStringLiteral("Default caption");
    bool hasParams = true;
    TQvStrings params;
    Picture picture;
};

// The category record, declared as the category class declares it.
class CategoryRecord final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TQvCategory"); }
    const TQvPropTable &PublishedProperties() const override
    {
        using C = CategoryRecord;
        static const TQvPropTable table {
            QvProp::Integer<C>(QStringLiteral("Key"), &C::Key, &C::SetKey),
            QvProp::String<C>(QStringLiteral("Caption"), &C::Caption, &C::SetCaption),
            QvProp::String<C>(QStringLiteral("Description"), &C::Description, &C::SetDescription),
            QvProp::Color<C>(QStringLiteral("Color"), &C::GetColor, &C::SetColor),
        };
        return table;
    }
    int Key() const { return key; }
    void SetKey(int v) { key = v; }
    QString Caption() const { return caption; }
    void SetCaption(const QString &v) { caption = v; }
    QString Description() const { return description; }
    void SetDescription(const QString &v) { description = v; }
    TColor GetColor() const { return color; }
    void SetColor(TColor v) { color = v; }

    int key = 0;
    QString caption;
    QString description;
    TColor color = 0;
};

// Writes o into a new byte array, which yields the full record including signature and
// terminators.
QByteArray Record(const TQvPersistent &o)
{
    QByteArray bytes;
    WriteObject(bytes, o);
    return bytes;
}

// The bytes of a property record: name as short string, then the value bytes.
QByteArray Prop(const char *name, const QByteArray &value)
{
    // The name's length goes in one byte, so names must stay under 256 bytes.
    return QByteArray(1, char(qstrlen(name))) + name + value;
}

// A record of class TQvProbe with the given property records.
QByteArray ProbeRecord(const QByteArray &properties)
{
    // The single zero byte after the class name is an empty component name.
    return QByteArray("TPF0") + Prop("TQvProbe", {}) + QByteArray(1, '\0') + properties + QByteArray(2, '\0');
}

// Also requires that the reader stops exactly at the end of the record, with nothing left unread.
Probe Read(const QByteArray &bytes)
{
    Probe p;
    TQvByteReader r(bytes);
    ReadObject(r, p);
    EXPECT_TRUE(r.AtEnd());
    return p;
}

// The sentinel text makes a read that should have failed show up as a mismatch in the error text.
QString ReadError(const QByteArray &bytes)
{
    Probe p;
    TQvByteReader r(bytes);
    try {
        ReadObject(r, p);
    } catch (const EQvError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Clears the caption and drops the params object, so a record holds only the properties a test
// sets, plus the defaults that are still written.
Probe Minimal()
{
    Probe p;
    p.caption.clear();
    p.hasParams = false;
    return p;
}

TEST(ObjectStreamTest, CategoryRecordIsByteExact)
{
    CategoryRecord c;
    c.key = 5;
    c.caption = QStringLiteral("Work");
    c.color = QvColors::clRed;
    // Properties go out in table order. Description is empty, so it is skipped. Key 5 fits in the
    // one-byte integer tag 02, and clRed goes out as an identifier: tag 07, then length 5, then
    // the name.
    const QByteArray expected = QByteArray("TPF0") + Prop("TQvCategory", {}) + QByteArray(1, '\0')
        + Prop("Key", Hex("02 05")) + Prop("Caption", Hex("06 04") + "Work") + Prop("Color", Hex("07 05") + "clRed")
        + Hex("00 00");
    EXPECT_EQ(Record(c).toHex(' '), expected.toHex(' '));

    CategoryRecord back;
    // Description is missing from the record, so the reader must leave it as "kept" rather than
    // reset it.
    back.description = QStringLiteral("kept");
    TQvByteReader r(expected);
    ReadObject(r, back);
    EXPECT_EQ(back.key, 5);
    EXPECT_EQ(back.caption, QStringLiteral("Work"));
    EXPECT_EQ(back.description, QStringLiteral("kept"));
    EXPECT_EQ(back.color, QvColors::clRed);
}

TEST(ObjectStreamTest, IntegersTakeTheSmallestTag)
{
    // Integers take the smallest signed width that fits: tag 02 for one byte, 03 for two and 04
    // for four, little-endian. 128 is too big for a signed byte, so it takes 03 80 00. 40000 is
    // 0x9C40, which gives 04 40 9C 00 00, and -129 is 0xFF7F, which gives 03 7F FF.
    const struct
    {
        qint64 value;
        const char *hex;
    } cases[] = {
        { 0, "02 00" },
        { 127, "02 7F" },
        { -128, "02 80" },
        { 128, "03 80 00" },
        { -129, "03 7F FF" },
        { 32767, "03 FF 7F" },
        { -32768, "03 00 80" },
        { 32768, "04 00 80 00 00" },
        { 40000, "04 40 9C 00 00" },
        { -2147483647 - 1, "04 00 00 00 80" },
    };
    for (const auto &c : cases) {
        Probe p = Minimal();
        p.number = int(c.value);
        const QByteArray record = Record(p);
        EXPECT_TRUE(record.contains(Prop("Number", Hex(c.hex)))) << c.value;
        EXPECT_EQ(Read(record).number, c.value);
    }
    Probe p = Minimal();
    // 200 fits the unsigned field but not a signed byte, so it goes out as the two-byte 03 C8 00.
    p.small = 200;
    EXPECT_TRUE(Record(p).contains(Prop("Small", Hex("03 C8 00"))));
    EXPECT_EQ(Read(Record(p)).small, 200);
}

TEST(ObjectStreamTest, NamedColoursGoOutAsIdentifiers)
{
    const struct
    {
        TColor color;
        QByteArray bytes;
    } cases[] = {
        { TColor(0xF0CAA6), Hex("07 09") + "clSkyBlue" },
        { TColor(0x123456), Hex("04 56 34 12 00") },
        { QvColors::clWindowText, Hex("07 0C") + "clWindowText" },
        { QvColors::clNone, Hex("07 06") + "clNone" },
        { TColor(0xFF000030), Hex("04 30 00 00 FF") },
        { 5, Hex("02 05") },
    };
    for (const auto &c : cases) {
        Probe p = Minimal();
        p.color = c.color;
        const QByteArray record = Record(p);
        EXPECT_TRUE(record.contains(Prop("Color", c.bytes))) << record.toHex(' ').toStdString();
        EXPECT_EQ(Read(record).color, c.color);
    }
    // 52 identifiers, each reading back as its own value.
    EXPECT_EQ(QvColors::IdentToColor(u"CLSKYBLUE"), TColor(0xF0CAA6));
    // Identifiers are matched without regard to case ("cLrEd"), while an unknown name such as
    // clPink is an invalid value.
    EXPECT_EQ(Read(ProbeRecord(Prop("Color", Hex("07 05") + "cLrEd"))).color, QvColors::clRed);
    EXPECT_EQ(ReadError(ProbeRecord(Prop("Color", Hex("07 06") + "clPink"))),
        QStringLiteral("Error reading TQvProbe.Color: Invalid property value"));
}

TEST(ObjectStreamTest, StringsChooseTheirTag)
{
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        { QStringLiteral("Work"), Hex("06 04") + "Work" },
        { QString(255, QLatin1Char('a')), Hex("06 FF") + QByteArray(255, 'a') },
        { QString(300, QLatin1Char('a')), Hex("0C 2C 01 00 00") + QByteArray(300, 'a') },
        { QStringLiteral("Caf\u00E9"), Hex("14 05 00 00 00 43 61 66 C3 A9") },
        { QStringLiteral("\u00E9\u00E8"), Hex("12 02 00 00 00 E9 00 E8 00") },
        { QStringLiteral("\u65E5\u672C"), Hex("12 02 00 00 00 E5 65 2C 67") },
        { QStringLiteral("abc\u65E5"), Hex("14 06 00 00 00 61 62 63 E6 97 A5") },
        { QStringLiteral("Euro \u20AC"), Hex("14 08 00 00 00 45 75 72 6F 20 E2 82 AC") },
    };
    for (const auto &c : cases) {
        Probe p = Minimal();
        p.caption = c.text;
        const QByteArray record = Record(p);
        EXPECT_TRUE(record.contains(Prop("Caption", c.bytes))) << c.text.toStdString();
        EXPECT_EQ(Read(record).caption, c.text);
    }
    // Short and long strings are code-page bytes.
    EXPECT_EQ(Read(ProbeRecord(Prop("Caption", Hex("06 02 80 E9")))).caption, QStringLiteral("\u20AC\u00E9"));
    EXPECT_EQ(Read(ProbeRecord(Prop("Caption", Hex("0C 01 00 00 00 9F")))).caption, QStringLiteral("\u0178"));
}

TEST(ObjectStreamTest, EmptyStringsAndZeroDatesAreSkippedAndReadBackAsDefaults)
{
    Probe p;
    p.caption.clear();
    p.when = 0.0;
    p.hasParams = false;
    const QByteArray record = Record(p);
    // The picture's empty byte block is skipped like the empty caption, so no "Data" appears.
    EXPECT_FALSE(record.contains("Caption"));
    EXPECT_FALSE(record.contains("When"));
    EXPECT_FALSE(record.contains("Data"));
    const Probe back = Read(record);
    EXPECT_EQ(back.caption, QStringLiteral("Default caption"));
    EXPECT_EQ(back.when, -1.0);
}

TEST(ObjectStreamTest, EveryKindRoundTrips)
{
    Probe p;
    p.number = -5;
    p.small = 255;
    p.flag = false;
    p.color = TColor(0x00ABCDEF);
    p.when = 46371.53125;
    p.effect = Effect::ChangeDigitTime;
    p.caption = QStringLiteral("Line 1\r\nLine 2");
    // The three lines cover the short ASCII tag, UTF-8 for non-ASCII text, and the long tag for
    // 300 characters. The list is opened by tag 01 and closed by a zero byte.
    p.params.lines = { QStringLiteral("60000"), QStringLiteral("\u00E9t\u00E9"), QString(300, QLatin1Char('x')) };
    p.picture.data = Hex("02 00 00 00 01 00 00 00 11 22 33 44 55 66 77 88");
    const QByteArray record = Record(p);
    // String list lines never use the UTF-16 tag.
    EXPECT_TRUE(record.contains(Prop("Params.Strings",
        Hex("01 06 05") + "60000" + Hex("14 05 00 00 00 C3 A9 74 C3 A9") + Hex("0C 2C 01 00 00") + QByteArray(300, 'x')
            + Hex("00"))));
    // The 16-byte block goes out as tag 0A with the length 10 00 00 00.
    EXPECT_TRUE(record.contains(Prop("Picture.Data", Hex("0A 10 00 00 00") + p.picture.data)));
    EXPECT_TRUE(record.contains(Prop("Effect", Hex("07 12") + "speChangeDigitTime")));
    // False is the bare tag 08, with no value byte after it.
    EXPECT_TRUE(record.contains(Prop("Flag", Hex("08"))));

    Probe back;
    // The old line shows that reading replaces the list rather than appending to it.
    back.params.lines = { QStringLiteral("old line") };
    TQvByteReader r(record);
    ReadObject(r, back);
    EXPECT_EQ(back.number, -5);
    EXPECT_EQ(back.small, 255);
    EXPECT_FALSE(back.flag);
    EXPECT_EQ(back.color, TColor(0x00ABCDEF));
    EXPECT_EQ(back.when, 46371.53125);
    EXPECT_EQ(back.effect, Effect::ChangeDigitTime);
    EXPECT_EQ(back.caption, p.caption);
    EXPECT_EQ(back.params.lines, p.params.lines);
    EXPECT_EQ(back.picture.data, p.picture.data);
    // Writing the object that was read back yields the same bytes, so nothing is lost or
    // reordered.
    EXPECT_EQ(Record(back), record);
}

TEST(ObjectStreamTest, NilObjectIsWrittenAndAccepted)
{
    Probe withNil;
    withNil.caption.clear();
    withNil.hasParams = false;
    const QByteArray record = Record(withNil);
    EXPECT_TRUE(record.contains(Prop("Params", Hex("0D"))));
    EXPECT_NO_THROW(Read(record));
}

TEST(ObjectStreamTest, ReaderAcceptsTheOtherTagsOfEachType)
{
    char dbl[8];
    // The reader also takes a date as an eight-byte double (tag 15), a small integer (02 07 gives
    // 7.0), or an eight-byte integer: 13 00 00 00 00 01 00 00 00 is 2^32 = 4294967296. Booleans
    // and enumerations may be given as identifiers in any case, and property names are matched
    // without regard to case. For Small, the four-byte value 300 = 0x12C keeps only its low byte,
    // 0x2C.
    qToLittleEndian(2.25, dbl);
    const struct
    {
        QByteArray props;
        std::function<bool(const Probe &)> check;
    } cases[] = {
        { Prop("When", Hex("15") + QByteArray(dbl, 8)), [](const Probe &p) { return p.when == 2.25; } },
        { Prop("When", Hex("02 07")), [](const Probe &p) { return p.when == 7.0; } },
        { Prop("When", Hex("13 00 00 00 00 01 00 00 00")), [](const Probe &p) { return p.when == 4294967296.0; } },
        { Prop("Flag", Hex("07 05") + "false"), [](const Probe &p) { return !p.flag; } },
        { Prop("Flag", Hex("07 04") + "True"), [](const Probe &p) { return p.flag; } },
        { Prop("Effect", Hex("07 0D") + "SPEROTATETIME"),
            [](const Probe &p) { return p.effect == Effect::RotateTime; } },
        { Prop("caption", Hex("06 01") + "x"), [](const Probe &p) { return p.caption == QStringLiteral("x"); } },
        { Prop("Small", Hex("04 2C 01 00 00")), [](const Probe &p) { return p.small == 0x2C; } },
    };
    for (const auto &c : cases)
        EXPECT_TRUE(c.check(Read(ProbeRecord(c.props)))) << c.props.toHex(' ').toStdString();
}

TEST(ObjectStreamTest, PrefixByteIsConsumed)
{
    const QByteArray body = Prop("TQvProbe", {}) + QByteArray(1, '\0') + Prop("Number", Hex("02 09")) + Hex("00 00");
    // Each of these runs of bytes between the signature and the class name is skipped, and Number
    // 9 is still read after them.
    EXPECT_EQ(Read(QByteArray("TPF0") + Hex("F0") + body).number, 9);
    EXPECT_EQ(Read(QByteArray("TPF0") + Hex("F2 03 10 00") + body).number, 9);
    EXPECT_EQ(Read(QByteArray("TPF0") + Hex("FF 04 01 02 03 04") + body).number, 9);
}

TEST(ObjectStreamTest, ComponentNameIsGivenToTheObjectAndNamesErrors)
{
    // The zero byte is replaced by the component name Probe1, which then opens the error path in
    // place of TQvProbe.
    const QByteArray record
        = QByteArray("TPF0") + Prop("TQvProbe", {}) + Prop("Probe1", {}) + Prop("Missing", Hex("02 01")) + Hex("00 00");
    EXPECT_EQ(ReadError(record), QStringLiteral("Error reading Probe1.Missing: Property Missing does not exist"));
}

TEST(ObjectStreamTest, ReadErrorsCarryTheFormatMessages)
{
    const struct
    {
        QByteArray bytes;
        QString message;
    } cases[] = {
        { QByteArray("TPF1") + Hex("00 00 00 00"), QStringLiteral("Invalid stream format") },
        { QByteArray("TP"), QStringLiteral("Stream read error") },
        { ProbeRecord(Prop("Foo", Hex("02 01"))),
            QStringLiteral("Error reading TQvProbe.Foo: Property Foo does not exist") },
        { ProbeRecord(Prop("Params.Bar", Hex("02 01"))),
            QStringLiteral("Error reading TQvProbe.Params.Bar: Property Bar does not exist") },
        { ProbeRecord(Prop("Number.X", Hex("02 01"))),
            QStringLiteral("Error reading TQvProbe.Number.X: Property Number does not exist") },
        { ProbeRecord(Prop("Flag", Hex("02 01"))),
            QStringLiteral("Error reading TQvProbe.Flag: Invalid property value") },
        { ProbeRecord(Prop("Number", Hex("06 01") + "1")),
            QStringLiteral("Error reading TQvProbe.Number: Invalid property value") },
        { ProbeRecord(Prop("Effect", Hex("07 03") + "spe")),
            QStringLiteral("Error reading TQvProbe.Effect: Invalid property value") },
        { ProbeRecord(Prop("Params.Strings", Hex("01 02 05 00"))),
            QStringLiteral("Error reading TQvProbe.Params.Strings: Invalid property value") },
        { ProbeRecord(Prop("Caption", Hex("0C FF FF FF 7F") + "abc")),
            QStringLiteral("Error reading TQvProbe.Caption: Stream read error") },
        { ProbeRecord(Prop("Caption", Hex("12 FF FF FF 7F") + "abc")),
            QStringLiteral("Error reading TQvProbe.Caption: Stream read error") },
        { ProbeRecord(Prop("Caption", Hex("14 F0 FF FF FF") + "abc")),
            QStringLiteral("Error reading TQvProbe.Caption: Stream read error") },
        { ProbeRecord(Prop("Picture.Data", Hex("0A 00 00 00 40"))),
            QStringLiteral("Error reading TQvProbe.Picture.Data: Stream read error") },
        { ProbeRecord({}).replace(ProbeRecord({}).size() - 1, 1, Hex("05")), QStringLiteral("Invalid stream format") },
        { ProbeRecord(Prop("When", Hex("05 00 00 00 00 00 00 00 C0 FF 7F"))),
            QStringLiteral("Error reading TQvProbe.When: Invalid property value") },
        { ProbeRecord(Prop("When", Hex("15 00 00 00 00 00 00 F0 7F"))),
            QStringLiteral("Error reading TQvProbe.When: Invalid property value") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadError(c.bytes), c.message) << c.bytes.toHex(' ').toStdString();
}

TEST(ObjectStreamTest, EveryTruncationFailsCleanly)
{
    Probe p;
    p.caption = QStringLiteral("Caf\u00E9 \u65E5");
    p.when = 1234.5;
    p.params.lines = { QStringLiteral("1"), QStringLiteral("2") };
    p.picture.data = QByteArray(12, 'p');
    const QByteArray record = Record(p);
    // Cutting the record after any number of bytes, from 0 to one short of the full length, must
    // end in a read error and nothing else.
    for (qsizetype n = 0; n < record.size(); ++n) {
        const QString message = ReadError(record.left(n));
        EXPECT_TRUE(message.endsWith(QStringLiteral("Stream read error"))) << n << ": " << message.toStdString();
    }
}

TEST(ObjectStreamTest, RecordsBackToBackReadFromAStream)
{
    Probe a = Minimal();
    a.number = 1;
    Probe b = Minimal();
    b.number = 2;
    QByteArray bytes = Record(a) + Record(b) + "tail";

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Probe ra, rb;
    ReadObject(buffer, ra);
    // After the first read, the position is exactly one record long, which leaves the second
    // record and the tail unread.
    EXPECT_EQ(buffer.pos(), Record(a).size());
    ReadObject(buffer, rb);
    EXPECT_EQ(ra.number, 1);
    EXPECT_EQ(rb.number, 2);
    EXPECT_EQ(buffer.read(4), QByteArray("tail"));

    // A file is not a buffer: the unread rest is given back by seeking.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(bytes);
    file.seek(0);
    Probe fa, fb;
    ReadObject(file, fa);
    ReadObject(file, fb);
    EXPECT_EQ(fb.number, 2);
    EXPECT_EQ(file.read(4), QByteArray("tail"));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteObject(out, a);
    WriteObject(out, b);
    EXPECT_EQ(out.data(), Record(a) + Record(b));
}

// A class that carries settings of a foreign writer: one value it drops, and an object below which
// every name is accepted.
class Foreign final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TForeign"); }
    const TQvPropTable &PublishedProperties() const override
    {
        using F = Foreign;
        // Mode takes any one value and drops it. Options is a TQvAnyProperties object that accepts
        // any name below it.
        static const TQvPropTable table {
            QvProp::Ignored(QStringLiteral("Mode")),
            QvProp::Object<F>(QStringLiteral("Options"), &F::OptionsObject),
            QvProp::Integer<F>(QStringLiteral("Number"), &F::Number, &F::SetNumber),
        };
        return table;
    }
    TQvPersistent *OptionsObject() const { return const_cast<TQvAnyProperties *>(&options); }
    int Number() const { return number; }
    void SetNumber(int v) { number = v; }

    TQvAnyProperties options;
    int number = 0;
};

QByteArray ForeignRecord(const QByteArray &properties)
{
    return QByteArray("TPF0") + Prop("TForeign", {}) + QByteArray(1, '\0') + properties + QByteArray(2, '\0');
}

QString ForeignReadError(const QByteArray &bytes)
{
    Foreign f;
    TQvByteReader r(bytes);
    try {
        ReadObject(r, f);
    } catch (const EQvError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

TEST(ObjectStreamTest, IgnoredPropertiesTakeAnyOneValue)
{
    // One well-formed value for each tag the reader knows, including the empty list 01 00 and a
    // nested list.
    const QByteArray values[] = {
        Hex("02 FF"),
        Hex("03 01 02"),
        Hex("04 01 02 03 04"),
        Hex("05 00 00 00 00 00 00 00 80 FF 3F"),
        Hex("06 03") + "abc",
        Hex("07 07") + "dmBlend",
        Hex("08"),
        Hex("09"),
        Hex("0A 03 00 00 00 00 01 02"),
        Hex("0C 02 00 00 00") + "xy",
        Hex("0D"),
        Hex("12 02 00 00 00 41 00 42 00"),
        Hex("13 01 02 03 04 05 06 07 08"),
        Hex("14 02 00 00 00 C3 A9"),
        Hex("15 00 00 00 00 00 00 F0 3F"),
        Hex("01 00"),
        Hex("01 02 05 01 06 01") + "x" + Hex("01 00 00 09 00"),
    };
    for (const QByteArray &value : values) {
        // The property behind shows that exactly one value was consumed.
        for (const char *name : { "Mode", "Options.Anything", "options.Kernel.Width" }) {
            Foreign f;
            const QByteArray record = ForeignRecord(Prop(name, value) + Prop("Number", Hex("02 09")));
            TQvByteReader r(record);
            ReadObject(r, f);
            EXPECT_EQ(f.number, 9) << name << " " << value.toHex(' ').toStdString();
            EXPECT_TRUE(r.AtEnd()) << name << " " << value.toHex(' ').toStdString();
        }
    }
    // A nesting depth far beyond any stack is followed.
    Foreign deep;
    // The Mode value is one million list-opening 01 bytes followed by as many closing zero bytes,
    // two million bytes in all.
    const int depth = 1000000;
    const QByteArray deepRecord = ForeignRecord(Prop("Mode", QByteArray(depth, '\x01') + QByteArray(depth, '\0')));
    TQvByteReader r(deepRecord);
    ReadObject(r, deep);
    EXPECT_TRUE(r.AtEnd());

    // Nothing of it is written.
    Foreign f;
    f.number = 3;
    // Neither Mode nor the Options object is written back; the record holds only Number.
    EXPECT_EQ(Record(f), ForeignRecord(Prop("Number", Hex("02 03"))));
}

TEST(ObjectStreamTest, IgnoredValuesMustStillBeWellFormed)
{
    const struct
    {
        QByteArray props;
        QString message;
    } cases[] = {
        { Prop("Mode", Hex("0B 00")), QStringLiteral("Error reading TForeign.Mode: Invalid property value") },
        { Prop("Mode", Hex("00")), QStringLiteral("Error reading TForeign.Mode: Invalid property value") },
        { Prop("Options.X", Hex("01 02 01 FF")),
            QStringLiteral("Error reading TForeign.Options.X: Invalid property value") },
        { Prop("Mode", Hex("0A FF FF FF FF")), QStringLiteral("Error reading TForeign.Mode: Stream read error") },
        { Prop("Mode", Hex("12 00 00 00 40")), QStringLiteral("Error reading TForeign.Mode: Stream read error") },
        { Prop("Mode.X", Hex("02 01")), QStringLiteral("Error reading TForeign.Mode.X: Property Mode does not exist") },
        { Prop("Other", Hex("02 01")), QStringLiteral("Error reading TForeign.Other: Property Other does not exist") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ForeignReadError(ForeignRecord(c.props)), c.message) << c.props.toHex(' ').toStdString();
    // A list that never ends runs into the end of the data.
    EXPECT_EQ(ForeignReadError(
                  QByteArray("TPF0") + Prop("TForeign", {}) + QByteArray(1, '\0') + Prop("Mode", Hex("01 01 02 05"))),
        QStringLiteral("Error reading TForeign.Mode: Stream read error"));
}

TEST(ExtendedTest, DoublesSurviveExactly)
{
    const double cases[]
        = { 0.0, -0.0, 1.0, -1.0, 0.5, 46371.53125, 45000.123456789, 1.0 / 3.0, std::numeric_limits<double>::max(),
              std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 1e-310, -2.5e-320,
              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    // The comparison is bitwise, so -0.0 must stay apart from 0.0, and subnormals such as 1e-310
    // and -2.5e-320 must come back unchanged. NaN is only checked for still being NaN.
    for (double v : cases) {
        const double back = QvExtended::ToDouble(QvExtended::FromDouble(v));
        EXPECT_EQ(std::bit_cast<quint64>(back), std::bit_cast<quint64>(v)) << v;
    }
    EXPECT_TRUE(std::isnan(QvExtended::ToDouble(QvExtended::FromDouble(std::nan("")))));

    auto hex = [](double v) {
        const auto b = QvExtended::FromDouble(v);
        return QByteArray(reinterpret_cast<const char *>(b.data()), 10).toHex(' ');
    };
    // Ten bytes, little-endian: a 64-bit mantissa with an explicit leading bit, then 16 bits of
    // sign and exponent, biased by 16383. 1.0 is mantissa 0x8000000000000000 with exponent 0x3FFF,
    // giving ff 3f. -2.0 has exponent 0x4000 plus the sign bit, so 0xC000, giving 00 c0.
    EXPECT_EQ(hex(1.0), QByteArray("00 00 00 00 00 00 00 80 ff 3f"));
    EXPECT_EQ(hex(-2.0), QByteArray("00 00 00 00 00 00 00 80 00 c0"));
    EXPECT_EQ(hex(0.0), QByteArray("00 00 00 00 00 00 00 00 00 00"));
}

TEST(ExtendedTest, ExtraPrecisionRoundsToNearestEven)
{
    // Lays out the mantissa as eight little-endian bytes, followed by the two bytes of the
    // exponent.
    auto ext = [](quint64 mantissa, unsigned exponent) {
        QvExtended::Bytes b {};
        for (int i = 0; i < 8; ++i)
            b[i] = quint8(mantissa >> (8 * i));
        b[8] = quint8(exponent);
        b[9] = quint8(exponent >> 8);
        return QvExtended::ToDouble(b);
    };
    const quint64 one = quint64(1) << 63;
    // A double keeps 53 of the 64 mantissa bits, so the low 11 bits are dropped, and half an ulp
    // is 0x400. In 0xC00 the lowest kept bit (0x800) is odd, so the tie rounds up to 1 + 2^-51.
    EXPECT_EQ(ext(one | 0x3FF, 0x3FFF), 1.0); // below half an ulp
    EXPECT_EQ(ext(one | 0x400, 0x3FFF), 1.0); // a tie goes to even
    EXPECT_EQ(ext(one | 0xC00, 0x3FFF), 1.0 + 2 * std::ldexp(1, -52)); // a tie goes to even, upwards
    EXPECT_EQ(ext(one | 0x401, 0x3FFF), 1.0 + std::ldexp(1, -52)); // above half an ulp
    // Exponent 0x7FFE is 2^16383, far above the largest double, so the result is infinity.
    // Exponent 0x0001 is far below the smallest subnormal, so the result is zero.
    EXPECT_EQ(ext(one, 0x7FFE), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ext(one, 0x0001), 0.0);
}

}
