/*
 * Tests the category list: defaults and stored record of a new category, the notes of a category,
 * deleting one or several categories with the question about their notes, renaming, the category
 * menu and the order and keys of the categories file. The ModelTest fixture's `windows` records
 * every dialog and notice and answers each dialog from a queue of (button, option) pairs, one pair
 * per dialog. Most tests compare these recorded notices with the expected message, key and code,
 * in order. One test hooks the file store to record which files bulk work writes and in what
 * order.
 */
#include "persistence/bytereader.h"
#include "persistence/colors.h"
#include "persistence/filestore.h"
#include "persistence/objectstream.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <functional>

#include "model/modelfixture.h"

namespace {

// Message values of the notices sent about the notes list and the categories list; NoticesOf
// filters on them.
constexpr quint32 NotesMsg = 0x8001;
constexpr quint32 CategoriesMsg = 0x8002;

class CategoryTest : public ModelTest
{
protected:
    // A category with n notes, all in the lists (added silently).
    TQvCategory *WithNotes(const QString &caption, int n)
    {
        // The notes are added after the category so they can take its key.
        TQvCategory *c = AddCategory(caption);
        for (int i = 0; i < n; ++i)
            AddNote(QStringLiteral("%1 note %2").arg(caption).arg(i), c->Key());
        return c;
    }

    // Counts the notes whose category key equals key; with key 0 it counts the notes that have no
    // category.
    int NotesIn(int key)
    {
        int n = 0;
        for (const TQvStorableListItem *item : Notes().Items())
            n += static_cast<const TQvNote *>(item)->CategoryKey() == key ? 1 : 0;
        return n;
    }

    // Keeps the recorded order, so last() is the most recent notice of that message.
    QList<RecordedNotice> NoticesOf(quint32 message) const
    {
        QList<RecordedNotice> result;
        for (const RecordedNotice &n : windows.notices) {
            if (n.message == message)
                result.append(n);
        }
        return result;
    }
};

TEST_F(CategoryTest, NewCategoryDefaultsAndRecord)
{
    // A new category is never added to the list here, so the test owns and frees it.
    std::unique_ptr<TQvCategory> c(Categories().NewCategory());
    EXPECT_EQ(c->Caption(), QStringLiteral("New category"));
    EXPECT_EQ(c->Description(), QStringLiteral("Category description"));
    EXPECT_EQ(c->Color(), QvColors::clWindowText);

    // With the description emptied, the written record must leave it out altogether.
    c->SetDescription(QString());
    QByteArray bytes;
    WriteObject(bytes, *c);
    // The record names the color by its identifier.
    EXPECT_TRUE(bytes.contains("\x05"
                               "Color\x07\x0C"
                               "clWindowText"));
    EXPECT_FALSE(bytes.contains("Description"));
    std::unique_ptr<TQvCategory> back(Categories().NewCategory());
    TQvByteReader reader(bytes);
    ReadObject(reader, *back);
    EXPECT_EQ(back->Key(), c->Key());
    // Reading a record without a description keeps the default that NewCategory gave the target
    // object.
    EXPECT_EQ(back->Description(), QStringLiteral("Category description"));
}

TEST_F(CategoryTest, NotesOfACategory)
{
    TQvCategory *work = WithNotes(QStringLiteral("Work"), 2);
    AddNote(QStringLiteral("loose"));
    TQvItemList notes;
    work->GetNotesOfMe(notes);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0], Notes().ItemByIndex(0));
    // One mark per note in list order: the two notes of Work, then the loose note.
    EXPECT_EQ(work->GetNoteMarks(), (QList<bool> { true, true, false }));
    // The list passed in must be empty; filled from the call above, it is refused with this
    // internal error.
    EXPECT_EQ(ErrorOf([&] { work->GetNotesOfMe(notes); }),
        QStringLiteral("Internal Error: The L object passed to|function TQvCategory.GetNotesOfMe(L: TStringList): "
                       "Boolean;|is not empty."));
}

TEST_F(CategoryTest, DeletingAnEmptyCategoryAsksNothing)
{
    TQvCategory *c = AddCategory(QStringLiteral("Empty"));
    const int key = c->Key();
    Categories().Delete(c);
    EXPECT_TRUE(windows.dialogs.isEmpty());
    // No question for a category without notes: just one categories notice for its key, with code
    // 3.
    EXPECT_EQ(windows.notices, (QList<RecordedNotice> { { CategoriesMsg, key, 3 } }));
    EXPECT_EQ(Categories().Count(), 0);
}

TEST_F(CategoryTest, DeletingOneCategoryWithNotesFollowsTheAnswer)
{
    Settings().SetSortBy(1);
    TQvCategory *c = WithNotes(QStringLiteral("Work"), 3);
    const int key = c->Key();

    // Each dialog takes the next (button, option) pair from the queue.
    windows.answers = { { 2, 0 } }; // Cancel
    Categories().Delete(c);
    // Cancel leaves the category and sends no notice.
    EXPECT_EQ(Categories().Count(), 1);
    EXPECT_TRUE(windows.notices.isEmpty());
    ASSERT_EQ(windows.dialogs.size(), 1);
    const RecordedDialog &d = windows.dialogs[0];
    EXPECT_EQ(d.message, QStringLiteral("3 notes in Work. Delete them too?"));
    EXPECT_EQ(d.caption, QStringLiteral("Delete"));
    EXPECT_EQ(d.buttons, 3u);
    EXPECT_EQ(d.icon, 32);
    EXPECT_EQ(d.defaultButton, 2);

    // The same category again; the earlier Cancel left it in the list.
    windows.answers = { { 7, 0 } }; // No: the notes stay, without category
    Categories().Delete(c);
    EXPECT_EQ(Categories().Count(), 0);
    EXPECT_EQ(NotesIn(0), 3);
    QList<RecordedNotice> expected;
    // Expected order: a notice with code 5 for each of the three notes, then two list-wide notices
    // (key -1) and last the category's notice, so the notes leave the category before it goes.
    for (int i = 0; i < 3; ++i)
        expected.append({ NotesMsg, Notes().ItemByIndex(i)->Key(), 5 });
    expected << RecordedNotice { NotesMsg, -1, 8 } << RecordedNotice { NotesMsg, -1, 6 }
             << RecordedNotice { CategoriesMsg, key, 3 };
    EXPECT_EQ(windows.notices, expected);
}

TEST_F(CategoryTest, AnsweringYesDeletesTheNotesToo)
{
    TQvCategory *c = WithNotes(QStringLiteral("Old"), 2);
    AddNote(QStringLiteral("keep"));
    windows.answers = { { 6, 0 } };
    Categories().Delete(c);
    // Three notes before, the two of Old removed, one left.
    EXPECT_EQ(Notes().Count(), 1);
    EXPECT_EQ(NoticesOf(NotesMsg).last(), (RecordedNotice { NotesMsg, -1, 4 }));
    EXPECT_EQ(NoticesOf(CategoriesMsg).size(), 1);
}

TEST_F(CategoryTest, KeyZeroCannotBeDeleted)
{
    TQvCategory *builtIn = AddCategory(QStringLiteral("Inbox"), 0);
    // The refusal is a dialog too and takes an answer from the queue.
    windows.answers = { { 1, 0 } };
    Categories().Delete(builtIn);
    EXPECT_EQ(Categories().Count(), 1);
    ASSERT_EQ(windows.dialogs.size(), 1);
    EXPECT_EQ(windows.dialogs[0].message, QStringLiteral("Inbox cannot be deleted."));
    EXPECT_EQ(windows.dialogs[0].caption, QStringLiteral("Orvella"));
    EXPECT_EQ(windows.dialogs[0].icon, 64);
    EXPECT_EQ(windows.dialogs[0].buttons, 0u);

    // A faulty translation still shows, with its argument behind it.
    folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS013=%d cannot be deleted.\r\n");
    // Queued again because the earlier answer was used up by the first refusal.
    windows.answers = { { 1, 0 } };
    Categories().Delete(builtIn);
    ASSERT_EQ(windows.dialogs.size(), 2);
    EXPECT_EQ(windows.dialogs[1].message, QStringLiteral("%d cannot be deleted. Inbox"));
}

TEST_F(CategoryTest, DeleteAllAtTheFirstQuestionAsksNoMore)
{
    TQvCategory *a = WithNotes(QStringLiteral("A"), 1);
    TQvCategory *b = WithNotes(QStringLiteral("B"), 2);
    TQvCategory *c = WithNotes(QStringLiteral("C"), 3);
    AddNote(QStringLiteral("loose"));
    // The fourth option is index 3; the option list is checked below.
    windows.answers = { { 1, 3 } }; // OK with the fourth option: delete this and all further notes
    Categories().DeleteList({ a, b, c });
    ASSERT_EQ(windows.dialogs.size(), 1);
    EXPECT_EQ(windows.dialogs[0].message, QStringLiteral("1 notes in A: what now?"));
    EXPECT_EQ(windows.dialogs[0].buttons, 1u);
    EXPECT_EQ(windows.dialogs[0].defaultButton, 1);
    EXPECT_EQ(windows.dialogs[0].options,
        (QStringList { QStringLiteral("Move"), QStringLiteral("Move all"), QStringLiteral("Delete notes"),
            QStringLiteral("Delete all notes") }));
    // One question for three categories: A, B and C go with their 1 + 2 + 3 = 6 notes and only the
    // loose note stays.
    EXPECT_EQ(Categories().Count(), 0);
    EXPECT_EQ(Notes().Count(), 1);
    // One notice per category plus a final list-wide notice with code 4.
    EXPECT_EQ(NoticesOf(CategoriesMsg).size(), 4);
    EXPECT_EQ(NoticesOf(CategoriesMsg).last(), (RecordedNotice { CategoriesMsg, -1, 4 }));
}

// At namespace scope so RecordWritten, handed to the file store as its write hook, can reach it;
// keeps the file name of each write in order.
QStringList written;
void RecordWritten(const QString &path)
{
    written.append(QFileInfo(path).fileName());
}

// Bulk work on categories writes each file once, and a file whose categories notes are about to
// name (or stop naming) at the right moment: a category joins its file before notes name it and
// leaves it only after no note does.
TEST_F(CategoryTest, BulkWorkWritesEachFileOnceInAnOrderThatKeepsNotesPointingAtCategories)
{
    using Work = std::function<void(TQvCategoryManager &, TQvNoteManager &, const TQvItemList &)>;
    // Each case: its name, the answer queued for its question ({} when no question is expected),
    // the work to run and the files it must write, in order.
    const struct
    {
        const char *name;
        std::pair<int, int> answer;
        Work work;
        QStringList writes;
    } cases[] = {
        { "merge", {},
            [](TQvCategoryManager &categories, TQvNoteManager &, const TQvItemList &c) {
                categories.MergeCategories(c);
            },
            { "Categories.qvcl", "Notes.qvnl", "Categories.qvcl" } },
        { "delete several, keep notes", { 1, 1 },
            [](TQvCategoryManager &categories, TQvNoteManager &, const TQvItemList &c) { categories.DeleteList(c); },
            { "Notes.qvnl", "Categories.qvcl" } },
        { "delete several with notes", { 1, 3 },
            [](TQvCategoryManager &categories, TQvNoteManager &, const TQvItemList &c) { categories.DeleteList(c); },
            { "Notes.qvnl", "Categories.qvcl" } },
        { "delete one, keep notes", { 7, 0 },
            [](TQvCategoryManager &categories, TQvNoteManager &, const TQvItemList &c) {
                categories.Delete(c.first());
            },
            { "Notes.qvnl", "Categories.qvcl" } },
        { "tick notes into a category", {},
            [](TQvCategoryManager &, TQvNoteManager &notes, const TQvItemList &c) {
                // Nine notes (3 + 4 + 2): no marks before, and notes 0, 1 and 5 ticked after, are
                // applied for the first category's key.
                TQvBoolArray none(notes.Count(), false);
                TQvBoolArray some = none;
                some[0] = some[1] = some[5] = true;
                notes.ApplyCategoryMarks(c.first()->Key(), none, some);
            },
            { "Notes.qvnl" } },
    };
    QvFileStore::SetWriteHook(&RecordWritten);
    // The hook is removed when the test body ends, however it ends.
    const auto unhook = qScopeGuard([] { QvFileStore::SetWriteHook(nullptr); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied so each case starts from the same three categories.
        Notes().FreeItems();
        Categories().FreeItems();
        const TQvItemList categories { WithNotes(QStringLiteral("A"), 3), WithNotes(QStringLiteral("B"), 4),
            WithNotes(QStringLiteral("C"), 2) };
        windows.answers = { c.answer };
        // Cleared after the categories and notes are made, so only the case's own writes count.
        written.clear();
        c.work(Categories(), Notes(), categories);
        EXPECT_EQ(written, c.writes);
        // A case with an answer must have used it up; a case without one must have left the empty
        // pair in the queue.
        const bool asks = c.answer != std::pair<int, int> {};
        EXPECT_EQ(windows.answers.isEmpty(), asks) << "the question was asked";
    }
}

TEST_F(CategoryTest, CancellingOneQuestionKeepsOnlyThatCategory)
{
    TQvCategory *a = WithNotes(QStringLiteral("A"), 1);
    TQvCategory *b = WithNotes(QStringLiteral("B"), 1);
    TQvCategory *empty = AddCategory(QStringLiteral("Empty"));
    TQvCategory *c = WithNotes(QStringLiteral("C"), 1);
    const int keyB = b->Key();
    // Three answers for four categories: Empty has no notes and asks nothing, so C takes the third
    // answer.
    windows.answers = { { 1, 0 }, { 2, 0 }, { 1, 2 } }; // move A's notes, cancel B, delete C's notes
    Categories().DeleteList({ a, b, empty, c });
    // B's Cancel keeps only B: A goes with its note moved to no category, Empty and C go, and C's
    // note is deleted, leaving two notes.
    EXPECT_EQ(windows.dialogs.size(), 3);
    ASSERT_EQ(Categories().Count(), 1);
    EXPECT_EQ(Categories().CategoryAt(0)->Key(), keyB);
    EXPECT_EQ(NotesIn(0), 1);
    EXPECT_EQ(NotesIn(keyB), 1);
    EXPECT_EQ(Notes().Count(), 2);
}

TEST_F(CategoryTest, MoveAllAppliesToTheFollowingCategories)
{
    TQvCategory *a = WithNotes(QStringLiteral("A"), 1);
    TQvCategory *b = WithNotes(QStringLiteral("B"), 2);
    // Move all at the first question: B is not asked about, and all 1 + 2 = 3 notes end with no
    // category.
    windows.answers = { { 1, 1 } };
    Categories().DeleteList({ a, b });
    EXPECT_EQ(windows.dialogs.size(), 1);
    EXPECT_EQ(NotesIn(0), 3);
    EXPECT_EQ(Categories().Count(), 0);
}

TEST_F(CategoryTest, RenamingResortsNotesOnlyWhenSortedByCategory)
{
    TQvCategory *c = WithNotes(QStringLiteral("Work"), 2);
    for (int sortBy : { 1, 3 }) {
        Settings().SetSortBy(sortBy);
        windows.notices.clear();
        // A changed copy is handed to Update, which copies its caption into the stored category.
        std::unique_ptr<TQvCategory> copy(Categories().NewCategory());
        copy->Assign(*c);
        copy->SetCaption(QStringLiteral("Renamed %1").arg(sortBy));
        Categories().Update(copy.get());
        EXPECT_EQ(c->Caption(), copy->Caption());
        // Only sort value 3 sends a notes notice after a rename; the categories notice is sent for
        // both values.
        EXPECT_EQ(NoticesOf(NotesMsg).size(), sortBy == 3 ? 1 : 0) << sortBy;
        EXPECT_EQ(NoticesOf(CategoriesMsg), (QList<RecordedNotice> { { CategoriesMsg, c->Key(), 5 } }));
    }
}

TEST_F(CategoryTest, MenuEntriesMarkTheSelectedCategory)
{
    TQvCategory *a = AddCategory(QStringLiteral("A"));
    a->SetDescription(QStringLiteral("about A"));
    TQvCategory *b = AddCategory(QStringLiteral("B"));
    using Kind = TQvCategoryMenuEntry::Kind;

    // Five entries: A and B in list order, then no category, a separator and the entry to edit
    // categories.
    auto entries = Categories().CategoryMenuEntries(b->Key());
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].caption, QStringLiteral("A"));
    EXPECT_EQ(entries[0].hint, QStringLiteral("about A"));
    EXPECT_EQ(entries[0].tag, a->Key());
    EXPECT_FALSE(entries[0].checked);
    EXPECT_TRUE(entries[1].checked);
    EXPECT_EQ(entries[2].kind, Kind::NoCategory);
    EXPECT_EQ(entries[2].caption, QStringLiteral("(no category)"));
    EXPECT_EQ(entries[3].kind, Kind::Separator);
    EXPECT_EQ(entries[4].kind, Kind::EditCategories);

    // Key 0 checks the no-category entry, and a key that no category has checks nothing.
    EXPECT_TRUE(Categories().CategoryMenuEntries(0)[2].checked);
    for (const auto &e : Categories().CategoryMenuEntries(12345))
        EXPECT_FALSE(e.checked);
}

TEST_F(CategoryTest, CategoriesFileKeepsTheUserOrder)
{
    TQvCategory *z = Categories().NewCategory();
    z->SetCaption(QStringLiteral("Zulu"));
    Categories().Add(z);
    TQvCategory *a = Categories().NewCategory();
    a->SetCaption(QStringLiteral("Alpha"));
    Categories().Add(a);
    // Alpha, added after Zulu, is moved one place up, so it is first only through the move.
    Categories().MoveBy(a, -1);

    // A second application object on the same folder reads what the first one saved.
    TQvAppObj other(folder.Path());
    other.Options()->LoadDefaults();
    other.CategoryManager()->Load();
    ASSERT_EQ(other.CategoryManager()->Count(), 2);
    EXPECT_EQ(other.CategoryManager()->CategoryAt(0)->Caption(), QStringLiteral("Alpha"));
    EXPECT_TRUE(other.CategoryManager()->CategoryAt(1)->IsEqual(*z, false));

    // A duplicate key in the file fails with the language text.
    QByteArray bytes = folder.Read(QStringLiteral("Categories.qvcl"));
    // The first four bytes are dropped; the file is rebuilt from a new header, the records and the
    // part of the records from the second TPF0 onward, so a key appears twice.
    const QByteArray record = bytes.mid(4);
    bytes = QByteArray::fromHex("03000000") + record + record.mid(record.indexOf("TPF0", 1));
    folder.Write(QStringLiteral("Categories.qvcl"), bytes);
    EXPECT_EQ(ErrorOf([&] { other.CategoryManager()->Load(); }), QStringLiteral("Key taken."));
}

}
