/*
 * Drives TFormNote, the desktop window a note gets while ShowOnDesktop is set, through the note
 * fixture. Each such window wraps its own TFrameNote, separate from the note's frame in the list,
 * and the two frames show different buttons and hints. Placement lives in the fixture's placement
 * store under a section named FMF plus the note key, with Size, Pos, Priority and AutoHide values
 * read when the window is made and written when the views are removed. The tests cover opening
 * clear of screen edges, folding, closing and reopening, dragging, deletion, switching, exported
 * language texts and keyboard handling.
 */
#include "notes/formnote.h"

#include "model/utilities.h"
#include "platform/inifile.h"

#include <QHash>
#include <QMenu>
#include <QMouseEvent>

#include "notes/notefixture.h"

namespace {

class FormNoteTest : public NoteFixture
{
protected:
    // A note added with ShowOnDesktop set, which gives it a desktop window.
    TQvNote *DesktopNote(const QString &caption)
    {
        return AddNote(caption, [](TQvNote &n) { n.SetShowOnDesktop(true); });
    }

    // The desktop window is reached through the note's list frame; a note without a frame or
    // without a window gives null.
    TFormNote *WindowOf(const TQvNote *note)
    {
        TFrameNote *frame = FrameOf(note);
        return frame ? frame->DesktopWindow() : nullptr;
    }

    QString Placement(const QString &section, const QString &key)
    {
        return app.PlacementStore().ReadString(section, key, QStringLiteral("<none>"));
    }

    // A press and a drag of the left button between two points of the frame.
    static void Drag(TFrameNote *frame, QPoint from, QPoint to)
    {
        // Events are sent synchronously, with local points in frame coordinates and global ones
        // from mapToGlobal; the move carries no changed button but still holds LeftButton, as a
        // real drag does.
        QMouseEvent press(
            QEvent::MouseButtonPress, from, frame->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &press);
        QMouseEvent move(QEvent::MouseMove, to, frame->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &move);
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, frame->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &release);
    }
};

TEST_F(FormNoteTest, ANoteOnTheDesktopGetsItsWindowWithTheDefaults)
{
    TQvNote *note = DesktopNote(QStringLiteral("Pinned"));
    TFormNote *window = WindowOf(note);
    ASSERT_TRUE(window);
    // The object name doubles as the placement section, the same FMF plus key that the placement
    // test writes.
    EXPECT_EQ(window->objectName(), QStringLiteral("FMF%1").arg(note->Key()));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), TFormNote::DefaultUnfoldedHeight);
    EXPECT_EQ(window->FormPriority(), 2);
    EXPECT_TRUE(window->AutoHide());
    EXPECT_TRUE(window->PanelTop()->isHidden());
    // The caption bar it hides is never made.
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("ImageTitle")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pinned"));

    // The window's own frame shows the same note but has no desktop window of its own.
    TFrameNote *desk = window->FrameNote();
    EXPECT_EQ(desk->Note(), note);
    EXPECT_FALSE(desk->DesktopWindow());
    EXPECT_TRUE(desk->PartVisible(Part::PanelFormControl));
    // The desktop frame has its own delete button in place of the list frame's.
    EXPECT_TRUE(desk->PartVisible(Part::SBDelete_Desktop));
    EXPECT_FALSE(desk->PartVisible(Part::SBDelete));
    // Image 0 goes with top-most priority and 2 with auto-hide on; the toggle test sees 1 and 3
    // for the other states.
    EXPECT_EQ(desk->PartImage(Part::SBFormPriority), 0);
    EXPECT_EQ(desk->PartImage(Part::SBAutoHide), 2);
    EXPECT_EQ(desk->PartHint(Part::SBExchangeFocus),
        QStringLiteral("Switch to the corresponding note item in the main form."));
    EXPECT_FALSE(FrameOf(note)->PartVisible(Part::PanelFormControl));
    EXPECT_EQ(FrameOf(note)->PartHint(Part::SBExchangeFocus),
        QStringLiteral("Switch to the corresponding note window on the desktop."));
}

// A note's own place may be anywhere on the screen; its new window must not touch an edge, where
// auto-hide would park it at once.
TEST_F(FormNoteTest, ANewDesktopWindowOpensClearOfEveryScreenEdge)
{
    const QRect screen = TQvForm::PrimaryScreenRect();
    // Two corners, a spot near the top right, one near the bottom left and the centre, each stored
    // as the note's packed position.
    const QPoint places[] = { { 0, 0 }, { screen.width() - 1, screen.height() - 1 }, { screen.width() - 100, 10 },
        { 10, screen.height() - 50 }, { screen.width() / 2, screen.height() / 2 } };
    for (const QPoint place : places) {
        TQvNote *note = AddNote(QStringLiteral("Placed"), [place](TQvNote &n) {
            n.SetPos(TQvUtilities::PackPoint(place));
            n.SetShowOnDesktop(true);
        });
        TFormNote *window = WindowOf(note);
        ASSERT_TRUE(window);
        const QRect at = window->geometry();
        // The window must lie inside the screen shrunk by SnapDistance on all four sides.
        EXPECT_TRUE(screen
                        .marginsRemoved(QMargins(
                            TQvForm::SnapDistance, TQvForm::SnapDistance, TQvForm::SnapDistance, TQvForm::SnapDistance))
                        .contains(at))
            << place.x() << "," << place.y() << " -> " << at.x() << "," << at.y();
        // Right and bottom are given as left + width and top + height, one past QRect's own
        // right() and bottom().
        TQvEdges edges { at.left(), at.top(), at.left() + at.width(), at.top() + at.height() };
        EXPECT_EQ(TQvForm::ClampRect(edges, at.size(), screen).toInt(), 0)
            << "anchored at " << place.x() << "," << place.y();
    }
}

// A desktop window's native window is made once, with everything settled: the stored size and place
// (brought fully onto the screen), the stored priority in its flags and the note's caption as title.
TEST_F(FormNoteTest, ADesktopWindowIsMadeOnceWithItsPlacementSettled)
{
    struct Made
    {
        int count = 0;
        QRect geometry;
        bool onTop = false;
        QString title;
    };
    // An application-wide filter sees each window's WinIdChange, sent when its native window is
    // made; each event bumps the count under the window's object name and records geometry,
    // stay-on-top flag and title as they were at that moment.
    class Watch : public QObject
    {
    public:
        QHash<QString, Made> made;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::WinIdChange) {
                if (auto *window = qobject_cast<TFormNote *>(watched)) {
                    Made &m = made[window->objectName()];
                    m = { m.count + 1, window->geometry(), window->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                        window->windowTitle() };
                }
            }
            return false;
        }
    } watch;
    // Installed before any note is added, so the first native window of each note is counted.
    qApp->installEventFilter(&watch);

    const QRect screen = TQvForm::PrimaryScreenRect();
    // One rectangle fully on the screen, one hanging over the bottom-right corner and one lying
    // wholly to the left of the screen.
    const struct
    {
        const char *what;
        QRect stored;
        int priority;
    } cases[] = {
        { "on the screen, normal", { 200, 150, 250, 180 }, 1 },
        { "partly off the corner, top-most", { screen.width() - 100, screen.height() - 60, 240, 160 }, 2 },
        { "off every screen", { -1500, 50, 200, 150 }, 1 },
    };
    for (const auto &c : cases) {
        // The placement is written before ShowOnDesktop is set, so it is already in the store when
        // the window is made; Size and Pos are PackPoint values kept as decimal text, and
        // auto-hide is stored off.
        TQvNote *note = AddNote(QString::fromLatin1(c.what), [this, &c](TQvNote &n) {
            const QString section = QStringLiteral("FMF%1").arg(n.Key());
            IniFile &store = app.PlacementStore();
            store.WriteString(section, QStringLiteral("Size"),
                QString::number(TQvUtilities::PackPoint({ c.stored.width(), c.stored.height() })));
            store.WriteString(
                section, QStringLiteral("Pos"), QString::number(TQvUtilities::PackPoint(c.stored.topLeft())));
            store.WriteString(section, QStringLiteral("Priority"), QString::number(c.priority));
            store.WriteString(section, QStringLiteral("AutoHide"), QStringLiteral("0"));
            n.SetShowOnDesktop(true);
        });
        TFormNote *window = WindowOf(note);
        ASSERT_TRUE(window) << c.what;
        const Made made = watch.made.value(window->objectName());
        // One creation only: the window is not rebuilt to apply its placement.
        EXPECT_EQ(made.count, 1) << c.what;
        // The geometry at creation is the stored rectangle brought onto the screens by
        // FitOnScreen, and the next check shows it has not changed since.
        EXPECT_EQ(made.geometry, TQvForm::FitOnScreen(c.stored, TQvForm::ScreenAreas())) << c.what;
        EXPECT_EQ(made.geometry, window->geometry()) << c.what;
        // Priority 2 shows as the stay-on-top flag, priority 1 as its absence.
        EXPECT_EQ(made.onTop, c.priority == 2) << c.what;
        EXPECT_EQ(made.title, QString::fromLatin1(c.what));
        EXPECT_EQ(window->FormPriority(), c.priority) << c.what;
    }
    qApp->removeEventFilter(&watch);
}

TEST_F(FormNoteTest, FoldingKeepsTheUnfoldedSizeWhichIsWhatIsStored)
{
    TQvNote *note = DesktopNote(QStringLiteral("Fold"));
    TFormNote *window = WindowOf(note);
    window->resize(260, 200);
    EXPECT_EQ(window->UnfoldedSize(), QSize(260, 200));

    // Folding pins the height to FoldedHeight through both minimum and maximum, so a resize to 300
    // x 120 keeps only its width, and UnfoldedSize takes that width with the earlier height: 300 x
    // 200.
    Change(note, [](TQvNote &n) { n.SetUnfold(false); });
    EXPECT_EQ(window->height(), TFrameNote::FoldedHeight);
    EXPECT_EQ(window->minimumHeight(), TFrameNote::FoldedHeight);
    EXPECT_EQ(window->maximumHeight(), TFrameNote::FoldedHeight);
    window->resize(300, 120);
    EXPECT_EQ(window->size(), QSize(300, TFrameNote::FoldedHeight)) << "only the width can change while folded";
    EXPECT_EQ(window->UnfoldedSize(), QSize(300, 200));

    // Quitting while folded stores the unfolded size; the next start shows the window folded.
    const QString section = window->objectName();
    // Removing the views writes the placement, and the stored size is the unfolded 300 x 200, not
    // the folded height.
    Views().RemoveAllViews();
    EXPECT_EQ(Placement(section, QStringLiteral("Size")), QString::number(TQvUtilities::PackPoint({ 300, 200 })));
    // Rebuilding makes a new window that reads that size but opens folded, as the note still has
    // unfold set to false.
    Views().RebuildViews();
    TFormNote *again = WindowOf(note);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), QSize(300, TFrameNote::FoldedHeight));
    Change(note, [](TQvNote &n) { n.SetUnfold(true); });
    EXPECT_EQ(again->size(), QSize(300, 200));
    EXPECT_EQ(again->maximumHeight(), TFormNote::UnfoldedMaxHeight);
}

TEST_F(FormNoteTest, ClosingTakesTheNoteOffTheDesktopAndShowingBringsTheSameWindowBack)
{
    TQvNote *note = DesktopNote(QStringLiteral("Close me"));
    TFormNote *window = WindowOf(note);
    window->move(150, 120);
    // The close button hides the window and clears the flag; the list frame then shows desktop
    // image 3 and disables switching, as there is no shown window to switch to.
    Click(window->FrameNote(), Part::SBClose);
    EXPECT_FALSE(note->ShowOnDesktop());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FrameOf(note)->PartImage(Part::SBDesktop), 3);
    EXPECT_FALSE(FrameOf(note)->PartEnabled(Part::SBExchangeFocus));

    Click(FrameOf(note), Part::SBDesktop);
    EXPECT_TRUE(note->ShowOnDesktop());
    // The same window object comes back, still at the position it had before closing.
    EXPECT_EQ(WindowOf(note), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(150, 120));
}

TEST_F(FormNoteTest, WindowButtonsToggleTopMostAndScrollingOut)
{
    TFormNote *window = WindowOf(DesktopNote(QStringLiteral("Buttons")));
    TFrameNote *desk = window->FrameNote();
    // Priority toggles between 2 and 1 with images 0 and 1, and the stay-on-top flag follows;
    // auto-hide off shows image 3.
    Click(desk, Part::SBFormPriority);
    EXPECT_EQ(window->FormPriority(), 1);
    EXPECT_EQ(desk->PartImage(Part::SBFormPriority), 1);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Click(desk, Part::SBFormPriority);
    EXPECT_EQ(window->FormPriority(), 2);
    EXPECT_EQ(desk->PartImage(Part::SBFormPriority), 0);
    Click(desk, Part::SBAutoHide);
    EXPECT_FALSE(window->AutoHide());
    EXPECT_EQ(desk->PartImage(Part::SBAutoHide), 3);
}

TEST_F(FormNoteTest, TheNoteIsDraggedFromAnywhereButItsButtonsAndCategory)
{
    TFormNote *window = WindowOf(DesktopNote(QStringLiteral("Drag")));
    TFrameNote *desk = window->FrameNote();
    // Auto-hide off and a fixed start, so only the drag moves the window: 200,150 plus 30,20 gives
    // 230,170.
    window->SetAutoHide(false);
    window->move(200, 150);
    const QPoint text = At(desk, Part::PanelScrollerBody);
    Drag(desk, text, text + QPoint(30, 20));
    EXPECT_EQ(window->pos(), QPoint(230, 170));

    // A press on the priority button or the category label must not start a drag, so the window
    // stays at 230,170.
    for (Part part : { Part::SBPriority, Part::LabelCategory }) {
        const QPoint at = At(desk, part);
        Drag(desk, at, at + QPoint(30, 20));
        EXPECT_EQ(window->pos(), QPoint(230, 170)) << qPrintable(TFrameNote::PartName(part));
        // A press there may open a popup menu; hiding any shown QMenu keeps it from catching the
        // next drag's events.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(top))
                top->hide();
    }
}

TEST_F(FormNoteTest, DeletingANoteOnTheDesktopErasesItsStoredPlacement)
{
    TQvNote *note = DesktopNote(QStringLiteral("Gone"));
    TQvNote *other = DesktopNote(QStringLiteral("Stays"));
    const QString section = WindowOf(note)->objectName();
    const QString kept = WindowOf(other)->objectName();
    // Removing and rebuilding the views puts both windows' placements in the store before the
    // delete.
    Views().RemoveAllViews();
    Views().RebuildViews();
    ASSERT_NE(Placement(section, QStringLiteral("Size")), QStringLiteral("<none>"));

    Click(FrameOf(note), Part::LabelText);
    QPointer<QWidget> window = WindowOf(note);
    // The queued answer says yes to the delete confirmation.
    answers = { QvDialog::IdYes };
    Click(FrameOf(note), Part::SBDelete);
    ASSERT_EQ(Notes().Count(), 1);
    EXPECT_FALSE(window->isVisible());
    // The window goes away after the click returns, so the test waits for the guarded pointer to
    // clear; only the deleted note's section loses its Size.
    EXPECT_TRUE(WaitGone(window));
    EXPECT_EQ(Placement(section, QStringLiteral("Size")), QStringLiteral("<none>"));
    EXPECT_NE(Placement(kept, QStringLiteral("Size")), QStringLiteral("<none>"));
}

}

namespace {

TEST_F(FormNoteTest, SwitchingGoesBetweenTheListFrameAndTheDesktopWindow)
{
    // Other is added first, so the desktop note sits at index 1; the selection is cleared and the
    // main window hidden before switching.
    AddNote(QStringLiteral("Other"));
    TQvNote *note = DesktopNote(QStringLiteral("Both"));
    Views().SelectAll(false);
    TFormNote *window = WindowOf(note);
    TFrameNote *desk = window->FrameNote();
    host->hide();

    // From the desktop frame, switching shows the main window once, brings the note's list frame
    // into view and selects only it.
    Click(desk, Part::SBExchangeFocus);
    EXPECT_EQ(host->showMainWindowCalls, 1);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->madeVisible, QList<TFrameNote *>({ FrameOf(note) }));
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 1 }));

    // From the list frame, switching clears an armed scroll-out and does not call the main window
    // again.
    window->SetScrollOutArmed(true);
    Click(FrameOf(note), Part::SBExchangeFocus);
    EXPECT_FALSE(window->ScrollOutArmed());
    EXPECT_EQ(host->showMainWindowCalls, 1);
}

TEST_F(FormNoteTest, SaveLfWritesTheFramesTextsForTranslators)
{
    TFrameNote *frame = FrameOf(AddNote(QStringLiteral("Texts")));
    // The save writes the frame's captions and hints as Name.Cap and Name.Hint under the class
    // name, and shared strings under Strings, into Language/Default.qvlp in the test folder.
    frame->ButtonSaveMeClick();
    const IniFile language(folder.File(QStringLiteral("Language/Default.qvlp")));
    const QString section = QStringLiteral("TFrameNote");
    // The profile reader trims the value's trailing blank.
    EXPECT_EQ(language.ReadString(section, QStringLiteral("LabelDLTitle.Cap"), {}), QStringLiteral("Deadline:"));
    EXPECT_EQ(language.ReadString(section, QStringLiteral("SBPriority.Hint"), {}),
        QStringLiteral("Change the priority of the selected notes."));
    EXPECT_EQ(language.ReadString(section, QStringLiteral("ActionSnooze.Hint"), {}),
        QStringLiteral("Turn off the alarm and make it alarm again later."));
    EXPECT_EQ(language.ReadString(section, QStringLiteral("MI_Priority_High.Cap"), {}), QStringLiteral("high"));
    // Tag -1 marks what carries no translatable text.
    EXPECT_EQ(language.ReadString(section, QStringLiteral("LabelCaption.Cap"), QStringLiteral("<none>")),
        QStringLiteral("<none>"));
    EXPECT_EQ(
        language.ReadString(QStringLiteral("Strings"), QStringLiteral("S016"), {}), QStringLiteral("(no deadline)"));
}

TEST_F(FormNoteTest, ADesktopNoteTakesTheKeysOfItsNoteAndCtrlTabGoesToTheNextOne)
{
    TQvNote *a = DesktopNote(QStringLiteral("A"));
    AddNote(QStringLiteral("B"));
    TQvNote *c = DesktopNote(QStringLiteral("C"));
    // key sends to whichever widget has focus now, so each press lands where the previous step
    // left focus.
    const auto key = [](Qt::Key code, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), code, modifiers);
    };
    // focused waits both for the note's window to become active and for its frame to take keyboard
    // focus.
    const auto focused = [this](const TQvNote *note) {
        TFormNote *window = WindowOf(note);
        return QTest::qWaitForWindowActive(window)
            && QTest::qWaitFor([window] { return window->FrameNote()->hasFocus(); });
    };
    WindowOf(a)->activateWindow();
    ASSERT_TRUE(focused(a));
    TFrameNote *desk = WindowOf(a)->FrameNote();
    EXPECT_TRUE(desk->FocusRingShown());
    EXPECT_FALSE(FrameOf(a)->FocusRingShown());

    // Space toggles the note's selection: index 0 on, then off again.
    key(Qt::Key_Space);
    EXPECT_EQ(SelectedIndexes(), QList<int> { 0 });
    EXPECT_TRUE(desk->SelectedLook());
    key(Qt::Key_Space);
    EXPECT_TRUE(SelectedIndexes().isEmpty());

    // F2 opens the caption editor; Return commits it, and the window title follows the new
    // caption.
    key(Qt::Key_F2);
    QPointer<QWidget> caption = PopupEditor(QStringLiteral("LabelCaptionE"));
    ASSERT_TRUE(caption);
    QTest::keyClicks(caption, QStringLiteral("Renamed"));
    QTest::keyClick(caption, Qt::Key_Return);
    ASSERT_TRUE(WaitGone(caption) || !caption->isVisible());
    EXPECT_EQ(a->NoteCaption(), QStringLiteral("Renamed"));
    EXPECT_EQ(WindowOf(a)->windowTitle(), QStringLiteral("Renamed"));
    ASSERT_TRUE(focused(a)) << "the keys are back with the note";

    // Return opens the text editor, where Ctrl+A selects all, typing replaces it and Ctrl+Return
    // commits; the stored text ends in a CR LF pair.
    key(Qt::Key_Return);
    QPointer<QWidget> text = PopupEditor(QStringLiteral("LabelTextE"));
    ASSERT_TRUE(text);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("memo"));
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(WaitGone(text));
    EXPECT_EQ(a->NoteText(), QStringLiteral("memo\r\n"));
    ASSERT_TRUE(focused(a));

    // Ctrl+Tab goes round the notes on the desktop in list order; B is not on the desktop.
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(focused(c));
    EXPECT_TRUE(WindowOf(c)->FrameNote()->FocusRingShown());
    EXPECT_FALSE(desk->FocusRingShown());
    // A second Ctrl+Tab wraps from C back to A, and Ctrl+Shift+Tab goes the other way.
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(focused(a));
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(focused(c));

    // Shift+F10 opens the note menu of the focused desktop frame and selects C, at index 2.
    key(Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = WindowOf(c)->FrameNote()->PMNotes();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(SelectedIndexes(), QList<int> { 2 });
    // The window's own buttons are there too.
    QAction *onTop = menu->findChild<QAction *>(QStringLiteral("MI_Notes_StayOnTop"));
    ASSERT_TRUE(onTop);
    EXPECT_TRUE(onTop->isVisible());
    // The stay-on-top item is checked because C's priority is still 2; triggering it drops the
    // priority to 1.
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("MI_Notes_AutoHide"))->isVisible());
    onTop->trigger();
    EXPECT_EQ(WindowOf(c)->FormPriority(), 1);
    menu->hide();

    // Ctrl+Shift+D takes the note off the desktop, as the close button does.
    WindowOf(c)->activateWindow();
    // Focus is brought back to C's window after the menu, before the shortcut is sent.
    ASSERT_TRUE(focused(c));
    key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(c->ShowOnDesktop());
    EXPECT_FALSE(WindowOf(c)->isVisible());
    EXPECT_TRUE(a->ShowOnDesktop());
}

}
