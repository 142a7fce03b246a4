// Hostile library files against the importer, merged into a small installation in a temporary
// folder. An import may only fail with EQvError, and a failed one must leave the lists and the
// data files exactly as they were. What a successful one merged must export and import again: into
// a fresh installation, and from there back into itself, where nothing may be added any more (the
// first round turns empty values into the defaults).
//
// Run with `-write_seeds=DIR` to write the seed corpus instead of fuzzing.

#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "i18n/filenames.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "persistence/colors.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "persistence/windowservices.h"
#include "platform/autostart.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzzsupport.h"

namespace {

using QvFuzz::Check;
using QvFuzz::Int32;
using QvFuzz::ReadOwn;
using QvFuzz::ShortString;
using QvFuzz::Written;

// No windows: notices go nowhere and no note window is open.
class NoWindows final : public IQvWindowServices
{
public:
    void Broadcast(quint32, qint64, qint64) override { }
    int MessageDialog(const QString &, quint32, int, const QString &, int, QStringList *) override
    {
        return QvDialog::IdCancel;
    }
    QSize PrimaryScreenSize() const override { return { 1280, 800 }; }
    std::optional<TQvWindowPlacement> OpenNoteWindowPlacement(const QString &) const override { return std::nullopt; }
};

NoWindows noWindows;

const QByteArray LanguageFile = "[Strings]\r\nS004=New note\r\nS005=Note text\r\nS006=New category\r\n"
                                "S007=Category description\r\nE001=Key taken.\r\n";
const QByteArray BaseStore = "[ORVA_FormMain]\r\nSize=1200250\r\n[FMF17]\r\nPos=40010\r\nSize=400300\r\n";

void WriteOrExit(const QString &path, const QByteArray &bytes)
{
    try {
        QvFileStore::WriteFile(path, bytes);
    } catch (const EQvError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
}

// A program folder of its own; the lists save only when told, which keeps a run fast.
class Installation
{
public:
    Installation()
    {
        Check(m_dir.isValid(), "a temporary folder");
        QDir().mkpath(m_dir.filePath(QStringLiteral("Language")));
        WriteOrExit(m_dir.filePath(QStringLiteral("Language/Default.qvlp")), LanguageFile);
        WriteOrExit(Path() + QvFileNames::FormStatus, {});
        m_app = std::make_unique<TQvAppObj>(m_dir.path());
        m_app->Options()->LoadDefaults();
        m_app->SetWindowServices(&noWindows);
        Notes().SetAutoSave(false);
        Categories().SetAutoSave(false);
    }

    QString Path() const { return m_dir.path() + QLatin1Char('/'); }
    TQvAppObj &App() { return *m_app; }
    TQvNoteManager &Notes() { return *m_app->NoteManager(); }
    TQvCategoryManager &Categories() { return *m_app->CategoryManager(); }

    // The same few items before every input, so that inputs meet equal and similar ones.
    void Reset()
    {
        Notes().FreeItems();
        Categories().FreeItems();
        TQvCategory *work = Categories().NewCategory();
        work->SetKey(5);
        work->SetCaption(QStringLiteral("Work"));
        work->SetColor(QvColors::clSkyBlue);
        Categories().AddItem(work);
        TQvNote *dentist = Notes().NewNote();
        dentist->SetKey(17);
        dentist->SetNoteCaption(QStringLiteral("Dentist"));
        dentist->SetCategoryKey(5);
        dentist->SetPos(40010);
        dentist->SetDeadline(45678.75);
        Notes().AddItem(dentist);
        TQvNote *loose = Notes().NewNote();
        loose->SetKey(18);
        loose->SetNoteCaption(QStringLiteral("Caf\u00E9 \u20AC"));
        loose->SetPos(1);
        Notes().AddItem(loose);
        WriteOrExit(Path() + QvFileNames::FormStatus, BaseStore);
    }

    QByteArray Store() const
    {
        QFile file(Path() + QvFileNames::FormStatus);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Everything an import may change.
    QByteArray State() { return Notes().SaveToBytes() + Categories().SaveToBytes() + Store(); }

    QByteArray ExportAll()
    {
        TQvNoteRefs notes;
        for (const TQvStorableListItem *item : Notes().Items())
            notes.append(static_cast<const TQvNote *>(item));
        TQvCategoryRefs categories;
        for (const TQvStorableListItem *item : Categories().Items())
            categories.append(static_cast<const TQvCategory *>(item));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TQvExporter(m_app.get()).ExportToStream(notes, categories, buffer);
        return buffer.data();
    }

    // Throws what the importer throws.
    TQvImportResult Import(const QByteArray &library)
    {
        QBuffer buffer;
        buffer.setData(library);
        buffer.open(QIODevice::ReadOnly);
        TQvImporter importer(m_app.get());
        importer.ImportFromStream(buffer);
        return importer.Result();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TQvAppObj> m_app;
};

void CheckLists(Installation &installation)
{
    for (const TQvStorableListItem *item : installation.Notes().Items())
        Check(installation.Notes().ItemByKey(item->Key()) == item, "every note is found by its key");
    for (const TQvStorableListItem *item : installation.Categories().Items())
        Check(installation.Categories().ItemByKey(item->Key()) == item, "every category is found by its key");
}

// What we exported ourselves must import without an error.
TQvImportResult ImportOwn(Installation &installation, const QByteArray &library)
{
    try {
        return installation.Import(library);
    } catch (const EQvError &e) {
        std::fprintf(stderr, "an exported library does not import: %s\n", e.what());
        std::abort();
    }
}

Installation *target;
Installation *fresh;

// ---- seed corpus ---------------------------------------------------------------------------

void WriteSeed(const QString &folder, const char *name, const QByteArray &bytes)
{
    QvFuzz::WriteSeedFile(folder, name, bytes);
}

void WriteSeeds(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        std::exit(1);
    }
    Installation source;
    source.Reset();
    // The base installation as it stands: all equal; the note with a stored placement carries it.
    WriteSeed(folder, "unchanged", source.ExportAll());
    WriteSeed(folder, "empty", QByteArray(8, '\0'));
    const QByteArray unchanged = source.ExportAll();
    WriteSeed(folder, "truncated", unchanged.left(unchanged.size() / 2));
    {
        TQvNoteRefs one { static_cast<const TQvNote *>(source.Notes().ItemByKey(18)) };
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TQvExporter(&source.App()).ExportToStream(one, {}, buffer);
        WriteSeed(folder, "one-note", buffer.data());
    }

    // The same keys with other values: a similar category whose note follows it, an edited note,
    // text that needs UTF-16 and a deadline with its alarm.
    static_cast<TQvCategory *>(source.Categories().ItemByKey(5))->SetCaption(QStringLiteral("Garden"));
    auto *loose = static_cast<TQvNote *>(source.Notes().ItemByKey(18));
    loose->SetNoteText(QStringLiteral("\u0416\u0417"));
    loose->SetDeadline(45700.5);
    loose->SetAlarmWhenDeadline(true);
    loose->SetAlarmUnit(4);
    loose->SetAlarmNum(-2);
    loose->ApplyDeadlineSettings();
    WriteSeed(folder, "similar", source.ExportAll());
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    QvAutoStart::SetSuppressed(true);
    QvFuzz::HandleWriteSeeds(*argc, *argv, WriteSeeds);
    target = new Installation;
    fresh = new Installation;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray library(reinterpret_cast<const char *>(data), qsizetype(size));
    target->Reset();
    const QByteArray before = target->State();
    const int notesBefore = target->Notes().Count();
    const int categoriesBefore = target->Categories().Count();

    TQvImportResult result;
    try {
        result = target->Import(library);
    } catch (const EQvError &) {
        // Reading fails before merging, and merging has nothing to fail on here.
        Check(target->State() == before, "a library that fails to import changes nothing");
        CheckLists(*target);
        return 0;
    }
    CheckLists(*target);
    Check(target->Notes().Count() == notesBefore + result.NotesAdded(), "every note counted as added is there");
    Check(target->Categories().Count() == categoriesBefore + result.CategoriesAdded(),
        "every category counted as added is there");

    fresh->Reset();
    fresh->Notes().FreeItems();
    fresh->Categories().FreeItems();
    const TQvImportResult first = ImportOwn(*fresh, target->ExportAll());
    Check(first.NotesDiscovered() == target->Notes().Count(), "every exported note is read back");
    Check(first.CategoriesDiscovered() == target->Categories().Count(), "every exported category is read back");
    Check(first.notesExisting == 0 && first.categoriesExisting == 0, "an empty installation holds nothing equal");
    CheckLists(*fresh);

    const TQvImportResult again = ImportOwn(*fresh, fresh->ExportAll());
    Check(again.NotesAdded() == 0 && again.CategoriesAdded() == 0, "re-importing an own export adds nothing");
    return 0;
}
