/*
 * Reads the program's data files into ordered JSON text and writes them back from parsed JSON, and
 * runs import and export on an installation. Each DataTool owns one TQvAppObj, built on a data
 * folder or on a temporary folder, whose note and category managers and options the commands use.
 * PropertyJson m_json converts objects both ways; pictures go through a codec registered in the
 * constructor, which reads m_pixels and m_jsonFolder, so Dump and Build set those before any
 * conversion. Every failure is raised as EQvError through Fail.
 */
#include "datatool.h"

#include "clock/theme/bitmap32.h"
#include "clock/theme/cclock.h"
#include "clock/theme/cclockinfo.h"
#include "clock/theme/cclockpart.h"
#include "exchange/exporter.h"
#include "exchange/formstatus.h"
#include "exchange/importbinreader.h"
#include "exchange/importer.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/bytereader.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "persistence/objectstream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTextStream>
#include <QtEndian>

namespace {

// Marked noreturn, so callers such as Dump can end on Fail without a return value.
[[noreturn]] void Fail(const QString &message)
{
    throw EQvError(message);
}

// Writes a count as 4 little-endian bytes, the count field of the library layout; a count of 3
// appends 03 00 00 00.
void AppendCount(QByteArray &bytes, qsizetype count)
{
    char raw[4];
    qToLittleEndian(qint32(count), raw);
    bytes.append(raw, 4);
}

// Fails when the member is missing or is not an array, so callers can iterate the result without
// further checks.
QJsonArray ArrayMember(const QJsonObject &json, const QString &name)
{
    const QJsonValue value = json.value(name);
    if (!value.isArray())
        Fail(QStringLiteral("The JSON has no \"%1\" array").arg(name));
    return value.toArray();
}

// The what text only names the element in the error message, e.g. "Every category must be a JSON
// object".
QJsonObject ObjectOf(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        Fail(QStringLiteral("Every %1 must be a JSON object").arg(what));
    return value.toObject();
}

}

// m_scratch is declared before m_app, so members are destroyed in reverse order and the temporary
// folder is removed only after the app object built on it is gone.
DataTool::DataTool(const Folders &folders)
{
    if (folders.data.isEmpty()) {
        // QTemporaryDir deletes its folder when destroyed, so a run without a data folder leaves
        // nothing behind.
        m_scratch = std::make_unique<QTemporaryDir>();
        m_app = std::make_unique<TQvAppObj>(m_scratch->path());
    } else {
        m_app = std::make_unique<TQvAppObj>(folders.data, folders.resources);
    }
    // An installation's options decide its language for every command, as at the program's start;
    // defaults stand in for a missing file (and are not written).
    if (!folders.data.isEmpty()) {
        TQvOptions *options = m_app->Options();
        if (QFileInfo::exists(options->GetFileName()))
            options->Load();
        else
            options->LoadDefaults();
    }
    // The codec is keyed by the class name of a default TQvBitmap32, so every picture property met
    // by m_json goes through PictureToJson and PictureFromJson instead of the generic conversion.
    m_json.AddCodec(TQvBitmap32().ClassName(),
        { [this](const TQvPersistent &o) { return PictureToJson(static_cast<const TQvBitmap32 &>(o)); },
            [this](TQvPersistent &o, const QJsonValue &v) { PictureFromJson(static_cast<TQvBitmap32 &>(o), v); } });
}

DataTool::~DataTool() = default;

QString DataTool::KindOfFile(const QString &path)
{
    // Only the text after the last dot counts, compared in lower case: "Clock.V2.QVCP" gives
    // clock, "notes" with no extension gives an empty kind.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("qvnl"))
        return QStringLiteral("notes");
    if (suffix == QLatin1String("qvcl"))
        return QStringLiteral("categories");
    if (suffix == QLatin1String("qvod"))
        return QStringLiteral("options");
    if (suffix == QLatin1String("ovl"))
        return QStringLiteral("library");
    if (suffix == QLatin1String("qvcp"))
        return QStringLiteral("clock");
    return {};
}

bool DataTool::IsKnownKind(const QString &kind)
{
    // Built once on first call; KindOfFile returns only names from this list, and main checks
    // user-given kinds against it.
    static const QStringList kinds { QStringLiteral("notes"), QStringLiteral("categories"), QStringLiteral("options"),
        QStringLiteral("library"), QStringLiteral("clock") };
    return kinds.contains(kind);
}

// Each item is converted through m_json, so pictures inside items reach the registered codec and
// honour m_pixels.
JsonText DataTool::DumpList(const QString &kind, TQvStorableList &list)
{
    JsonText items = JsonText::Array();
    for (const TQvStorableListItem *item : list.Items())
        items.Append(m_json.ToJson(*item));
    JsonText out = JsonText::Object();
    out.Add(QStringLiteral("kind"), JsonText::Value(kind));
    out.Add(QStringLiteral("items"), std::move(items));
    return out;
}

JsonText DataTool::Dump(const QString &kind, const QString &path, bool pixels)
{
    // Set before anything is converted, because PictureToJson reads it while the list items are
    // turned into JSON.
    m_pixels = pixels;
    // Checked up front so a missing file gives a plain "File not found" message rather than an
    // error from a loader.
    if (!QFileInfo::exists(path))
        Fail(QStringLiteral("File not found: ") + path);
    if (kind == QLatin1String("notes")) {
        TQvNoteManager *notes = m_app->NoteManager();
        // Loads into the app's own note manager, so with an installation folder the dumped file is
        // read into those objects rather than into a fresh list.
        notes->LoadFromFile(path);
        return DumpList(kind, *notes);
    }
    if (kind == QLatin1String("categories")) {
        TQvCategoryManager *categories = m_app->CategoryManager();
        categories->LoadFromFile(path);
        return DumpList(kind, *categories);
    }
    if (kind == QLatin1String("options")) {
        // A separate TQvOptions object, so the file read here is kept apart from the options the
        // constructor loaded for the language.
        TQvOptions options(m_app.get());
        options.LoadFromFile(path);
        JsonText out = JsonText::Object();
        out.Add(QStringLiteral("kind"), JsonText::Value(kind));
        out.Add(QStringLiteral("settings"), m_json.ToJson(*options.Settings()));
        return out;
    }
    if (kind == QLatin1String("library"))
        return DumpLibrary(path);
    if (kind == QLatin1String("clock"))
        return DumpClock(path);
    // Reached only when kind is none of the five names; IsKnownKind in main normally stops this
    // earlier.
    Fail(QStringLiteral("Unknown kind: ") + kind);
}

JsonText DataTool::DumpLibrary(const QString &path)
{
    // The whole file is read into memory first; the byte reader then walks it in order.
    const QByteArray bytes = QvFileStore::ReadFile(path);
    TQvByteReader reader(bytes);
    std::unique_ptr<TQvImportReader> libraryReader(TQvImportBinReader::Create(m_app.get()));
    TQvReadCategories categories;
    TQvReadNotes notes;
    // Categories must be read before notes: the layout stores them in that order with one reader
    // position shared by both calls.
    libraryReader->ReadCategories(categories, reader);
    libraryReader->ReadNotes(notes, reader);

    JsonText categoryItems = JsonText::Array();
    for (const auto &category : categories)
        categoryItems.Append(m_json.ToJson(*category));
    JsonText noteItems = JsonText::Array();
    // Each read note carries its placement record, kept in the entry beside the note in the same
    // pairing BuildLibrary expects.
    for (const TQvReadNote &read : notes) {
        JsonText entry = JsonText::Object();
        entry.Add(QStringLiteral("placement"), m_json.ToJson(*read.placement));
        entry.Add(QStringLiteral("note"), m_json.ToJson(*read.note));
        noteItems.Append(std::move(entry));
    }
    JsonText out = JsonText::Object();
    out.Add(QStringLiteral("kind"), JsonText::Value(QStringLiteral("library")));
    out.Add(QStringLiteral("categories"), std::move(categoryItems));
    out.Add(QStringLiteral("notes"), std::move(noteItems));
    return out;
}

void DataTool::BuildLibrary(const QJsonObject &json, const QString &output)
{
    // The layout of a library: the categories, then each note behind its placement record.
    QByteArray bytes;
    const QJsonArray categories = ArrayMember(json, QStringLiteral("categories"));
    // The count comes from the JSON array size and is written before the objects it counts,
    // matching the order DumpLibrary reads.
    AppendCount(bytes, categories.size());
    for (const QJsonValue &value : categories) {
        // The category is made by the manager but not added to it; the unique_ptr frees it once it
        // has been written.
        std::unique_ptr<TQvCategory> category(m_app->CategoryManager()->NewCategory());
        m_json.FromJson(*category, ObjectOf(value, QStringLiteral("category")));
        WriteObject(bytes, *category);
    }
    const QJsonArray notes = ArrayMember(json, QStringLiteral("notes"));
    AppendCount(bytes, notes.size());
    for (const QJsonValue &value : notes) {
        const QJsonObject entry = ObjectOf(value, QStringLiteral("note entry"));
        TQvFormStatus placement;
        std::unique_ptr<TQvNote> note(m_app->NoteManager()->NewNote());
        // Placement and note are both parsed before either is written, so a malformed note fails
        // before half an entry reaches the bytes.
        m_json.FromJson(placement, ObjectOf(entry.value(QStringLiteral("placement")), QStringLiteral("placement")));
        m_json.FromJson(*note, ObjectOf(entry.value(QStringLiteral("note")), QStringLiteral("note")));
        // Placement first, then the note, the same pairing DumpLibrary reads back.
        WriteObject(bytes, placement);
        WriteObject(bytes, *note);
    }
    // The file is written only after every element converted, so a JSON error leaves the output
    // untouched.
    QvFileStore::WriteFile(output, bytes);
}

JsonText DataTool::DumpClock(const QString &path)
{
    // A fresh clock object bound to the app; its parts are listed in stored order and its info is
    // dumped separately.
    TQvCClock clock(m_app.get());
    clock.LoadFromFile(path);
    JsonText parts = JsonText::Array();
    for (const TQvStorableListItem *part : clock.Items())
        parts.Append(m_json.ToJson(*part));
    JsonText out = JsonText::Object();
    out.Add(QStringLiteral("kind"), JsonText::Value(QStringLiteral("clock")));
    out.Add(QStringLiteral("info"), m_json.ToJson(*clock.ClockInfo()));
    out.Add(QStringLiteral("parts"), std::move(parts));
    return out;
}

void DataTool::BuildClock(const QJsonObject &json, const QString &output)
{
    TQvCClock clock(m_app.get());
    // Turned off so the clock is written only by the explicit SaveToFile at the end.
    clock.SetAutoSave(false);
    // The info member must be an object; a clock JSON without it fails here before any part is
    // read.
    m_json.FromJson(*clock.ClockInfo(), ObjectOf(json.value(QStringLiteral("info")), QStringLiteral("info")));
    for (const QJsonValue &value : ArrayMember(json, QStringLiteral("parts"))) {
        std::unique_ptr<TQvCClockPart> part(clock.NewPart());
        m_json.FromJson(*part, ObjectOf(value, QStringLiteral("part")));
        // When AddItem refuses the part, Add is called instead, as BuildList does for list items.
        if (!clock.AddItem(part.get()))
            clock.Add(part.get());
        // Released only after the clock holds the part, so a throw from FromJson or from adding
        // leaves the unique_ptr to delete it.
        part.release();
    }
    clock.SaveToFile(output);
}

namespace {

// The pixels as they are stored: 32-bit ARGB values, little-endian, row by row.
QByteArray PixelBytes(const TQvBitmap32 &picture)
{
    // Four bytes per pixel; Uninitialized is fine because the next line writes every byte.
    QByteArray bytes(picture.Pixels().size() * 4, Qt::Uninitialized);
    qToLittleEndian<quint32>(picture.Pixels().constData(), picture.Pixels().size(), bytes.data());
    return bytes;
}

QImage LoadImage(const QString &folder, const QJsonValue &name)
{
    if (!name.isString())
        Fail(QStringLiteral("A picture file name must be a string"));
    // Relative names resolve against folder, the JSON file's folder; an absolute name is used as
    // it stands.
    const QString path = QDir(folder).filePath(name.toString());
    QImage image(path);
    if (image.isNull())
        Fail(QStringLiteral("Cannot read the picture %1").arg(path));
    // Converted to ARGB32 so pixel() gives the same channel layout whatever the file's own format.
    return image.convertToFormat(QImage::Format_ARGB32);
}

}

JsonText DataTool::PictureToJson(const TQvBitmap32 &picture) const
{
    // The hash is always written, so two dumps can be compared without --pixels; the Base64 pixels
    // are added only with it.
    const QByteArray bytes = PixelBytes(picture);
    JsonText json = JsonText::Object();
    // Raw text of the integer, so the dimensions print as bare numbers.
    json.Add(QStringLiteral("Width"), JsonText::Raw(QString::number(picture.Width())));
    json.Add(QStringLiteral("Height"), JsonText::Raw(QString::number(picture.Height())));
    json.Add(QStringLiteral("PixelsSha256"),
        JsonText::Value(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())));
    if (m_pixels)
        json.Add(QStringLiteral("PixelsBase64"), JsonText::Value(QString::fromLatin1(bytes.toBase64())));
    return json;
}

void DataTool::PictureFromJson(TQvBitmap32 &picture, const QJsonValue &value) const
{
    const QJsonObject json = ObjectOf(value, QStringLiteral("picture"));
    // A File member takes precedence: Width, Height and PixelsBase64 are then ignored.
    if (json.contains(QStringLiteral("File"))) {
        const QImage image = LoadImage(m_jsonFolder, json.value(QStringLiteral("File")));
        std::optional<QImage> mask;
        if (json.contains(QStringLiteral("Mask"))) {
            mask = LoadImage(m_jsonFolder, json.value(QStringLiteral("Mask")));
            // A mask of different size is refused, since pixels are read at the same x, y from
            // both images.
            if (mask->size() != image.size())
                Fail(QStringLiteral("A picture and its mask must have the same size"));
        }
        // Size comes from the image itself, not from any Width or Height in the JSON.
        picture.SetSize(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QRgb argb = image.pixel(x, y);
                // The mask's grey intensity is the alpha channel.
                if (mask)
                    argb = qRgba(qRed(argb), qGreen(argb), qBlue(argb), qGray(mask->pixel(x, y)));
                picture.SetPixel(x, y, argb);
            }
        }
        return;
    }
    // A missing or non-numeric member yields -1, which the range check then rejects.
    const int width = json.value(QStringLiteral("Width")).toInt(-1);
    const int height = json.value(QStringLiteral("Height")).toInt(-1);
    // Both dimensions must lie in 0 to 1999; zero is allowed and gives an empty picture.
    if (width < 0 || height < 0 || width > 1999 || height > 1999)
        Fail(QStringLiteral("A picture needs a Width and a Height from 0 to 1999"));
    const auto decoded
        = QByteArray::fromBase64Encoding(json.value(QStringLiteral("PixelsBase64")).toString().toLatin1());
    // The byte count must match exactly: Width 2 and Height 3 need 2 × 3 × 4 = 24 decoded bytes,
    // so 20 or 28 fail; the product is taken in qsizetype.
    if (!decoded || decoded.decoded.size() != qsizetype(width) * height * 4) {
        Fail(QStringLiteral("A picture needs PixelsBase64 with Width x Height pixels (dump with --pixels) or a File"));
    }
    // Rows are read in order; pixel (1, 2) of a 2-wide picture starts at byte 4 × (2 × 2 + 1) =
    // 20, read as a little-endian 32-bit value as PixelBytes stored it.
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.SetPixel(
                x, y, qFromLittleEndian<quint32>(decoded.decoded.constData() + 4 * (qsizetype(y) * width + x)));
    }
}

void DataTool::LoadInstallation()
{
    // Notes are loaded before categories, then the cut-off import is checked, the same order as
    // the program at start.
    m_app->NoteManager()->Load();
    m_app->CategoryManager()->Load();
    // As the program does at its start.
    if (const std::optional<QString> library = TQvImporter::TakeBackCutOffImport(*m_app)) {
        // A message only; the command goes on with the data as it is after the rollback.
        QTextStream(stderr) << QStringLiteral("The last import, from %1, was cut off before it was complete; "
                                              "what it had added was taken back.\n")
                                   .arg(*library);
    }
}

QStringList DataTool::Import(const QString &library)
{
    // The installation must be loaded so the importer can compare the library against the existing
    // notes and categories.
    LoadInstallation();
    TQvImporter importer(m_app.get());
    importer.ImportFromFile(library);
    const TQvImportResult &r = importer.Result();
    // Eight lines in fixed order, printed one per line by main.
    return {
        QStringLiteral("Notes discovered in the package: %1").arg(r.NotesDiscovered()),
        QStringLiteral("Notes successfully imported: %1").arg(r.NotesAdded()),
        QStringLiteral("Notes that are similar to existing ones: %1").arg(r.notesSimilar),
        QStringLiteral("Notes already existed and not imported: %1").arg(r.notesExisting),
        QStringLiteral("Categories discovered in the package: %1").arg(r.CategoriesDiscovered()),
        QStringLiteral("Categories successfully imported: %1").arg(r.CategoriesAdded()),
        QStringLiteral("Categories that are similar to existing ones: %1").arg(r.categoriesSimilar),
        QStringLiteral("Categories already existed and not imported: %1").arg(r.categoriesExisting),
    };
}

void DataTool::Export(const QString &output, std::optional<int> categoryKey)
{
    LoadInstallation();
    const TQvNoteManager &notes = *m_app->NoteManager();
    const TQvCategoryManager &categories = *m_app->CategoryManager();
    TQvExportSet set;
    // With a key, only that category's notes are collected; without one every note in the manager
    // goes into the set.
    if (categoryKey) {
        set = TQvExporter::CollectCategoryNotes(*categoryKey, notes, categories);
    } else {
        TQvNoteRefs all;
        for (const TQvStorableListItem *item : notes.Items())
            all.append(static_cast<const TQvNote *>(item));
        set = TQvExporter::CollectNotes(all, {}, true, categories);
    }
    // Nothing is written when the set is empty; the message text is a translated string, chosen by
    // whether a category was asked for.
    if (set.IsEmpty())
        Fail(m_app->Translator()->Translate(categoryKey ? QStringLiteral("S031") : QStringLiteral("S020")));
    TQvExporter exporter(m_app.get());
    exporter.ExportToFile(set.notes, set.categories, output);
}

void DataTool::BuildList(TQvStorableList &list, const QJsonObject &json, const QString &output)
{
    // Autosave is off so only the explicit SaveToFile below writes, and only to output.
    list.SetAutoSave(false);
    const QJsonValue items = json.value(QStringLiteral("items"));
    if (!items.isArray())
        Fail(QStringLiteral("The JSON has no \"items\" array"));
    for (const QJsonValue &value : items.toArray()) {
        if (!value.isObject())
            Fail(QStringLiteral("Every item must be a JSON object"));
        // The list makes an item of its own type, so the same code builds notes or categories.
        std::unique_ptr<TQvStorableListItem> item(list.CreateItem());
        m_json.FromJson(*item, value.toObject());
        // The same rule as loading a file: a key that is taken fails with E001.
        if (!list.AddItem(item.get()))
            list.Add(item.get());
        // Released only after the list holds the item, so a throw before that deletes it.
        item.release();
    }
    list.SaveToFile(output);
}

void DataTool::Build(const QString &kind, const QJsonObject &json, const QString &jsonFolder, const QString &output)
{
    // Set first because the picture codec reads it while FromJson runs on clock parts.
    m_jsonFolder = jsonFolder;
    const QString declared = json.value(QStringLiteral("kind")).toString();
    // A missing kind member reads as empty and is accepted; only a different declared kind fails.
    if (!declared.isEmpty() && declared != kind)
        Fail(QStringLiteral("The JSON holds %1, not %2").arg(declared, kind));
    if (kind == QLatin1String("notes")) {
        BuildList(*m_app->NoteManager(), json, output);
        return;
    }
    if (kind == QLatin1String("categories")) {
        BuildList(*m_app->CategoryManager(), json, output);
        return;
    }
    if (kind == QLatin1String("options")) {
        TQvOptions options(m_app.get());
        const QJsonValue settings = json.value(QStringLiteral("settings"));
        if (!settings.isObject())
            Fail(QStringLiteral("The JSON has no \"settings\" object"));
        m_json.FromJson(*options.Settings(), settings.toObject());
        options.SaveToFile(output);
        return;
    }
    if (kind == QLatin1String("library")) {
        BuildLibrary(json, output);
        return;
    }
    if (kind == QLatin1String("clock")) {
        BuildClock(json, output);
        return;
    }
    Fail(QStringLiteral("Unknown kind: ") + kind);
}
