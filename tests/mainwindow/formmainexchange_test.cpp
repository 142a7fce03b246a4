/*
 * Tests the main window's library export and import, the help page and F1, through a fixture that
 * answers every dialog itself. A message handler records each message's text and icon and answers
 * OK. A 20 ms timer reads and closes the import result window, and in the category window it
 * records whether import is enabled and triggers it. Main installs a hook in place of the library
 * file dialog. The hook records the dialog's mode, suffix and filters, and whether the window was
 * enabled and auto-hide locked, then returns `chosen`. Each test sets `chosen` before triggering a
 * command and then compares `calls`, `messages` and `shownCounts`.
 */
#include "mainwindow/orva_formmain.h"

#include "dialogs/formcategory.h"
#include "dialogs/formimportresult.h"
#include "dialogs/formoptions.h"
#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "notes/formnote.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "windows/controlhint.h"
#include "windows/controltag.h"
#include "windows/formmsg.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <optional>

#include "dialogs/dialogfixture.h"
#include "dialogs/urlrecorder.h"

namespace {

// What a library file dialog was asked, and how the window stood while it was up.
struct DialogCall
{
    // Whether the dialog was opening or saving.
    QFileDialog::AcceptMode mode;
    // The default suffix the dialog would add.
    QString suffix;
    QStringList filters;
    // Whether the main window was enabled while the dialog was up. The tests expect false.
    bool windowEnabled;
    // True when Hideable() was below zero while the dialog was up, which the tests read as
    // auto-hide being held off.
    bool autoHideLocked;
};

// The main window with shipped texts, library file dialogs answered by the test, messages recorded and
// the import result window read and closed as it comes up.
class FormMainExchangeTest : public DialogFixture
{
protected:
    // Runs before Main, so the settings are saved and the handlers are in place before the window
    // exists.
    FormMainExchangeTest()
    {
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
        // Every message gets IdOk at once, so no message box waits for a click. Only the text and
        // the icon are kept.
        manager->SetMessageDialogHandler(
            [this](const QString &message, quint32, int icon, const QString &, int, QStringList *) {
                messages.append({ message, icon });
                return QvDialog::IdOk;
            });
        // A modal window runs its own event loop, and this timer fires inside that loop, so it can
        // find the window through activeModalWidget and close it.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *result = qobject_cast<TFormImportResult *>(modal)) {
                QStringList counts;
                // The eight result values LabelV(1) to LabelV(8) are joined with spaces, for
                // example "2 2 0 0 1 0 0 1".
                for (int n = 1; n <= 8; ++n)
                    counts.append(result->LabelV(n)->text());
                shownCounts.append(counts.join(' '));
                result->ButtonClose()->click();
            } else if (auto *categories = qobject_cast<TFormCategory *>(modal)) {
                // Records whether the category window offers import, triggers that import so the
                // library file dialog hook sees it, then ends the window with result 2.
                categoryImportEnabled = categories->ActionImport()->isEnabled();
                categories->ActionImport()->trigger();
                categories->SetModalResult(2);
            }
        });
        // Runs for the whole test at 20 ms intervals.
        closer.start(20);
    }

    // The hook is set after show, so it covers every library dialog a test opens. An empty
    // `chosen` acts as a cancelled dialog: nothing is written and nothing is said.
    TORVA_FormMain *Main()
    {
        main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        main->show();
        main->SetLibraryDialogHook([this](QFileDialog *dialog) {
            calls.append({ dialog->acceptMode(), dialog->defaultSuffix(), dialog->nameFilters(), main->isEnabled(),
                main->Hideable() < 0 });
            return chosen;
        });
        return main;
    }

    // Adds a category with the given caption through the category manager and returns it, so tests
    // can use its key.
    TQvCategory *AddCategory(const QString &caption)
    {
        TQvCategory *category = app.CategoryManager()->NewCategory();
        category->SetCaption(caption);
        app.CategoryManager()->Add(category);
        return category;
    }

    // A category key of 0 leaves the note outside any category. Tags in the category export menu
    // use the same value.
    TQvNote *AddNote(const QString &caption, int categoryKey = 0)
    {
        TQvNote *note = Notes().NewNote();
        note->SetNoteCaption(caption);
        note->SetCategoryKey(categoryKey);
        Notes().Add(note);
        return note;
    }

    // Captions are returned in the note manager's order.
    QStringList Captions()
    {
        QStringList captions;
        for (int i = 0; i < Notes().Count(); ++i)
            captions.append(Notes().NoteAt(i)->NoteCaption());
        return captions;
    }

    // The translated text for the key, with the arguments filled in the way the program formats
    // its messages.
    QString Message(const char *key, const QVariantList &arguments)
    {
        return TQvTranslator::FormatMessage(Translated(key), arguments);
    }

    // Opens the menu as the user does, so that it brings itself up to date, and closes it again.
    static void OpenAndClose(QMenu *menu)
    {
        // Popping the menu up lets it update its actions; hiding it at once keeps the test from
        // blocking.
        menu->popup(QPoint(0, 0));
        menu->hide();
    }

    TQvNoteManager &Notes() { return *app.NoteManager(); }

    // Set by Main.
    TORVA_FormMain *main = nullptr;
    // The path the library dialog hook returns. An empty path stands for Cancel.
    QString chosen;
    QList<DialogCall> calls;
    QList<std::pair<QString, int>> messages;
    QTimer closer;
    // One entry per import result window the timer closed.
    QStringList shownCounts;
    // Whether the category window's import action was enabled when the timer found that window.
    bool categoryImportEnabled = false;
};

// Export actions are enabled by selection and by whether any notes exist, and import stays enabled
// throughout.
TEST_F(FormMainExchangeTest, ExportEntriesFollowTheSelectionAndTheList)
{
    AddNote(QStringLiteral("a"));
    AddNote(QStringLiteral("b"));
    Main();
    QMenu *exportMenu = main->PMExport();
    QStringList entries;
    for (const QAction *action : exportMenu->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, QStringList({ "Export Selected Notes...", "Export a Whole Category", "Export All Notes..." }));
    // The middle entry opens the per-category export submenu.
    EXPECT_EQ(exportMenu->actions().at(1)->menu(), main->MenuExportCategory());
    EXPECT_FALSE(main->ActionExportBin()->icon().isNull());
    EXPECT_FALSE(main->ActionImportBin()->icon().isNull());

    // For each step, `selected` is the expected state of exporting the selection and `all` the
    // expected state of exporting every note.
    const struct
    {
        const char *step;
        std::function<void()> change;
        bool selected;
        bool all;
    } steps[] = {
        { "nothing selected", [] {}, false, true },
        { "one selected", [this] { main->NotesManager()->SetSelected(1, true, true); }, true, true },
        { "selection cleared", [this] { main->NotesManager()->UnselectAll(); }, false, true },
        { "all selected", [this] { main->NotesManager()->SelectAll(false); }, true, true },
        { "every note deleted",
            [this] {
                while (Notes().Count() > 0)
                    Notes().Delete(Notes().NoteAt(0));
            },
            false, false },
    };
    for (const auto &step : steps) {
        step.change();
        // Each menu that offers them brings them up to date as it opens.
        for (QMenu *menu : { exportMenu, main->PMMain() }) {
            // Each action is first set to the opposite of its expected state, so the checks prove
            // that opening the menu recomputed it.
            main->ActionExportBin()->setEnabled(!step.selected);
            main->ActionExportBinAll()->setEnabled(!step.all);
            OpenAndClose(menu);
            EXPECT_EQ(main->ActionExportBin()->isEnabled(), step.selected) << step.step;
            EXPECT_EQ(main->ActionExportBinAll()->isEnabled(), step.all) << step.step;
            EXPECT_TRUE(main->ActionImportBin()->isEnabled()) << step.step;
        }
        // The commands keep the same rule when run otherwise: with nothing to export they say so.
        for (const bool all : { false, true }) {
            calls.clear();
            messages.clear();
            main->ExportBin(all);
            // With something to export, one dialog comes up and no message appears. With nothing
            // to export, no dialog comes up and only the translated S020 text is shown.
            const bool offered = all ? step.all : step.selected;
            EXPECT_EQ(calls.size(), offered ? 1 : 0) << step.step << (all ? ", all" : ", selected");
            const QStringList said = offered ? QStringList() : QStringList { Translated("S020") };
            QStringList shown;
            for (const auto &message : messages)
                shown.append(message.first);
            EXPECT_EQ(shown, said) << step.step << (all ? ", all" : ", selected");
        }
    }
    // The last step deleted every note.
    EXPECT_EQ(Notes().Count(), 0);
}

TEST_F(FormMainExchangeTest, ExportedNotesComeBackThroughImportWithTheResultWindow)
{
    TQvCategory *work = AddCategory(QStringLiteral("Work"));
    AddNote(QStringLiteral("report"), work->Key());
    AddNote(QStringLiteral("call"));
    AddNote(QStringLiteral("plan"), work->Key());
    Main();
    // The first two notes are selected: "report" in Work and "call" with no category.
    main->NotesManager()->SetSelected(0, true, false);
    main->NotesManager()->SetSelected(1, true, false);
    const QString file = folder.File(QStringLiteral("out.ovl"));
    // Brings the actions up to date without opening a menu, so trigger() acts on the new
    // selection.
    main->UpdateExchangeActions();

    // A cancelled dialog writes nothing and says nothing.
    main->ActionExportBin()->trigger();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(messages.isEmpty());

    chosen = file;
    main->ActionExportBin()->trigger();
    ASSERT_EQ(calls.size(), 2);
    const DialogCall save = calls.last();
    EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(save.suffix, QStringLiteral("ovl"));
    EXPECT_EQ(save.filters, QStringList { QStringLiteral("Orvella Library (*.ovl)") });
    EXPECT_FALSE(save.windowEnabled) << "the window steps back while the dialog is up";
    EXPECT_TRUE(save.autoHideLocked);
    // Two notes and one category: Work travels with "report".
    EXPECT_EQ(
        messages, (QList<std::pair<QString, int>> { { Message("S019", { 2, 1, file }), QvDialog::IconInformation } }));

    // The exported notes go; the import brings them back, and the one that stayed is found as existing.
    messages.clear();
    // Deleting index 0 twice removes the two exported notes and leaves "plan".
    Notes().Delete(Notes().NoteAt(0));
    Notes().Delete(Notes().NoteAt(0));
    ASSERT_EQ(Captions(), QStringList { "plan" });
    main->SBImport()->click();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.last().mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(calls.last().filters, QStringList { QStringLiteral("Orvella Library (*.ovl)") });
    EXPECT_FALSE(calls.last().windowEnabled);
    EXPECT_TRUE(calls.last().autoHideLocked);
    // Two notes are found and both are added back. The one category is found and counts as
    // existing, because Work is still here.
    EXPECT_EQ(shownCounts, QStringList { "2 2 0 0 1 0 0 1" });
    EXPECT_TRUE(messages.isEmpty());
    QStringList captions = Captions();
    captions.sort();
    EXPECT_EQ(captions, QStringList({ "call", "plan", "report" }));
    EXPECT_EQ(main->NotesManager()->Count(), 3);
    EXPECT_EQ(app.CategoryManager()->Count(), 1);

    // After the import the window is enabled again and auto-hide is released.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(main->Hideable(), 0);
}

// Error messages from export and import carry the cause, and a failed import leaves the data files
// and the lists unchanged.
TEST_F(FormMainExchangeTest, FailuresAreReportedWithTheirCauseAndAFailedImportChangesNothing)
{
    // A library whose category and note are not here any more, cut off inside its note.
    TQvCategory *gone = AddCategory(QStringLiteral("Gone"));
    // The note and category are exported whole, then removed. Cutting 12 bytes off the file ends
    // it inside its note.
    TQvNote *goneNote = AddNote(QStringLiteral("gone"), gone->Key());
    const QString whole = folder.File(QStringLiteral("whole.ovl"));
    TQvExporter(&app).ExportToFile({ goneNote }, { gone }, whole);
    Notes().Delete(goneNote);
    app.CategoryManager()->DeleteCategoryOnly(gone);
    QByteArray bytes = folder.Read(QStringLiteral("whole.ovl"));
    bytes.chop(12);
    folder.Write(QStringLiteral("damaged.ovl"), bytes);
    const QString damaged = folder.File(QStringLiteral("damaged.ovl"));
    // The only note left, used by the size-limited export and checked after every case.
    AddNote(QStringLiteral("stays"));
    // A file cannot be made inside a file.
    const QString unwritable = folder.File(QStringLiteral("Notes.qvnl")) + QStringLiteral("/out.ovl");

    // Writes that fail: every one into a full device, and past a size limit as on a full disk.
    const QString fullDevice = LinkToFullDevice(folder, QStringLiteral("full.ovl"));
    // With a 40-byte limit, exporting "stays" fails while it is being written.
    const QString limited = folder.File(QStringLiteral("limited.ovl"));
    constexpr qint64 SizeLimit = 40;

    // The bare importer and exporter produce the error texts that the window's messages must
    // contain. ErrorOf yields "<no error>" when nothing failed.
    const QString importError = ErrorOf([&] { TQvImporter(&app).ImportFromFile(damaged); });
    const QString exportError = ErrorOf([&] { TQvExporter(&app).ExportToFile({}, {}, unwritable); });
    const QString fullError = ErrorOf([&] { TQvExporter(&app).ExportToFile({}, {}, fullDevice); });
    QString limitError;
    {
        // The limit holds only inside this block.
        const FileSizeLimit limit(SizeLimit);
        limitError = ErrorOf([&] { TQvExporter(&app).ExportToFile({ Notes().NoteAt(0) }, {}, limited); });
    }
    for (const QString &error : { importError, exportError, fullError, limitError })
        ASSERT_NE(error, "<no error>");

    Main();
    // Selecting every note gives the selected-export command something to export.
    main->NotesManager()->SelectAll(false);
    main->UpdateExchangeActions();
    // These files must stay byte for byte the same across every failing case.
    const QStringList dataFiles { "Notes.qvnl", "Categories.qvcl", "FormStat.qvfs" };
    const struct
    {
        const char *name;
        QAction *command;
        QString file;
        QString message;
        qint64 sizeLimit;
    } cases[] = {
        { "export to a place that cannot hold a file", main->ActionExportBin(), unwritable,
            Message("E004", { exportError }), 0 },
        { "export of all notes there", main->ActionExportBinAll(), unwritable, Message("E004", { exportError }), 0 },
        { "export into a full device", main->ActionExportBinAll(), fullDevice, Message("E004", { fullError }), 0 },
        { "export past a size limit", main->ActionExportBinAll(), limited, Message("E004", { limitError }), SizeLimit },
        { "import of a damaged library", main->ActionImportBin(), damaged, Message("E003", { importError }), 0 },
    };
    for (const auto &c : cases) {
        messages.clear();
        QList<QByteArray> before;
        for (const QString &name : dataFiles)
            before.append(folder.Read(name));
        chosen = c.file;
        {
            // The size limit is in force only while the command runs, and only in the case that
            // asks for it.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit > 0)
                limit.emplace(c.sizeLimit);
            c.command->trigger();
        }
        // Exactly one message appears, with the error icon.
        EXPECT_EQ(messages, (QList<std::pair<QString, int>> { { c.message, QvDialog::IconError } })) << c.name;
        for (qsizetype i = 0; i < dataFiles.size(); ++i)
            EXPECT_EQ(folder.Read(dataFiles.at(i)), before.at(i)) << c.name << ": " << dataFiles.at(i).toStdString();
        // A failed import never reaches the result window.
        EXPECT_TRUE(shownCounts.isEmpty()) << c.name;
        EXPECT_EQ(Captions(), QStringList { "stays" }) << c.name;
        // The damaged import adds neither the "Gone" category nor its note.
        EXPECT_EQ(app.CategoryManager()->Count(), 0) << c.name;
        EXPECT_EQ(main->NotesManager()->Count(), 1) << c.name;
        EXPECT_EQ(main->Hideable(), 0) << c.name;
        EXPECT_TRUE(main->isEnabled()) << c.name;
    }
    EXPECT_TRUE(Message("E003", { importError }).contains(importError));
    // A write that fails at the size limit leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(limited));
}

// The category export submenu lists every category, then the item for uncategorised notes, then
// the category editor.
TEST_F(FormMainExchangeTest, AWholeCategoryIsExportedFromItsSubmenu)
{
    // The "&" must appear doubled in the menu text, so it is not taken as a shortcut marker.
    TQvCategory *work = AddCategory(QStringLiteral("Work & play"));
    work->SetDescription(QStringLiteral("Things to do"));
    // Stores the description, which becomes the menu item's hint.
    app.CategoryManager()->Update(work);
    TQvCategory *home = AddCategory(QStringLiteral("Home"));
    AddNote(QStringLiteral("a"), work->Key());
    AddNote(QStringLiteral("b"), work->Key());
    Main();
    QMenu *menu = main->MenuExportCategory();
    // Opened twice; five items rather than ten shows that the menu is rebuilt, not appended to.
    OpenAndClose(menu);
    OpenAndClose(menu);
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 5) << "filled anew each time it opens";
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Work && play"));
    EXPECT_EQ(QvControlHint::Of(items.at(0)), QStringLiteral("Things to do"));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("Home"));
    EXPECT_EQ(items.at(2)->text(), Translated("S009"));
    EXPECT_TRUE(items.at(3)->isSeparator());
    EXPECT_EQ(items.at(4), main->ActionEditCategories());
    // Each item's tag is its category's key. The uncategorised item carries 0.
    EXPECT_EQ(QvControlTag::Of(items.at(0)), work->Key());
    EXPECT_EQ(QvControlTag::Of(items.at(2)), 0);
    for (const QAction *item : items)
        EXPECT_FALSE(item->isChecked());

    const QString file = folder.File(QStringLiteral("category.ovl"));
    chosen = file;
    // Work has two notes and Home has none. The uncategorised item has no notes here, so it shows
    // the translated S031 text without opening a dialog.
    const struct
    {
        int item;
        int dialogs;
        QString message;
        const char *counts;
    } cases[] = {
        { 0, 1, Message("S019", { 2, 1, file }), "2 2 0 0 1 1 0 0" },
        // A category without notes still travels, alone.
        { 1, 1, Message("S019", { 0, 1, file }), "0 0 0 0 1 1 0 0" },
        // Every note has a category: nothing to export, not even a dialog.
        { 2, 0, Translated("S031"), nullptr },
    };
    for (const auto &c : cases) {
        calls.clear();
        messages.clear();
        // Removes the file left by the previous case, so the existence check reflects this case
        // alone.
        QFile::remove(file);
        items.at(c.item)->trigger();
        EXPECT_EQ(calls.size(), c.dialogs) << c.item;
        EXPECT_EQ(messages.value(0).first, c.message) << c.item;
        EXPECT_EQ(QFile::exists(file), c.counts != nullptr) << c.item;
        if (!c.counts)
            continue;
        // The library holds exactly that category and its notes: into an empty installation it brings them all.
        TestAppFolder other;
        // A fresh installation in another folder, so every note and category in the library counts
        // as added.
        TQvAppObj otherApp(other.Path());
        TQvImporter importer(&otherApp);
        importer.ImportFromFile(file);
        const TQvImportResult &r = importer.Result();
        // Counts in order: notes found, notes added, similar notes, existing notes, then the same
        // four for categories.
        const QString counts = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                                   .arg(r.NotesDiscovered())
                                   .arg(r.NotesAdded())
                                   .arg(r.notesSimilar)
                                   .arg(r.notesExisting)
                                   .arg(r.CategoriesDiscovered())
                                   .arg(r.CategoriesAdded())
                                   .arg(r.categoriesSimilar)
                                   .arg(r.categoriesExisting);
        EXPECT_EQ(counts, QLatin1StringView(c.counts)) << c.item;
    }
    EXPECT_EQ(main->Hideable(), 0);
}

// The category window's import, triggered by the timer, opens the same open-library dialog as the
// main window.
TEST_F(FormMainExchangeTest, TheCategoryManagersImportIsTheWindowsImport)
{
    Main();
    main->ActionEditCategories()->trigger();
    EXPECT_TRUE(categoryImportEnabled);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().mode, QFileDialog::AcceptOpen);
}

// HelpFile points to help/index.html in the program's folder. When that page is absent, a warning
// with the native path is shown and no browser is asked. Once the page is written, the local URL
// opens and no further message appears.
TEST_F(FormMainExchangeTest, HelpOpensThePageBesideTheProgramOrSaysItIsMissing)
{
    Main();
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    const QString page = folder.File(QStringLiteral("help/index.html"));
    EXPECT_EQ(main->HelpFile(), page);

    main->ActionHelp()->trigger();
    EXPECT_TRUE(browser.opened.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), std::pair(Message("S040", { QDir::toNativeSeparators(page) }), QvDialog::IconWarning));
    EXPECT_TRUE(messages.first().first.contains(QDir::toNativeSeparators(page)));

    folder.Write(QStringLiteral("help/index.html"), "<html></html>");
    main->ActionHelp()->trigger();
    EXPECT_EQ(browser.opened, QList<QUrl> { QUrl::fromLocalFile(page) });
    EXPECT_EQ(messages.size(), 1);
}

// F1 opens the help from each kind of window, wherever the focus is in it.
TEST_F(FormMainExchangeTest, F1OpensTheHelpFromEveryWindow)
{
    // The page exists, so each F1 press must open it, and any message is a failure.
    folder.Write(QStringLiteral("help/index.html"), "<html></html>");
    TQvNote *pinned = Notes().NewNote();
    pinned->SetNoteCaption(QStringLiteral("Pinned"));
    // Shown on the desktop, the note gets a desktop window of its own, which is one of the windows
    // tried.
    pinned->SetShowOnDesktop(true);
    Notes().Add(pinned);
    Main();
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });

    TFrameNote *frame = main->NotesManager()->FrameByKey(pinned->Key());
    ASSERT_TRUE(frame && frame->DesktopWindow());
    auto *options = new TFormOptions(&app);
    auto *message = new TFormMsg(&app);
    message->Setup(QStringLiteral("Really?"), QvDialog::ButtonsYesNo, QvDialog::IconQuestion, QString(), 1, nullptr);
    const QList<QWidget *> windows { main, frame->DesktopWindow(), options, message };
    qsizetype expected = 0;
    for (QWidget *window : windows) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
        // The key goes to the focused widget when there is one, as a user's key press would.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_F1);
        // Each window's F1 adds exactly one more opened page.
        EXPECT_EQ(browser.opened.size(), ++expected) << window->objectName().toStdString();
    }
    EXPECT_EQ(browser.opened.last(), QUrl::fromLocalFile(folder.File(QStringLiteral("help/index.html"))));
    EXPECT_TRUE(messages.isEmpty());
}

// Every key a window of the program answers through a shortcut is in the help page's keyboard table,
// written as the page writes keys.
TEST_F(FormMainExchangeTest, TheHelpPageListsEveryShortcutAndItsPicturesScaleDown)
{
    // The page is read from the source tree. Its keyboard table runs from the heading with id
    // "keys" to the next closing table tag.
    QFile page(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/help/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const qsizetype tableStart = html.indexOf(QStringLiteral("<h2 id=\"keys\">"));
    ASSERT_GE(tableStart, 0);
    const QString table = html.mid(tableStart, html.indexOf(QStringLiteral("</table>"), tableStart) - tableStart);
    EXPECT_TRUE(html.contains(QStringLiteral("img { max-width: 100%; height: auto; }")));

    TQvNote *note = AddNote(QStringLiteral("One"));
    Main();
    TFrameNote *frame = main->NotesManager()->FrameByKey(note->Key());
    ASSERT_NE(frame, nullptr);
    // The note's menu, with its actions, is made on first use.
    frame->PMNotes();
    QList<QKeySequence> keys;
    // Shortcuts from the main window's actions and from its QShortcut children are collected.
    for (const QAction *action : main->findChildren<QAction *>())
        keys.append(action->shortcuts());
    for (const QShortcut *shortcut : main->findChildren<QShortcut *>())
        keys.append(shortcut->key());
    ASSERT_FALSE(keys.isEmpty());
    for (const QKeySequence &key : keys) {
        if (key.isEmpty())
            continue;
        // A key sequence such as "Ctrl+Del" is split into parts, and each part is wrapped in a kbd
        // tag, giving "<kbd>Ctrl</kbd>+<kbd>Delete</kbd>" once mapped.
        QStringList parts = key.toString(QKeySequence::NativeText).split(QLatin1Char('+'));
        // The page writes a few keys as they are labelled on keyboards.
        static const QHash<QString, QString> written = { { QStringLiteral("Del"), QStringLiteral("Delete") },
            { QStringLiteral("Up"), QStringLiteral("&uarr;") }, { QStringLiteral("Down"), QStringLiteral("&darr;") } };
        for (QString &part : parts)
            part = QStringLiteral("<kbd>%1</kbd>").arg(written.value(part, part));
        const QString inTable = parts.join(QLatin1Char('+'));
        // A key starts its cell or follows another one ("F2 / Shift+F2", "Enter or Shift+F2"), so a key
        // is not taken for listed where it only ends a longer combination.
        const bool listed = table.contains(QStringLiteral("<td>") + inTable)
            || table.contains(QStringLiteral("/ ") + inTable) || table.contains(QStringLiteral("or ") + inTable);
        // The failure message shows the markup that was looked for.
        EXPECT_TRUE(listed) << inTable.toStdString();
    }
}

}
