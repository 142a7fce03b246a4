/*
 * Exercises the library file end to end: the exporter's byte layout, where each note's placement
 * comes from, which notes and categories a user's pick collects, and the importer's merge into
 * another installation. Installation gives each side its own program folder, language strings,
 * options, recording window services and note and category lists. An export holds a category count
 * and the category records, then a note count and, for each note, a placement record followed by
 * the note record. An import reads everything before it merges, and the tests compare raw bytes,
 * the import result's counts and the data files before and after.
 */
#include "exchange/exporter.h"
#include "exchange/formstatus.h"
#include "exchange/importer.h"
#include "i18n/filenames.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/utilities.h"
#include "persistence/bytereader.h"
#include "persistence/colors.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "persistence/objectstream.h"
#include "platform/inifile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

QByteArray Int32(qint32 v)
{
    // Four bytes little-endian, the form the counts take in a library; Int32(1) is 01 00 00 00.
    char raw[4];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

QByteArray Name(const char *name)
{
    // A length byte followed by the characters, as names stand in a record.
    return QByteArray(1, char(qstrlen(name))) + name;
}

QByteArray Record(const TQvPersistent &object)
{
    // The bytes one object writes on its own; used to build expected layouts and to find where
    // records end.
    QByteArray bytes;
    WriteObject(bytes, object);
    return bytes;
}

const QString FormStat = QvFileNames::FormStatus;
const QString NotesFile = QvFileNames::Notes;
const QString CategoriesFile = QvFileNames::Categories;

// One program folder with its data files, the application object and a recording window side.
struct Installation
{
    Installation()
    {
        // The language file supplies the texts a new note or category gets for empty fields, which
        // the import checks expect. Options come from the defaults, the window side is hooked up,
        // and both lists and an empty placement store are written, so every test starts from
        // existing files.
        folder.Write(QStringLiteral("Language/Default.qvlp"),
            "[Strings]\r\n"
            "S004=New note\r\n"
            "S005=Note text\r\n"
            "S006=New category\r\n"
            "S007=Category description\r\n"
            "E001=Key taken.\r\n");
        app.Options()->LoadDefaults();
        app.SetWindowServices(&windows);
        SaveAll();
        folder.Write(FormStat, {});
    }

    TQvNoteManager &Notes() { return *app.NoteManager(); }
    TQvCategoryManager &Categories() { return *app.CategoryManager(); }

    // Added silently; SaveAll() writes the files.
    TQvNote *AddNote(int key, const QString &caption, int categoryKey = 0)
    {
        TQvNote *note = Notes().NewNote();
        note->SetKey(key);
        note->SetNoteCaption(caption);
        note->SetCategoryKey(categoryKey);
        // EXPECT rather than ASSERT: a refused add is recorded, and the note is still returned.
        EXPECT_TRUE(Notes().AddItem(note));
        return note;
    }

    TQvCategory *AddCategory(int key, const QString &caption)
    {
        TQvCategory *category = Categories().NewCategory();
        category->SetKey(key);
        category->SetCaption(caption);
        EXPECT_TRUE(Categories().AddItem(category));
        return category;
    }

    void SaveAll()
    {
        Notes().Save();
        Categories().Save();
    }

    TQvNoteRefs AllNotes() const
    {
        TQvNoteRefs notes;
        // Every note in list order, cast from the list's item type; this is the input for
        // exporting everything.
        for (const TQvStorableListItem *item : app.NoteManager()->Items())
            notes.append(static_cast<const TQvNote *>(item));
        return notes;
    }

    TQvCategoryRefs AllCategories() const
    {
        TQvCategoryRefs categories;
        for (const TQvStorableListItem *item : app.CategoryManager()->Items())
            categories.append(static_cast<const TQvCategory *>(item));
        return categories;
    }

    QByteArray Export(const TQvNoteRefs &notes, const TQvCategoryRefs &categories)
    {
        TQvExporter exporter(&app);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        exporter.ExportToStream(notes, categories, buffer);
        return buffer.data();
    }

    QByteArray ExportAll() { return Export(AllNotes(), AllCategories()); }

    TQvImportResult Import(const QByteArray &library)
    {
        // Imports from bytes through a read-only buffer and returns the importer's counts.
        TQvImporter importer(&app);
        QBuffer buffer;
        buffer.setData(library);
        buffer.open(QIODevice::ReadOnly);
        importer.ImportFromStream(buffer);
        return importer.Result();
    }

    // The files an import may change.
    QList<QByteArray> DataFiles() const
    {
        // Compared whole before and after an import to show that nothing was written.
        return { folder.Read(NotesFile), folder.Read(CategoriesFile), folder.Read(FormStat) };
    }

    TestAppFolder folder;
    FakeWindowServices windows;
    // Declared after folder so the folder exists when the app object is built from its path;
    // members are initialised in declaration order.
    TQvAppObj app { folder.Path() };
};

// The placements of a library, in file order, as the importer reads them.
QList<const TQvFormStatus *> Placements(Installation &reader, const QByteArray &library, TQvReadNotes &notes)
{
    // Reads categories and then notes with the importer's own reader, as an import does. The
    // returned pointers belong to the notes list the caller passes in, so that list must outlive
    // them.
    TQvImportBinReader binReader(&reader.app);
    TQvByteReader bytes(library);
    TQvReadCategories categories;
    binReader.ReadCategories(categories, bytes);
    binReader.ReadNotes(notes, bytes);
    QList<const TQvFormStatus *> placements;
    for (const TQvReadNote &entry : notes)
        placements.append(entry.placement.get());
    return placements;
}

}

// ---- export --------------------------------------------------------------------------------

// Count, category records, count, then placement and note record per note, with nothing between.
TEST(LibraryExport, ByteLayout)
{
    Installation source;
    TQvCategory *work = source.AddCategory(5, QStringLiteral("Work"));
    work->SetDescription({});
    work->SetColor(QvColors::clRed);
    const TQvNote *dentist = source.AddNote(17, QStringLiteral("Dentist"), 5);
    const TQvNote *loose = source.AddNote(18, QStringLiteral("Loose"));
    // A store section for note 17 only; note 18 has none, so it gets the unplaced record below.
    source.folder.Write(FormStat, "[FMF17]\r\nSize=400300\r\nPos=40010\r\nPriority=2\r\nAutoHide=1\r\n");

    const QByteArray tpf0 = Hex("54504630");
    // A category record: header, then Key, Caption and Color; the empty description is not
    // written.
    const QByteArray category = tpf0 + Name("TQvCategory") + Hex("00") + Name("Key") + Hex("0205") + Name("Caption")
        + Hex("06") + Name("Work") + Name("Color") + Hex("07") + Name("clRed") + Hex("0000");
    const QByteArray statusHeader = tpf0 + Name("TQvFormStatus") + Hex("00");
    const QByteArray placed = statusHeader + Name("FormName") + Hex("06") + Name("FMF17") + Name("Size")
        + Hex("04 AC1B0600") + Name("Pos") + Hex("04 4A9C0000") + Name("Priority") + Hex("0202") + Name("AutoHide")
        + Hex("09") + Name("InfoExists") + Hex("09") + Hex("0000");
    // No placement known: a record of defaults that only names the window.
    const QByteArray unplaced = statusHeader + Name("FormName") + Hex("06") + Name("FMF18") + Name("Size") + Hex("0200")
        + Name("Pos") + Hex("0200") + Name("Priority") + Hex("0201") + Name("AutoHide") + Hex("09") + Name("InfoExists")
        + Hex("08") + Hex("0000");

    // No padding anywhere: each placement lies directly before its note's record.
    const QByteArray expected = Int32(1) + category + Int32(2) + placed + Record(*dentist) + unplaced + Record(*loose);
    EXPECT_EQ(source.Export({ dentist, loose }, { work }).toHex(' '), expected.toHex(' '));

    // An empty export is two zero counts, eight bytes in all.
    EXPECT_EQ(source.Export({}, {}).toHex(' '), (Int32(0) + Int32(0)).toHex(' '));
}

// Where a note's placement comes from: its open window first, else its section of the store.
TEST(LibraryExport, PlacementSources)
{
    struct Case
    {
        const char *what;
        int key;
        const char *section; // appended to the store, may be empty
        bool windowOpen;
        bool infoExists;
        QPoint pos;
        QSize size;
        int priority;
        bool autoHide;
    };
    // Rules the cases pin down: Pos and Size must both be present, section names match regardless
    // of case, a missing Priority gives 1 and AutoHide is on only for 1. An open window wins over
    // the store.
    const Case cases[] = {
        { "full section", 1, "[FMF1]\r\nSize=400300\r\nPos=40010\r\nPriority=2\r\nAutoHide=1\r\n", false, true,
            { 10, 20 }, { 300, 200 }, 2, true },
        // Follows a note with a full placement: nothing of it may carry over.
        { "section without Pos", 2, "[FMF2]\r\nSize=400300\r\nPriority=2\r\nAutoHide=1\r\n", false, false, {}, {}, 0,
            false },
        { "section without Size", 3, "[FMF3]\r\nPos=40010\r\n", false, false, {}, {}, 0, false },
        { "Pos and Size only", 4, "[fmf4]\r\nPos=40010\r\nSize=400300\r\n", false, true, { 10, 20 }, { 300, 200 }, 1,
            false },
        { "only AutoHide=1 is on", 5, "[FMF5]\r\nPos=40010\r\nSize=400300\r\nAutoHide=2\r\n", false, true, { 10, 20 },
            { 300, 200 }, 1, false },
        { "open window beats the store", 6, "[FMF6]\r\nPos=40010\r\nSize=400300\r\nPriority=1\r\n", true, true,
            { 640, 480 }, { 250, 120 }, 2, true },
        { "open window without section", 7, "", true, true, { 640, 480 }, { 250, 120 }, 2, true },
        { "never shown", 8, "", false, false, {}, {}, 0, false },
    };

    Installation source;
    QByteArray store;
    TQvNoteRefs notes;
    for (const Case &c : cases) {
        // All sections go into one store in case order, so a section missing a key follows a full
        // one and nothing may leak between them.
        store += c.section;
        notes.append(source.AddNote(c.key, QString::fromLatin1(c.what)));
        if (c.windowOpen) {
            // Every recorded open window reports 640, 480 at 250 by 120 with priority 2 and
            // auto-hide on; only notes 6 and 7 have one.
            source.windows.openWindows.insert(
                QStringLiteral("FMF%1").arg(c.key), TQvWindowPlacement { { 640, 480 }, { 250, 120 }, 2, true });
        }
    }
    source.folder.Write(FormStat, store);

    TQvReadNotes read;
    const QList<const TQvFormStatus *> placements = Placements(source, source.Export(notes, {}), read);
    // One placement per note in export order, so case i matches placement i.
    ASSERT_EQ(placements.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const Case &c = cases[i];
        const TQvFormStatus &p = *placements[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.FormName(), QStringLiteral("FMF%1").arg(c.key));
        EXPECT_EQ(p.InfoExists(), c.infoExists);
        // Without info the other fields are not compared; the byte layout test shows them as
        // defaults.
        if (!c.infoExists)
            continue;
        EXPECT_EQ(TQvUtilities::UnpackPoint(p.Pos()), c.pos);
        // Size unpacks to a point, so the expected QSize is turned into a width, height point.
        EXPECT_EQ(TQvUtilities::UnpackPoint(p.Size()), QPoint(c.size.width(), c.size.height()));
        EXPECT_EQ(p.Priority(), c.priority);
        EXPECT_EQ(p.AutoHide(), c.autoHide);
    }
}

// A store that cannot be read leaves every note without a placement; the export still succeeds.
TEST(LibraryExport, StoreThatIsNoFileGivesNoPlacements)
{
    Installation source;
    const TQvNote *note = source.AddNote(1, QStringLiteral("A"));
    // A folder under the store's name makes reading the store fail although the path exists.
    QDir(source.folder.Path()).remove(FormStat);
    QDir(source.folder.Path()).mkdir(FormStat);

    TQvReadNotes read;
    const QList<const TQvFormStatus *> placements = Placements(source, source.Export({ note }, {}), read);
    ASSERT_EQ(placements.size(), 1);
    EXPECT_FALSE(placements[0]->InfoExists());
}

TEST(LibraryExport, ToFileReplacesTheWholeFile)
{
    Installation source;
    source.AddCategory(5, QStringLiteral("Work"));
    source.AddNote(17, QStringLiteral("Dentist"), 5);
    const QString path = source.folder.File(QStringLiteral("out.ovl"));
    // A longer old file must not leave trailing bytes behind the new library.
    source.folder.Write(QStringLiteral("out.ovl"), QByteArray(4096, 'x'));

    TQvExporter exporter(&source.app);
    exporter.ExportToFile(source.AllNotes(), source.AllCategories(), path);
    EXPECT_EQ(source.folder.Read(QStringLiteral("out.ovl")), source.ExportAll());

    // A path inside a folder that does not exist makes the export fail with a message that names
    // the path in native separators.
    const QString missingFolder = source.folder.File(QStringLiteral("no/such/out.ovl"));
    EXPECT_TRUE(ErrorOf([&] {
        exporter.ExportToFile(source.AllNotes(), {}, missingFolder);
    }).contains(QDir::toNativeSeparators(missingFolder)));
}

// ---- what the user picks -------------------------------------------------------------------

TEST(LibraryExport, CollectSelectedOrAllNotes)
{
    Installation source;
    const TQvCategory *work = source.AddCategory(5, QStringLiteral("Work"));
    const TQvCategory *home = source.AddCategory(6, QStringLiteral("Home"));
    const TQvNote *a = source.AddNote(1, QStringLiteral("a"), 6);
    const TQvNote *b = source.AddNote(2, QStringLiteral("b"));
    const TQvNote *c = source.AddNote(3, QStringLiteral("c"), 5);
    const TQvNote *d = source.AddNote(4, QStringLiteral("d"), 6);
    // A key that names no category brings none along.
    const TQvNote *e = source.AddNote(5, QStringLiteral("e"), 99);
    const TQvNoteRefs onScreen { d, c, b, a, e };

    // With all set, the empty selection list is ignored. Categories follow the order in which the
    // notes first use them, so d's Home comes before c's Work.
    const TQvExportSet all = TQvExporter::CollectNotes(onScreen, {}, true, source.Categories());
    EXPECT_EQ(all.notes, onScreen);
    EXPECT_EQ(all.categories, (TQvCategoryRefs { home, work }));

    // Selection flags go by position on screen: c, a and e. e's key 99 names no category.
    const TQvExportSet some
        = TQvExporter::CollectNotes(onScreen, { false, true, false, true, true }, false, source.Categories());
    EXPECT_EQ(some.notes, (TQvNoteRefs { c, a, e }));
    EXPECT_EQ(some.categories, (TQvCategoryRefs { work, home }));

    // Two false flags for five notes still collect nothing.
    EXPECT_TRUE(TQvExporter::CollectNotes(onScreen, { false, false }, false, source.Categories()).IsEmpty());
    EXPECT_TRUE(TQvExporter::CollectNotes({}, {}, true, source.Categories()).IsEmpty());
}

TEST(LibraryExport, CollectOneCategory)
{
    Installation source;
    const TQvCategory *work = source.AddCategory(5, QStringLiteral("Work"));
    source.AddCategory(6, QStringLiteral("Empty"));
    const TQvNote *a = source.AddNote(1, QStringLiteral("a"), 5);
    const TQvNote *b = source.AddNote(2, QStringLiteral("b"));
    const TQvNote *c = source.AddNote(3, QStringLiteral("c"), 5);
    // A category that no longer exists still takes its notes along, without itself.
    const TQvNote *d = source.AddNote(4, QStringLiteral("d"), 77);

    // Notes keep the list's order; the category comes along only when its key names one.
    TQvExportSet set = TQvExporter::CollectCategoryNotes(5, source.Notes(), source.Categories());
    EXPECT_EQ(set.notes, (TQvNoteRefs { a, c }));
    EXPECT_EQ(set.categories, (TQvCategoryRefs { work }));

    // Key 0 collects the notes without a category, and no category.
    set = TQvExporter::CollectCategoryNotes(0, source.Notes(), source.Categories());
    EXPECT_EQ(set.notes, (TQvNoteRefs { b }));
    EXPECT_TRUE(set.categories.isEmpty());

    set = TQvExporter::CollectCategoryNotes(77, source.Notes(), source.Categories());
    EXPECT_EQ(set.notes, (TQvNoteRefs { d }));
    EXPECT_TRUE(set.categories.isEmpty());

    // A category without notes is still exported; only "nothing at all" is refused.
    EXPECT_FALSE(TQvExporter::CollectCategoryNotes(6, source.Notes(), source.Categories()).IsEmpty());

    // With b removed, no note lacks a category, so key 0 collects neither notes nor a category and
    // counts as empty.
    source.Notes().RemoveItem(source.Notes().NoteByKey(2));
    EXPECT_TRUE(TQvExporter::CollectCategoryNotes(0, source.Notes(), source.Categories()).IsEmpty());
}

TEST(LibraryExport, CollectSelectedCategories)
{
    Installation source;
    const TQvCategory *work = source.AddCategory(5, QStringLiteral("Work"));
    const TQvCategory *empty = source.AddCategory(6, QStringLiteral("Empty"));
    const TQvCategory *home = source.AddCategory(7, QStringLiteral("Home"));
    const TQvNote *a = source.AddNote(1, QStringLiteral("a"), 7);
    const TQvNote *b = source.AddNote(2, QStringLiteral("b"), 5);
    const TQvNote *c = source.AddNote(3, QStringLiteral("c"), 7);
    source.AddNote(4, QStringLiteral("d"));

    // Categories come in the order given, and their notes follow category by category: Home's a
    // and c before Work's b. The note without a category is left out.
    TQvExportSet set = TQvExporter::CollectCategories({ home, work });
    EXPECT_EQ(set.categories, (TQvCategoryRefs { home, work }));
    EXPECT_EQ(set.notes, (TQvNoteRefs { a, c, b }));

    set = TQvExporter::CollectCategories({ empty });
    EXPECT_EQ(set.categories, (TQvCategoryRefs { empty }));
    EXPECT_TRUE(set.notes.isEmpty());
    // The last four bytes are the note count, zero here.
    EXPECT_EQ(source.Export(set.notes, set.categories).right(4), Int32(0));
}

// ---- import --------------------------------------------------------------------------------

QStringList writes;
void RecordWrite(const QString &path)
{
    // Names of the files written while the hook is set, in order; the global list is cleared
    // before use.
    writes.append(QFileInfo(path).fileName());
}

// Two installations per test: source exports, and target (or source itself) imports.
class LibraryImport : public ::testing::Test
{
protected:
    // Two categories, three notes: one without category, one with a stored placement, one whose
    // emptied caption was saved as "not written".
    void FillSource()
    {
        // A colour on Work and an emptied description on Home, so both a changed field and an
        // empty field travel.
        source.AddCategory(5, QStringLiteral("Work"))->SetColor(TColor(0x123456));
        source.AddCategory(6, QStringLiteral("Home"))->SetDescription({});
        source.AddNote(17, QStringLiteral("Dentist"), 5)->SetDeadline(45678.75);
        source.AddNote(18, {}, 6);
        source.AddNote(19, QStringLiteral("Loose"));
        source.SaveAll();
        // As after a start: what is in memory is what the files hold.
        source.Notes().Load();
        source.Categories().Load();
        // Written after the lists are saved, so only note 17 has a stored placement, with
        // auto-hide off.
        source.folder.Write(FormStat, "[FMF17]\r\nSize=400300\r\nPos=40010\r\nPriority=2\r\nAutoHide=0\r\n");
    }

    Installation source;
    Installation target;
};

TEST_F(LibraryImport, RoundTripIntoEmptyInstallation)
{
    FillSource();
    const QString path = source.folder.File(QStringLiteral("all.ovl"));
    TQvExporter(&source.app).ExportToFile(source.AllNotes(), source.AllCategories(), path);

    TQvImporter importer(&target.app);
    writes.clear();
    // The hook is removed right after, so later writes are not recorded into this list.
    QvFileStore::SetWriteHook(&RecordWrite);
    importer.ImportFromFile(path);
    QvFileStore::SetWriteHook(nullptr);
    // Three notes and two categories arrive as new, which the named accessors below confirm.
    EXPECT_EQ(importer.Result(), (TQvImportResult { 3, 0, 0, 2, 0, 0 }));
    // Every file once: the placements before the notes arrive, the journal of what arrives, the
    // categories before the notes that name them. The journal is gone once all is written.
    EXPECT_EQ(writes, (QStringList { FormStat, QString(QvFileNames::ImportJournal), CategoriesFile, NotesFile }));
    EXPECT_FALSE(QFileInfo::exists(target.folder.File(QvFileNames::ImportJournal)));
    EXPECT_EQ(importer.Result().NotesDiscovered(), 3);
    EXPECT_EQ(importer.Result().CategoriesAdded(), 2);

    // Items compare equal, keys included; what was empty arrives as a new item's text.
    ASSERT_EQ(target.Categories().Count(), 2);
    for (const TQvCategory *category : source.AllCategories())
        EXPECT_TRUE(target.Categories().HasEqualItem(category)) << category->Key();
    // The empty description arrives as the language file's S007 text.
    EXPECT_EQ(target.Categories().CategoryByKey(6)->Description(), QStringLiteral("Category description"));
    ASSERT_EQ(target.Notes().Count(), 3);
    for (const TQvNote *note : source.AllNotes())
        EXPECT_TRUE(target.Notes().HasEqualItem(note)) << note->Key();
    // The empty caption arrives as the S004 text.
    EXPECT_EQ(target.Notes().NoteByKey(18)->NoteCaption(), QStringLiteral("New note"));
    EXPECT_EQ(target.Notes().NoteByKey(18)->CategoryKey(), 6);

    // Only the note with a known placement adds a section.
    EXPECT_EQ(target.folder.Read(FormStat), "[FMF17]\r\nSize=400300\r\nPos=40010\r\nPriority=2\r\nAutoHide=0\r\n");

    // Each item was announced and the lists saved.
    EXPECT_EQ(target.windows.notices.size(), 5);
    EXPECT_EQ(target.windows.notices.first(), (RecordedNotice { QvMessages::CategoriesChanged, 5, QvChange::Added }));
    // A third installation loads the written files, to show they are complete on disk and not only
    // in memory.
    Installation reloaded;
    reloaded.Notes().LoadFromFile(target.folder.File(NotesFile));
    reloaded.Categories().LoadFromFile(target.folder.File(CategoriesFile));
    EXPECT_EQ(reloaded.Notes().Count(), 3);
    EXPECT_EQ(reloaded.Categories().Count(), 2);
}

TEST_F(LibraryImport, UnchangedLibraryAddsNothing)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    const QList<QByteArray> before = source.DataFiles();
    source.windows.notices.clear();

    const TQvImportResult result = source.Import(library);
    // Importing its own export: every item counts as unchanged, and no file is rewritten.
    EXPECT_EQ(result, (TQvImportResult { 0, 0, 3, 0, 0, 2 }));
    EXPECT_EQ(result.NotesDiscovered(), 3);
    EXPECT_EQ(result.NotesAdded(), 0);
    EXPECT_EQ(result.CategoriesDiscovered(), 2);
    EXPECT_EQ(source.DataFiles(), before);
    EXPECT_TRUE(source.windows.notices.isEmpty());

    // An empty library gives an all-zero result.
    EXPECT_EQ(target.Import(Int32(0) + Int32(0)), TQvImportResult {});
}

// An edited local note no longer equals the library's copy, so that copy is added under a new key
// while the local note keeps its edit.
TEST_F(LibraryImport, EditedNoteComesBackAsSimilar)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    TQvNote *dentist = source.Notes().NoteByKey(17);
    dentist->SetNoteText(QStringLiteral("Moved to Friday"));
    // A store whose last line has no line end, to check that the appended section starts on a new
    // line.
    source.folder.Write(FormStat, "; placements\r\n[ORVA_FormMain]\r\nPos=5");

    const TQvImportResult result = source.Import(library);
    EXPECT_EQ(result, (TQvImportResult { 0, 1, 2, 0, 0, 2 }));
    ASSERT_EQ(source.Notes().Count(), 4);
    EXPECT_EQ(source.Notes().NoteByKey(17)->NoteText(), QStringLiteral("Moved to Friday"));
    const TQvNote *copy = nullptr;
    for (const TQvNote *note : source.AllNotes()) {
        if (note->Key() != 17 && note->NoteCaption() == QStringLiteral("Dentist"))
            copy = note;
    }
    ASSERT_NE(copy, nullptr);
    // The copy comes from the library, made before the edit, and so carries the default text.
    EXPECT_EQ(copy->NoteText(), QStringLiteral("Note text"));
    EXPECT_EQ(copy->CategoryKey(), 5);

    // The placement goes under the new key, after a line end for the store's unfinished last line.
    EXPECT_EQ(source.folder.Read(FormStat),
        QStringLiteral("; placements\r\n[ORVA_FormMain]\r\nPos=5\r\n[FMF%1]\r\nSize=400300\r\nPos=40010\r\n"
                       "Priority=2\r\nAutoHide=0\r\n")
            .arg(copy->Key())
            .toUtf8());
}

// A library category whose key a different local category holds gets a new key, and its notes
// follow it. A note equal to a local one except for that key is no longer equal.
TEST_F(LibraryImport, RenumberedCategoryCarriesItsNotes)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    target.AddCategory(5, QStringLiteral("Garden"));
    // Assign fills the local note from the source's Dentist; both use category key 5, but here
    // that key names Garden.
    TQvNote *local = target.AddNote(17, {}, 5);
    local->Assign(*source.Notes().NoteByKey(17));
    target.SaveAll();

    const TQvImportResult result = target.Import(library);
    EXPECT_EQ(result, (TQvImportResult { 2, 1, 0, 1, 1, 0 }));

    ASSERT_EQ(target.Categories().Count(), 3);
    EXPECT_EQ(target.Categories().CategoryByKey(5)->Caption(), QStringLiteral("Garden"));
    // Index 1: the renumbered Work follows the local Garden in the list.
    const TQvCategory *work = target.Categories().CategoryAt(1);
    EXPECT_EQ(work->Caption(), QStringLiteral("Work"));
    EXPECT_NE(work->Key(), 5);

    EXPECT_EQ(target.Notes().NoteByKey(17)->CategoryKey(), 5);
    TQvItemList workNotes;
    work->GetNotesOfMe(workNotes);
    ASSERT_EQ(workNotes.size(), 1);
    // Dentist arrives under a new key, since 17 belongs to the local note, which stays in Garden.
    EXPECT_NE(workNotes[0]->Key(), 17);
    EXPECT_EQ(static_cast<const TQvNote *>(workNotes[0])->NoteCaption(), QStringLiteral("Dentist"));
    EXPECT_EQ(target.Notes().NoteByKey(18)->CategoryKey(), 6);
}

// A section of the same name left behind by a deleted note would hide the one the library brings.
TEST_F(LibraryImport, StalePlacementSectionIsReplaced)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    // Sections for note 17 in both spellings are dropped along with the blank line. Unrelated
    // sections keep their order, and the new section goes last.
    target.folder.Write(FormStat,
        "[FMF17]\r\nSize=1\r\nPos=1\r\n\r\n[ORVA_FormMain]\r\nSize=2\r\n[fmf17]\r\nPos=3\r\n[FMF19]\r\nPos=4\r\n");

    target.Import(library);
    EXPECT_EQ(target.folder.Read(FormStat),
        "[ORVA_FormMain]\r\nSize=2\r\n[FMF19]\r\nPos=4\r\n"
        "[FMF17]\r\nSize=400300\r\nPos=40010\r\nPriority=2\r\nAutoHide=0\r\n");
}

// A store in UTF-16 gets the section (the store is written in UTF-8 then, as every save of a
// placement writes it); its other sections stay readable.
TEST_F(LibraryImport, PlacementKeepsTheStoreEncoding)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    const QString before = QStringLiteral("[ORVA_FormMain]\r\nCaption=Stra\u00DFe");
    // Builds UTF-16 little-endian bytes by hand: a byte-order mark, then each character as low
    // byte and high byte; every character here fits in one code unit.
    QByteArray utf16 = Hex("FFFE");
    for (const QChar c : before)
        utf16 += QByteArray(1, char(c.unicode() & 0xFF)) + char(c.unicode() >> 8);
    target.folder.Write(FormStat, utf16);

    target.Import(library);
    // Read through the INI reader, which must still find the old section after the store was
    // rewritten as UTF-8.
    const IniFile store(target.folder.File(FormStat));
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Caption"), {}),
        QStringLiteral("Stra\u00DFe"));
    EXPECT_EQ(store.ReadString(QStringLiteral("FMF17"), QStringLiteral("Pos"), {}), QStringLiteral("40010"));
    EXPECT_EQ(store.ReadString(QStringLiteral("FMF17"), QStringLiteral("AutoHide"), {}), QStringLiteral("0"));
}

// Reading completes before merging: a library that fails to read changes no file and no list.
TEST_F(LibraryImport, DamagedLibraryMergesNothing)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    target.AddCategory(9, QStringLiteral("Mine"));
    target.AddNote(40, QStringLiteral("Mine"), 9);
    target.SaveAll();
    target.folder.Write(FormStat, "[FMF40]\r\nPos=1\r\nSize=1\r\n");
    const QList<QByteArray> before = target.DataFiles();

    // Offsets past the four-byte category count: the ends of the first and second category
    // records, found by encoding those categories again.
    const qsizetype firstCategoryEnd = 4 + Record(*source.Categories().ItemByKey(5)).size();
    const qsizetype categoriesEnd = firstCategoryEnd + Record(*source.Categories().ItemByKey(6)).size();
    QByteArray badSignature = library;
    // Overwrites the first byte of the second record, which the reader rejects as an invalid
    // format.
    badSignature[firstCategoryEnd] = 'X';
    QByteArray badProperty = library;
    // Every Caption property keeps its length byte but gets an unknown name; reading stops at the
    // first category.
    badProperty.replace(QByteArray("\x07"
                                   "Caption"),
        QByteArray("\x07"
                   "Captio_"));
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "empty file", {}, QStringLiteral("Stream read error") },
        { "only a category count", library.left(4), QStringLiteral("Stream read error") },
        { "cut inside a category", library.left(20), QStringLiteral("Stream read error") },
        { "cut inside the second category", library.left(firstCategoryEnd + 10), QStringLiteral("Stream read error") },
        { "note count missing", library.left(categoriesEnd), QStringLiteral("Stream read error") },
        { "cut in the last note", library.left(library.size() - 1), QStringLiteral("Stream read error") },
        { "second record unsigned", badSignature, QStringLiteral("Invalid stream format") },
        { "unknown property", badProperty,
            QStringLiteral("Error reading TQvCategory.Captio_: Property Captio_ does not exist") },
        { "count beyond the data", Int32(0) + Int32(1000000) + library.mid(library.indexOf("TPF0", 40)),
            QStringLiteral("Stream read error") },
        { "negative count", Int32(-1) + library.mid(4), QStringLiteral("Stream read error") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        target.windows.notices.clear();
        const QString path = target.folder.File(QStringLiteral("damaged.ovl"));
        target.folder.Write(QStringLiteral("damaged.ovl"), c.bytes);
        TQvImporter importer(&target.app);
        EXPECT_EQ(ErrorOf([&] { importer.ImportFromFile(path); }), c.message);
        // Every case must leave the files, the lists and the notices as they were, because reading
        // finishes before any merge.
        EXPECT_EQ(target.DataFiles(), before);
        EXPECT_EQ(target.Notes().Count(), 1);
        EXPECT_EQ(target.Categories().Count(), 1);
        EXPECT_TRUE(target.windows.notices.isEmpty());
    }

    // A library file that does not exist gives a message naming its path.
    const QString missing = target.folder.File(QStringLiteral("missing.ovl"));
    EXPECT_TRUE(
        ErrorOf([&] { TQvImporter(&target.app).ImportFromFile(missing); }).contains(QDir::toNativeSeparators(missing)));
}

// A store that cannot be read stops the import before the first note; the categories stay.
TEST_F(LibraryImport, UnreadableStoreAddsNoNote)
{
    FillSource();
    const QByteArray library = source.ExportAll();
    QDir(target.folder.Path()).remove(FormStat);
    // The store is replaced by a folder so it cannot be read; categories are merged before the
    // store is needed, and notes are not.
    QDir(target.folder.Path()).mkdir(FormStat);

    TQvImporter importer(&target.app);
    QBuffer buffer;
    buffer.setData(library);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(ErrorOf([&] {
        importer.ImportFromStream(buffer);
    }).contains(QDir::toNativeSeparators(target.folder.File(FormStat))));
    EXPECT_EQ(target.Categories().Count(), 2);
    EXPECT_EQ(target.Notes().Count(), 0);
}
