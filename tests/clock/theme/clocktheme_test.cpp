/*
 * Tests the clock theme model. It checks that a theme's parts are written to and read from the
 * property record format byte for byte. It checks that a whole theme file round-trips through
 * saving and loading; the file is a zlib stream of a header record, a part count and the part
 * records. It also checks how parts compare and copy, which foreign properties are tolerated, and
 * which damaged inputs are refused with which messages. The fixture gives each theme an
 * application object with recording window services, and expected records are built by hand from
 * small helpers that follow the writer's layout.
 */
#include "clock/theme/cclock.h"
#include "clock/theme/cclockinfo.h"
#include "clock/theme/cclockpart.h"
#include "model/appobj.h"
#include "model/utilities.h"
#include "persistence/bytereader.h"
#include "persistence/compression.h"
#include "persistence/error.h"
#include "persistence/objectstream.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/testsupport.h"

namespace {

constexpr quint32 ClockMsg = 0x8003;

// Packs x and y into the single int that parts store as a point, using the program's own packing,
// so expectations follow whatever layout it uses.
int Point(int x, int y)
{
    return TQvUtilities::PackPoint({ x, y });
}

// Four bytes of v, least significant first; Int32(3) gives 03 00 00 00.
QByteArray Int32(qint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

// A property record: the name as a short string, then the value bytes.
QByteArray Prop(const char *name, const QByteArray &value)
{
    // The name's length goes in one leading byte, so Prop("Key", v) is 03, then Key, then v.
    return QByteArray(1, char(qstrlen(name))) + name + value;
}

QByteArray ShortString(const QByteArray &s)
{
    // ShortString("TQvCClockPart") begins with 0D, its 13 characters.
    return char(s.size()) + s;
}

QByteArray PartRecord(const QByteArray &properties)
{
    // The TPF0 signature, the class name, a zero byte, the property records, and two closing zero
    // bytes.
    return QByteArray("TPF0") + ShortString("TQvCClockPart") + Hex("00") + properties + Hex("00 00");
}

// A Data block: the two sides as written, then the given pixel bytes.
QByteArray DataBlock(qint32 width, qint32 height, const QByteArray &pixels)
{
    // The size counts both sides and the pixels, so DataBlock(1, 1, four bytes) writes 12 after
    // the leading 0A byte.
    const QByteArray block = Int32(width) + Int32(height) + pixels;
    return Hex("0A") + Int32(qint32(block.size())) + block;
}

class ClockThemeTest : public ::testing::Test
{
protected:
    ClockThemeTest()
    {
        // Window services are set before any theme exists, so every notice a theme sends is
        // recorded in windows.
        app.SetWindowServices(&windows);
        clock = new TQvCClock(&app);
    }

    // A picture whose pixels all differ, so a swapped or shifted pixel shows.
    static void Paint(TQvBitmap32 &picture, int width, int height, quint32 seed)
    {
        // Every channel steps by one per pixel: pixel index 2 adds 0x02020202 to the seed, so the
        // pixels of a small picture all differ.
        picture.SetSize(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, seed + quint32(y * width + x) * 0x01010101u);
        }
    }

    TQvCClockPart *AddPart(TQvCClock &theme, TQvCPartEffect effect, QPoint center, QPoint position,
        const QStringList &params, int pictureSide)
    {
        TQvCClockPart *part = theme.NewPart();
        part->SetPartEffect(effect);
        part->SetCenterPoint(Point(center.x(), center.y()));
        part->SetPosition(Point(position.x(), position.y()));
        part->SetPartEffectParams(params);
        // The picture is twice as high as it is wide, and its seed uses the count before this part
        // is added, so each part of a theme gets different pixels.
        Paint(part->ImageBitmap(), pictureSide, pictureSide * 2, 0x80000000u + quint32(theme.Count()));
        theme.Add(part);
        return part;
    }

    // The three-layer theme of a 70 x 70 clock: dial, hour hand, minute hand.
    void BuildExampleTheme(TQvCClock &theme)
    {
        // The axis is at the middle of the 70 x 70 face and the refresh is 1000 ms; both go into
        // the header record.
        theme.ClockInfo()->SetClockAxisPoint(Point(35, 35));
        theme.ClockInfo()->SetRefreshFrequency(1000);
        AddPart(theme, TQvCPartEffect::speStatic, { 0, 0 }, { 0, 0 }, {}, 4);
        // Hour hand: one turn per 43200000 ms, twelve hours; the minute hand below turns once per
        // 3600000 ms, one hour.
        AddPart(theme, TQvCPartEffect::speRotateTime, { 3, 18 }, { 35, 35 }, { QStringLiteral("43200000") }, 2);
        AddPart(theme, TQvCPartEffect::speRotateTime, { 3, 25 }, { 35, 35 }, { QStringLiteral("3600000") }, 3);
    }

    // Returns the message of an EQvError thrown by f, or the text <no error>; other exceptions
    // pass through.
    static QString ErrorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EQvError &e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

    // Reads one part record into a fresh part of the theme.
    std::unique_ptr<TQvCClockPart> ReadPart(const QByteArray &record)
    {
        // The part comes from the fixture clock's NewPart but is held by the unique_ptr, which
        // deletes it when the caller drops it.
        std::unique_ptr<TQvCClockPart> part(clock->NewPart());
        TQvByteReader reader(record);
        ReadObject(reader, *part);
        // A record with bytes left unread also counts as a failure, so the whole record must be
        // used.
        EXPECT_TRUE(reader.AtEnd());
        return part;
    }

    QString ReadPartError(const QByteArray &record)
    {
        // The part read here is dropped at once; only the message matters.
        return ErrorOf([&] { ReadPart(record); });
    }

    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
    FakeWindowServices windows;
    TQvCClock *clock = nullptr;
};

TEST_F(ClockThemeTest, PartRecordsAreByteExact)
{
    // With only a key set, the record holds the key, both points and the effect, and the effect a
    // fresh part has is speRotateTime.
    std::unique_ptr<TQvCClockPart> fresh(clock->NewPart());
    fresh->SetKey(300);
    QByteArray bytes;
    WriteObject(bytes, *fresh);
    // No picture, no parameters: neither Data nor Strings is written.
    const QByteArray defaults = PartRecord(Prop("Key", Hex("03 2C 01")) + Prop("CenterPoint", Hex("02 00"))
        + Prop("Position", Hex("02 00")) + Prop("PartEffect", Hex("07 0D") + "speRotateTime"));
    EXPECT_EQ(bytes.toHex(' '), defaults.toHex(' '));

    // Every property is set here, and the expected record lists them in the writer's order: Key,
    // Data, both points, the effect, and the Strings list last.
    std::unique_ptr<TQvCClockPart> part(clock->NewPart());
    part->SetKey(300);
    part->ImageBitmap().SetSize(2, 1);
    // One half-transparent red pixel and one fully transparent green one; Data stores each pixel
    // low byte first, 00 00 FF 80 for 0x80FF0000.
    part->ImageBitmap().SetPixel(0, 0, 0x80FF0000u);
    part->ImageBitmap().SetPixel(1, 0, 0x0000FF00u);
    part->SetCenterPoint(Point(3, 18));
    part->SetPosition(Point(-5, 10));
    part->SetPartEffect(TQvCPartEffect::speChangeDigitTime);
    part->SetPartEffectParams({ QStringLiteral("60000"), QStringLiteral("60"), QStringLiteral("2") });
    // The Data size 0x10 is 16: two 4-byte sides plus two 4-byte pixels.
    const QByteArray full = PartRecord(Prop("Key", Hex("03 2C 01"))
        + Prop("ImageBitmap.Data", Hex("0A 10 00 00 00  02 00 00 00  01 00 00 00  00 00 FF 80  00 FF 00 00"))
        + Prop("CenterPoint", Hex("04 A3 8C 00 00")) + Prop("Position", Hex("04 25 57 3D 00"))
        + Prop("PartEffect", Hex("07 12") + "speChangeDigitTime")
        + Prop("PartEffectParams.Strings",
            Hex("01 06 05") + "60000" + Hex("06 02") + "60" + Hex("06 01") + "2" + Hex("00")));
    bytes.clear();
    WriteObject(bytes, *part);
    EXPECT_EQ(bytes.toHex(' '), full.toHex(' '));

    // IsEqual does not compare pictures, so the picture's sides and pixels are checked on their
    // own.
    const auto back = ReadPart(full);
    EXPECT_TRUE(back->IsEqual(*part, false));
    EXPECT_EQ(back->ImageBitmap().Width(), 2);
    EXPECT_EQ(back->ImageBitmap().Height(), 1);
    EXPECT_EQ(back->ImageBitmap().Pixels(), part->ImageBitmap().Pixels());
    // The negative x survives packing, writing and reading.
    EXPECT_EQ(TQvUtilities::UnpackPoint(back->Position()), QPoint(-5, 10));
}

TEST_F(ClockThemeTest, ExampleThemeSurvivesTheFile)
{
    BuildExampleTheme(*clock);
    // Each of the three additions leaves one notice; the first carries 0x8003, part 0's key and 1.
    ASSERT_EQ(windows.notices.size(), 3);
    EXPECT_EQ(windows.notices[0], (RecordedNotice { ClockMsg, clock->PartAt(0)->Key(), 1 }));

    // The file is one zlib stream whose content begins with the header record, then the count.
    const QString path = folder.File(QStringLiteral("DefClock.qvcp"));
    // No save was called, yet the file already exists in the application folder, and the reads
    // below rely on it.
    EXPECT_EQ(clock->GetFileName(), path);
    const QByteArray content = DecompressBytes(folder.Read(QStringLiteral("DefClock.qvcp")));
    const QByteArray header = QByteArray("TPF0") + ShortString("TQvCClockInfo") + Hex("00")
        + Prop("ClockAxisPoint", Hex("04 93 11 01 00")) + Prop("RefreshFrequency", Hex("03 E8 03")) + Hex("00 00");
    // The part count follows the header as four little-endian bytes, here 3, and the first part
    // record starts right after it with TPF0.
    EXPECT_EQ(content.left(header.size() + 4).toHex(' '), (header + Int32(3)).toHex(' '));
    EXPECT_EQ(content.mid(header.size() + 4, 4), QByteArray("TPF0"));

    // A second application object on the same folder shares nothing with the writer but the file.
    TQvAppObj other(folder.Path());
    other.SetWindowServices(&windows);
    auto *loaded = new TQvCClock(&other);
    windows.notices.clear();
    loaded->Load();
    EXPECT_EQ(loaded->FileName(), path);
    // After a load, the last notice carries key -1 and 2 rather than a part's key.
    EXPECT_EQ(windows.notices.last(), (RecordedNotice { ClockMsg, -1, 2 }));
    EXPECT_EQ(loaded->ClockInfo()->ClockAxisPoint(), Point(35, 35));
    EXPECT_EQ(loaded->ClockInfo()->RefreshFrequency(), 1000);
    ASSERT_EQ(loaded->Count(), 3);
    // Parts come back in the order they were written, index by index.
    for (int i = 0; i < 3; ++i) {
        const TQvCClockPart *a = clock->PartAt(i);
        const TQvCClockPart *b = loaded->PartAt(i);
        EXPECT_TRUE(b->IsEqual(*a, false)) << i;
        EXPECT_EQ(b->ImageBitmap().Width(), a->ImageBitmap().Width()) << i;
        EXPECT_EQ(b->ImageBitmap().Pixels(), a->ImageBitmap().Pixels()) << i;
    }
    EXPECT_EQ(loaded->PartAt(0)->PartEffect(), TQvCPartEffect::speStatic);
    EXPECT_TRUE(loaded->PartAt(0)->PartEffectParams().isEmpty());
    EXPECT_EQ(loaded->PartAt(2)->PartEffectParams(), QStringList { QStringLiteral("3600000") });

    // Saving what was loaded writes the same content.
    EXPECT_EQ(DecompressBytes(loaded->SaveToBytes()), content);
}

TEST_F(ClockThemeTest, ThemeWithoutPartsLoadsEmpty)
{
    // A refresh of 0 and a negative axis x are still saved and loaded as they are.
    clock->ClockInfo()->SetRefreshFrequency(0);
    clock->ClockInfo()->SetClockAxisPoint(Point(-3, 4));
    const QByteArray bytes = clock->SaveToBytes();
    QByteArray header;
    WriteObject(header, *clock->ClockInfo());
    // With no parts the content is the header record and a count of 0, with nothing after it.
    EXPECT_EQ(DecompressBytes(bytes), header + Int32(0));

    // Loading replaces the parts and the header values a theme had before.
    auto *other = new TQvCClock(&app);
    BuildExampleTheme(*other);
    // other starts with three parts and a 1000 ms refresh, so the checks show that loading clears
    // them rather than adding to them.
    other->LoadFromBytes(bytes);
    EXPECT_EQ(other->Count(), 0);
    EXPECT_EQ(other->ClockInfo()->RefreshFrequency(), 0);
    EXPECT_EQ(other->ClockInfo()->ClockAxisPoint(), Point(-3, 4));
}

TEST_F(ClockThemeTest, EqualityIgnoresPicturesOnly)
{
    std::unique_ptr<TQvCClockPart> base(clock->NewPart());
    base->SetCenterPoint(Point(3, 18));
    base->SetPosition(Point(35, 35));
    base->SetPartEffect(TQvCPartEffect::speChangeDigitDate);
    base->SetPartEffectParams({ QStringLiteral("a"), QStringLiteral("b") });
    Paint(base->ImageBitmap(), 2, 2, 1);

    // Each case copies base, changes one thing, and checks equality both ways round, so IsEqual
    // must give the same answer in either direction.
    const struct
    {
        const char *change;
        std::function<void(TQvCClockPart &)> apply;
        bool equal;
    } cases[] = {
        { "nothing", [](TQvCClockPart &) {}, true },
        { "another picture", [](TQvCClockPart &p) { Paint(p.ImageBitmap(), 5, 1, 99); }, true },
        { "no picture", [](TQvCClockPart &p) { p.ImageBitmap().SetSize(0, 0); }, true },
        { "centre", [](TQvCClockPart &p) { p.SetCenterPoint(Point(3, 19)); }, false },
        { "position", [](TQvCClockPart &p) { p.SetPosition(Point(-35, 35)); }, false },
        { "effect", [](TQvCClockPart &p) { p.SetPartEffect(TQvCPartEffect::speChangeDigitTime); }, false },
        { "case of a parameter",
            [](TQvCClockPart &p) {
                // Parameters compare by exact text, so a change of case alone makes the parts
                // differ.
                p.SetPartEffectParams({ "a", "B" });
            },
            false },
        { "parameters joined", [](TQvCClockPart &p) { p.SetPartEffectParams({ "ab" }); }, false },
        { "one parameter fewer", [](TQvCClockPart &p) { p.SetPartEffectParams({ "a" }); }, false },
    };
    // A different picture or no picture still leaves the parts equal. The centre, position,
    // effect, a parameter's case, {ab} against {a, b}, or one parameter fewer each make them
    // differ.
    for (const auto &c : cases) {
        std::unique_ptr<TQvCClockPart> other(clock->NewPart());
        other->Assign(*base);
        c.apply(*other);
        EXPECT_EQ(other->IsEqual(*base, false), c.equal) << c.change;
        EXPECT_EQ(base->IsEqual(*other, false), c.equal) << c.change;
    }

    // An empty list and a list of one empty line are different texts.
    std::unique_ptr<TQvCClockPart> none(clock->NewPart());
    // A list of one empty string must differ from an empty list, even though neither has any
    // visible text.
    std::unique_ptr<TQvCClockPart> oneEmpty(clock->NewPart());
    // The key is copied so that only the parameters differ.
    oneEmpty->SetKey(none->Key());
    oneEmpty->SetPartEffectParams({ QString() });
    EXPECT_FALSE(none->IsEqual(*oneEmpty, false));

    // Keys count unless ignored.
    std::unique_ptr<TQvCClockPart> rekeyed(clock->NewPart());
    rekeyed->Assign(*base);
    rekeyed->SetKey(base->Key() + 1);
    EXPECT_FALSE(rekeyed->IsEqual(*base, false));
    // true as the second argument makes IsEqual skip the key.
    EXPECT_TRUE(rekeyed->IsEqual(*base, true));
}

TEST_F(ClockThemeTest, AssignCopiesThePictureDeeply)
{
    std::unique_ptr<TQvCClockPart> source(clock->NewPart());
    Paint(source->ImageBitmap(), 3, 2, 7);
    source->SetPartEffect(TQvCPartEffect::speFlasher);
    source->SetPosition(Point(10, 20));
    std::unique_ptr<TQvCClockPart> copy(clock->NewPart());
    copy->Assign(*source);
    // Assign copies the key as well as every other field.
    EXPECT_EQ(copy->Key(), source->Key());
    EXPECT_TRUE(copy->IsEqual(*source, false));
    EXPECT_EQ(copy->ImageBitmap().Data(), source->ImageBitmap().Data());

    const QList<quint32> before = copy->ImageBitmap().Pixels();
    // Changing the source after Assign must leave the copy's pixels as they were, so the copy has
    // its own picture storage.
    source->ImageBitmap().SetPixel(1, 1, 0xDEADBEEFu);
    EXPECT_EQ(copy->ImageBitmap().Pixels(), before);
}

TEST_F(ClockThemeTest, ForeignDrawingSettingsBesideTheDataAreAccepted)
{
    char coeff[10] = { 0, 0, 0, 0, 0, 0, 0, char(0x80), char(0xFE), 0x3F }; // 0.5 as 80-bit extended
    // Drawing and resampler settings sit around the picture's Data; reading must step over them
    // all and still take the key, the pixel and the effect.
    const QByteArray record
        = PartRecord(Prop("Key", Hex("02 07")) + Prop("ImageBitmap.DrawMode", Hex("07 07") + "dmBlend")
            + Prop("ImageBitmap.CombineMode", Hex("07 07") + "cmMerge")
            + Prop("ImageBitmap.WrapMode", Hex("07 06") + "wmTile") + Prop("ImageBitmap.MasterAlpha", Hex("03 80 00"))
            + Prop("ImageBitmap.OuterColor", Hex("04 00 00 00 FF"))
            + Prop("ImageBitmap.ResamplerClassName", Hex("06 10") + "TKernelResampler")
            + Prop("ImageBitmap.Resampler.KernelClassName", Hex("06 0C") + "TCubicKernel")
            + Prop("ImageBitmap.Resampler.Kernel.Coeff", Hex("05") + QByteArray(coeff, 10))
            + Prop("ImageBitmap.Resampler.KernelMode", Hex("07 0D") + "kmTableLinear")
            + Prop("ImageBitmap.Resampler.TableSize", Hex("02 20"))
            + Prop("ImageBitmap.Resampler.PixelAccessMode", Hex("07 07") + "pamWrap")
            + Prop("ImageBitmap.Data", DataBlock(1, 1, Hex("04 03 02 01"))) + Prop("CenterPoint", Hex("02 01"))
            + Prop("PartEffect", Hex("07 09") + "speStatic"));
    const auto part = ReadPart(record);
    EXPECT_EQ(part->Key(), 7);
    // The Data bytes 04 03 02 01, read low byte first, give 0x01020304.
    EXPECT_EQ(part->ImageBitmap().Pixel(0, 0), 0x01020304u);
    EXPECT_EQ(part->CenterPoint(), 1);
    EXPECT_EQ(part->PartEffect(), TQvCPartEffect::speStatic);

    // They are not written back.
    QByteArray written;
    WriteObject(written, *part);
    // Only Data is written back for the picture, none of the foreign settings.
    EXPECT_FALSE(written.contains("Mode"));
    EXPECT_FALSE(written.contains("Resampler"));
    EXPECT_TRUE(written.contains(Prop("ImageBitmap.Data", DataBlock(1, 1, Hex("04 03 02 01")))));

    // Only the resampler takes any name: the picture and the part still refuse unknown ones.
    EXPECT_EQ(ReadPartError(PartRecord(Prop("ImageBitmap.Smoothing", Hex("09")))),
        QStringLiteral("Error reading TQvCClockPart.ImageBitmap.Smoothing: Property Smoothing does not exist"));
    // An unknown name on the part itself also fails, and the message names the class and the full
    // property path.
    EXPECT_EQ(ReadPartError(PartRecord(Prop("Layer", Hex("02 01")))),
        QStringLiteral("Error reading TQvCClockPart.Layer: Property Layer does not exist"));
}

TEST_F(ClockThemeTest, PictureDataMustMatchItsSides)
{
    const QByteArray onePixel = Hex("01 02 03 04");
    const struct
    {
        const char *what;
        QByteArray value;
    } bad[] = {
        { "shorter than the sides", Hex("0A 04 00 00 00 01 00 00 00") },
        { "negative width", DataBlock(-1, 1, onePixel) },
        { "negative height", DataBlock(1, -1, onePixel) },
        { "both negative", DataBlock(-1, -1, onePixel) },
        { "a pixel missing", DataBlock(2, 1, onePixel) },
        { "a byte too many", DataBlock(1, 1, onePixel + Hex("05")) },
        { "pixels of an empty picture", DataBlock(0, 3, onePixel) },
        // Sides whose product wraps to the block's size in 32 bits, or overflows 64 bits.
        { "2^32 pixel bytes", DataBlock(0x10000, 0x4000, {}) },
        { "2^62 pixel bytes", DataBlock(0x40000000, 0x40000000, {}) },
        { "largest sides", DataBlock(0x7FFFFFFF, 0x7FFFFFFF, onePixel) },
    };
    // The size must equal 8 plus 4 x width x height, with neither side negative. For example,
    // 0x10000 x 0x4000 pixels of 4 bytes is 2^32 bytes, which wraps to 0 in 32 bits, the same as
    // the empty pixel data given, and it must still fail.
    for (const auto &c : bad) {
        EXPECT_EQ(ReadPartError(PartRecord(Prop("ImageBitmap.Data", c.value))),
            QStringLiteral("Error reading TQvCClockPart.ImageBitmap.Data: Invalid property value"))
            << c.what;
    }

    // Sides of 0 with no pixels are the empty picture.
    const auto empty = ReadPart(PartRecord(Prop("ImageBitmap.Data", DataBlock(0, 5, {}))));
    // A width of 0 with a height of 5 and no pixel bytes reads as the empty picture.
    EXPECT_TRUE(empty->ImageBitmap().Empty());
    QByteArray written;
    WriteObject(written, *empty);
    // An empty picture writes no Data property, as with the fresh part in PartRecordsAreByteExact.
    EXPECT_FALSE(written.contains("Data"));
}

TEST_F(ClockThemeTest, DamagedFilesFailWithTheReadersMessages)
{
    // Load reads DefClock.qvcp in the application folder, which nothing has written yet, and the
    // message names the full path.
    EXPECT_EQ(ErrorOf([&] { clock->Load(); }),
        QStringLiteral("File not found: ") + folder.File(QStringLiteral("DefClock.qvcp")));

    auto *source = new TQvCClock(&app);
    // Automatic saving is turned off before the parts are added, so the bytes come only from
    // SaveToBytes.
    source->SetAutoSave(false);
    BuildExampleTheme(*source);
    const QByteArray file = source->SaveToBytes();

    // Half a zlib stream fails in decompression with zlib's buffer error message.
    EXPECT_EQ(ErrorOf([&] { clock->LoadFromBytes(file.left(file.size() / 2)); }), QStringLiteral("buffer error"));
    QByteArray corrupt = file;
    corrupt[corrupt.size() - 1] = char(corrupt[corrupt.size() - 1] ^ 0x55); // the checksum
    EXPECT_EQ(ErrorOf([&] { clock->LoadFromBytes(corrupt); }), QStringLiteral("data error"));
    // Bytes that are not zlib at all fail as a data error before any record is read.
    EXPECT_EQ(ErrorOf([&] { clock->LoadFromBytes("TPF0"); }), QStringLiteral("data error"));
    // A failed load must not leave the theme marked as loading its items.
    EXPECT_FALSE(clock->LoadingItems());

    // Well-formed zlib around bad content: the record reader's messages.
    const QByteArray content = DecompressBytes(file);
    // Four zero bytes of content have no TPF0 signature, which the reader reports as an invalid
    // stream format.
    EXPECT_EQ(ErrorOf([&] { clock->LoadFromBytes(CompressBytes(Int32(0))); }), QStringLiteral("Invalid stream format"));
    // Cutting just before the first part record keeps the header and the count of 3, but the three
    // parts are then missing.
    EXPECT_EQ(ErrorOf([&] { clock->LoadFromBytes(CompressBytes(content.left(content.indexOf("TPF0", 4)))); }),
        QStringLiteral("Stream read error"));
    // Cutting 10 bytes breaks the last part record; the message may begin by naming where reading
    // stopped, so only its ending is checked.
    const QString cut = ErrorOf([&] { clock->LoadFromBytes(CompressBytes(content.left(content.size() - 10))); });
    EXPECT_TRUE(cut.endsWith(QStringLiteral("Stream read error"))) << cut.toStdString();
    // The flag is cleared again when the failure comes from the record reader rather than from
    // zlib.
    EXPECT_FALSE(clock->LoadingItems());
}

}
