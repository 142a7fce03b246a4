#include "mainwindow/orva_formmain.h"

#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "notes/alarmtrayicon.h"
#include "notes/formnote.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "persistence/datetime.h"
#include "windows/look.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "windows/formfixture.h"

namespace {

// The main window with its note list, shown and active, and a message dialog answered from a script.
class FormMainListTest : public FormFixture
{
protected:
    FormMainListTest()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"),
            "[Strings]\r\nS002=Orvella\r\nS004=New note\r\nS005=Text\r\nS011=Delete\r\n"
            "S015=Delete the selected notes?\r\nS023=%d notes, %d selected\r\n");
        app.Options()->Settings()->SetNoteDefaultOnDesktop(false);
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
        manager->SetMessageDialogHandler(
            [this](const QString &message, quint32, int, const QString &, int, QStringList *) {
                questions.append(message);
                return answers.isEmpty() ? QvDialog::IdNo : answers.takeFirst();
            });
    }

    // Notes made before the window exists come to it through RebuildViews.
    TORVA_FormMain *Main()
    {
        main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        return main;
    }

    TQvNote *AddNote(const QString &caption)
    {
        TQvNote *note = Notes().NewNote();
        note->SetNoteCaption(caption);
        Notes().Add(note);
        return note;
    }

    void AddNotes(int count)
    {
        for (int i = 0; i < count; ++i)
            AddNote(QStringLiteral("Note %1").arg(i, 2, 10, QLatin1Char('0')));
    }

    TQvNoteManager &Notes() { return *app.NoteManager(); }
    TQvNotesFrameManager &Views() { return *main->NotesManager(); }

    // Frames lie edge to edge, as wide as the visible part, at the list's scroll position; every note
    // in sight has its frame, and the bar spans the whole list.
    void ExpectLaidOut()
    {
        QScrollBar *bar = main->ScrollBarNotes();
        const int view = main->PanelNotesScroll()->height();
        int top = 0;
        for (int i = 0; i < Views().Count(); ++i) {
            const QWidget *frame = Views().ViewAt(i);
            const int height = static_cast<TQvNote *>(Notes().ItemByIndex(i))->Unfold()
                ? TFrameNote::ListHeight(app.Options()->Settings()->InListNoteHeight())
                : TFrameNote::FoldedHeight;
            const bool inSight = top - bar->value() < view && top + height - bar->value() > 0;
            EXPECT_TRUE(frame || !inSight) << "frame " << i;
            if (frame && frame->isVisible()) {
                EXPECT_EQ(frame->y(), top - bar->value()) << "frame " << i;
                EXPECT_EQ(frame->height(), height) << "frame " << i;
                EXPECT_EQ(frame->width(), main->PanelNotesScroll()->width()) << "frame " << i;
            }
            top += height;
        }
        EXPECT_EQ(Views().SumHeights(0, Views().Count() - 1), top);
        EXPECT_EQ(bar->isVisible(), top > view);
        if (top > view) {
            EXPECT_EQ(bar->maximum(), top - view);
            EXPECT_EQ(bar->pageStep(), view);
        }
        EXPECT_EQ(main->PanelNote()->y(), 0);
        EXPECT_EQ(main->PanelNote()->height(), std::min(top - bar->value(), view));
    }

    // Where the frame at index is, relative to the visible part of the list.
    QRect InView(int index)
    {
        const int top = Views().SumHeights(0, index - 1) - main->ScrollBarNotes()->value();
        return { 0, top, main->PanelNotesScroll()->width(), Views().LineHeight(index) };
    }

    bool FullyInView(int index) { return main->PanelNotesScroll()->rect().contains(InView(index)); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, key, modifiers);
    }

    // The editor of an in-place edit while it is up, by name.
    static QWidget *OpenEditor(const QString &name)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            QWidget *editor = top->objectName() == QLatin1StringView("FormPopup") && top->isVisible()
                ? top->findChild<QWidget *>(name)
                : nullptr;
            if (editor)
                return editor;
        }
        return nullptr;
    }

    // Types into an in-place editor, ends it with a key and waits for the list to have the keys again.
    void EditWith(const QString &name, const QString &text, Qt::Key endKey, Qt::KeyboardModifiers modifiers = {})
    {
        QPointer<QWidget> editor = OpenEditor(name);
        ASSERT_TRUE(editor) << qPrintable(name);
        // The keys go where the user's would: to the editor's window, which has them once it is up.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, endKey, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&editor] { return !editor || !editor->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->PanelNotesScroll()->hasFocus(); }));
    }

    TQvNote *NoteAt(int index) { return static_cast<TQvNote *>(Notes().ItemByIndex(index)); }

    // The note as the notes file holds it.
    QString StoredCaption(int index)
    {
        TQvNoteManager stored(&app);
        stored.LoadFromFile(folder.File(QStringLiteral("Notes.qvnl")));
        return static_cast<TQvNote *>(stored.ItemByIndex(index))->NoteCaption();
    }

    // How many pixels of the column a little inside a frame's border have the accent: the focus ring's.
    static int RingPixels(QWidget *frame)
    {
        const QImage image = frame->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x : { 4, 5 })
                count += QColor(image.pixel(x, y)) == QvLook::Accent ? 1 : 0;
        }
        return count;
    }

    QList<int> Selected()
    {
        QList<int> selected;
        for (int i = 0; i < Views().Count(); ++i) {
            if (Views().IsSelected(i))
                selected.append(i);
        }
        return selected;
    }

    TORVA_FormMain *main = nullptr;
    QStringList questions;
    QList<int> answers;
};

TEST_F(FormMainListTest, FramesStayEdgeToEdgeThroughAddFoldResizeAndDelete)
{
    Main();
    ExpectLaidOut();
    EXPECT_FALSE(main->ScrollBarNotes()->isVisible());
    // What shows instead is a disabled bar without a thumb.
    auto *disabled = main->findChild<QScrollBar *>(QStringLiteral("ScrollBarDisabled"));
    ASSERT_TRUE(disabled);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(disabled->maximum(), 0);

    AddNotes(3);
    ExpectLaidOut();
    EXPECT_FALSE(main->ScrollBarNotes()->isVisible());

    // Enough notes to overflow: the bar appears, with the list's height as its extent.
    AddNotes(20);
    ExpectLaidOut();
    ASSERT_TRUE(main->ScrollBarNotes()->isVisible());

    // Folding and unfolding a frame in the middle moves every frame below it.
    for (const bool unfold : { false, true }) {
        SCOPED_TRACE(unfold);
        TQvNote copy(&Notes());
        copy.Assign(*static_cast<TQvNote *>(Notes().ItemByIndex(5)));
        copy.SetUnfold(unfold);
        Notes().Update(&copy);
        ExpectLaidOut();
    }

    main->ScrollBarNotes()->setValue(main->ScrollBarNotes()->maximum());
    main->resize(main->width() + 60, main->height() + 120);
    ExpectLaidOut();

    // Back to a few notes: the bar goes and the list is at the top again.
    while (Notes().Count() > 2)
        Notes().Delete(Notes().ItemByIndex(Notes().Count() - 1));
    ExpectLaidOut();
    EXPECT_FALSE(main->ScrollBarNotes()->isVisible());
    EXPECT_EQ(main->PanelNote()->y(), 0);
}

TEST_F(FormMainListTest, AppliedPreferencesResizeTheFramesAndTheListFollows)
{
    AddNotes(3);
    Main();
    const int before = Views().ViewAt(0)->height();
    app.Options()->Settings()->SetInListNoteHeight(app.Options()->Settings()->InListNoteHeight() + 100);
    main->WindowMessage(QvMessages::SettingsChanged, 0, 0);
    EXPECT_EQ(Views().ViewAt(0)->height(), before + 100);
    ExpectLaidOut();
    EXPECT_TRUE(main->ScrollBarNotes()->isVisible());
}

TEST_F(FormMainListTest, NotesMadeBeforeTheWindowAreLaidOutByTheRebuildAndTheWheelScrollsTenPixels)
{
    AddNotes(25);
    Main();
    ASSERT_EQ(Views().Count(), 25);
    ExpectLaidOut();
    QScrollBar *bar = main->ScrollBarNotes();
    ASSERT_TRUE(bar->isVisible());

    main->WheelScroll(-120);
    EXPECT_EQ(bar->value(), 10);
    main->WheelScroll(-120);
    EXPECT_EQ(bar->value(), 20);
    main->WheelScroll(120);
    main->WheelScroll(120);
    main->WheelScroll(120);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(main->PanelNote()->y(), 0);

    // Scrolling to a frame puts it at the top, as far as the bar goes.
    main->ScrollToIndex(3);
    EXPECT_EQ(InView(3).top(), 0);
    main->ScrollToIndex(24);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(FullyInView(24));
}

TEST_F(FormMainListTest, ASelectedNoteMovedOutOfSightIsScrolledIntoView)
{
    AddNotes(25);
    Main();
    Views().SetSelected(0, true, true);
    TQvStorableListItem *first = Notes().ItemByIndex(0);
    Notes().MoveBy(first, 24);
    ASSERT_EQ(Views().IndexOfKey(first->Key()), 24);
    EXPECT_TRUE(Views().IsSelected(24));
    EXPECT_TRUE(FullyInView(24));
    // Only as far as needed: its lower edge is at the bottom of the view.
    EXPECT_EQ(InView(24).bottom() + 1, main->PanelNotesScroll()->height());

    // An unselected note moving does not scroll.
    const int position = main->ScrollBarNotes()->value();
    Notes().MoveBy(Notes().ItemByIndex(23), -23);
    EXPECT_EQ(main->ScrollBarNotes()->value(), position);
}

TEST_F(FormMainListTest, NewNoteIsSelectedInSightWithItsCaptionEditorOpen)
{
    AddNotes(25);
    Main();
    Views().SetSelected(2, true, true);
    main->ActionNewNoteInList()->trigger();
    ASSERT_EQ(Notes().Count(), 26);
    const int last = Views().Count() - 1;
    auto *note = static_cast<TQvNote *>(Notes().ItemByIndex(Notes().Count() - 1));
    EXPECT_FALSE(note->ShowOnDesktop());
    EXPECT_EQ(Selected(), QList<int> { last });
    EXPECT_TRUE(FullyInView(last));
    EXPECT_TRUE(OpenEditor(QStringLiteral("LabelCaptionE")));
}

TEST_F(FormMainListTest, NewNoteGoesToTheDesktopBySettingOrWhenTheWindowIsNotActive)
{
    app.Options()->Settings()->SetNoteDefaultOnDesktop(true);
    Main();
    main->ActionNewNoteInList()->trigger();
    ASSERT_EQ(Notes().Count(), 1);
    EXPECT_TRUE(static_cast<TQvNote *>(Notes().ItemByIndex(0))->ShowOnDesktop());

    app.Options()->Settings()->SetNoteDefaultOnDesktop(false);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    main->ActionNewNoteInList()->trigger();
    ASSERT_EQ(Notes().Count(), 2);
    EXPECT_TRUE(static_cast<TQvNote *>(Notes().ItemByIndex(1))->ShowOnDesktop());
}

TEST_F(FormMainListTest, DeleteAsksThenDeletesEverySelectedNote)
{
    AddNotes(6);
    Main();
    for (int i : { 1, 2, 4 })
        Views().SetSelected(i, true, false);

    answers = { QvDialog::IdNo };
    main->ActionDelete()->trigger();
    EXPECT_EQ(questions, QStringList { QStringLiteral("Delete the selected notes?") });
    EXPECT_EQ(Notes().Count(), 6);

    answers = { QvDialog::IdYes };
    main->ActionDelete()->trigger();
    QStringList left;
    for (int i = 0; i < Notes().Count(); ++i)
        left.append(static_cast<TQvNote *>(Notes().ItemByIndex(i))->NoteCaption());
    EXPECT_EQ(left, (QStringList { QStringLiteral("Note 00"), QStringLiteral("Note 03"), QStringLiteral("Note 05") }));
    EXPECT_EQ(Views().Count(), 3);
    ExpectLaidOut();
    // The count follows once the deletion is over.
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("3 notes, 0 selected"));

    // The Delete key in the quick-locate box empties the box and asks nothing.
    Views().SelectAll(false);
    questions.clear();
    main->EditQuickSearch()->setFocus();
    QTest::keyClicks(main->EditQuickSearch(), QStringLiteral("No"));
    QTest::keyClick(main->EditQuickSearch(), Qt::Key_Delete);
    EXPECT_TRUE(main->EditQuickSearch()->text().isEmpty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(Notes().Count(), 3);
}

// The count is fitted to the status bar as it is laid out, not as it was before the window showed.
TEST_F(FormMainListTest, TheSelectionCountFitsTheBarAsShown)
{
    folder.Write(
        QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS002=Orvella\r\nS023=Notes: %d, selected: %d\r\n");
    Notes().SetAutoSave(false);
    for (int i = 0; i < 100000; ++i)
        Notes().AddItem(Notes().NewNote());
    Main();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->LabelSelect()->text().toStdString(), "Notes: 100000, selected: 0");
}

TEST_F(FormMainListTest, MovingByHandTurnsSortingOff)
{
    AddNotes(3);
    app.Options()->Settings()->SetSortBy(1);
    app.Options()->Save();
    Main();

    Views().SetSelected(0, true, true);
    main->UpdateSelectCount();
    EXPECT_FALSE(main->ActionMoveUp()->isEnabled());
    EXPECT_TRUE(main->ActionMoveDown()->isEnabled());
    main->ActionMoveDown()->trigger();
    EXPECT_EQ(static_cast<TQvNote *>(Notes().ItemByIndex(1))->NoteCaption(), QStringLiteral("Note 00"));
    EXPECT_EQ(Selected(), QList<int> { 1 });
    TQvOptions stored(&app);
    stored.Load();
    EXPECT_EQ(stored.Settings()->SortBy(), 0);

    // The sort menu shows "(none)" checked, and choosing a key sorts again.
    Q_EMIT main->PMSort()->aboutToShow();
    QAction *none = nullptr;
    QAction *caption = nullptr;
    for (QAction *item : main->PMSort()->actions()) {
        if (item->text() == QLatin1StringView("(none)"))
            none = item;
        if (item->text() == QLatin1StringView("caption"))
            caption = item;
    }
    ASSERT_TRUE(none && caption);
    EXPECT_TRUE(none->isChecked());
    caption->trigger();
    EXPECT_EQ(app.Options()->Settings()->SortBy(), 1);
    EXPECT_EQ(static_cast<TQvNote *>(Notes().ItemByIndex(0))->NoteCaption(), QStringLiteral("Note 00"));
    EXPECT_EQ(Views().FrameAt(0), Views().FrameByKey(Notes().ItemByIndex(0)->Key()));

    // Several selected: no move.
    Views().SelectAll(false);
    main->UpdateSelectCount();
    EXPECT_FALSE(main->ActionMoveDown()->isEnabled());
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("3 notes, 3 selected"));
}

TEST_F(FormMainListTest, QuickLocateSelectsTheMatchTurnsRedOnNoneAndFindsTheNext)
{
    AddNote(QStringLiteral("Apple"));
    AddNotes(25);
    AddNote(QStringLiteral("Banana"));
    AddNote(QStringLiteral("Blueberry"));
    Main();
    QLineEdit *edit = main->EditQuickSearch();
    EXPECT_FALSE(edit->placeholderText().isEmpty());
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_B);
    ASSERT_EQ(Selected(), QList<int> { 26 });
    EXPECT_TRUE(FullyInView(26));
    EXPECT_NE(edit->palette().color(QPalette::Text), QColor(Qt::red));

    // Find next goes on from the last match.
    main->LocateNext();
    EXPECT_EQ(Selected(), QList<int> { 27 });
    main->LocateNext();
    EXPECT_EQ(Selected(), QList<int> { 26 });

    // Nothing matches: red text, the selection stays.
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(Selected(), QList<int> { 26 });

    // A new text searches from the top again.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("no"));
    EXPECT_EQ(Selected(), QList<int> { 1 });
    EXPECT_NE(edit->palette().color(QPalette::Text), QColor(Qt::red));

    // Escape in the box empties it and leaves the selection; Escape in the list unselects.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(Selected(), QList<int> { 1 });
    QTest::keyClick(main->PanelNotesScroll(), Qt::Key_Escape);
    EXPECT_TRUE(Selected().isEmpty());

    // Ctrl+A selects every frame.
    QTest::keyClick(main->PanelNotesScroll(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected().size(), 28);
}

// ---- The keyboard ----

TEST_F(FormMainListTest, ArrowsHomeEndAndPagesMoveTheCurrentNoteShiftExtendsCtrlKeepsAndSpaceFlips)
{
    AddNotes(25);
    Main();
    ASSERT_TRUE(main->PanelNotesScroll()->hasFocus());
    const auto current = [this] { return Views().CurrentIndex(); };
    // A list that gets the focus without a current note takes the first, and selects nothing.
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(Views().FrameAt(0)->FocusRingShown());
    EXPECT_TRUE(Selected().isEmpty());

    Key(Qt::Key_Down);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(Selected(), QList<int> { 1 });
    EXPECT_FALSE(Views().FrameAt(0)->FocusRingShown());
    EXPECT_TRUE(Views().FrameAt(1)->FocusRingShown());

    // Shift extends from the anchor, and back; Ctrl moves the current note alone; Space flips it and
    // anchors there.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int> { 1, 2, 3 }));
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int> { 1, 2 }));
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(Selected(), (QList<int> { 1, 2 }));
    Key(Qt::Key_Space);
    EXPECT_EQ(Selected(), (QList<int> { 1, 2, 4 }));
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QList<int> { 1, 2 }));
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int> { 3, 4 }));

    // The list scrolls to keep the current note in sight.
    Key(Qt::Key_End);
    EXPECT_EQ(Selected(), QList<int> { 24 });
    EXPECT_TRUE(FullyInView(24));
    Key(Qt::Key_Down);
    EXPECT_EQ(current(), 24);
    Key(Qt::Key_Home);
    EXPECT_EQ(Selected(), QList<int> { 0 });
    EXPECT_EQ(main->ScrollBarNotes()->value(), 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(current(), 0);

    // A page goes as far as the last frame the list shows whole.
    Key(Qt::Key_PageDown);
    const int page = current();
    EXPECT_EQ(main->ScrollBarNotes()->value(), 0);
    EXPECT_TRUE(FullyInView(page));
    EXPECT_FALSE(FullyInView(page + 1));
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(current(), 2 * page) << "the frames are of one height";
    EXPECT_TRUE(FullyInView(2 * page));
    EXPECT_EQ(Selected().size(), page + 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(current(), page);
    EXPECT_TRUE(FullyInView(page));

    // The ring is drawn only while the list has the keys, and not as the selection is.
    Views().SelectAll(false);
    QWidget *ringed = Views().FrameAt(page);
    QWidget *other = Views().FrameAt(page - 1);
    EXPECT_GT(RingPixels(ringed), ringed->height() / 2);
    EXPECT_EQ(RingPixels(other), 0);
    main->EditQuickSearch()->setFocus();
    EXPECT_FALSE(Views().FrameAt(page)->FocusRingShown());
    EXPECT_EQ(RingPixels(ringed), 0);
}

TEST_F(FormMainListTest, F2ReturnAndCtrlDEditTheCurrentNoteAndTheListHasTheKeysAgainAfter)
{
    AddNotes(3);
    Main();
    Key(Qt::Key_Down);
    Key(Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(EditWith(QStringLiteral("LabelCaptionE"), QStringLiteral("Renamed"), Qt::Key_Return));
    EXPECT_EQ(NoteAt(1)->NoteCaption(), QStringLiteral("Renamed"));
    EXPECT_EQ(StoredCaption(1), QStringLiteral("Renamed"));
    EXPECT_TRUE(Views().FrameAt(1)->FocusRingShown());

    // Return edits the text; Return makes a new line there and Ctrl+Return keeps the text.
    Key(Qt::Key_Return);
    QWidget *text = OpenEditor(QStringLiteral("LabelTextE"));
    ASSERT_TRUE(text);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("one"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(
        EditWith(QStringLiteral("LabelTextE"), QStringLiteral("two"), Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(NoteAt(1)->NoteText(), QStringLiteral("one\r\ntwo\r\n"));
    // Shift+F2 edits the text too, and Esc drops an edit.
    Key(Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_NO_FATAL_FAILURE(EditWith(QStringLiteral("LabelTextE"), QStringLiteral("gone"), Qt::Key_Escape));
    EXPECT_EQ(NoteAt(1)->NoteText(), QStringLiteral("one\r\ntwo\r\n"));

    // A folded note opens its editors below its caption bar all the same.
    Key(Qt::Key_Down);
    TQvNote folded(&Notes());
    folded.Assign(*NoteAt(2));
    folded.SetUnfold(false);
    Notes().Update(&folded);
    Key(Qt::Key_Return);
    QWidget *memo = OpenEditor(QStringLiteral("LabelTextE"));
    ASSERT_TRUE(memo);
    EXPECT_GT(memo->height(), 3 * memo->fontMetrics().lineSpacing());
    ASSERT_NO_FATAL_FAILURE(EditWith(QStringLiteral("LabelTextE"), QString(), Qt::Key_Escape));

    Key(Qt::Key_D, Qt::ControlModifier);
    QPointer<QWidget> deadline = OpenEditor(QStringLiteral("PanelEditDeadline"));
    ASSERT_TRUE(deadline);
    EXPECT_GT(deadline->mapToGlobal(QPoint()).y(), Views().FrameAt(2)->mapToGlobal(QPoint()).y());
    ASSERT_NO_FATAL_FAILURE(EditWith(QStringLiteral("PanelEditDeadline"), QString(), Qt::Key_Escape));
    EXPECT_EQ(NoteAt(2)->Deadline(), QvDateTime::NotSet);
}

TEST_F(FormMainListTest, QuickLocateAndBackDeleteAndNewNoteFromTheKeyboard)
{
    for (const char *caption : { "Apple", "Banana", "Cherry", "Blueberry" })
        AddNote(QLatin1StringView(caption));
    Main();
    QLineEdit *edit = main->EditQuickSearch();

    // A capital letter typed in the list searches for it in the box.
    QTest::keyClick(main->PanelNotesScroll(), 'B');
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("B"));
    EXPECT_EQ(Selected(), QList<int> { 1 });
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Selected(), QList<int> { 3 });
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(main->PanelNotesScroll()->hasFocus());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(Selected(), QList<int> { 3 });
    EXPECT_EQ(Views().CurrentIndex(), 3);
    EXPECT_TRUE(Views().FrameAt(3)->FocusRingShown());
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Escape);

    // Deleting the current note makes the one in its place current.
    Key(Qt::Key_Up);
    answers = { QvDialog::IdYes };
    Key(Qt::Key_Delete);
    ASSERT_EQ(Notes().Count(), 3);
    EXPECT_EQ(NoteAt(2)->NoteCaption(), QStringLiteral("Blueberry"));
    EXPECT_EQ(Views().CurrentIndex(), 2);
    EXPECT_TRUE(Views().FrameAt(2)->FocusRingShown());

    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Notes().Count(), 4);
    EXPECT_EQ(Selected(), QList<int> { 3 });
    EXPECT_EQ(Views().CurrentIndex(), 3);
    ASSERT_NO_FATAL_FAILURE(EditWith(QStringLiteral("LabelCaptionE"), QStringLiteral("Date"), Qt::Key_Return));
    EXPECT_EQ(StoredCaption(3), QStringLiteral("Date"));
}

TEST_F(FormMainListTest, TabGoesFromTheListToQuickLocateAlongTheToolBarAndBack)
{
    AddNotes(3);
    Main();
    Key(Qt::Key_End);
    // With the last note selected alone, Move Down is off and Tab passes it by.
    QList<QWidget *> chain { main->EditQuickSearch() };
    for (QToolButton *button : main->ToolBarButtons()) {
        if (button->isEnabled())
            chain.append(button);
    }
    ASSERT_FALSE(main->findChild<QToolButton *>(QStringLiteral("SBMoveDown"))->isEnabled());
    chain.append(main->PanelNotesScroll());
    for (QWidget *next : chain) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << qPrintable(next->objectName());
    }
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), chain[chain.size() - 2]);

    // Space and Return press a tool button.
    main->SBAutoHide()->setFocus(Qt::TabFocusReason);
    const bool autoHide = main->AutoHide();
    Key(Qt::Key_Space);
    EXPECT_EQ(main->AutoHide(), !autoHide);
    Key(Qt::Key_Return);
    EXPECT_EQ(main->AutoHide(), autoHide);

    // Alt+Up moves the selected note up, and the current note goes with it.
    main->PanelNotesScroll()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(NoteAt(1)->NoteCaption(), QStringLiteral("Note 02"));
    EXPECT_EQ(Views().CurrentIndex(), 1);
    EXPECT_EQ(Selected(), QList<int> { 1 });
}

TEST_F(FormMainListTest, MenusOpenFromTheKeyboardAndShowTheirKeys)
{
    AddNotes(3);
    Main();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down, Qt::ControlModifier);
    // The note menu is for the current note: it is selected alone, as by a right click.
    Key(Qt::Key_F10, Qt::ShiftModifier);
    QMenu *notes = Views().FrameAt(2)->PMNotes();
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(Selected(), QList<int> { 2 });
    const auto keyOf = [](QMenu *menu, const char *name) {
        for (QAction *item : menu->actions()) {
            if (item->objectName() == QLatin1StringView(name))
                return item->shortcut().toString();
        }
        return QStringLiteral("<no item>");
    };
    EXPECT_EQ(keyOf(notes, "MI_Notes_New"), QStringLiteral("Ctrl+N"));
    EXPECT_EQ(keyOf(notes, "MI_Notes_SelAll"), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(keyOf(notes, "MI_Notes_Desktop"), QStringLiteral("Ctrl+Shift+D"));
    EXPECT_EQ(keyOf(notes, "MI_Notes_Delete"), QStringLiteral("Del"));
    notes->hide();

    Key(Qt::Key_F10);
    EXPECT_TRUE(main->PMMain()->isVisible());
    EXPECT_EQ(keyOf(main->PMMain(), "ActionNewNoteInList"), QStringLiteral("Ctrl+N"));
    EXPECT_EQ(keyOf(main->PMMain(), "ActionExitProgram"), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(keyOf(main->PMTray(), "ActionExitProgram"), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(keyOf(main->PMMain(), "ActionHelp"), QStringLiteral("F1"));
    main->PMMain()->hide();

    // Ctrl+Shift+D puts the current note on the desktop and takes it off again.
    Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(NoteAt(2)->ShowOnDesktop());
    ASSERT_TRUE(Views().FrameAt(2)->DesktopWindow());
    EXPECT_TRUE(Views().FrameAt(2)->DesktopWindow()->isVisible());
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(NoteAt(2)->ShowOnDesktop());

    QSignalSpy shutDown(main->ActionExitProgram(), &QAction::triggered);
    QObject::disconnect(main->ActionExitProgram(), &QAction::triggered, main, nullptr);
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(shutDown.size(), 1);
}

TEST_F(FormMainListTest, APressOnTheEmptyListUnselectsUnlessTheRightButtonIsDown)
{
    AddNotes(2);
    Main();
    Views().SelectAll(false);
    const QPoint empty(10, main->PanelNotesScroll()->height() - 5);
    ASSERT_FALSE(main->PanelNote()->geometry().contains(empty));
    QTest::mousePress(main->PanelNotesScroll(), Qt::RightButton, {}, empty);
    QTest::mouseRelease(main->PanelNotesScroll(), Qt::RightButton, {}, empty);
    EXPECT_EQ(Selected().size(), 2);
    QTest::mouseClick(main->PanelNotesScroll(), Qt::LeftButton, {}, empty);
    EXPECT_TRUE(Selected().isEmpty());

    // The selection count follows every change at once, with no timer, also while the window is hidden.
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("2 notes, 0 selected"));
    main->hide();
    Views().SelectAll(false);
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("2 notes, 2 selected"));
    main->show();
    AddNote(QStringLiteral("Third"));
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("3 notes, 2 selected"));
}

// The hint line follows the pointer within a note frame, part by part, as it does over the tool bar.
TEST_F(FormMainListTest, TheHintLineFollowsThePartsOfANoteFrame)
{
    AddNote(QStringLiteral("Hinted"));
    Main();
    auto *frame = qobject_cast<TFrameNote *>(Views().ViewAt(0));
    ASSERT_NE(frame, nullptr);
    const auto hover = [this, frame](TFrameNote::Part part) {
        QTest::mouseMove(main->windowHandle(), frame->mapTo(main, frame->PartRect(part).center()));
        return main->HintLabel()->text();
    };
    // The note has no text: its text area is a part without a hint.
    const QString none = hover(TFrameNote::Part::PanelScrollerBody);
    ASSERT_TRUE(frame->PartHint(TFrameNote::Part::PanelScrollerBody).isEmpty());
    EXPECT_EQ(hover(TFrameNote::Part::SBPriority), frame->PartHint(TFrameNote::Part::SBPriority));
    for (const auto part : { TFrameNote::Part::SBHighlight, TFrameNote::Part::SBDesktop, TFrameNote::Part::SBDelete,
             TFrameNote::Part::LabelDeadline, TFrameNote::Part::SBFold }) {
        ASSERT_FALSE(frame->PartHint(part).isEmpty());
        EXPECT_EQ(hover(part), frame->PartHint(part)) << qPrintable(TFrameNote::PartName(part));
    }
    EXPECT_EQ(hover(TFrameNote::Part::PanelScrollerBody), none);
    EXPECT_EQ(hover(TFrameNote::Part::SBFinished), frame->PartHint(TFrameNote::Part::SBFinished));
}

TEST_F(FormMainListTest, ShutDownFreesEveryFrameBeforeTheProgramEnds)
{
    AddNotes(4);
    Main();
    QPointer<QWidget> frame = Views().ViewAt(0);
    main->ShutDown();
    EXPECT_TRUE(frame.isNull());
}

// ---- The virtual list: frames only for the notes in sight ----

class FormMainVirtualListTest : public FormMainListTest
{
protected:
    static constexpr int Many = 400;

    ~FormMainVirtualListTest() override { QvDateTime::SetNowFunction(nullptr); }

    // Many notes made before the window, saved once.
    void AddMany(const std::function<void(int, TQvNote &)> &shape = {})
    {
        Notes().SetAutoSave(false);
        for (int i = 0; i < Many; ++i) {
            TQvNote *note = Notes().NewNote();
            note->SetNoteCaption(QStringLiteral("Note %1").arg(i, 3, 10, QLatin1Char('0')));
            note->SetUnfold(i % 3 != 0);
            if (shape)
                shape(i, *note);
            Notes().Add(note);
        }
        Notes().SetAutoSave(true);
    }

    TFrameNote *FrameAt(int index) { return Views().FrameAt(index); }

    // Every frame shows the note of its line; lines far from the sight have none.
    void ExpectFramesMatchTheirLines()
    {
        // Frames are kept half a sight above and below it.
        const int sight = main->PanelNotesScroll()->height();
        const int margin = sight / 2;
        for (int i = 0; i < Views().Count(); ++i) {
            TFrameNote *frame = FrameAt(i);
            const QRect place = InView(i);
            if (frame) {
                EXPECT_EQ(frame->Note(), NoteAt(i)) << "line " << i;
                EXPECT_EQ(frame->objectName(), QStringLiteral("F%1").arg(NoteAt(i)->Key())) << "line " << i;
                EXPECT_EQ(frame->SelectedLook(), Views().IsSelected(i)) << "line " << i;
            } else {
                EXPECT_TRUE(place.bottom() < -margin || place.top() > sight + margin)
                    << "line " << i << " near the sight";
            }
        }
    }
};

TEST_F(FormMainVirtualListTest, FramesExistOnlyNearTheSightAndAreReusedWhileScrolling)
{
    AddMany();
    Main();
    ExpectLaidOut();
    ExpectFramesMatchTheirLines();
    const QList<QWidget *> first = Views().ExistingViews();
    EXPECT_LT(first.size(), 30);
    // The bar spans the whole list by height: folded and unfolded lines summed.
    const int unfolded = TFrameNote::ListHeight(app.Options()->Settings()->InListNoteHeight());
    const int folded = (Many + 2) / 3;
    EXPECT_EQ(Views().SumHeights(0, Many - 1), folded * TFrameNote::FoldedHeight + (Many - folded) * unfolded);

    // Page after page, then jumps: the frames that left the sight show the notes that came into it.
    QScrollBar *bar = main->ScrollBarNotes();
    QSet<QWidget *> seen(first.begin(), first.end());
    for (int step = 0; step < 12; ++step) {
        bar->setValue(bar->value() + bar->pageStep());
        for (QWidget *frame : Views().ExistingViews())
            seen.insert(frame);
    }
    for (int position : { bar->maximum(), bar->maximum() / 2, 0, bar->maximum() / 3 }) {
        bar->setValue(position);
        ExpectLaidOut();
        ExpectFramesMatchTheirLines();
        for (QWidget *frame : Views().ExistingViews())
            seen.insert(frame);
    }
    EXPECT_LT(seen.size(), 2 * first.size() + 2) << "frames are made anew instead of reused";

    // Sorting reorders the lines; the frames in sight show the notes now there.
    app.Options()->Settings()->SetSortBy(1);
    app.Options()->Settings()->SetSortDown(1);
    Notes().Sort();
    EXPECT_EQ(NoteAt(0)->NoteCaption(), QStringLiteral("Note 399"));
    ExpectLaidOut();
    ExpectFramesMatchTheirLines();
}

TEST_F(FormMainVirtualListTest, SelectionCurrentAndAnchorHoldForNotesOutOfSight)
{
    AddMany();
    Main();
    main->PanelNotesScroll()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->PanelNotesScroll()->hasFocus(); }));
    Views().ClickLine(2, false, false, false);

    // Shift+End from the anchor far down the list: every note between is selected, most of them
    // without a frame, and the last is current, in sight with its ring.
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Views().SelectedCount(), Many - 2);
    EXPECT_EQ(Views().CurrentIndex(), Many - 1);
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("%1 notes, %2 selected").arg(Many).arg(Many - 2));
    ASSERT_TRUE(FrameAt(Many - 1));
    EXPECT_TRUE(FullyInView(Many - 1));
    EXPECT_TRUE(FrameAt(Many - 1)->FocusRingShown());
    EXPECT_FALSE(FrameAt(1)) << "the top of the list is out of sight";
    ExpectFramesMatchTheirLines();

    // Back at the top the frames show the selection of their lines; the anchor is still note 2.
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Views().CurrentIndex(), 0);
    ExpectFramesMatchTheirLines();
    EXPECT_TRUE(FrameAt(0)->FocusRingShown());
    EXPECT_FALSE(FrameAt(Many - 1));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QList<int>({ 1, 2 }));

    // Page Down goes by the heights of the lines, framed or not; Ctrl+A and Esc reach every line.
    Key(Qt::Key_PageDown);
    const int paged = Views().CurrentIndex();
    EXPECT_EQ(paged, Views().PageFrom(1, 1, main->PanelNotesScroll()->height()));
    EXPECT_TRUE(FullyInView(paged));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Views().SelectedCount(), Many);
    ExpectFramesMatchTheirLines();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Views().SelectedCount(), 0);
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("%1 notes, 0 selected").arg(Many));

    // A command on the selection reaches notes without a frame: fold every note.
    Views().SelectAll(false);
    Views().ApplyUnfold(false, false, false);
    for (int i = 0; i < Many; ++i)
        ASSERT_FALSE(NoteAt(i)->Unfold()) << i;
    EXPECT_EQ(Views().SumHeights(0, Many - 1), Many * TFrameNote::FoldedHeight);
    ExpectLaidOut();
}

// The list scrolled while an editor is up: the edited note keeps its frame, and the edit reaches it.
TEST_F(FormMainVirtualListTest, AnEditedNoteKeepsItsFrameWhileTheListScrolls)
{
    AddMany();
    Main();
    main->PanelNotesScroll()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->PanelNotesScroll()->hasFocus(); }));
    Key(Qt::Key_Down);
    Key(Qt::Key_F2);
    ASSERT_TRUE(OpenEditor(QStringLiteral("LabelCaptionE")));
    TFrameNote *edited = FrameAt(1);
    for (int index : { Many - 1, Many / 2, 0, Many - 1 })
        main->ScrollToIndex(index);
    EXPECT_EQ(FrameAt(1), edited);
    ASSERT_NO_FATAL_FAILURE(EditWith(QStringLiteral("LabelCaptionE"), QStringLiteral("Renamed"), Qt::Key_Return));
    EXPECT_EQ(NoteAt(1)->NoteCaption(), QStringLiteral("Renamed"));
    EXPECT_EQ(NoteAt(Many - 1)->NoteCaption(), QStringLiteral("Note %1").arg(Many - 1));
    // Once closed, the frame is free again for the notes in sight.
    main->ScrollToIndex(Many / 2);
    EXPECT_FALSE(FrameAt(1));
}

// Deleting many notes, in sight and out of it: the lines go at the end of the deletion, and the
// keys go on at the note after the current one.
TEST_F(FormMainVirtualListTest, DeletingManyNotesKeepsTheLinesAndTheCurrentNoteRight)
{
    AddMany();
    Main();
    Views().MoveCurrentTo(5, TQvNotesContainerManager::KeyMove::Select);
    QList<int> keys;
    QStringList left;
    for (int i = 0; i < Many; ++i) {
        if ((i >= 3 && i <= 7) || i % 7 == 0)
            keys.append(NoteAt(i)->Key());
        else
            left.append(NoteAt(i)->NoteCaption());
    }
    const QString after = NoteAt(8)->NoteCaption();
    Views().DeleteNotes(keys);
    ASSERT_EQ(Views().Count(), left.size());
    for (int i = 0; i < Views().Count(); ++i) {
        ASSERT_EQ(Views().NoteAt(i)->NoteCaption(), left[i]) << i;
        ASSERT_EQ(Views().IndexOfKey(NoteAt(i)->Key()), i);
    }
    EXPECT_EQ(Views().NoteAt(Views().CurrentIndex())->NoteCaption(), after);
    EXPECT_EQ(Views().SelectedCount(), 0);
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("%1 notes, 0 selected").arg(left.size()));
    ExpectLaidOut();
    ExpectFramesMatchTheirLines();
}

TEST_F(FormMainVirtualListTest, QuickLocateFindsANoteOutOfSightAndBringsItUp)
{
    AddMany();
    Main();
    main->EditQuickSearch()->setFocus();
    QTest::keyClicks(main->EditQuickSearch(), QStringLiteral("note 37"));
    EXPECT_EQ(Selected(), QList<int> { 370 });
    ASSERT_TRUE(FrameAt(370));
    EXPECT_EQ(InView(370).top(), 0);
    EXPECT_TRUE(FrameAt(370)->SelectedLook());
    ExpectFramesMatchTheirLines();
}

TEST_F(FormMainVirtualListTest, ANoteOutOfSightThatStartsRingingGetsAFrameAndItsTrayIcon)
{
    static TDateTime now = 46000.5;
    QvDateTime::SetNowFunction([] { return now; });
    const TDateTime minute = 1.0 / 1440;
    constexpr int Ringing = 300;
    AddMany([&](int i, TQvNote &note) {
        if (i != Ringing)
            return;
        note.SetDeadline(now + 2 * minute);
        note.SetAlarmWhenDeadline(true);
        note.SetAlarmDateTime(now + minute);
    });
    Main();
    EXPECT_FALSE(FrameAt(Ringing));
    Views().Tick(now);
    EXPECT_FALSE(FrameAt(Ringing)) << "nothing rings yet";

    now += 1.5 * minute;
    Views().Tick(now);
    TFrameNote *frame = FrameAt(Ringing);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->Alarming());
    ASSERT_TRUE(frame->TrayAlarm());
    EXPECT_TRUE(frame->TrayAlarm()->Running());
    EXPECT_EQ(app.Utilities()->AlarmCount(), 1);
    EXPECT_FALSE(frame->isVisible()) << "out of sight";

    // Scrolling past keeps the ringing frame with its note.
    main->ScrollToIndex(Ringing);
    EXPECT_EQ(FrameAt(Ringing), frame);
    EXPECT_TRUE(frame->isVisible());
    main->ScrollToIndex(0);
    EXPECT_EQ(FrameAt(Ringing), frame);

    // Stopped, its frame goes back to the others and the count falls.
    frame->ActionStopAlarmExecute();
    EXPECT_EQ(app.Utilities()->AlarmCount(), 0);
    EXPECT_FALSE(FrameAt(Ringing));

    // A note without a frame given an alarm after the ticks began rings when it comes.
    Views().Tick(now);
    constexpr int Later = 320;
    TQvNote copy(&Notes());
    copy.Assign(*NoteAt(Later));
    copy.SetDeadline(now + 2 * minute);
    copy.SetAlarmWhenDeadline(true);
    copy.SetAlarmDateTime(now + minute);
    Notes().Update(&copy);
    Views().Tick(now);
    EXPECT_FALSE(FrameAt(Later));
    now += 1.5 * minute;
    Views().Tick(now);
    ASSERT_TRUE(FrameAt(Later));
    EXPECT_TRUE(FrameAt(Later)->Alarming());
    EXPECT_EQ(app.Utilities()->AlarmCount(), 1);
}

TEST_F(FormMainVirtualListTest, ANoteOnTheDesktopKeepsItsWindowOutOfSight)
{
    constexpr int OnDesktop = 350;
    AddMany([](int i, TQvNote &note) { note.SetShowOnDesktop(i == OnDesktop); });
    Main();
    QPointer<TFrameNote> frame = FrameAt(OnDesktop);
    ASSERT_TRUE(frame) << "a desktop note has its list frame from the start";
    QPointer<TFormNote> window = frame->DesktopWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(frame->isVisible());

    QScrollBar *bar = main->ScrollBarNotes();
    for (int position : { bar->maximum(), 0, bar->maximum() / 2, 0 }) {
        bar->setValue(position);
        EXPECT_EQ(FrameAt(OnDesktop), frame.data());
        EXPECT_EQ(frame->DesktopWindow(), window.data());
        EXPECT_TRUE(window->isVisible());
    }

    // Selecting the note out of sight shows on its window.
    Views().SetSelected(OnDesktop, true, true);
    EXPECT_TRUE(window->FrameNote()->SelectedLook());

    // A batch command that puts frameless notes on the desktop gives them their frames and windows.
    Views().SetSelected(OnDesktop + 10, true, true);
    Views().ApplyShowOnDesktop(true, false, false);
    TFrameNote *other = FrameAt(OnDesktop + 10);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->DesktopWindow());
    EXPECT_TRUE(other->DesktopWindow()->isVisible());
}

}
