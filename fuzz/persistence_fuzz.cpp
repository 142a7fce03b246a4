// Hostile bytes against the readers of the data files. The first byte picks the reader: object
// records into a note-shaped item, into the settings (through a stream, as the options file is read)
// or into an object with every other kind of value; or a whole list file, plain or compressed.
// A read may only fail with EQvError; what it accepted must write out again as a readable file that
// is stable from the second round on (the first round turns empty values into the defaults).
//
// Run with `-write_seeds=DIR` to write the seed corpus instead of fuzzing.

#include "model/settings.h"
#include "persistence/bytereader.h"
#include "persistence/colors.h"
#include "persistence/compression.h"
#include "persistence/error.h"
#include "persistence/objectstream.h"
#include "platform/autostart.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "support/testlist.h"

#include "fuzzsupport.h"

namespace {

using QvFuzz::Check;
using QvFuzz::Int32;
using QvFuzz::ReadOwn;
using QvFuzz::ShortString;
using QvFuzz::Written;

enum Mode : quint8 {
    ItemRecords,
    SettingsRecords,
    PlainList,
    CompressedList,
    AllKindsRecords,
    ModeCount,
};

// The kinds of value that neither the item nor the settings have, as the clock theme's parts use
// them: an enumeration, a string list in a nested object, a byte block, and a nested object whose
// values are read and dropped.
class TAllKinds final : public TQvPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TAllKinds"); }
    const TQvPropTable &PublishedProperties() const override;

    int Effect() const { return effect; }
    void SetEffect(int v) { effect = v; }
    TQvPersistent *Params() const { return &params; }
    TQvPersistent *Resampler() const { return &resampler; }

    int effect = 0;
    mutable TQvStrings params;
    mutable TQvAnyProperties resampler;
    QByteArray data;
};

const TQvPropTable &TAllKinds::PublishedProperties() const
{
    using A = TAllKinds;
    static const TQvPropTable table = [] {
        TQvPropInfo data;
        data.name = QStringLiteral("Data");
        data.kind = TQvPropKind::ByteBlock;
        data.get = [](const TQvPersistent &o) { return TQvPropValue(static_cast<const A &>(o).data); };
        data.set = [](TQvPersistent &o, const TQvPropValue &v) { static_cast<A &>(o).data = std::get<QByteArray>(v); };
        const QStringList effects
            = { QStringLiteral("speNone"), QStringLiteral("speRotateTime"), QStringLiteral("speBlink") };
        return TQvPropTable {
            QvProp::Enumeration<A>(QStringLiteral("Effect"), effects, &A::Effect, &A::SetEffect),
            QvProp::Object<A>(QStringLiteral("Params"), &A::Params),
            data,
            QvProp::Ignored(QStringLiteral("DrawMode")),
            QvProp::Object<A>(QStringLiteral("Resampler"), &A::Resampler),
        };
    }();
    return table;
}

using ObjectFactory = std::function<std::unique_ptr<TQvPersistent>()>;

void CheckRecordRoundTrip(const TQvPersistent &read, const ObjectFactory &fresh)
{
    const std::unique_ptr<TQvPersistent> second = fresh();
    ReadOwn(Written(read), *second);
    const QByteArray stable = Written(*second);
    const std::unique_ptr<TQvPersistent> third = fresh();
    ReadOwn(stable, *third);
    Check(Written(*third) == stable, "a record read back writes the same bytes");
}

// Records back to back, as the files hold them, each into a fresh object.
void FuzzRecords(QByteArrayView bytes, const ObjectFactory &fresh)
{
    TQvByteReader reader(bytes);
    while (!reader.AtEnd()) {
        const std::unique_ptr<TQvPersistent> object = fresh();
        const qsizetype start = reader.Pos();
        try {
            ReadObject(reader, *object);
        } catch (const EQvError &) {
            return;
        }
        Check(reader.Pos() > start, "a record read moves on");
        CheckRecordRoundTrip(*object, fresh);
    }
}

// The same through a stream, which is left directly behind each record.
void FuzzRecordsFromStream(QByteArrayView bytes, const ObjectFactory &fresh)
{
    QByteArray content = bytes.toByteArray();
    QBuffer stream(&content);
    stream.open(QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        const std::unique_ptr<TQvPersistent> object = fresh();
        const qint64 start = stream.pos();
        try {
            ReadObject(stream, *object);
        } catch (const EQvError &) {
            return;
        }
        Check(stream.pos() > start, "a record read moves the stream on");
        CheckRecordRoundTrip(*object, fresh);
    }
}

void CheckListState(const TQvTestList &list)
{
    Check(!list.LoadingItems(), "LoadingItems is reset after a load");
    Check(list.saves == 0, "loading never saves");
    for (const TQvStorableListItem *item : list.Items())
        Check(list.ItemByKey(item->Key()) == item, "every item is found by its key");
}

// No owner: the list has no program folder, and loading must not save in any case.
std::unique_ptr<TQvTestList> NewList(bool compressed)
{
    auto list = std::make_unique<TQvTestList>();
    list->compressed = compressed;
    return list;
}

void LoadOwn(TQvTestList &list, const QByteArray &bytes)
{
    try {
        list.LoadFromBytes(bytes);
    } catch (const EQvError &e) {
        std::fprintf(stderr, "saved list does not load back: %s\n", e.what());
        std::abort();
    }
    CheckListState(list);
}

void FuzzList(QByteArrayView bytes, bool compressed)
{
    const auto list = NewList(compressed);
    try {
        list->LoadFromBytes(bytes.toByteArray());
    } catch (const EQvError &) {
        CheckListState(*list);
        return;
    }
    CheckListState(*list);

    const auto second = NewList(compressed);
    LoadOwn(*second, list->SaveToBytes());
    Check(second->Count() == list->Count(), "a saved list loads back with all its items");
    const QByteArray stable = second->SaveToBytes();
    const auto third = NewList(compressed);
    LoadOwn(*third, stable);
    Check(third->SaveToBytes() == stable, "a list loaded back saves the same bytes");
}

// ---- seed corpus ---------------------------------------------------------------------------

void WriteSeed(const QString &folder, const char *name, Mode mode, const QByteArray &content)
{
    QvFuzz::WriteSeedFile(folder, name, char(mode) + content);
}

void FillItem(TQvTestItem &item, int key, int number)
{
    item.SetKey(key);
    item.number = number;
    item.caption = QStringLiteral("Dentist %1").arg(number);
    item.text = QStringLiteral("Call about the appointment on Tuesday");
    item.flag = true;
    item.level = 200;
    item.shade = QvColors::clSkyBlue;
    item.priority = -129;
    item.size = 40000;
    item.deadline = 45678.75;
    item.alarmTime = 45678.5;
}

// A record that uses what the program never writes but reads: the header prefix with its
// integer, date-times as double and as 64-bit integer, Booleans and colours as identifiers.
QByteArray ItemWithReadOnlyForms()
{
    QByteArray r = QByteArrayLiteral("TPF0\xF2\x02\x05") + ShortString("TQvTestItem") + ShortString("");
    r += ShortString("Key") + QByteArrayLiteral("\x04") + Int32(123456789);
    double deadline = 45000.25;
    char raw[8];
    qToLittleEndian(deadline, raw);
    r += ShortString("Deadline") + QByteArrayLiteral("\x15") + QByteArray(raw, 8);
    qToLittleEndian(qint64(45001), raw);
    r += ShortString("AlarmTime") + QByteArrayLiteral("\x13") + QByteArray(raw, 8);
    r += ShortString("SnoozeTime") + QByteArrayLiteral("\x03\x10\x27");
    r += ShortString("Flag") + QByteArrayLiteral("\x07") + ShortString("True");
    r += ShortString("Shade") + QByteArrayLiteral("\x07") + ShortString("clwindowtext");
    r += ShortString("Caption") + QByteArrayLiteral("\x0C") + Int32(5) + QByteArrayLiteral("Notes");
    r += QByteArray(2, '\0');
    return r;
}

void WriteSeeds(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        std::exit(1);
    }
    TQvTestList list;
    list.SetAutoSave(false);

    auto *plain = new TQvTestItem(&list);
    plain->SetKey(7);
    WriteSeed(folder, "item-defaults", ItemRecords, Written(*plain));

    auto *full = new TQvTestItem(&list);
    FillItem(*full, 1000000, 3);
    // Non-ASCII text takes tag 14, text without code page bytes tag 12, a long text tag 0C.
    full->caption = QStringLiteral("Caf\u00E9 \u20AC");
    full->text = QStringLiteral("\u0416\u0417");
    QByteArray twoRecords = Written(*full);
    full->text = QString(300, QLatin1Char('x'));
    twoRecords += Written(*plain);
    WriteSeed(folder, "item-full", ItemRecords, Written(*full));
    WriteSeed(folder, "item-two-records", ItemRecords, twoRecords);
    WriteSeed(folder, "item-read-only-forms", ItemRecords, ItemWithReadOnlyForms());

    TQvSettings settings;
    settings.SetBlendAnimationSpeed(40);
    settings.SetLanguageFileName(QStringLiteral("Default.qvlp"));
    settings.SetAlarmHighlightColor(QvColors::clRed);
    settings.SetHighlightBackground(QvColors::clSkyBlue);
    settings.SetHighlightColor(QvColors::clHighlight);
    settings.SetSelectedColor(TColor(0x123456));
    settings.SetAlarmFile(QStringLiteral("alarm.wav"));
    settings.SetSnapSensitivity(500);
    settings.SetNoteFadeEffect(160);
    settings.SetShowMainWindow(true);
    settings.SetStartAtWinStartup(true);
    settings.SetSnoozeAmout(10);
    settings.SetInListNoteHeight(120);
    settings.SetFirstStart(true);
    WriteSeed(folder, "settings", SettingsRecords, Written(settings));

    for (const bool compressed : { false, true }) {
        TQvTestList source;
        source.SetAutoSave(false);
        source.compressed = compressed;
        for (int i = 0; i < 2; ++i) {
            auto *item = new TQvTestItem(&source);
            FillItem(*item, 1000 + i, i);
            source.AddItem(item);
        }
        const QByteArray bytes = source.SaveToBytes();
        if (compressed)
            WriteSeed(folder, "list-compressed", CompressedList, bytes);
        else
            WriteSeed(folder, "list-plain", PlainList, bytes);
    }
    WriteSeed(folder, "list-empty", PlainList, Int32(0));
    // A zlib header that asks for a preset dictionary (id 1), then a stored empty block.
    WriteSeed(folder, "list-compressed-dictionary", CompressedList,
        QByteArray::fromHex("7820") + QByteArray::fromHex("00000001") + QByteArray::fromHex("010000ffff"));

    TAllKinds all;
    all.effect = 1;
    all.params.lines = QStringList { QStringLiteral("Angle=90"), QStringLiteral("Caf\u00E9") };
    all.data = QByteArray::fromHex("00112233445566778899");
    // What a foreign writer leaves for the ignored values: a list, a float, a nested name.
    const QByteArray foreign = ShortString("DrawMode") + QByteArrayLiteral("\x01\x02\x01\x06\x01x")
        + QByteArray(1, '\0') + ShortString("Resampler.Kernel.Width") + QByteArrayLiteral("\x03\x00\x01");
    QByteArray allRecord = Written(all);
    allRecord.insert(allRecord.size() - 2, foreign);
    WriteSeed(folder, "all-kinds", AllKindsRecords, allRecord);
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Settings records run the StartAtWinStartup setter: the session's autostart entry stays as it is.
    QvAutoStart::SetSuppressed(true);
    QvFuzz::HandleWriteSeeds(*argc, *argv, WriteSeeds);
    return 0;
}

// libFuzzer's own mutation of the input.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t maxSize);

// Mutated deflate data rarely inflates, so most compressed-list inputs would stop at "data error".
// Three times in four the inflated content is mutated and deflated again instead, which carries the
// mutations into the records; the fourth keeps mutating the raw bytes for the zlib error paths.
extern "C" std::size_t LLVMFuzzerCustomMutator(
    std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    if (size < 2 || data[0] % ModeCount != CompressedList || seed % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const QByteArrayView packed(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    constexpr qsizetype MaxContent = 1 << 20;
    QByteArray content;
    try {
        content = DecompressBytes(packed, MaxContent);
    } catch (const EQvError &) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    const qsizetype used = content.size();
    content.resize(std::min(MaxContent, std::max<qsizetype>(2 * used, 4096)));
    content.resize(qsizetype(LLVMFuzzerMutate(
        reinterpret_cast<std::uint8_t *>(content.data()), std::size_t(used), std::size_t(content.size()))));
    const QByteArray repacked = CompressBytes(content);
    if (std::size_t(repacked.size()) + 1 > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data + 1, repacked.constData(), std::size_t(repacked.size()));
    return std::size_t(repacked.size()) + 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % ModeCount) {
    case ItemRecords: {
        TQvTestList owner;
        FuzzRecords(bytes, [&owner] { return std::make_unique<TQvTestItem>(&owner); });
        break;
    }
    case SettingsRecords:
        FuzzRecordsFromStream(bytes, [] { return std::make_unique<TQvSettings>(); });
        break;
    case PlainList:
        FuzzList(bytes, false);
        break;
    case CompressedList:
        FuzzList(bytes, true);
        break;
    case AllKindsRecords:
        FuzzRecords(bytes, [] { return std::make_unique<TAllKinds>(); });
        break;
    }
    return 0;
}
