#include "mainwindow/orva_formmain.h"

#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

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

    // Frames lie edge to edge from 0, as wide as the visible part, and the panel is as high as all.
    void ExpectLaidOut()
    {
        int top = 0;
        for (int i = 0; i < Views().Count(); ++i) {
            const QWidget *frame = Views().ViewAt(i);
            EXPECT_EQ(frame->y(), top) << "frame " << i;
            EXPECT_EQ(frame->width(), main->PanelNotesScroll()->width()) << "frame " << i;
            top += frame->height();
        }
        EXPECT_EQ(main->PanelNote()->height(), top);
        const int view = main->PanelNotesScroll()->height();
        QScrollBar *bar = main->ScrollBarNotes();
        EXPECT_EQ(bar->isVisible(), top > view);
        if (top > view) {
            EXPECT_EQ(bar->maximum(), top - view);
            EXPECT_EQ(bar->pageStep(), view);
        } else {
            EXPECT_EQ(main->PanelNote()->y(), 0);
        }
        EXPECT_EQ(main->PanelNote()->y(), -bar->value());
    }

    // Where the frame at index is, relative to the visible part of the list.
    QRect InView(int index)
    {
        const QWidget *frame = Views().ViewAt(index);
        return frame->geometry().translated(0, main->PanelNote()->y());
    }

    bool FullyInView(int index) { return main->PanelNotesScroll()->rect().contains(InView(index)); }

    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, key, modifiers);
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
    bool editorOpen = false;
    for (QWidget *top : QApplication::topLevelWidgets())
        editorOpen |= top->objectName() == QLatin1StringView("FormPopup") && top->isVisible()
            && top->findChild<QWidget *>(QStringLiteral("LabelCaptionE"));
    EXPECT_TRUE(editorOpen);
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

    // The selection count runs only while the window is shown.
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("2 notes, 0 selected"));
    main->hide();
    Views().SelectAll(false);
    QTest::qWait(450);
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("2 notes, 0 selected"));
    main->show();
    EXPECT_EQ(main->LabelSelect()->text(), QStringLiteral("2 notes, 2 selected"));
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

}
