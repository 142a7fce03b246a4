// Hostile bytes against the clock theme reader. The first byte picks what the rest is: a part
// record, a header record, a whole theme file, or the theme file's content before compression
// (compressed here, so that the fuzzer works on the records rather than on zlib checksums).
// A read may only fail with EQvError; what it accepted must save as a theme that loads back with
// all its parts and is stable from the second round on (text that UTF-8 cannot carry changes once).
//
// Run with `-write_seeds=DIR` to write the seed corpus instead of fuzzing.

#include "clock/theme/cclock.h"
#include "clock/theme/cclockinfo.h"
#include "clock/theme/cclockpart.h"
#include "model/utilities.h"
#include "persistence/bytereader.h"
#include "persistence/compression.h"
#include "persistence/error.h"
#include "persistence/objectstream.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "fuzzsupport.h"

namespace {

using QvFuzz::Check;
using QvFuzz::Int32;
using QvFuzz::ReadOwn;
using QvFuzz::ShortString;
using QvFuzz::Written;

// The first input byte modulo ModeCount picks one of these four; ModeCount is the count, not a
// mode, so a byte of 5 wraps to 5 % 4 = 1, HeaderRecords.
enum Mode : quint8 {
    PartRecords,
    HeaderRecords,
    ThemeFile,
    ThemeContent,
    ModeCount,
};

// Checks that a picture's parts agree: the pixel count is width times height, it is empty exactly
// when that count is 0, and Data is 8 bytes of sides plus 4 per pixel, so a 3 by 3 picture gives 9
// pixels and 8 + 36 = 44 bytes.
void CheckPicture(const TQvBitmap32 &picture)
{
    // The product is taken in qsizetype, so large sides read from hostile bytes do not overflow
    // int before the comparisons below.
    const qsizetype pixels = qsizetype(picture.Width()) * picture.Height();
    Check(picture.Width() >= 0 && picture.Height() >= 0, "picture sides are not negative");
    Check(picture.Pixels().size() == pixels, "a picture holds width x height pixels");
    Check(picture.Empty() == (pixels == 0), "only a picture without pixels is empty");
    Check(picture.Data().size() == (picture.Empty() ? 0 : 8 + 4 * pixels), "Data is the sides and the pixels");
}

using ObjectFactory = std::function<std::unique_ptr<TQvPersistent>()>;

// Records back to back, each into a fresh object; every record read must write out readably.
void FuzzRecords(QByteArrayView bytes, const ObjectFactory &fresh, const std::function<void(TQvPersistent &)> &inspect)
{
    // Reads records one after another until the bytes run out; the first EQvError ends this input
    // without a failure. Each accepted record goes through two write-and-read rounds, and only the
    // second round must be byte-identical, because the first write may normalise what was read.
    TQvByteReader reader(bytes);
    while (!reader.AtEnd()) {
        const std::unique_ptr<TQvPersistent> object = fresh();
        const qsizetype start = reader.Pos();
        try {
            ReadObject(reader, *object);
        } catch (const EQvError &) {
            return;
        }
        // A read that accepted a record without consuming bytes would make this loop run forever
        // on the same position.
        Check(reader.Pos() > start, "a record read moves on");
        inspect(*object);
        const std::unique_ptr<TQvPersistent> second = fresh();
        ReadOwn(Written(*object), *second);
        const QByteArray stable = Written(*second);
        const std::unique_ptr<TQvPersistent> third = fresh();
        ReadOwn(stable, *third);
        Check(Written(*third) == stable, "a record read back writes the same bytes");
    }
}

// No owner: the theme has no program folder. Loading never saves; auto-save is off as a second guard.
std::unique_ptr<TQvCClock> NewTheme()
{
    auto theme = std::make_unique<TQvCClock>();
    theme->SetAutoSave(false);
    return theme;
}

// Checks the invariants of a loaded theme: the loading flag is cleared, the key index returns each
// part itself, and each part's picture passes CheckPicture.
void CheckTheme(const TQvCClock &theme)
{
    Check(!theme.LoadingItems(), "LoadingItems is reset after a load");
    for (int i = 0; i < theme.Count(); ++i) {
        const TQvCClockPart *part = theme.PartAt(i);
        Check(theme.ItemByKey(part->Key()) == part, "every part is found by its key");
        CheckPicture(part->ImageBitmap());
    }
}

// Bytes the program saved itself must always load, so an EQvError here aborts and the fuzzer
// records it as a crash; for hostile input the same error is only a rejection.
void LoadOwn(TQvCClock &theme, const QByteArray &bytes)
{
    try {
        theme.LoadFromBytes(bytes);
    } catch (const EQvError &e) {
        std::fprintf(stderr, "saved theme does not load back: %s\n", e.what());
        std::abort();
    }
    CheckTheme(theme);
}

// A rejected file only has to leave the loading flag cleared. An accepted one is saved and loaded
// into a second theme, which must keep the part count, the refresh frequency, the part keys in
// order and every part's pixels; the second theme's save, loaded into a third, must then save to
// the same bytes.
void FuzzTheme(const QByteArray &file)
{
    const auto theme = NewTheme();
    try {
        theme->LoadFromBytes(file);
    } catch (const EQvError &) {
        Check(!theme->LoadingItems(), "LoadingItems is reset after a failed load");
        return;
    }
    CheckTheme(*theme);

    const auto second = NewTheme();
    LoadOwn(*second, theme->SaveToBytes());
    Check(second->Count() == theme->Count(), "a saved theme loads back with all its parts");
    Check(second->ClockInfo()->RefreshFrequency() == theme->ClockInfo()->RefreshFrequency(),
        "the header survives a save");
    for (int i = 0; i < theme->Count(); ++i) {
        Check(second->PartAt(i)->Key() == theme->PartAt(i)->Key(), "parts keep their order");
        Check(second->PartAt(i)->ImageBitmap().Pixels() == theme->PartAt(i)->ImageBitmap().Pixels(),
            "pictures survive a save");
    }
    const QByteArray stable = second->SaveToBytes();
    const auto third = NewTheme();
    LoadOwn(*third, stable);
    Check(third->SaveToBytes() == stable, "a theme loaded back saves the same bytes");
}

// ---- seed corpus ---------------------------------------------------------------------------

void WriteSeed(const QString &folder, const char *name, Mode mode, const QByteArray &content)
{
    // The mode goes first so that the seed reaches the branch it was made for in
    // LLVMFuzzerTestOneInput; a ThemeFile seed starts with byte 2.
    QvFuzz::WriteSeedFile(folder, name, char(mode) + content);
}

// A property is its name as a short string followed by the value bytes, whose leading tag byte
// each caller supplies.
QByteArray Prop(const QByteArray &name, const QByteArray &value)
{
    return ShortString(name) + value;
}

// Each pixel depends on its column and row, so the pixel comparison in FuzzTheme can tell moved or
// lost pixels from a constant picture.
void AddPart(
    TQvCClock &theme, TQvCPartEffect effect, int width, int height, QPoint center, QPoint position, QStringList params)
{
    TQvCClockPart *part = theme.NewPart();
    part->SetPartEffect(effect);
    part->ImageBitmap().SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            part->ImageBitmap().SetPixel(x, y, 0xFF000000u | (quint32(x * 40) << 16) | quint32(y * 40));
    }
    // Points are stored in the packed form from PackPoint, for both the centre and the position.
    part->SetCenterPoint(TQvUtilities::PackPoint(center));
    part->SetPosition(TQvUtilities::PackPoint(position));
    part->SetPartEffectParams(params);
    theme.AddItem(part);
}

// A part record with the drawing settings another writer puts beside the picture.
QByteArray PartWithForeignSettings()
{
    // Built byte by byte rather than by the program's writer, so it holds properties that writer
    // does not produce, in the same framing as the empty-picture seed below.
    QByteArray r = QByteArrayLiteral("TPF0") + ShortString("TQvCClockPart") + ShortString("");
    r += Prop("Key", QByteArrayLiteral("\x04") + Int32(123456));
    r += Prop("ImageBitmap.DrawMode", QByteArrayLiteral("\x07") + ShortString("dmBlend"));
    r += Prop("ImageBitmap.CombineMode", QByteArrayLiteral("\x07") + ShortString("cmMerge"));
    r += Prop("ImageBitmap.WrapMode", QByteArrayLiteral("\x07") + ShortString("wmMirror"));
    r += Prop("ImageBitmap.MasterAlpha", QByteArrayLiteral("\x03\x80\x00"));
    r += Prop("ImageBitmap.OuterColor", QByteArrayLiteral("\x04") + Int32(0x00FFFFFF));
    r += Prop("ImageBitmap.ResamplerClassName", QByteArrayLiteral("\x06") + ShortString("TKernelResampler"));
    r += Prop("ImageBitmap.Resampler.KernelClassName", QByteArrayLiteral("\x06") + ShortString("TCubicKernel"));
    r += Prop("ImageBitmap.Resampler.Kernel.Width", QByteArrayLiteral("\x02\x02"));
    r += Prop("ImageBitmap.Resampler.PixelAccessMode", QByteArrayLiteral("\x07") + ShortString("pamSafe"));
    // The Data value gives its length and then its contents: 12 bytes are sides of 1 and 1 plus
    // one pixel, which is 8 + 4 * 1 as CheckPicture expects.
    r += Prop("ImageBitmap.Data", QByteArrayLiteral("\x0A") + Int32(12) + Int32(1) + Int32(1) + Int32(-1));
    r += Prop("PartEffect", QByteArrayLiteral("\x07") + ShortString("speFlasher"));
    r += QByteArray(2, '\0');
    return r;
}

void WriteSeeds(const QString &folder)
{
    // Without the folder no seed can be written, so the run stops with exit code 1.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        std::exit(1);
    }
    // Three tiny layers: dial, hour hand, a two-digit minute counter.
    const auto example = NewTheme();
    example->ClockInfo()->SetClockAxisPoint(TQvUtilities::PackPoint({ 3, 3 }));
    example->ClockInfo()->SetRefreshFrequency(1000);
    AddPart(*example, TQvCPartEffect::speStatic, 3, 3, { 0, 0 }, { 0, 0 }, {});
    AddPart(*example, TQvCPartEffect::speRotateTime, 1, 2, { 1, 2 }, { 3, 3 }, { QStringLiteral("43200000") });
    AddPart(*example, TQvCPartEffect::speChangeDigitTime, 1, 10, { 0, 0 }, { -1, 4 },
        { QStringLiteral("60000"), QStringLiteral("60"), QStringLiteral("2") });
    WriteSeed(folder, "theme-example", ThemeFile, example->SaveToBytes());

    // The ThemeContent branch compresses its input before loading, so this seed holds the items
    // exactly as WriteItems writes them, without compression.
    QByteArray content;
    example->WriteItems(content);
    WriteSeed(folder, "theme-content", ThemeContent, content);
    WriteSeed(folder, "header", HeaderRecords, Written(*example->ClockInfo()));
    // Index 2 is the minute counter, the part with the most effect parameters.
    WriteSeed(folder, "part-full", PartRecords, Written(*example->PartAt(2)));
    WriteSeed(folder, "part-foreign-settings", PartRecords, PartWithForeignSettings());
    // Sides of 0 and no pixels: the empty picture, which a writer never produces.
    const QByteArray emptyPicture = QByteArrayLiteral("TPF0") + ShortString("TQvCClockPart") + ShortString("")
        + Prop("ImageBitmap.Data", QByteArrayLiteral("\x0A") + Int32(8) + Int32(0) + Int32(3)) + QByteArray(2, '\0');
    // Sides of 0 and 3 give 0 pixels, so after reading, CheckPicture requires an empty picture
    // whose Data is empty.
    WriteSeed(folder, "part-empty-picture", PartRecords, emptyPicture);

    // A theme without parts, as a seed for the smallest whole file.
    const auto empty = NewTheme();
    WriteSeed(folder, "theme-empty", ThemeFile, empty->SaveToBytes());
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    QvFuzz::HandleWriteSeeds(*argc, *argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input has no mode byte to pick a branch with, so it is skipped.
    if (size == 0)
        return 0;
    // The view leaves out the mode byte and points into the fuzzer's buffer, which is only valid
    // during this call.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % ModeCount) {
    case PartRecords: {
        // The owner is declared inside this case block, so it outlives every part made by NewPart
        // during FuzzRecords. The inspect cast is valid because the factory only ever returns
        // parts.
        TQvCClock owner;
        FuzzRecords(
            bytes, [&owner] { return std::unique_ptr<TQvPersistent>(owner.NewPart()); },
            [](TQvPersistent &o) { CheckPicture(static_cast<TQvCClockPart &>(o).ImageBitmap()); });
        break;
    }
    case HeaderRecords:
        // A header record is checked only by the write-and-read rounds; there is nothing else to
        // inspect.
        FuzzRecords(
            bytes, [] { return std::make_unique<TQvCClockInfo>(); }, [](TQvPersistent &) {});
        break;
    case ThemeFile:
        // LoadFromBytes takes a QByteArray, so the view is copied into one here.
        FuzzTheme(bytes.toByteArray());
        break;
    case ThemeContent:
        // The compression is done here with CompressBytes, so mutations land on the records rather
        // than on the zlib stream and its checksums.
        FuzzTheme(CompressBytes(bytes));
        break;
    }
    return 0;
}
