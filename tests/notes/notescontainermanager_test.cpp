/*
 * Tests the base view manager, which keeps one widget view for each note of the note list, in the
 * list's order, with a selection, an anchor for Shift-clicks, a current view and bulk commands
 * over the chosen notes. TStubViewManager supplies plain QWidgets that carry the note key as a
 * property and record their refreshes; TViewHostForm hands the list's change messages to the
 * manager. The fixture records the manager's begin-update, end-update and changed callbacks as the
 * letters B, E and C in one string, so each test can check how many layouts some work caused and
 * that the brackets stay paired when the work throws.
 */
#include "notes/notescontainermanager.h"

#include "app/formworking.h"
#include "dialogs/formimportresult.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/settings.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include "windows/formfixture.h"

namespace {

// A manager whose views are plain widgets; it records what the base asks of it.
class TStubViewManager final : public TQvNotesContainerManager
{
public:
    TStubViewManager(TQvAppObj *app, QWidget *panel)
        : TQvNotesContainerManager(app)
        , m_panel(panel)
    { }

    // Tells the base that its views are QWidgets, the class each CreateView below returns.
    const QMetaObject *GetViewClass() const override { return &QWidget::staticMetaObject; }
    QWidget *GetViewParent() const override { return m_panel; }
    bool AcceptsNote(const TQvNote &) const override { return true; }
    // Each view keeps its note's key in a dynamic property, which NoteOfView reads back; its
    // height comes from heights by caption, 40 when the caption is absent. ViewCreated runs before
    // show, and the fixture's callback checks that the view has not yet been shown.
    QWidget *CreateView(TQvNote *note, int) override
    {
        // Throws before any widget exists, so a failed creation leaves no view behind.
        if (failCreate)
            throw EQvError(QStringLiteral("no view"));
        auto *view = new QWidget(m_panel);
        view->setProperty("key", note->Key());
        view->resize(100, heights.value(note->NoteCaption(), 40));
        ViewCreated(view);
        view->show();
        return view;
    }
    void RefreshView(QWidget *view) override
    {
        if (failRefresh)
            throw EQvError(QStringLiteral("refresh failed"));
        // What a real view shows: the list's own note at the moment of the notice.
        refreshed.append(NoteOfView(view)->NoteCaption() + (NoteOfView(view)->Finished() ? "+done" : ""));
    }
    TQvNote *NoteOfView(const QWidget *view) const override
    {
        return NoteList()->NoteByKey(view->property("key").toInt());
    }
    // Selection and current state are copied into properties, so tests can check what each view
    // shows.
    void ShowViewSelected(QWidget *view, bool selected) override { view->setProperty("shownSelected", selected); }
    void ShowViewCurrent(QWidget *view, bool current) override { view->setProperty("shownCurrent", current); }

    QHash<QString, int> heights;
    QStringList refreshed;
    bool failCreate = false;
    bool failRefresh = false;

private:
    QWidget *m_panel;
};

// The host window: hands the list notices to the manager, as the main window does.
class TViewHostForm final : public TQvForm
{
public:
    using TQvForm::TQvForm;

    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override
    {
        // The note key arrives in wParam and the change code in lParam; the notice is recorded and
        // onNotice runs before the manager handles it, so a test's hook sees the state at the
        // moment of the notice.
        if (message == QvMessages::NotesChanged) {
            notices.append({ message, wParam, lParam });
            if (onNotice)
                onNotice(int(lParam));
            if (views)
                views->NotesChanged(int(wParam), int(lParam));
        } else if (message == QvMessages::CategoriesChanged && views) {
            views->CategoriesChanged(int(wParam), int(lParam));
        }
        return TQvForm::WindowMessage(message, wParam, lParam);
    }

    // Cleared by the fixture's destructor before the manager member is destroyed.
    TQvNotesContainerManager *views = nullptr;
    QList<RecordedNotice> notices;
    std::function<void(int code)> onNotice;
};

class NotesContainerManagerTest : public FormFixture
{
protected:
    NotesContainerManagerTest()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"),
            "[Strings]\r\nS002=Orvella\r\nS004=New note\r\nS005=Text\r\nS006=New category\r\nS007=About\r\n"
            "S019=Written: %d notes, %d categories, to %s\r\nS021=Importing\r\nS022=Exporting\r\n");
        host->views = &views;
        // Each callback appends its letter in call order, so "BEC" means one bracketed piece of
        // work ending in a single change notice.
        views.SetOnBeginUpdate([this](QObject *sender) { Event("B", sender); });
        views.SetOnEndUpdate([this](QObject *sender) { Event("E", sender); });
        views.SetOnChanged([this](QObject *sender) { Event("C", sender); });
        // WA_WState_ExplicitShowHide is set once show() or hide() has been called, so the check
        // fails if a view was shown before ViewCreated ran.
        views.SetOnViewCreated([this](QObject *sender) {
            EXPECT_FALSE(static_cast<QWidget *>(sender)->testAttribute(Qt::WA_WState_ExplicitShowHide))
                << "placed before it shows";
            ++created;
        });
        // Records each message with its icon and answers IdOk.
        manager->SetMessageDialogHandler(
            [this](const QString &message, quint32, int icon, const QString &, int, QStringList *) {
                messages.append({ message, icon });
                return QvDialog::IdOk;
            });
    }
    ~NotesContainerManagerTest() override
    {
        // The host outlives the views member, so its pointer is cleared first and later notices do
        // not reach a destroyed manager.
        host->views = nullptr;
        views.RemoveAllViews();
    }

    void Event(const char *name, QObject *sender)
    {
        // Every callback must come from the manager itself.
        EXPECT_EQ(sender, &views);
        events += QLatin1StringView(name);
    }

    TQvNoteManager &Notes() { return *app.NoteManager(); }

    // Silently, without a notice; RebuildViews gives them views.
    TQvNote *AddNote(const QString &caption, int categoryKey = 0, bool onDesktop = false)
    {
        TQvNote *note = Notes().NewNote();
        note->SetNoteCaption(caption);
        note->SetCategoryKey(categoryKey);
        note->SetShowOnDesktop(onDesktop);
        // AddItem's result is checked, but the note is returned either way.
        EXPECT_TRUE(Notes().AddItem(note));
        return note;
    }

    void Build(const QStringList &captions)
    {
        for (const QString &caption : captions)
            AddNote(caption);
        views.RebuildViews();
        // Cleared so each test counts events from after the build.
        events.clear();
    }

    // A copy of the stored note, changed by edit, handed to the list.
    void Edit(int index, const std::function<void(TQvNote &)> &edit)
    {
        TQvNote copy(&Notes());
        copy.Assign(*Notes().NoteAt(index));
        edit(copy);
        Notes().Update(&copy);
    }

    QList<int> Selected() const
    {
        QList<int> selected;
        for (int i = 0; i < views.Count(); ++i) {
            if (views.IsSelected(i))
                selected.append(i);
            // Also checks that each view's shown selection matches the manager's state.
            EXPECT_EQ(views.ViewAt(i)->property("shownSelected").toBool(), views.IsSelected(i)) << "look of view " << i;
        }
        return selected;
    }

    // Line i shows note i of the list, and every look-up agrees with the order.
    void ExpectInStep()
    {
        // An ASSERT here only leaves this helper, which is why the long test below wraps the call
        // in ASSERT_NO_FATAL_FAILURE. Keys are compared as decimal text.
        ASSERT_EQ(views.Count(), Notes().Count());
        for (int i = 0; i < views.Count(); ++i) {
            const QString key = QString::number(Notes().NoteAt(i)->Key());
            ASSERT_EQ(views.KeyTextAt(i), key) << "line " << i;
            ASSERT_EQ(views.IndexOfKeyText(key), i);
            ASSERT_EQ(views.IndexOfView(views.ViewAt(i)), i);
            ASSERT_EQ(views.ViewAt(i)->property("key").toString(), key);
        }
    }

    TViewHostForm *host = new TViewHostForm(&app);
    QWidget panel;
    // Declared after panel, so panel already exists when the manager is built with it.
    TStubViewManager views { &app, &panel };
    QString events;
    int created = 0;
    QList<std::pair<QString, int>> messages;
};

TEST_F(NotesContainerManagerTest, RebuildGivesEveryNoteAnUnselectedViewAndChangesOnce)
{
    Build({ "a", "b", "c" });
    views.SelectAll(false);
    QPointer<QWidget> old = views.ViewAt(0);
    // Reset after Build so created counts only the rebuild: four views, for a, b, c and the
    // silently added d.
    created = 0;
    AddNote("d");

    views.RebuildViews();

    // Clearing brackets itself without a change; the views are added without events; one re-layout.
    EXPECT_EQ(events, "BEBCE");
    EXPECT_EQ(created, 4);
    // The rebuild deleted the old view, so the QPointer has turned null.
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(views.Rebuilding());
    EXPECT_EQ(views.SelectedCount(), 0);
    ExpectInStep();
}

TEST_F(NotesContainerManagerTest, BulkWorkOnTheListLaysOutOnceAndDeletingASelectionSavesOnce)
{
    Build({ "a", "b", "c", "d", "e" });
    const int keyB = Notes().NoteAt(1)->Key();
    const int keyD = Notes().NoteAt(3)->Key();
    // Placement sections for notes b and d on either side of one for the main form; after the
    // deletion and save, only the main form's section should remain.
    folder.Write(QStringLiteral("FormStat.qvfs"),
        QStringLiteral("[FMF%1]\r\nPos=1\r\n[ORVA_FormMain]\r\nPos=2\r\n[FMF%2]\r\nPos=3\r\n")
            .arg(keyB)
            .arg(keyD)
            .toUtf8());
    QStringList busyTitles;
    // Replaces the busy window with one that records the titles it was asked to show.
    views.SetBusyWindowFactory([&busyTitles](TQvAppObj *appObj, const QString &title) {
        busyTitles.append(title);
        return new TFormWorking(appObj);
    });

    // 999 is passed alongside the two real keys; three views remaining shows that only b and d
    // were deleted.
    views.DeleteNotes({ keyB, keyD, 999 });
    EXPECT_EQ(events, "BEC") << "one layout for the whole deletion";
    ExpectInStep();
    EXPECT_EQ(views.Count(), 3);
    // The expected title is the key S042 itself, which the fixture's language file does not
    // define.
    EXPECT_EQ(busyTitles, QStringList { QStringLiteral("S042") });
    // The notes file holds the three that are left; the placements of the deleted ones are gone.
    TQvNoteManager reloaded(&app);
    reloaded.LoadFromFile(folder.File(QStringLiteral("Notes.qvnl")));
    EXPECT_EQ(reloaded.Count(), 3);
    app.SavePlacementStore();
    EXPECT_EQ(folder.Read(QStringLiteral("FormStat.qvfs")), "[ORVA_FormMain]\r\nPos=2\r\n");

    // Notes moved into a category in one batch: one layout, at the batch's closing notice.
    events.clear();
    views.refreshed.clear();
    // Two notes in one batch: two refreshes, but only one B, E, C bracket.
    Notes().SetNotesCategory({ Notes().NoteAt(0), Notes().NoteAt(2) }, 7);
    EXPECT_EQ(events, "BEC");
    EXPECT_EQ(views.refreshed.size(), 2);
}

TEST_F(NotesContainerManagerTest, ListNoticesKeepTheViewsInTheListsOrder)
{
    // With sort key 1 the list keeps b, d, f, h in caption order, and the added e lands at index
    // 2.
    app.Options()->Settings()->SetSortBy(1);
    Build({ "b", "d", "f", "h" });

    // Added, moved by a caption change (keeping its selection), removed, and re-sorted in a batch.
    Notes().Add([&] {
        TQvNote *note = Notes().NewNote();
        note->SetNoteCaption("e");
        return note;
    }());
    ExpectInStep();
    EXPECT_EQ(events, "BEC");
    EXPECT_EQ(Notes().NoteAt(2)->NoteCaption(), "e");

    views.SetSelected(0, true, true);
    QWidget *moved = views.ViewAt(0);
    // Traced: b, d, e, f, h becomes d, e, f, g, h, so the renamed note's view moves from index 0
    // to index 3 and stays selected.
    Edit(0, [](TQvNote &n) { n.SetNoteCaption("g"); });
    ExpectInStep();
    EXPECT_EQ(views.IndexOfView(moved), 3);
    EXPECT_EQ(Selected(), QList<int> { 3 });

    QPointer<QWidget> removed = views.ViewAt(1);
    // Deletes e, leaving d, f, g, h with the selected g at index 2.
    Notes().Delete(Notes().NoteAt(1));
    ExpectInStep();
    EXPECT_TRUE(removed.isNull());

    TQvNote first(&Notes()), last(&Notes());
    first.Assign(*Notes().NoteAt(0));
    first.SetNoteCaption("z");
    last.Assign(*Notes().NoteAt(3));
    last.SetNoteCaption("a");
    // d becomes z and h becomes a; after sorting the list reads a, f, g, z, and the selected g
    // stays at index 2.
    Notes().UpdateList({ &first, &last });
    ExpectInStep();
    EXPECT_EQ(Notes().NoteAt(0)->NoteCaption(), "a");
    EXPECT_EQ(Selected(), QList<int> { 2 }) << "the selected view went along";
}

TEST_F(NotesContainerManagerTest, LookUpsStayInStepThroughManyChanges)
{
    // Changes at the ends keep the key hash (a line put at the front only moves its shift); changes
    // in the middle rebuild it. Whatever came before, a re-sort, a move by hand, a fold or an edit
    // must leave line i showing note i. The list's keys move the current view, which stays with its
    // note through all of that, and only it shows the ring.
    using KeyMove = TQvNotesContainerManager::KeyMove;
    app.Options()->Settings()->SetSortBy(1);
    Build({});
    views.SetRingShown(true);
    QString current;
    // A fixed seed, so every run walks the same 400 steps and a failing step can be reproduced.
    QRandomGenerator random(9);
    for (int step = 0; step < 400; ++step) {
        TQvSettings *settings = app.Options()->Settings();
        const int count = Notes().Count();
        // With fewer than three notes only adds happen, so the indexes picked below always have
        // notes to point at.
        const int action = count < 3 ? 0 : int(random.bounded(8));
        // Zero-padded to three digits, so each caption has the same length.
        const QString caption = QString::number(random.bounded(1000)).rightJustified(3, '0');
        if (action == 0) {
            TQvNote *note = Notes().NewNote();
            note->SetNoteCaption(caption);
            note->SetPriority(int(random.bounded(4)));
            Notes().Add(note);
        } else if (action == 1) {
            // Deleting the current note makes the one in its place current.
            const int index = int(random.bounded(count));
            const bool wasCurrent = views.KeyTextAt(index) == current;
            Notes().Delete(Notes().NoteAt(index));
            if (wasCurrent)
                current = views.KeyTextAt(std::min(index, views.Count() - 1));
        } else if (action == 2) {
            Edit(int(random.bounded(count)), [&](TQvNote &n) { n.SetNoteCaption(caption); });
        } else if (action == 3) {
            // What the sort menu does: a new key or direction, then the whole list sorted.
            if (random.bounded(2) == 0)
                settings->SetSortBy(1 + int(random.bounded(9)));
            else
                settings->SetSortDown(settings->SortDown() == 1 ? 0 : 1);
            Notes().Sort();
        } else if (action == 4) {
            // A move by hand turns sorting off, as Move Up/Down do.
            const int from = int(random.bounded(count));
            // The first note can only move down; every other note moves up one place.
            Notes().MoveBy(Notes().NoteAt(from), from == 0 ? 1 : -1);
            settings->SetSortBy(0);
        } else if (action == 5) {
            Edit(int(random.bounded(count)), [](TQvNote &n) { n.SetUnfold(!n.Unfold()); });
        } else if (action == 6) {
            // Three ways to move: Select leaves only the target selected, Keep leaves the
            // selection alone, and the third must leave an unbroken run of selected views that
            // includes the target.
            const auto how = KeyMove(random.bounded(3));
            const int to = int(random.bounded(count));
            const QList<int> before = Selected();
            views.MoveCurrentTo(to, how);
            current = views.KeyTextAt(to);
            const QList<int> after = Selected();
            if (how == KeyMove::Select)
                EXPECT_EQ(after, QList<int> { to }) << "step " << step;
            else if (how == KeyMove::Keep)
                EXPECT_EQ(after, before) << "step " << step;
            else
                EXPECT_TRUE(after.contains(to) && after.last() - after.first() + 1 == after.size()) << "step " << step;
        } else if (views.CurrentIndex() >= 0) {
            // Alt+Up/Down: the current note moves by hand.
            const int from = views.CurrentIndex();
            Notes().MoveBy(Notes().NoteAt(from), from == 0 ? 1 : -1);
            settings->SetSortBy(0);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectInStep()) << "step " << step << ", action " << action;
        ASSERT_EQ(views.KeyTextAt(views.CurrentIndex()), current) << "step " << step << ", action " << action;
        for (int i = 0; i < views.Count(); ++i)
            ASSERT_EQ(views.ViewAt(i)->property("shownCurrent").toBool(), views.KeyTextAt(i) == current)
                << "step " << step << ", view " << i;
    }
    QPointer<QWidget> any = views.ViewAt(0);
    // Removing all views deletes the widgets as well, as the null QPointer shows.
    views.RemoveAllViews();
    EXPECT_EQ(views.Count(), 0);
    EXPECT_TRUE(any.isNull());
}

TEST_F(NotesContainerManagerTest, EndAndChangedComeAlsoWhenTheWorkFails)
{
    Build({ "a", "b" });

    views.failRefresh = true;
    EXPECT_EQ(ErrorOf([&] { views.UpdateViewByKey(Notes().NoteAt(0)->Key()); }), "refresh failed");
    // Even though the refresh threw, the bracket closed and the change notice still fired.
    EXPECT_EQ(events, "BEC");

    events.clear();
    views.failCreate = true;
    TQvNote *note = AddNote("c");
    EXPECT_EQ(ErrorOf([&] { views.AddView(note); }), "no view");
    EXPECT_EQ(events, "BEC");
    EXPECT_FALSE(views.HasKey(note->Key()));

    events.clear();
    EXPECT_EQ(ErrorOf([&] { views.RebuildViews(); }), "no view");
    // A failing rebuild leaves the same events as a successful one and clears the rebuilding flag.
    EXPECT_EQ(events, "BEBCE");
    EXPECT_FALSE(views.Rebuilding());

    // Unknown keys and nil views change nothing, with the events still paired.
    events.clear();
    views.failCreate = false;
    views.RemoveView(nullptr);
    views.UpdateViewByKey(-5);
    views.MoveViewByKeyText("nothing");
    // Three calls that find nothing still give three full brackets.
    EXPECT_EQ(events, "BECBECBEC");
    EXPECT_EQ(views.ViewByKey(-5), nullptr);
    EXPECT_EQ(views.ViewAt(7), nullptr);
    EXPECT_EQ(views.ViewAt(-1), nullptr);
}

TEST_F(NotesContainerManagerTest, ClicksFollowTheSelectionRules)
{
    Build({ "0", "1", "2", "3", "4", "5", "6", "7", "8" });
    const auto view = [&](int i) { return views.ViewAt(i); };
    const auto key = [&](int i) { return views.KeyTextAt(i); };

    // Shift-click before any click: from view 0.
    views.ClickView(view(3), false, true, false);
    EXPECT_EQ(Selected(), QList<int>({ 0, 1, 2, 3 }));
    EXPECT_EQ(views.AnchorKey(), key(3));

    // Plain click selects alone; Ctrl adds; Shift extends from the anchor and keeps what lies outside.
    views.ClickView(view(5), false, false, false);
    views.ClickView(view(8), true, false, false);
    EXPECT_EQ(Selected(), QList<int>({ 5, 8 }));
    // Traced: the keep-selection click on the selected 5 keeps {5, 8} and sets the anchor to 5;
    // Shift on 2 selects 2 to 5 and keeps 8, which lies outside the range.
    views.ClickView(view(5), false, false, true);
    views.ClickView(view(2), false, true, false);
    EXPECT_EQ(Selected(), QList<int>({ 2, 3, 4, 5, 8 }));
    EXPECT_EQ(views.AnchorKey(), key(2));

    // A right click (keepSelection) on a selected view keeps the selection, on another selects it alone.
    views.ClickView(view(4), false, false, true);
    EXPECT_EQ(Selected(), QList<int>({ 2, 3, 4, 5, 8 }));
    views.ClickView(view(4), false, false, false);
    EXPECT_EQ(Selected(), QList<int>({ 4 }));
    views.ClickView(view(6), false, false, true);
    EXPECT_EQ(Selected(), QList<int>({ 6 }));

    // Ctrl-click on the only selected view unselects it; the anchor is still set to it.
    views.ClickView(view(6), true, false, false);
    EXPECT_EQ(views.SelectedCount(), 0);
    EXPECT_EQ(views.FirstSelectedIndex(), -1);
    EXPECT_EQ(views.AnchorKey(), key(6));

    // An anchor whose view is gone counts as view 0.
    Notes().Delete(Notes().NoteAt(6));
    // The anchor's note (6) is gone, so Shift on 2 selects 0 to 2.
    views.ClickView(view(2), false, true, false);
    EXPECT_EQ(Selected(), QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(views.FirstSelectedIndex(), 0);
    // GetNotes(false) gives the selected notes in view order, GetNotes(true) all eight.
    EXPECT_EQ(views.GetNotes(false), QList<TQvNote *>({ views.NoteAt(0), views.NoteAt(1), views.NoteAt(2) }));
    EXPECT_EQ(views.GetNotes(true).size(), 8);

    // A view that is no view of the manager changes nothing.
    QWidget stranger;
    views.ClickView(&stranger, false, false, false);
    EXPECT_EQ(Selected(), QList<int>({ 0, 1, 2 }));
}

TEST_F(NotesContainerManagerTest, SetSelectedSelectAllAndInvertKeepTheAnchor)
{
    // Notes 0 and 2 are on the desktop; the desktop-only variants below act on those two alone.
    AddNote("0", 0, true);
    AddNote("1");
    AddNote("2", 0, true);
    AddNote("3");
    views.RebuildViews();
    views.ClickView(views.ViewAt(1), false, false, false);
    const QString anchor = views.AnchorKey();

    views.SetSelected(3, true, false);
    EXPECT_EQ(Selected(), QList<int>({ 1, 3 }));
    views.SetSelected(2, true, true);
    EXPECT_EQ(Selected(), QList<int>({ 2 }));
    views.SetSelected(4, true, true);
    // Indexes 4 and -1 are out of range and change nothing.
    views.SetSelected(-1, true, true);
    EXPECT_EQ(Selected(), QList<int>({ 2 }));

    views.SelectAll(true);
    EXPECT_EQ(Selected(), QList<int>({ 0, 2 }));
    // Traced: desktop-only invert flips the selected 0 and 2 to none; from {1} it gives {0, 2},
    // unselecting 1; a full invert of {0, 2} gives {1, 3}.
    views.InvertSelection(true);
    EXPECT_EQ(Selected(), QList<int>());
    views.SetSelected(1, true, false);
    views.InvertSelection(true);
    EXPECT_EQ(Selected(), QList<int>({ 0, 2 }));
    views.InvertSelection(false);
    EXPECT_EQ(Selected(), QList<int>({ 1, 3 }));
    views.SelectAll(false);
    EXPECT_EQ(views.SelectedCount(), 4);
    views.UnselectAll();
    EXPECT_EQ(Selected(), QList<int>());
    // None of these calls moved the anchor set by the first click.
    EXPECT_EQ(views.AnchorKey(), anchor);
}

TEST_F(NotesContainerManagerTest, LocateByCaptionWrapsAroundAndEndsAtTheStart)
{
    EXPECT_EQ(views.LocateByCaption(-1, "ab"), -1) << "no views";
    Build({ "Xy", "abc", "ABd" });
    struct Case
    {
        int after;
        const char *text;
        int found;
    };
    // The search starts at the view after `after` and wraps, checking the start view last: from 2,
    // "ab" wraps to 1; from 1, "AbC" only finds view 1 itself after wrapping. Matching is by
    // prefix, so "abcd" matches nothing; an empty text matches the next view; an out-of-range
    // `after` such as 7 or -3 behaves as a search from the top.
    const Case cases[] = {
        { -1, "ab", 1 },
        { 1, "ab", 2 },
        { 2, "ab", 1 },
        { 0, "ab", 1 },
        { -1, "zz", -1 },
        { -1, "abcd", -1 },
        { 1, "AbC", 1 },
        { 7, "x", 0 },
        { -3, "ab", 1 },
        { 0, "", 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(views.LocateByCaption(c.after, c.text), c.found) << c.after << " " << c.text;

    // Only a..z fold: other letters must match exactly.
    Edit(0, [](TQvNote &n) { n.SetNoteCaption(QStringLiteral("\u00e9t\u00e9")); });
    EXPECT_EQ(views.LocateByCaption(-1, QStringLiteral("\u00c9T")), -1);
    EXPECT_EQ(views.LocateByCaption(-1, QStringLiteral("\u00e9T")), 0);
}

TEST_F(NotesContainerManagerTest, SumsAddTheRangeCappedAtTheLastView)
{
    views.heights = { { "a", 10 }, { "b", 20 }, { "c", 30 } };
    Build({ "a", "b", "c" });
    // Heights are 10, 20 and 30: the inclusive range 0 to 100 is capped at view 2 and sums to 60,
    // while a range that starts after its end (2 to 1) sums to 0.
    EXPECT_EQ(views.SumHeights(0, -1), 0);
    EXPECT_EQ(views.SumHeights(0, 100), 60);
    EXPECT_EQ(views.SumHeights(1, 1), 20);
    EXPECT_EQ(views.SumHeights(2, 1), 0);
}

TEST_F(NotesContainerManagerTest, ApplyToNotesIsOneBatchThatAnnouncesOnlyChangedNotes)
{
    Build({ "a", "b", "c" });
    Edit(1, [](TQvNote &n) { n.SetFinished(true); });
    views.SetSelected(0, true, true);
    // Notes 0 and 1 are selected, and note 1 is already finished, so only note 0 really changes.
    views.SetSelected(1, true, false);
    host->notices.clear();
    views.refreshed.clear();
    const int doneKey = Notes().NoteAt(0)->Key();

    views.ApplyFinished(true, false, false);

    EXPECT_TRUE(Notes().NoteAt(0)->Finished());
    EXPECT_TRUE(Notes().NoteAt(1)->Finished());
    EXPECT_FALSE(Notes().NoteAt(2)->Finished());
    // One Updated notice for the changed note, then the batch's closing UpdatedMany with key -1;
    // the already finished note is not announced.
    const QList<RecordedNotice> expected = { { QvMessages::NotesChanged, doneKey, QvChange::Updated },
        { QvMessages::NotesChanged, -1, QvChange::UpdatedMany } };
    EXPECT_EQ(host->notices, expected);
    // The view was refreshed from the stored note, already changed, during the batch.
    EXPECT_EQ(views.refreshed, QStringList { "a+done" });
    // Only the three stored notes remain as direct children of the manager.
    EXPECT_EQ(Notes().findChildren<TQvNote *>(Qt::FindDirectChildrenOnly).size(), 3) << "the copies are freed";

    // Nothing changes: no notice at all.
    host->notices.clear();
    views.ApplyFinished(true, false, false);
    EXPECT_TRUE(host->notices.isEmpty());
}

TEST_F(NotesContainerManagerTest, EachApplyCommandSetsItsFieldOnTheChosenNotes)
{
    const int categoryKey = [&] {
        TQvCategory *category = app.CategoryManager()->NewCategory();
        app.CategoryManager()->Add(category);
        return category->Key();
    }();
    struct Case
    {
        const char *name;
        std::function<void(TQvNotesContainerManager &, bool all, bool onlyDesktop)> apply;
        std::function<bool(const TQvNote &)> changed;
    };
    const Case cases[] = {
        { "category", [&](auto &m, bool a, bool d) { m.ApplyCategory(categoryKey, a, d); },
            [&](const TQvNote &n) { return n.CategoryKey() == categoryKey; } },
        { "finished", [](auto &m, bool a, bool d) { m.ApplyFinished(true, a, d); },
            [](const TQvNote &n) { return n.Finished(); } },
        { "unfold", [](auto &m, bool a, bool d) { m.ApplyUnfold(false, a, d); },
            [](const TQvNote &n) { return !n.Unfold(); } },
        { "highlighted", [](auto &m, bool a, bool d) { m.ApplyHighlighted(true, a, d); },
            [](const TQvNote &n) { return n.Highlighted(); } },
        { "priority", [](auto &m, bool a, bool d) { m.ApplyPriority(3, a, d); },
            [](const TQvNote &n) { return n.Priority() == 3; } },
    };
    struct Scope
    {
        bool all;
        bool onlyDesktop;
        QList<bool> changed;
    };
    // Notes 0 and 2 are on the desktop, notes 0 and 1 selected.
    const Scope scopes[] = {
        { false, false, { true, true, false, false } },
        { true, false, { true, true, true, true } },
        { false, true, { true, false, false, false } },
        { true, true, { true, false, true, false } },
    };
    for (const Case &c : cases) {
        for (const Scope &scope : scopes) {
            // The list is emptied and rebuilt for each pair, so every case starts from the same
            // four notes.
            Notes().FreeItems();
            for (int i = 0; i < 4; ++i)
                AddNote(QString::number(i), 0, i % 2 == 0);
            views.RebuildViews();
            views.SetSelected(0, true, false);
            views.SetSelected(1, true, false);

            c.apply(views, scope.all, scope.onlyDesktop);

            QList<bool> changed;
            for (int i = 0; i < 4; ++i)
                changed.append(c.changed(*Notes().NoteAt(i)));
            EXPECT_EQ(changed, scope.changed) << c.name << " all " << scope.all << " desktop " << scope.onlyDesktop;
        }
    }

    // Showing on the desktop cannot be told apart by the scopes above: the selected note 3 joins 0 and 2.
    views.UnselectAll();
    views.SetSelected(3, true, false);
    views.ApplyShowOnDesktop(true, false, false);
    // Selected note 3 joins desktop notes 0 and 2, giving three; the second call clears every
    // desktop note.
    EXPECT_EQ(views.CollectNotes(true, true).notes.size(), 3);
    views.ApplyShowOnDesktop(false, true, true);
    EXPECT_EQ(views.CollectNotes(true, true).notes.size(), 0);
}

TEST_F(NotesContainerManagerTest, CategoryChangeRefreshesTheViewsOfItsNotes)
{
    TQvCategory *category = app.CategoryManager()->NewCategory();
    app.CategoryManager()->Add(category);
    AddNote("in", category->Key());
    AddNote("out");
    AddNote("in too", category->Key());
    views.RebuildViews();
    views.refreshed.clear();

    TQvCategory copy(app.CategoryManager());
    copy.Assign(*category);
    copy.SetCaption("renamed");
    app.CategoryManager()->Update(&copy);

    // Only the views of the two notes in the renamed category are refreshed, in list order.
    EXPECT_EQ(views.refreshed, QStringList({ "in", "in too" }));
}

class NotesExchangeTest : public NotesContainerManagerTest
{
protected:
    NotesExchangeTest()
    {
        // Keeps the latest busy window in a QPointer, which turns null once the manager frees it.
        views.SetBusyWindowFactory([this](TQvAppObj *appObj, const QString &title) {
            auto *busy = new TFormWorking(appObj);
            busy->SetTitle(title);
            this->busy = busy;
            busyTitles.append(title);
            return busy;
        });
    }

    // Closes the result window once it is up, after taking its counts.
    void CloseResultWindowWhenShown()
    {
        // Polls every 5 ms, reads the eight count labels, closes the window and stops itself;
        // busyVisibleWithResult starts true, so the test fails if the result window is never seen.
        auto *poll = new QTimer(&app);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, &app, [this, poll] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *result = qobject_cast<TFormImportResult *>(w);
                if (!result || !result->isVisible())
                    continue;
                QStringList counts;
                for (int n = 1; n <= 8; ++n)
                    counts.append(result->LabelV(n)->text());
                shownCounts.append(counts.join(' '));
                busyVisibleWithResult = busy && busy->isVisible();
                result->ButtonClose()->click();
                poll->deleteLater();
            }
        });
        poll->start();
    }

    QPointer<TQvForm> busy;
    QStringList busyTitles;
    QStringList shownCounts;
    bool busyVisibleWithResult = true;
};

TEST_F(NotesExchangeTest, CollectNotesTakesTheChosenViewsInOrderWithEachCategoryOnce)
{
    TQvCategory *work = app.CategoryManager()->NewCategory();
    app.CategoryManager()->Add(work);
    TQvCategory *home = app.CategoryManager()->NewCategory();
    app.CategoryManager()->Add(home);
    AddNote("0", home->Key(), true);
    AddNote("1", work->Key());
    AddNote("2", home->Key(), true);
    AddNote("3", 0, true);
    views.RebuildViews();
    views.SetSelected(1, true, false);
    views.SetSelected(2, true, false);

    const auto captions = [](const TQvExportSet &set) {
        QStringList list;
        for (const TQvNote *note : set.notes)
            list.append(note->NoteCaption());
        return list.join(',');
    };
    // CollectNotes takes desktop-only first and all second: the selected notes give "1,2", the
    // selected desktop notes "2", all notes "0,1,2,3", and all desktop notes "0,2,3".
    EXPECT_EQ(captions(views.CollectNotes(false, false)), "1,2");
    EXPECT_EQ(views.CollectNotes(false, false).categories, TQvCategoryRefs({ work, home }));
    EXPECT_EQ(captions(views.CollectNotes(true, false)), "2");
    EXPECT_EQ(captions(views.CollectNotes(false, true)), "0,1,2,3");
    EXPECT_EQ(captions(views.CollectNotes(true, true)), "0,2,3");
    // Only the desktop notes' categories count, each once; note 3 has category key 0 and adds
    // none.
    EXPECT_EQ(views.CollectNotes(true, true).categories, TQvCategoryRefs({ home }));
}

TEST_F(NotesExchangeTest, ExportedLibraryImportsBackWithTheCountsInTheResultWindow)
{
    TQvCategory *category = app.CategoryManager()->NewCategory();
    app.CategoryManager()->Add(category);
    AddNote("edited later", category->Key());
    AddNote("deleted later", category->Key());
    AddNote("not exported");
    views.RebuildViews();
    views.SetSelected(0, true, false);
    views.SetSelected(1, true, false);
    const QString file = folder.File(QStringLiteral("out.ovl"));
    // Every list notice during the work must arrive while the busy window is visible.
    host->onNotice = [this](int) { EXPECT_TRUE(busy && busy->isVisible()) << "the busy window is up while merging"; };
    manager->SetMessageDialogHandler(
        [this](const QString &message, quint32, int icon, const QString &, int, QStringList *) {
            EXPECT_FALSE(busy && busy->isVisible()) << "hidden before the report";
            messages.append({ message, icon });
            return QvDialog::IdOk;
        });

    views.ExportLibrary(file, &TQvExportBinWriter::Create, false, false);

    // Two selected notes sharing one category were written; the third note was not selected.
    EXPECT_EQ(messages, (QList<std::pair<QString, int>> { { "Written: 2 notes, 1 categories, to " + file, 64 } }));
    EXPECT_EQ(busyTitles, QStringList { "Exporting" });
    EXPECT_TRUE(busy.isNull()) << "freed at the end";

    // One note changes and one goes: the first comes back as similar, the second as imported.
    host->onNotice = nullptr;
    Edit(0, [](TQvNote &n) { n.SetNoteText("changed"); });
    Notes().Delete(Notes().NoteAt(1));
    host->onNotice = [this](int) { EXPECT_TRUE(busy && busy->isVisible()) << "the busy window is up while merging"; };
    CloseResultWindowWhenShown();

    views.ImportLibrary(file, &TQvImportBinReader::Create);

    // The eight labels as shown, read in order by the poll timer.
    EXPECT_EQ(shownCounts, QStringList { "2 2 1 0 1 0 0 1" });
    EXPECT_FALSE(busyVisibleWithResult);
    EXPECT_EQ(busyTitles, QStringList({ "Exporting", "Importing" }));
    EXPECT_TRUE(busy.isNull());
    ExpectInStep();
    // The remaining and imported notes end with four views, all in step with the list.
    EXPECT_EQ(views.Count(), 4);
}

TEST_F(NotesExchangeTest, FailingImportShowsNoResultWindowAndFreesItsWindows)
{
    Build({ "a" });
    CloseResultWindowWhenShown();

    const QString error
        = ErrorOf([&] { views.ImportLibrary(folder.File("missing.ovl"), &TQvImportBinReader::Create); });

    // Any error text other than "<no error>" counts as the import having failed.
    EXPECT_NE(error, "<no error>");
    // Lets the poll timer run at least once, so a result window would have been noticed.
    QApplication::processEvents();
    EXPECT_TRUE(shownCounts.isEmpty());
    EXPECT_TRUE(busy.isNull());
    int resultWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        resultWindows += qobject_cast<TFormImportResult *>(w) ? 1 : 0;
    EXPECT_EQ(resultWindows, 0);
    EXPECT_EQ(views.Count(), 1);
}

}
