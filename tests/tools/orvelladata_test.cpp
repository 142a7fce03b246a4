/*
 * Tests the orvella-data command-line tool by running it as a separate process on files that the
 * model fixture saves, then checking its exit code, its JSON on standard output, its error text
 * and the files it leaves. OrvellaData starts the executable at the build-time path
 * ORVELLA_DATA_EXE and gathers one run into a ToolRun, and Json parses that run's output. The
 * tests cover byte-identical dump and build round trips, failures with exit code 1 and no output,
 * usage errors with exit code 2, languages taken from an installation, library export and import,
 * an import halted by a full disk, the installed default data and clock pictures built from image
 * files. Environment changes made with qputenv reach the tool because a child process inherits
 * them.
 */
#include "persistence/objectstream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "model/modelfixture.h"

namespace {

struct ToolRun
{
    // Stays -1 when the tool did not end normally, so a crash never passes as a success code.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

ToolRun OrvellaData(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ORVELLA_DATA_EXE), args);
    // Waits up to 60 seconds for the tool to finish.
    p.waitForFinished(60000);
    // Standard error is trimmed, so tests compare whole messages without the trailing newline.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        QString::fromUtf8(p.readAllStandardError()).trimmed() };
}

QJsonObject Json(const ToolRun &run)
{
    // Output that is not a JSON object gives an empty object, so later lookups fail as assertions
    // instead of throwing.
    return QJsonDocument::fromJson(run.out).object();
}

// The names of an object's members in the order the text lists them.
QStringList MemberOrder(const QByteArray &text, const QString &firstMember)
{
    // QJsonObject keeps its keys sorted, so declaration order can be read only from the raw text.
    // This slices from just before the first member up to, but not including, the next '}'. For
    // {"Key":5,"Priority":3} it yields Key, Priority. That depends on no '}' appearing inside the
    // first object.
    const qsizetype start = text.indexOf(firstMember.toUtf8());
    const qsizetype end = text.indexOf('}', start);
    QStringList names;
    static const QRegularExpression name(QStringLiteral("\"(\\w+)\":"));
    auto it = name.globalMatch(QString::fromUtf8(text.mid(start - 1, end - start + 1)));
    while (it.hasNext())
        names.append(it.next().captured(1));
    return names;
}

class OrvellaDataTest : public ModelTest
{
protected:
    // Builds data that tests the encoding: a category with a non-ASCII caption and a colour, a
    // note with CRLF line ends and a CJK character plus a fractional deadline with an alarm, and a
    // note with an empty caption. It saves the notes, the categories and the options so the tool
    // finds all three files in the folder.
    void MakeNotes()
    {
        TQvCategory *c = AddCategory(QStringLiteral("Work \u00E9t\u00E9"));
        c->SetColor(TColor(0x123456));
        TQvNote *a = AddNote(QStringLiteral("First"), c->Key());
        a->SetNoteText(QStringLiteral("Line 1\r\nLine 2 \u65E5"));
        a->SetDeadline(46371.123456789);
        a->SetAlarmWhenDeadline(true);
        a->ApplyDeadlineSettings();
        // An empty caption, which the dump then shows as the default text.
        AddNote(QString());
        Notes().Save();
        Categories().Save();
        app.Options()->Save();
    }
};

TEST_F(OrvellaDataTest, DumpListsEveryPropertyInDeclarationOrder)
{
    MakeNotes();
    const ToolRun run = OrvellaData({ QStringLiteral("dump"), folder.File(QStringLiteral("Notes.qvnl")) });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    EXPECT_EQ(json.value(QStringLiteral("kind")).toString(), QStringLiteral("notes"));
    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject first = items[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("NoteCaption")).toString(), QStringLiteral("First"));
    // Exact equality: the dump must keep the double's full precision.
    EXPECT_EQ(first.value(QStringLiteral("Deadline")).toDouble(), 46371.123456789);
    EXPECT_EQ(first.value(QStringLiteral("AlarmWhenDeadline")).toBool(), true);
    EXPECT_EQ(first.value(QStringLiteral("Key")).toInteger(), Notes().NoteAt(0)->Key());
    // An emptied caption reads back as the default, which without a language file is its key.
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("NoteCaption")).toString(), QStringLiteral("S004"));
    // Member order is checked on the raw output, starting at the first item's "Key".
    EXPECT_EQ(MemberOrder(run.out, QStringLiteral("\"Key\"")),
        (QStringList { "Key", "CategoryKey", "NoteCaption", "NoteText", "Unfold", "ShowOnDesktop", "Highlighted",
            "Deadline", "AlarmWhenDeadline", "AlarmNum", "AlarmUnit", "HighlightWhenDeadline", "HighlightNum",
            "HighlightUnit", "Priority", "Finished", "Size", "Pos", "AlarmDateTime", "HighlightDateTime",
            "SnoozeTime" }));

    const ToolRun categories = OrvellaData({ QStringLiteral("dump"), folder.File(QStringLiteral("Categories.qvcl")) });
    const QJsonObject category = Json(categories).value(QStringLiteral("items")).toArray()[0].toObject();
    EXPECT_EQ(category.value(QStringLiteral("Caption")).toString(), QStringLiteral("Work \u00E9t\u00E9"));
    EXPECT_EQ(category.value(QStringLiteral("Color")).toInt(), 0x123456);

    const ToolRun options = OrvellaData({ QStringLiteral("dump"), folder.File(QStringLiteral("Options.qvod")) });
    const QJsonObject settings = Json(options).value(QStringLiteral("settings")).toObject();
    // The options dump holds exactly 20 settings.
    EXPECT_EQ(settings.size(), 20);
    EXPECT_EQ(settings.value(QStringLiteral("HighlightColor")).toInt(), qint32(0xFF00000D));
    EXPECT_EQ(settings.value(QStringLiteral("StartAtWinStartup")).toBool(), true);
}

TEST_F(OrvellaDataTest, BuildingFromADumpGivesTheSameFile)
{
    // An emptied text would come back as its default, so every text here is set.
    MakeNotes();
    Notes().NoteAt(1)->SetNoteCaption(QStringLiteral("Second"));
    Notes().Save();
    // For each kind of file: dump it, build the dump back under the kind the dump reported, and
    // compare the bytes with the original.
    for (const QString name :
        { QStringLiteral("Notes.qvnl"), QStringLiteral("Categories.qvcl"), QStringLiteral("Options.qvod") }) {
        const ToolRun dump = OrvellaData({ QStringLiteral("dump"), folder.File(name) });
        ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        folder.Write(QStringLiteral("dump.json"), dump.out);
        const QString kind = Json(dump).value(QStringLiteral("kind")).toString();
        const ToolRun build = OrvellaData({ QStringLiteral("build"), kind, folder.File(QStringLiteral("dump.json")),
            folder.File(QStringLiteral("rebuilt.bin")) });
        ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
        EXPECT_EQ(folder.Read(QStringLiteral("rebuilt.bin")), folder.Read(name)) << name.toStdString();
    }
}

TEST_F(OrvellaDataTest, FailuresExitNonZeroWithTheFormatMessageAndWriteNothing)
{
    MakeNotes();
    QByteArray damaged = folder.Read(QStringLiteral("Notes.qvnl"));
    // The new name has the same length, so the stream stays well formed and only the property
    // lookup fails.
    damaged.replace("NoteText", "NoteTexX");
    folder.Write(QStringLiteral("bad.qvnl"), damaged);
    // Two bytes, too short for any header, so reading runs out of data.
    folder.Write(QStringLiteral("short.qvnl"), "\x01\x00");
    // Two items share key 5, which the build refuses.
    folder.Write(QStringLiteral("dup.json"), R"({"kind":"notes","items":[{"Key":5},{"Key":5}]})");
    folder.Write(QStringLiteral("typo.json"), R"({"kind":"categories","items":[{"Captoin":"x"}]})");
    folder.Write(QStringLiteral("broken.json"), "{ not json");

    const struct
    {
        QStringList args;
        QString error;
    } cases[] = {
        { { "dump", folder.File(QStringLiteral("bad.qvnl")) },
            QStringLiteral("Error reading TQvNote.NoteTexX: Property NoteTexX does not exist") },
        { { "dump", folder.File(QStringLiteral("short.qvnl")) }, QStringLiteral("Stream read error") },
        { { "dump", folder.File(QStringLiteral("missing.qvnl")) },
            QStringLiteral("File not found: ") + folder.File(QStringLiteral("missing.qvnl")) },
        { { "dump", folder.File(QStringLiteral("Notes.qvnl")), "--kind", "options" },
            QStringLiteral("Invalid stream format") },
        { { "build", "notes", folder.File(QStringLiteral("dup.json")), folder.File(QStringLiteral("out.bin")) },
            QStringLiteral("E001") },
        { { "build", "categories", folder.File(QStringLiteral("typo.json")), folder.File(QStringLiteral("out.bin")) },
            QStringLiteral("TQvCategory.Captoin: Property Captoin does not exist") },
    };
    for (const auto &c : cases) {
        const ToolRun run = OrvellaData(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.error) << c.args.join(' ').toStdString();
        // Nothing reaches standard output when a command fails.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Neither failing build left its output file behind.
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("out.bin"))));

    const ToolRun broken
        = OrvellaData({ "build", "notes", folder.File(QStringLiteral("broken.json")), folder.File("o") });
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("is not a JSON object")));
    // An unknown command is a usage error and exits 2, unlike the failures above, which exit 1.
    EXPECT_EQ(OrvellaData({ "frobnicate" }).exitCode, 2);
    EXPECT_EQ(OrvellaData({ "dump", folder.File(QStringLiteral("x.txt")) }).exitCode, 1);
    const ToolRun help = OrvellaData({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("orvella-data dump FILE"));
}

TEST_F(OrvellaDataTest, AbsentPropertiesKeepTheDefaultsAndTheSessionIsLeftAlone)
{
    // Points the tool's config home into the test folder, so an autostart entry written by mistake
    // would show up at the path checked at the end.
    qputenv("XDG_CONFIG_HOME", folder.File(QStringLiteral("config")).toUtf8());
    // No kind in the file: the command line gives it, and each absent property keeps its default.
    folder.Write(QStringLiteral("one.json"), R"({"items":[{"Key":7,"Priority":3}]})");
    folder.Write(QStringLiteral("opts.json"), R"({"kind":"options","settings":{"StartAtWinStartup":true}})");
    ASSERT_EQ(
        OrvellaData({ "build", "notes", folder.File(QStringLiteral("one.json")), folder.File("n.qvnl") }).exitCode, 0);
    ASSERT_EQ(
        OrvellaData({ "build", "options", folder.File(QStringLiteral("opts.json")), folder.File("o.qvod") }).exitCode,
        0);
    const ToolRun dump = OrvellaData({ "dump", folder.File(QStringLiteral("n.qvnl")) });
    const QJsonObject note = Json(dump).value(QStringLiteral("items")).toArray()[0].toObject();
    EXPECT_EQ(note.value(QStringLiteral("Key")).toInt(), 7);
    EXPECT_EQ(note.value(QStringLiteral("Priority")).toInt(), 3);
    // The absent text reads back as its default, shown as the key S005 because no language file is
    // loaded.
    EXPECT_EQ(note.value(QStringLiteral("NoteText")).toString(), QStringLiteral("S005"));
    EXPECT_EQ(note.value(QStringLiteral("Deadline")).toDouble(), -1.0);
    EXPECT_EQ(OrvellaData({ "dump", folder.File(QStringLiteral("o.qvod")) }).exitCode, 0);
    // Even with StartAtWinStartup stored as true, building options writes no autostart entry.
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("config/autostart/orvella.desktop"))));
}

}

namespace {

// With --data-dir or --app-path every command reads that installation's language, as the program does: from its
// options, or from their defaults when it has none (and nothing is written then).
TEST_F(OrvellaDataTest, EveryCommandWithAnInstallationUsesItsLanguage)
{
    // Dumps a notes file with extra options and returns the first item's caption.
    const auto caption = [&](const QString &file, const QStringList &extra) {
        const ToolRun dump = OrvellaData(QStringList { "dump", file } + extra);
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        return Json(dump)
            .value(QStringLiteral("items"))
            .toArray()[0]
            .toObject()
            .value(QStringLiteral("NoteCaption"))
            .toString();
    };
    // Build: a new note's default caption comes from the installation's language.
    folder.Write(QStringLiteral("new.json"), R"({"items":[{"Key":8}]})");
    const QString built = folder.File(QStringLiteral("built.qvnl"));
    // With --app-path the build takes its default caption from the fixture folder's language.
    ASSERT_EQ(
        OrvellaData({ "build", "notes", folder.File(QStringLiteral("new.json")), built, "--app-path", folder.Path() })
            .exitCode,
        0);
    EXPECT_EQ(caption(built, {}), QStringLiteral("New note"));

    // Dump: an emptied caption reads back as the default of the installation's language.
    folder.Write(QStringLiteral("emptied.json"), R"({"items":[{"Key":7,"NoteCaption":""}]})");
    const QString emptied = folder.File(QStringLiteral("emptied.qvnl"));
    ASSERT_EQ(OrvellaData({ "build", "notes", folder.File(QStringLiteral("emptied.json")), emptied }).exitCode, 0);
    EXPECT_EQ(caption(emptied, { "--app-path", folder.Path() }), QStringLiteral("New note"));
    // Without an installation no language file is loaded, and the caption shows as its key.
    EXPECT_EQ(caption(emptied, {}), QStringLiteral("S004"));
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Options.qvod"))));

    // A data folder without languages reads those beside the tool, as the program reads its own;
    // a folder given with --app-path holds them itself.
    const TestAppFolder bare;
    // --data-dir on a folder with no languages still finds those beside the tool, so the caption
    // is translated.
    EXPECT_EQ(caption(emptied, { "--data-dir", bare.Path() }), QStringLiteral("New note"));
    // --app-path means the folder itself must hold the languages, and this one holds none.
    EXPECT_EQ(caption(emptied, { "--app-path", bare.Path() }), QStringLiteral("S004"));
    // Neither command wrote anything into the bare folder.
    EXPECT_TRUE(AllEntries(bare.Path()).isEmpty());
    // --data-dir and --app-path together are a usage error and exit 2.
    EXPECT_EQ(OrvellaData({ "dump", emptied, "--data-dir", bare.Path(), "--app-path", bare.Path() }).exitCode, 2);

    // Stored options choose the language file.
    folder.Write(QStringLiteral("Language/Other.qvlp"), "[Strings]\r\nS004=Neue Notiz\r\n");
    // The saved options name this file, and the tool reads them at the next command.
    Settings().SetLanguageFileName(QStringLiteral("Other.qvlp"));
    app.Options()->Save();
    EXPECT_EQ(caption(emptied, { "--app-path", folder.Path() }), QStringLiteral("Neue Notiz"));
}

// An import that a full disk stops half-way keeps every file whole: nothing is emptied or cut
// short, and the categories that got in before the notes failed are taken back at the next start.
// The import can then simply be made again.
TEST_F(OrvellaDataTest, ImportStoppedByAFullDiskEmptiesNoFile)
{
    MakeNotes();
    // Thirty notes of 300 characters add at least 9,000 characters of text, far more than the
    // 4,000-byte limit below allows the notes file.
    for (int i = 0; i < 30; ++i) {
        TQvNote *note = AddNote(QStringLiteral("Note %1").arg(i));
        note->SetNoteText(QString(300, QLatin1Char('t')));
    }
    Notes().Save();
    const QString library = folder.File(QStringLiteral("all.ovl"));
    ASSERT_EQ(OrvellaData({ "export", library, "--app-path", folder.Path() }).exitCode, 0);

    TestAppFolder other;
    // Four zero bytes per list file, which the later dumps of this folder read without an error.
    other.Write(QStringLiteral("Notes.qvnl"), QByteArray(4, '\0'));
    other.Write(QStringLiteral("Categories.qvcl"), QByteArray(4, '\0'));
    ToolRun run;
    {
        const FileSizeLimit limit(4000);
        run = OrvellaData({ "import", library, "--app-path", other.Path() });
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Cannot write file "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Notes.qvnl"))) << run.err.toStdString();
    const auto items = [&](const char *file) {
        const ToolRun dump = OrvellaData({ "dump", other.File(QString::fromUtf8(file)), "--app-path", other.Path() });
        EXPECT_EQ(dump.exitCode, 0) << file << ": " << dump.err.toStdString();
        return Json(dump).value(QStringLiteral("items")).toArray().size();
    };
    // The failed write did not empty or shorten the notes file; it still holds its four original
    // bytes.
    EXPECT_EQ(other.Read(QStringLiteral("Notes.qvnl")), QByteArray(4, '\0'));
    // The categories were written before the notes failed.
    EXPECT_GT(items("Categories.qvcl"), 0);
    // Import.qvij is left beside the two list files after the failed import.
    EXPECT_EQ(AllEntries(other.Path()),
        (QStringList {
            QStringLiteral("Categories.qvcl"), QStringLiteral("Import.qvij"), QStringLiteral("Notes.qvnl") }));

    // With room on the disk the import runs again from the start, and nothing comes in twice.
    const ToolRun next = OrvellaData({ "import", library, "--app-path", other.Path() });
    // The second run has no limit.
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    // On success the tool names the library on standard error.
    EXPECT_TRUE(next.err.contains(library)) << next.err.toStdString();
    // The counts equal the fixture's own lists, so nothing was added twice and the Import.qvij
    // file is gone.
    EXPECT_EQ(items("Categories.qvcl"), Categories().Count());
    EXPECT_EQ(items("Notes.qvnl"), Notes().Count());
    EXPECT_EQ(
        AllEntries(other.Path()), (QStringList { QStringLiteral("Categories.qvcl"), QStringLiteral("Notes.qvnl") }));
}

TEST_F(OrvellaDataTest, ExportImportAndLibraryRoundTrip)
{
    MakeNotes();
    Notes().NoteAt(1)->SetNoteCaption(QStringLiteral("Second"));
    Notes().Save();
    const QString library = folder.File(QStringLiteral("all.ovl"));
    const ToolRun exported = OrvellaData({ "export", library, "--app-path", folder.Path() });
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();

    const ToolRun dump = OrvellaData({ "dump", library });
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QJsonObject json = Json(dump);
    // A library dump has its own kind, with categories and notes as separate arrays.
    EXPECT_EQ(json.value(QStringLiteral("kind")).toString(), QStringLiteral("library"));
    EXPECT_EQ(json.value(QStringLiteral("categories")).toArray().size(), 1);
    const QJsonArray notes = json.value(QStringLiteral("notes")).toArray();
    ASSERT_EQ(notes.size(), 2);
    // Each exported note carries its window placement, named "FMF" followed by the note's key.
    EXPECT_EQ(notes[0].toObject().value(QStringLiteral("placement")).toObject().value(QStringLiteral("FormName")),
        QStringLiteral("FMF%1").arg(Notes().NoteAt(0)->Key()));
    folder.Write(QStringLiteral("library.json"), dump.out);
    ASSERT_EQ(OrvellaData({ "build", "library", folder.File(QStringLiteral("library.json")), folder.File("re.ovl") })
                  .exitCode,
        0);
    // Building from the library's dump gives the same bytes as the export.
    EXPECT_EQ(folder.Read(QStringLiteral("re.ovl")), folder.Read(QStringLiteral("all.ovl")));

    // Into the installation it came from, unchanged: everything exists already.
    const QByteArray notesBefore = folder.Read(QStringLiteral("Notes.qvnl"));
    const ToolRun again = OrvellaData({ "import", library, "--app-path", folder.Path() });
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Re-importing into the source installation finds both notes already there, imports nothing
    // and leaves the notes file byte for byte as it was.
    EXPECT_TRUE(again.out.contains("Notes discovered in the package: 2\n"));
    EXPECT_TRUE(again.out.contains("Notes already existed and not imported: 2\n"));
    EXPECT_TRUE(again.out.contains("Categories successfully imported: 0\n"));
    EXPECT_EQ(folder.Read(QStringLiteral("Notes.qvnl")), notesBefore);

    // Into an empty installation: everything is new.
    TestAppFolder other;
    // Four zero bytes per list file again, so every item in the library is new here.
    other.Write(QStringLiteral("Notes.qvnl"), QByteArray(4, '\0'));
    other.Write(QStringLiteral("Categories.qvcl"), QByteArray(4, '\0'));
    const ToolRun fresh = OrvellaData({ "import", library, "--app-path", other.Path() });
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
    EXPECT_TRUE(fresh.out.contains("Notes successfully imported: 2\n"));
    EXPECT_TRUE(fresh.out.contains("Categories successfully imported: 1\n"));
    EXPECT_EQ(Json(OrvellaData({ "dump", other.File(QStringLiteral("Notes.qvnl")) }))
                  .value(QStringLiteral("items"))
                  .toArray()
                  .size(),
        2);

    // One category's notes; a category without notes has nothing to export.
    const int key = Categories().CategoryAt(0)->Key();
    EXPECT_EQ(OrvellaData(
                  { "export", folder.File("cat.ovl"), "--app-path", folder.Path(), "--category", QString::number(key) })
                  .exitCode,
        0);
    EXPECT_EQ(Json(OrvellaData({ "dump", folder.File(QStringLiteral("cat.ovl")) }))
                  .value(QStringLiteral("notes"))
                  .toArray()
                  .size(),
        1);
    // No category has the key 424242, so there is nothing to export: the tool exits 1 and makes no
    // file.
    const ToolRun none
        = OrvellaData({ "export", folder.File("none.ovl"), "--app-path", folder.Path(), "--category", "424242" });
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("none.ovl"))));

    // A damaged library merges nothing.
    folder.Write(QStringLiteral("bad.ovl"), folder.Read(QStringLiteral("all.ovl")).left(60));
    const ToolRun bad = OrvellaData({ "import", folder.File(QStringLiteral("bad.ovl")), "--app-path", other.Path() });
    EXPECT_EQ(bad.exitCode, 1);
    // The error text ends with the stream's own message.
    EXPECT_TRUE(bad.err.endsWith(QStringLiteral("Stream read error"))) << bad.err.toStdString();
}

}

namespace {

// The data files the build installs beside the program.
QString InstalledFile(const QString &name)
{
    // The installed data lies in the same folder as the tool's executable.
    return QFileInfo(QStringLiteral(ORVELLA_DATA_EXE)).absolutePath() + QLatin1Char('/') + name;
}

TEST(DefaultDataTest, EveryInstalledFileDumpsAndRebuildsIdentically)
{
    TestAppFolder scratch;
    for (const QString name :
        { QStringLiteral("Notes.qvnl"), QStringLiteral("Categories.qvcl"), QStringLiteral("DefClock.qvcp") }) {
        // With --pixels the dump includes pixel data, and the rebuild must give back the installed
        // bytes exactly.
        const ToolRun dump = OrvellaData({ "dump", InstalledFile(name), "--pixels" });
        ASSERT_EQ(dump.exitCode, 0) << name.toStdString() << ": " << dump.err.toStdString();
        scratch.Write(QStringLiteral("dump.json"), dump.out);
        const QString kind = Json(dump).value(QStringLiteral("kind")).toString();
        const ToolRun build = OrvellaData(
            { "build", kind, scratch.File(QStringLiteral("dump.json")), scratch.File(QStringLiteral("out.bin")) });
        ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
        QFile installed(InstalledFile(name));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        EXPECT_EQ(scratch.Read(QStringLiteral("out.bin")), installed.readAll()) << name.toStdString();
    }
}

TEST(DefaultDataTest, TheClockHasItsHandsAndTheWelcomeNotesTheirCategory)
{
    const QJsonObject clock = Json(OrvellaData({ "dump", InstalledFile(QStringLiteral("DefClock.qvcp")) }));
    const QJsonArray parts = clock.value(QStringLiteral("parts")).toArray();
    QStringList periods;
    for (const QJsonValue &part : parts) {
        const QJsonObject p = part.toObject();
        // Gathers the first parameter of every speRotateTime part in file order, and checks that
        // every part's picture has a width.
        if (p.value(QStringLiteral("PartEffect")).toString() == QStringLiteral("speRotateTime"))
            periods.append(p.value(QStringLiteral("PartEffectParams")).toArray()[0].toString());
        const QJsonObject picture = p.value(QStringLiteral("ImageBitmap")).toObject();
        EXPECT_GT(picture.value(QStringLiteral("Width")).toInt(), 0);
    }
    // Three rotating parts with these periods, in this order.
    EXPECT_EQ(periods, (QStringList { "43200000", "3600000", "60000" }));
    const QJsonObject info = clock.value(QStringLiteral("info")).toObject();
    EXPECT_EQ(info.value(QStringLiteral("ClockAxisPoint")).toInt(), 70035);
    EXPECT_GT(info.value(QStringLiteral("RefreshFrequency")).toInt(), 0);
    EXPECT_LE(info.value(QStringLiteral("RefreshFrequency")).toInt(), 1000);

    const QJsonArray notes
        = Json(OrvellaData({ "dump", InstalledFile(QStringLiteral("Notes.qvnl")) })).value("items").toArray();
    const QJsonArray categories
        = Json(OrvellaData({ "dump", InstalledFile(QStringLiteral("Categories.qvcl")) })).value("items").toArray();
    ASSERT_FALSE(notes.isEmpty());
    ASSERT_FALSE(categories.isEmpty());
    QList<int> keys;
    for (const QJsonValue &c : categories)
        keys.append(c.toObject().value(QStringLiteral("Key")).toInt());
    for (const QJsonValue &n : notes) {
        const int category = n.toObject().value(QStringLiteral("CategoryKey")).toInt();
        // Every note's CategoryKey is either 0 or the key of an installed category.
        EXPECT_TRUE(category == 0 || keys.contains(category)) << category;
    }
}

}

#include <QImage>

namespace {

TEST(ClockBuildTest, PicturesComeFromFilesWithTheMaskAsAlpha)
{
    TestAppFolder folder;
    // A red and a blue pixel, both fully opaque.
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 255));
    // The mask's grey level becomes the picture's alpha: grey 128 gives alpha 0x80 and black gives
    // 0.
    QImage mask(2, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(128, 128, 128));
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(folder.File(QStringLiteral("hand.png"))));
    ASSERT_TRUE(mask.save(folder.File(QStringLiteral("hand-mask.png"))));
    // Part 1 has a mask and an explicit effect. Part 2 has no mask, so it stays opaque, and has
    // only PartEffectParams and no PartEffect.
    folder.Write(QStringLiteral("theme.json"), R"({"kind":"clock","info":{"RefreshFrequency":1000},"parts":[
        {"Key":1,"ImageBitmap":{"File":"hand.png","Mask":"hand-mask.png"},"PartEffect":"speStatic"},
        {"Key":2,"ImageBitmap":{"File":"hand.png"},"PartEffectParams":["3600000"]}]})");
    const ToolRun build = OrvellaData(
        { "build", "clock", folder.File(QStringLiteral("theme.json")), folder.File(QStringLiteral("t.qvcp")) });
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();

    const QJsonObject dump = Json(OrvellaData({ "dump", folder.File(QStringLiteral("t.qvcp")), "--pixels" }));
    const QJsonArray parts = dump.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 2);
    auto pixels = [&](int part) {
        return QByteArray::fromBase64(parts[part]
                                          .toObject()
                                          .value(QStringLiteral("ImageBitmap"))
                                          .toObject()
                                          .value(QStringLiteral("PixelsBase64"))
                                          .toString()
                                          .toLatin1());
    };
    // Little-endian ARGB: blue, green, red, alpha.
    EXPECT_EQ(pixels(0).toHex(' '), QByteArray("00 00 ff 80 ff 00 00 00"));
    // Without a mask both pixels keep alpha 0xFF.
    EXPECT_EQ(pixels(1).toHex(' '), QByteArray("00 00 ff ff ff 00 00 ff"));
    // A part given only period parameters is built as speRotateTime.
    EXPECT_EQ(parts[1].toObject().value(QStringLiteral("PartEffect")).toString(), QStringLiteral("speRotateTime"));

    // The picture file does not exist, so the build fails before writing.
    folder.Write(QStringLiteral("bad.json"), R"({"info":{},"parts":[{"ImageBitmap":{"File":"nope.png"}}]})");
    const ToolRun bad = OrvellaData(
        { "build", "clock", folder.File(QStringLiteral("bad.json")), folder.File(QStringLiteral("b.qvcp")) });
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.startsWith(QStringLiteral("Cannot read the picture"))) << bad.err.toStdString();
    // The failed build leaves no clock file.
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("b.qvcp"))));
}

}
