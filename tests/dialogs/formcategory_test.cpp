/*
 * Tests the category dialog against the application's category and note managers: the listing,
 * merging, moving notes between categories by ticking them, keeping or rewriting description line
 * breaks, the bulk tick commands, Escape and Enter, adding, deleting and moving categories, and
 * export and import. The fixture creates categories A to D and five notes, installs a message
 * dialog handler that records each question and answers from the answers queue, and shows the
 * dialog. Ticks and text edits are saved only when the focus leaves the control that holds them,
 * so tests move the focus with Focus to make the dialog save. A listener form records the messages
 * broadcast while a test runs.
 */
#include "dialogs/formcategory.h"

#include "dialogs/colorbox.h"
#include "exchange/exporter.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "dialogs/dialogfixture.h"

class FormCategoryTest : public DialogFixture
{
protected:
    FormCategoryTest()
    {
        // Categories are added in order, so CategoryAt(0) is A up to CategoryAt(3) for D, which
        // the owners table relies on.
        for (const char *caption : { "A", "B", "C", "D" }) {
            TQvCategory *category = categories->NewCategory();
            category->SetCaption(QString::fromLatin1(caption));
            category->SetDescription(QStringLiteral("about ") + QString::fromLatin1(caption));
            categories->Add(category);
        }
        // N1 in A, N2 in B, N3 in C, N4 without category, N5 in D.
        const int owners[] = { 0, 1, 2, -1, 3 };
        for (int i = 0; i < 5; ++i) {
            TQvNote *note = notes->NewNote();
            note->SetNoteCaption(QStringLiteral("N%1").arg(i + 1));
            // A note without category gets category key 0, which later checks read back as the
            // no-category case.
            note->SetCategoryKey(owners[i] < 0 ? 0 : categories->CategoryAt(owners[i])->Key());
            notes->Add(note);
        }
        // Each question is recorded with its message, caption, buttons and default button, and the
        // queued answers are returned in order; once the queue is empty every further question
        // gets Cancel.
        manager->SetMessageDialogHandler([this](const QString &message, quint32 buttons, int, const QString &caption,
                                             int defaultButton, QStringList *) {
            asked.append({ message, caption, int(buttons), defaultButton });
            return answers.isEmpty() ? int(QvDialog::IdCancel) : answers.takeFirst();
        });
        dialog->show();
        // The window is activated and events processed so that focus moves made later by Focus
        // take effect in this window.
        dialog->activateWindow();
        QCoreApplication::processEvents();
    }

    struct Question
    {
        QString message, caption;
        int buttons, defaultButton;
    };

    // Looks a category up by caption rather than by position, since merges, deletes and moves
    // shift positions; gives -1 when no category has that caption.
    int KeyOf(const char *caption) const
    {
        for (const TQvStorableListItem *item : categories->Items()) {
            if (static_cast<const TQvCategory *>(item)->Caption() == QLatin1StringView(caption))
                return item->Key();
        }
        return -1;
    }
    // Note numbers are 1-based, matching the captions N1 to N5.
    TQvNote *Note(int number) const { return notes->NoteAt(number - 1); }
    // Rows follow the order in which the notes were added, so row n - 1 holds note Nn.
    QTreeWidgetItem *NoteItem(int number) const { return dialog->ListViewNotes()->topLevelItem(number - 1); }
    QStringList Captions() const
    {
        QStringList captions;
        for (const TQvStorableListItem *item : categories->Items())
            captions.append(static_cast<const TQvCategory *>(item)->Caption());
        return captions;
    }
    QStringList ListedCategories() const
    {
        QStringList captions;
        for (int i = 0; i < dialog->ListViewCategories()->topLevelItemCount(); ++i)
            captions.append(dialog->ListViewCategories()->topLevelItem(i)->text(0));
        return captions;
    }
    // Returns the 1-based numbers of the ticked rows, matching the note captions.
    QList<int> CheckedNotes() const
    {
        QList<int> checked;
        for (int i = 0; i < dialog->ListViewNotes()->topLevelItemCount(); ++i) {
            if (dialog->ListViewNotes()->topLevelItem(i)->checkState(0) == Qt::Checked)
                checked.append(i + 1);
        }
        return checked;
    }
    // Clears the selection first, so exactly the named rows end up selected; the selection decides
    // which category the dialog edits.
    void SelectCategories(const QStringList &captions)
    {
        QTreeWidget *list = dialog->ListViewCategories();
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (captions.contains(list->topLevelItem(i)->text(0)))
                list->topLevelItem(i)->setSelected(true);
        }
    }
    // Where the user puts the focus; leaving an editor saves.
    void Focus(QWidget *control)
    {
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    TQvCategoryManager *categories = app.CategoryManager();
    TQvNoteManager *notes = app.NoteManager();
    TTestForm *listener = new TTestForm(&app);
    TFormCategory *dialog = new TFormCategory(&app);
    QList<Question> asked;
    QList<int> answers;
};

TEST_F(FormCategoryTest, ShowsTheCategoriesWithTheFirstSelectedAndTheNotesWithTheirCategory)
{
    EXPECT_EQ(ListedCategories(), (QStringList { "A", "B", "C", "D" }));
    // The second column shows the category's key.
    EXPECT_EQ(dialog->ListViewCategories()->topLevelItem(0)->text(1), QString::number(KeyOf("A")));
    EXPECT_EQ(dialog->EditedCategory()->Caption(), QStringLiteral("A"));
    EXPECT_EQ(dialog->EditCateCap()->text(), QStringLiteral("A"));
    EXPECT_EQ(dialog->MemoDescription()->toPlainText(), QStringLiteral("about A"));
    // Only N1 is ticked, since A, the first category, is the one being edited.
    EXPECT_EQ(CheckedNotes(), QList<int> { 1 });
    EXPECT_EQ(NoteItem(2)->text(1), QStringLiteral("B"));
    EXPECT_EQ(NoteItem(4)->text(1), Translated("S009"));
    EXPECT_FALSE(dialog->ActionMerge()->isEnabled()) << "merging is not offered with one category";
    EXPECT_FALSE(dialog->ActionMoveUp()->isEnabled());
    EXPECT_TRUE(dialog->ActionMoveDown()->isEnabled());
    EXPECT_FALSE(dialog->ActionImport()->isEnabled()) << "nothing to import through until the main window says how";
}

TEST_F(FormCategoryTest, MergingABAndCMakesOneCategoryWithAllTheirNotesInOneBatch)
{
    SelectCategories({ "A", "B", "C" });
    ASSERT_TRUE(dialog->ActionMerge()->isEnabled());
    // Messages are counted from here, so only those caused by the merge are checked.
    const int before = int(listener->received.size());
    answers = { QvDialog::IdYes };

    dialog->ActionMerge()->trigger();

    ASSERT_EQ(asked.size(), 1);
    // The question is formatted with the number of selected categories, here 3.
    EXPECT_EQ(asked[0].message, TQvTranslator::FormatText(Translated("S018"), { 3 }));
    EXPECT_EQ(asked[0].buttons, int(QvDialog::ButtonsYesNo));
    EXPECT_EQ(asked[0].defaultButton, 1);
    // The merged category takes the place of A, B and C after D, with their captions joined by " |
    // ".
    EXPECT_EQ(Captions(), (QStringList { "D", "A | B | C" }));
    const auto *merged = categories->CategoryAt(1);
    // The descriptions are joined in list order, each followed by CR LF.
    EXPECT_EQ(merged->Description(), QStringLiteral("about A\r\nabout B\r\nabout C\r\n"));
    for (int n : { 1, 2, 3 })
        EXPECT_EQ(Note(n)->CategoryKey(), merged->Key()) << "N" << n;
    EXPECT_EQ(Note(4)->CategoryKey(), 0);
    EXPECT_EQ(Note(5)->CategoryKey(), KeyOf("D"));

    // One batch: three notes announced as updated, one end of batch.
    const QList<quint32> messages = listener->received.mid(before);
    EXPECT_EQ(messages.count(QvMessages::NotesChanged), 4);
    EXPECT_EQ(ListedCategories(), (QStringList { "D", "A | B | C" }));
    EXPECT_EQ(dialog->EditedCategory(), merged) << "the new category is selected";
    EXPECT_EQ(CheckedNotes(), (QList<int> { 1, 2, 3 }));

    // Answering No changes nothing.
    SelectCategories({ "D", "A | B | C" });
    // Both remaining categories are selected again so merging is offered; the No answer must leave
    // both in place.
    answers = { QvDialog::IdNo };
    dialog->ActionMerge()->trigger();
    EXPECT_EQ(Captions(), (QStringList { "D", "A | B | C" }));
}

TEST_F(FormCategoryTest, TickingAndUntickingMovesNotesAndANoteBelongsToOneCategoryOnly)
{
    // Category A: untick N1, tick N2 (from B) and N4 (without category); leaving the list saves.
    Focus(dialog->ListViewNotes());
    NoteItem(1)->setCheckState(0, Qt::Unchecked);
    NoteItem(2)->setCheckState(0, Qt::Checked);
    NoteItem(4)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Note(2)->CategoryKey(), KeyOf("B")) << "nothing is saved before the list is left";
    Focus(dialog->EditCateCap());

    // N1, unticked in A, now has no category, while N2 came over from B and N4 from having no
    // category.
    EXPECT_EQ(Note(1)->CategoryKey(), 0);
    EXPECT_EQ(Note(2)->CategoryKey(), KeyOf("A"));
    EXPECT_EQ(Note(4)->CategoryKey(), KeyOf("A"));
    EXPECT_EQ(NoteItem(1)->text(1), Translated("S009"));
    EXPECT_EQ(NoteItem(2)->text(1), QStringLiteral("A"));
    EXPECT_EQ(CheckedNotes(), (QList<int> { 2, 4 }));

    // In B the note moved away is no longer ticked; ticking it there takes it from A.
    SelectCategories({ "B" });
    // B lost N2 to A, so none of its rows is ticked.
    EXPECT_EQ(CheckedNotes(), QList<int> {});
    Focus(dialog->ListViewNotes());
    NoteItem(2)->setCheckState(0, Qt::Checked);
    Focus(dialog->ListViewCategories());
    EXPECT_EQ(Note(2)->CategoryKey(), KeyOf("B"));
    SelectCategories({ "A" });
    EXPECT_EQ(CheckedNotes(), QList<int> { 4 });
    // Summing every category's mark for each note shows that no note is claimed by two categories
    // after these moves.
    for (int n = 1; n <= 5; ++n) {
        int owners = 0;
        for (const TQvStorableListItem *c : categories->Items())
            owners += static_cast<const TQvCategory *>(c)->GetNoteMarks().value(n - 1);
        EXPECT_LE(owners, 1) << "N" << n;
    }
}

TEST_F(FormCategoryTest, DescriptionsKeepTheirLineBreaksUnlessEdited)
{
    // A description as another program or a merge stores it, then selected and saved by ticking a note.
    const QString stored = QStringLiteral("first\r\nsecond\r\n");
    // The change is made on a copy handed to Update, as code outside the dialog would do, so the
    // dialog learns of it through the manager.
    TQvCategory copy(categories);
    copy.Assign(*categories->CategoryByKey(KeyOf("A")));
    copy.SetDescription(stored);
    categories->Update(&copy);
    // Selecting B and then A again reloads A's stored description into the editor.
    SelectCategories({ "B" });
    SelectCategories({ "A" });
    EXPECT_FALSE(dialog->HasUnsavedEdits()) << "showing a description changes nothing";

    // Ticking a note and leaving the list saves category A as a whole, so a rewritten description
    // would show here.
    Focus(dialog->ListViewNotes());
    NoteItem(4)->setCheckState(0, Qt::Checked);
    Focus(dialog->EditCateCap());
    ASSERT_EQ(Note(4)->CategoryKey(), KeyOf("A"));
    EXPECT_EQ(categories->CategoryByKey(KeyOf("A"))->Description(), stored);

    // An edited description has CR LF breaks like the rest of the file.
    Focus(dialog->MemoDescription());
    dialog->MemoDescription()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog->MemoDescription(), QStringLiteral("third"));
    EXPECT_TRUE(dialog->HasUnsavedEdits());
    Focus(dialog->EditCateCap());
    // The stored CR LF breaks stay, and the typed text gets no break after it.
    EXPECT_EQ(categories->CategoryByKey(KeyOf("A"))->Description(), QStringLiteral("first\r\nsecond\r\nthird"));
}

TEST_F(FormCategoryTest, CheckAllTicksTheSelectedNotesOrAllOfThem)
{
    SelectCategories({ "B" });
    ASSERT_EQ(CheckedNotes(), QList<int> { 2 });
    // With N3 and N4 selected, the bulk commands act on those rows only.
    NoteItem(3)->setSelected(true);
    NoteItem(4)->setSelected(true);

    dialog->CheckAllClick();
    EXPECT_EQ(CheckedNotes(), (QList<int> { 2, 3, 4 }));
    EXPECT_EQ(QApplication::focusWidget(), dialog->ListViewNotes());
    EXPECT_EQ(Note(3)->CategoryKey(), KeyOf("C")) << "saved only when the list is left";

    // Inverting the selected rows 3 and 4 unticks them and leaves N2, which is not selected,
    // ticked.
    dialog->InvertClick();
    EXPECT_EQ(CheckedNotes(), QList<int> { 2 });

    dialog->ListViewNotes()->clearSelection();
    dialog->CheckAllClick();
    EXPECT_EQ(CheckedNotes(), (QList<int> { 1, 2, 3, 4, 5 }));
    // Nothing has been saved, so Reset brings back the ticks stored for B, which hold only N2.
    dialog->ResetClick();
    EXPECT_EQ(CheckedNotes(), QList<int> { 2 });
    dialog->UncheckAllClick();
    EXPECT_EQ(CheckedNotes(), QList<int> {});
}

TEST_F(FormCategoryTest, EscapeThrowsAwayTheUnsavedEditsAndClosesWhenThereAreNone)
{
    Focus(dialog->EditCateCap());
    dialog->EditCateCap()->selectAll();
    QTest::keyClicks(dialog->EditCateCap(), QStringLiteral("Zed"));
    // An unsaved tick on N5 joins the unsaved caption.
    NoteItem(5)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(dialog->EditCateCap()->text(), QStringLiteral("Zed"));

    // The first Escape throws away both edits and leaves the dialog open, its result still 0.
    PressKey(*dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->EditCateCap()->text(), QStringLiteral("A"));
    EXPECT_EQ(CheckedNotes(), QList<int> { 1 });
    EXPECT_EQ(categories->CategoryByKey(KeyOf("A"))->Caption(), QStringLiteral("A"));
    EXPECT_EQ(dialog->ModalResult(), 0);

    // Enter in the caption editor saves it.
    dialog->EditCateCap()->selectAll();
    QTest::keyClicks(dialog->EditCateCap(), QStringLiteral("Work"));
    // Return in the caption editor saves the caption, and the list shows the new one at once.
    PressKey(*dialog, Qt::Key_Return);
    EXPECT_EQ(Captions().first(), QStringLiteral("Work"));
    EXPECT_EQ(ListedCategories().first(), QStringLiteral("Work"));

    // Nothing unsaved is left now, so Escape closes the dialog with OK.
    PressKey(*dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdOk) << "with nothing to throw away Escape closes";
}

TEST_F(FormCategoryTest, NewDeleteAndMovesKeepTheListInStep)
{
    Focus(dialog->ListViewCategories());
    // The new category is added at the end under the translated caption S006.
    dialog->ActionNew()->trigger();
    EXPECT_EQ(ListedCategories(), (QStringList { "A", "B", "C", "D", Translated("S006") }));
    EXPECT_EQ(dialog->EditedCategory(), categories->CategoryAt(4)) << "the new category is selected at once";
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditCateCap()) << "and its caption is ready for typing";

    // Moving up swaps the new category with D, both in the manager and in the list, and keeps it
    // selected.
    dialog->ActionMoveUp()->trigger();
    EXPECT_EQ(Captions(), (QStringList { "A", "B", "C", Translated("S006"), "D" }));
    EXPECT_EQ(ListedCategories(), Captions());
    EXPECT_EQ(dialog->ListViewCategories()->selectedItems().size(), 1);
    EXPECT_EQ(dialog->ListViewCategories()->selectedItems().first()->text(0), Translated("S006"));

    SelectCategories({ "B", "D" });
    // The first delete is answered No; the checks below show nothing is removed.
    answers = { QvDialog::IdNo };
    dialog->ActionDelete()->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, Translated("S014"));
    EXPECT_EQ(asked[0].caption, Translated("S011"));
    EXPECT_EQ(asked[0].defaultButton, 2);
    EXPECT_EQ(Captions().size(), 5);

    // Yes; then, for the categories with notes, keep the notes without category for both.
    answers = { QvDialog::IdYes, QvDialog::IdOk };
    // This handler also writes "1" into any options list it is given before answering; the dialog
    // reads that list back as the choice for the notes of the deleted categories.
    manager->SetMessageDialogHandler(
        [this](const QString &message, quint32, int, const QString &caption, int defaultButton, QStringList *options) {
            asked.append({ message, caption, 0, defaultButton });
            if (options)
                *options = QStringList { QStringLiteral("1") };
            return answers.isEmpty() ? int(QvDialog::IdCancel) : answers.takeFirst();
        });
    dialog->ActionDelete()->trigger();
    EXPECT_EQ(Captions(), (QStringList { "A", "C", Translated("S006") }));
    EXPECT_EQ(ListedCategories(), Captions());
    // N2 belonged to B, which is gone, so it is left without category.
    EXPECT_EQ(Note(2)->CategoryKey(), 0);
    EXPECT_EQ(NoteItem(2)->text(1), Translated("S009"));

    // A change made elsewhere shows at once.
    TQvCategory *copy = categories->NewCategory();
    // The copy is made by NewCategory and deleted once Update has taken its values, so the test
    // owns it throughout.
    copy->Assign(*categories->CategoryAt(1));
    copy->SetCaption(QStringLiteral("Renamed"));
    categories->Update(copy);
    delete copy;
    EXPECT_EQ(ListedCategories(), (QStringList { "A", "Renamed", Translated("S006") }));
    EXPECT_EQ(NoteItem(3)->text(1), QStringLiteral("Renamed"));
}

TEST_F(FormCategoryTest, ExportWritesTheSelectedCategoriesWithTheirNotesAndImportUsesTheMainWindowsCommand)
{
    SelectCategories({ "B", "D" });
    const QString file = folder.File(QStringLiteral("out.ovl"));
    // The file chooser and the busy window factory are replaced, so neither a save dialog nor a
    // real progress window opens; the factory returns a plain widget to the dialog.
    dialog->SetSaveFileChooser([&file] { return file; });
    QStringList busyTitles;
    dialog->SetBusyWindowFactory([&busyTitles](const QString &title) {
        busyTitles.append(title);
        return new QWidget;
    });
    answers = { QvDialog::IdOk };
    dialog->ActionExport()->trigger();

    // The expected bytes come from the exporter itself, fed with B and D, so the check is that the
    // dialog exported exactly those categories with their notes.
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    const TQvExportSet set = TQvExporter::CollectCategories(
        { categories->CategoryByKey(KeyOf("B")), categories->CategoryByKey(KeyOf("D")) });
    TQvExporter(&app).ExportToStream(set.notes, set.categories, buffer);
    EXPECT_EQ(folder.Read(QStringLiteral("out.ovl")), expected);
    EXPECT_EQ(busyTitles, QStringList { Translated("S022") });
    ASSERT_EQ(asked.size(), 1);
    // The report is formatted with 2, 2 and the file name; B and D hold two notes, N2 and N5.
    EXPECT_EQ(asked[0].message, TQvTranslator::FormatText(Translated("S019"), { 2, 2, file }));

    dialog->SetSaveFileChooser([] { return QString(); });
    dialog->ActionExport()->trigger();
    EXPECT_EQ(asked.size(), 1) << "a cancelled save dialog exports nothing";

    // A target that cannot be written is reported as a failed export, and the dialog stays open.
    const QString blocked = folder.File(QStringLiteral("no-such-folder/out.ovl"));
    // Two targets that cannot be written: a file in a folder that does not exist, and the link
    // made by LinkToFullDevice.
    const QString full = LinkToFullDevice(folder, QStringLiteral("full.ovl"));
    for (const QString &target : { blocked, full }) {
        SCOPED_TRACE(target.toStdString());
        asked.clear();
        dialog->SetSaveFileChooser([&target] { return target; });
        answers = { QvDialog::IdOk };
        dialog->ActionExport()->trigger();
        ASSERT_EQ(asked.size(), 1);
        // Only the text before the first %s of E004 is compared, since the rest is filled in by
        // the dialog.
        EXPECT_TRUE(asked[0].message.startsWith(Translated("E004").section(QStringLiteral("%s"), 0, 0)))
            << asked[0].message.toStdString();
        EXPECT_TRUE(asked[0].message.contains(target)) << asked[0].message.toStdString();
        EXPECT_TRUE(dialog->isVisible());
    }
    // The failed export did not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(blocked));
    // Writing through the link left it a link rather than replacing it with a regular file.
    EXPECT_TRUE(QFileInfo(full).isSymLink());

    int imports = 0;
    // Giving the dialog an import command enables Import, which the first test found disabled
    // without one.
    dialog->SetImportCommand([&imports] { ++imports; });
    EXPECT_TRUE(dialog->ActionImport()->isEnabled());
    dialog->ActionImport()->trigger();
    EXPECT_EQ(imports, 1);
}
