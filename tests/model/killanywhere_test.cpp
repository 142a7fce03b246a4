// Operations that write several files, cut off by SIGKILL at every point between two file writes
// and at random moments: whatever the moment, the files load together at the next start, every
// note names an existing category or none, nothing the user had is lost and an import is either
// wholly in or wholly out.

#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "i18n/filenames.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "platform/inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "support/testsupport.h"

namespace {

// Language texts written into each installation, including the text of the duplicate-key error.
const QByteArray Language = "[Strings]\r\nS004=New note\r\nS005=Note text\r\nS006=New category\r\n"
                            "S007=Category description\r\nS009=(none)\r\nE001=Key taken.\r\n";

// Writes the child may still make before it is killed.
int writesLeft = 0;

enum class Operation { Merge, DeleteCategory, DeleteCategories, Import, DeleteSelection };

struct Case
{
    const char *name;
    Operation operation;
    // The answer to the notes question: the button, and for several categories the option index.
    std::pair<int, int> answer { 0, 0 };
};

// The application object of an installation, loaded as the program's start loads it.
struct Installation
{
    explicit Installation(const QString &path)
        : app(path)
    {
        // The window services are set before the lists load, so any dialog or notice goes to the
        // fake. Notes load before categories, and the cut-off import is taken back last, after
        // both lists are in memory.
        app.Options()->LoadDefaults();
        app.SetWindowServices(&windows);
        app.NoteManager()->Load();
        app.CategoryManager()->Load();
        cutOffImport = TQvImporter::TakeBackCutOffImport(app);
    }

    TQvAppObj app;
    FakeWindowServices windows;
    std::optional<QString> cutOffImport;
};

// Categories A to E (ten notes each, the first three of each on the desktop with a placement) and
// ten notes without a category; a library with two of those notes unchanged, one changed, twenty
// new ones, one category equal to A, one whose key B holds and one new category.
class KillAnywhereTest : public ::testing::TestWithParam<Case>
{
protected:
    // Builds the installation in source: five categories of ten notes and ten free notes, 60 in
    // all, then saves placements, notes and categories and exports the library. It then loads it
    // again, as a start would, to record which notes and categories the checks are about.
    void SetUp() override
    {
        source.Write(QStringLiteral("Language/Default.qvlp"), Language);
        {
            TQvAppObj app(source.Path());
            app.Options()->LoadDefaults();
            IniFile &store = app.PlacementStore();
            for (const char *caption : { "A", "B", "C", "D", "E" }) {
                TQvCategory *category = app.CategoryManager()->NewCategory();
                category->SetCaption(QString::fromLatin1(caption));
                app.CategoryManager()->AddItem(category);
                for (int i = 0; i < 10; ++i)
                    AddNote(app, QStringLiteral("%1%2").arg(caption).arg(i), category->Key(), i < 3 ? &store : nullptr);
            }
            for (int i = 0; i < 10; ++i)
                AddNote(app, QStringLiteral("free%1").arg(i), 0, nullptr);
            store.UpdateFile();
            app.NoteManager()->Save();
            app.CategoryManager()->Save();
            MakeLibrary(app);
        }
        const Installation before(source.Path());
        for (const TQvStorableListItem *note : before.app.NoteManager()->Items())
            notesBefore.insert(note->Key());
        // KeysOf returns the keys in the order of the captions given, so categoryKeys.first() is
        // A.
        categoryKeys = KeysOf(before.app, { "A", "B", "C" });
        doomedNotes = NotesOf(before.app, categoryKeys);
        notesOfFirst = NotesOf(before.app, { categoryKeys.first() });
    }

    // A note given a store is shown on the desktop and gets a placement section named FMF followed
    // by its key.
    static void AddNote(TQvAppObj &app, const QString &caption, int categoryKey, IniFile *store)
    {
        TQvNote *note = app.NoteManager()->NewNote();
        note->SetNoteCaption(caption);
        note->SetCategoryKey(categoryKey);
        note->SetShowOnDesktop(store != nullptr);
        app.NoteManager()->AddItem(note);
        if (store) {
            const QString section = QStringLiteral("FMF") + QString::number(note->Key());
            store->WriteString(section, QStringLiteral("Size"), QStringLiteral("4000200"));
            store->WriteString(section, QStringLiteral("Pos"), QStringLiteral("200100"));
        }
    }

    void MakeLibrary(TQvAppObj &installed)
    {
        library = libraryFolder.File(QStringLiteral("library.ovl"));
        libraryFolder.Write(QStringLiteral("Language/Default.qvlp"), Language);
        // A separate installation in its own folder, whose lists are exported to the library file.
        TQvAppObj other(libraryFolder.Path());
        other.Options()->LoadDefaults();
        TQvCategoryManager &categories = *other.CategoryManager();
        TQvNoteManager &notes = *other.NoteManager();
        const auto copyCategory = [&](const TQvCategory *from) {
            TQvCategory *copy = categories.NewCategory();
            copy->Assign(*from);
            categories.AddItem(copy);
            return copy;
        };
        // Assign copies the category whole, so the library's first category equals A and its
        // second holds B's key under another caption.
        copyCategory(installed.CategoryManager()->CategoryAt(0));
        TQvCategory *similar = copyCategory(installed.CategoryManager()->CategoryAt(1));
        similar->SetCaption(QStringLiteral("B elsewhere"));
        TQvCategory *fresh = categories.NewCategory();
        fresh->SetCaption(QStringLiteral("F"));
        categories.AddItem(fresh);
        // Copies of the first three notes, the third with changed text.
        for (int i = 0; i < 3; ++i) {
            TQvNote *copy = notes.NewNote();
            copy->Assign(*installed.NoteManager()->NoteAt(i));
            if (i == 2)
                copy->SetNoteText(QStringLiteral("changed since"));
            notes.AddItem(copy);
        }
        IniFile &store = other.PlacementStore();
        // Twenty new notes, odd ones in the renamed copy of B and even ones in F, the first five
        // with placements. A complete import adds 21 notes and two categories, as CheckInvariants
        // counts.
        for (int i = 0; i < 20; ++i)
            AddNote(other, QStringLiteral("library%1").arg(i), i % 2 ? similar->Key() : fresh->Key(),
                i < 5 ? &store : nullptr);
        store.UpdateFile();
        TQvNoteRefs noteRefs;
        for (const TQvStorableListItem *note : notes.Items())
            noteRefs.append(static_cast<const TQvNote *>(note));
        TQvCategoryRefs categoryRefs;
        for (const TQvStorableListItem *category : categories.Items())
            categoryRefs.append(static_cast<const TQvCategory *>(category));
        TQvExporter(&other).ExportToFile(noteRefs, categoryRefs, library);
    }

    static QList<int> KeysOf(const TQvAppObj &app, std::initializer_list<const char *> captions)
    {
        QList<int> keys;
        for (const char *caption : captions) {
            for (const TQvStorableListItem *item : app.CategoryManager()->Items()) {
                if (static_cast<const TQvCategory *>(item)->Caption() == QLatin1String(caption))
                    keys.append(item->Key());
            }
        }
        return keys;
    }

    static QSet<int> NotesOf(const TQvAppObj &app, const QList<int> &categoryKeys)
    {
        QSet<int> keys;
        for (const TQvStorableListItem *item : app.NoteManager()->Items()) {
            if (categoryKeys.contains(static_cast<const TQvNote *>(item)->CategoryKey()))
                keys.insert(item->Key());
        }
        return keys;
    }

    // The operation, in a fresh application object on the installation in path, as the program
    // runs it; the notes question is answered with the case's answer.
    void Run(const QString &path, const Case &c) const
    {
        Installation installation(path);
        TQvAppObj &app = installation.app;
        // Three answers, one for each of the three categories DeleteList may ask about; an answer
        // that applies to all leaves the rest unused.
        installation.windows.answers = { c.answer, c.answer, c.answer };
        TQvCategoryManager &categories = *app.CategoryManager();
        TQvItemList chosen;
        for (int key : categoryKeys)
            chosen.append(categories.ItemByKey(key));
        switch (c.operation) {
        case Operation::Merge:
            categories.MergeCategories(chosen);
            break;
        case Operation::DeleteCategory:
            categories.Delete(chosen.first());
            break;
        case Operation::DeleteCategories:
            categories.DeleteList(chosen);
            break;
        case Operation::Import: {
            TQvImporter importer(&app);
            importer.ImportFromFile(library);
            break;
        }
        case Operation::DeleteSelection: {
            TQvItemList notes;
            for (int key : doomedNotes)
                notes.append(app.NoteManager()->ItemByKey(key));
            app.NoteManager()->DeleteNotes(notes);
            break;
        }
        }
    }

    // A fresh copy of the installation.
    std::unique_ptr<QTemporaryDir> Copy() const
    {
        auto copy = std::make_unique<QTemporaryDir>();
        const QDir from(source.Path());
        // QFile::copy does not create folders, so the Language folder is made first.
        QDir(copy->path()).mkdir(QStringLiteral("Language"));
        for (const QString &name : { QStringLiteral("Notes.qvnl"), QStringLiteral("Categories.qvcl"),
                 QStringLiteral("FormStat.qvfs"), QStringLiteral("Language/Default.qvlp") })
            QFile::copy(from.filePath(name), copy->filePath(name));
        // The QTemporaryDir removes the copy when destroyed, so the caller holds it as long as the
        // files are checked.
        return copy;
    }

    enum class Ended { Killed, Completed };

    // Runs the case in a child process on a fresh copy, killed after `writes` file writes (0: never)
    // or after `delayUs` microseconds (negative: never). Returns how it ended and the copy.
    std::pair<Ended, std::unique_ptr<QTemporaryDir>> RunChild(const Case &c, int writes, qint64 delayUs) const
    {
        auto copy = Copy();
        const QString path = copy->path() + QLatin1Char('/');
        // The operation runs in a child process so SIGKILL ends it with no cleanup, as a kill
        // would end the program.
        const pid_t child = fork();
        if (child == 0) {
            writesLeft = writes;
            if (writes > 0)
                QvFileStore::SetWriteHook([](const QString &) {
                    if (--writesLeft == 0)
                        raise(SIGKILL);
                });
            try {
                Run(path, c);
            } catch (...) {
                // _exit skips destructors and exit handlers in the child; an exception ends it
                // with status 3, which the parent reports as a failure.
                _exit(3);
            }
            _exit(0);
        }
        // The parent kills the child only after the delay; a child that has already ended is not
        // reaped until waitpid, so kill cannot reach another process.
        if (delayUs >= 0) {
            usleep(useconds_t(delayUs));
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Only a SIGKILL counts as cut off; any other end must be a normal exit with status 0.
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return { Ended::Killed, std::move(copy) };
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the operation failed, status " << status;
        return { Ended::Completed, std::move(copy) };
    }

    // What the next start finds.
    void CheckInvariants(const QString &path, const Case &c, const QString &when) const
    {
        SCOPED_TRACE(when.toStdString());
        std::unique_ptr<Installation> after;
        // Loading through Installation runs the same steps as a start, including taking back a
        // cut-off import.
        const QString error = ErrorOf([&] { after = std::make_unique<Installation>(path); });
        ASSERT_EQ(error, QStringLiteral("<no error>")) << "the files do not load together";
        const TQvAppObj &app = after->app;
        EXPECT_FALSE(QFileInfo::exists(path + QvFileNames::ImportJournal)) << "the start clears the journal";

        QSet<int> notesNow;
        for (const TQvStorableListItem *item : app.NoteManager()->Items()) {
            const auto *note = static_cast<const TQvNote *>(item);
            notesNow.insert(note->Key());
            // Key 0 means no category; any other key must exist after loading.
            EXPECT_TRUE(note->CategoryKey() == 0 || app.CategoryManager()->KeyExists(note->CategoryKey()))
                << note->NoteCaption().toStdString() << " names a category that is not there";
        }
        // Notes may go only in the cases that delete them: a selection, a single category answered
        // Yes, or several categories with option 2 or 3.
        const bool deletesNotes = c.operation == Operation::DeleteSelection
            || (c.operation == Operation::DeleteCategory && c.answer.first == QvDialog::IdYes)
            || (c.operation == Operation::DeleteCategories && c.answer.second >= 2);
        // A single delete takes only A, so only A's notes may go; the other deleting operations
        // cover A, B and C.
        const QSet<int> &mayGo = c.operation == Operation::DeleteCategory ? notesOfFirst : doomedNotes;
        for (int key : notesBefore) {
            if (!deletesNotes || !mayGo.contains(key))
                EXPECT_TRUE(notesNow.contains(key)) << "a note the user had is lost";
        }
        if (c.operation == Operation::Import) {
            const qsizetype added = (notesNow - notesBefore).size();
            // All or nothing: either none of the 21 notes are in or all of them, and the two new
            // categories come with them.
            EXPECT_TRUE(added == 0 || added == 21) << added << " of the 21 new notes are in";
            const qsizetype categories = app.CategoryManager()->Count();
            EXPECT_TRUE(categories == 5 || categories == 7) << categories << " categories";
            EXPECT_EQ(added == 0, categories == 5) << "notes and categories of an import come together";
        }
    }

    TestAppFolder source;
    TestAppFolder libraryFolder;
    QString library;
    QSet<int> notesBefore;
    // A, B and C; the notes of all three, and of A alone.
    QList<int> categoryKeys;
    QSet<int> doomedNotes;
    QSet<int> notesOfFirst;
};

TEST_P(KillAnywhereTest, FilesLoadTogetherWhereverTheOperationIsKilled)
{
    const Case c = GetParam();
    // Cut off after each write in turn, until the operation completes without being cut off.
    int writes = 1;
    QElapsedTimer clock;
    qint64 completedUs = 0;
    for (;; ++writes) {
        // More than 19 writes without completing fails the test.
        ASSERT_LT(writes, 20) << "the operation never completes";
        clock.start();
        // Killed after the given write, never by a timer.
        auto [ended, copy] = RunChild(c, writes, -1);
        const QString path = copy->path() + QLatin1Char('/');
        CheckInvariants(path, c, QStringLiteral("killed after write %1").arg(writes));
        if (ended == Ended::Completed) {
            // Time of the run that completed, including copying and forking; it bounds the random
            // delays below.
            completedUs = clock.nsecsElapsed() / 1000;
            Installation done(path);
            // After a merge none of A, B and C remains; after a single delete only A is gone.
            if (c.operation == Operation::Merge || c.operation == Operation::DeleteCategory
                || c.operation == Operation::DeleteCategories) {
                for (int key : categoryKeys)
                    EXPECT_EQ(done.app.CategoryManager()->KeyExists(key),
                        c.operation == Operation::DeleteCategory && key != categoryKeys.first())
                        << "the operation did not complete";
            }
            break;
        }
    }
    EXPECT_GE(writes, 2) << "the operation writes several files";

    // Then at random moments; more of them with ORVELLA_KILL_ROUNDS.
    const int rounds = qEnvironmentVariableIntValue("ORVELLA_KILL_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("ORVELLA_KILL_ROUNDS")
        : 3;
    // Every run before the one that completed was killed.
    int killed = writes - 1;
    for (int round = 0; round < rounds; ++round) {
        // bounded(n) returns 0 to n - 1, so the delay ranges from 0 to completedUs; with
        // completedUs 0, qMax gives n = 2 and the delay is 0 or 1.
        const qint64 delay = QRandomGenerator::global()->bounded(qMax<qint64>(completedUs, 1) + 1);
        auto [ended, copy] = RunChild(c, 0, delay);
        CheckInvariants(copy->path() + QLatin1Char('/'), c, QStringLiteral("killed after %1 us").arg(delay));
        killed += ended == Ended::Killed ? 1 : 0;
    }
    RecordProperty("kills", killed);
    std::printf("%s: %d kills before the operation completed\n", c.name, killed);
}

// Nine cases, each named by its name field.
INSTANTIATE_TEST_SUITE_P(Operations, KillAnywhereTest,
    ::testing::Values(Case { "merge", Operation::Merge }, //
        Case { "deleteWithNotes", Operation::DeleteCategory, { QvDialog::IdYes, 0 } },
        Case { "deleteKeepingNotes", Operation::DeleteCategory, { QvDialog::IdNo, 0 } },
        Case { "deleteSeveralKeepingNotes", Operation::DeleteCategories, { QvDialog::IdOk, 0 } },
        Case { "deleteSeveralKeepingAllNotes", Operation::DeleteCategories, { QvDialog::IdOk, 1 } },
        Case { "deleteSeveralWithNotes", Operation::DeleteCategories, { QvDialog::IdOk, 2 } },
        Case { "deleteSeveralWithAllNotes", Operation::DeleteCategories, { QvDialog::IdOk, 3 } },
        Case { "import", Operation::Import }, //
        Case { "deleteSelection", Operation::DeleteSelection }),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}
