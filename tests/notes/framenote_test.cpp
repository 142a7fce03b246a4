/*
 * Tests on top of NoteFixture that drive the frames showing notes, both in the list and in desktop
 * windows, through clicks, key presses, in-place editors and a fake clock, and then check what
 * each frame shows and what it writes back to the notes. The fixture supplies the shared state:
 * the application (`app`), the list window (`host`), a data folder, a fake current time, and an
 * `answers` queue that dialogs consume while `questions` records each dialog asked. The first
 * suite covers drawing, layout, selection, the menus, editing and deleting. The second covers the
 * deadline editor, alarms, snoozing, the tray icon and desktop notifications. Time only moves when
 * a test calls SetNow and Views().Tick, in that order, so alarms and colour changes happen exactly
 * at the ticks written in each test.
 */
#include "notes/framenote.h"

#include "i18n/languagekeys.h"
#include "notes/alarmtrayicon.h"
#include "notes/deadlineeditor.h"
#include "notes/deadlineformat.h"
#include "notes/desktopnotifications.h"
#include "persistence/colors.h"
#include "windows/popupmachine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <span>

#include "notes/fakenotificationbus.h"
#include "notes/notefixture.h"

namespace {

// Adds nothing to NoteFixture; it only gives the frame tests their own suite, separate from
// DeadlineAlarmTest further down.
class FrameNoteTest : public NoteFixture
{
};

// ---- What a frame shows ----

TEST_F(FrameNoteTest, ShowsTheNotesStatesAndFollowsTheirChanges)
{
    // The note starts with all defaults: caption "Call", text derived from it, and no deadline.
    // The image indexes asserted below are the ones the frame picks for that state, and the state
    // changes further down are compared against them.
    TQvNote *note = AddNote(QStringLiteral("Call"));
    TFrameNote *frame = FrameOf(note);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->objectName(), QStringLiteral("F%1").arg(note->Key()));
    EXPECT_EQ(frame->PartText(Part::LabelCaption), QStringLiteral("Call"));
    EXPECT_EQ(frame->PartText(Part::LabelText), QStringLiteral("Call text"));
    EXPECT_EQ(frame->PartText(Part::LabelDeadline), QStringLiteral("(no deadline)"));
    EXPECT_EQ(frame->PartImage(Part::SBPriority), 5);
    EXPECT_EQ(frame->PartImage(Part::SBFinished), 9);
    EXPECT_EQ(frame->PartImage(Part::SBHighlight), 1);
    EXPECT_EQ(frame->PartImage(Part::SBDesktop), 3);
    EXPECT_FALSE(frame->PartStruckOut(Part::LabelCaption));
    EXPECT_FALSE(frame->PartVisible(Part::SBStopSnooze));
    EXPECT_FALSE(frame->PartEnabled(Part::SBExchangeFocus));
    // An unhighlighted note draws its text in the frame's ordinary text colour; highlighting later
    // replaces it with the palette's Highlight colour.
    EXPECT_EQ(frame->TextColor(), frame->PartColor(Part::LabelText));

    // Change applies all four setters as one edit, so every assertion below reads the frame after
    // a single refresh. A snooze time one unit past the fake now is enough to bring up the
    // stop-snooze button.
    Change(note, [](TQvNote &n) {
        n.SetFinished(true);
        n.SetHighlighted(true);
        n.SetPriority(3);
        n.SetSnoozeTime(FakeNow() + 1);
    });
    // Finished and highlighted switch both button images, strike out the caption and the text, and
    // check the matching menu actions. Priority 3 shows image 7, the same pair the priority menu
    // test relies on.
    EXPECT_EQ(frame->PartImage(Part::SBFinished), 8);
    EXPECT_TRUE(frame->PartStruckOut(Part::LabelCaption));
    EXPECT_TRUE(frame->PartStruckOut(Part::LabelText));
    EXPECT_EQ(frame->PartImage(Part::SBHighlight), 0);
    EXPECT_EQ(frame->TextColor(), QGuiApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(frame->PartImage(Part::SBPriority), 7);
    EXPECT_TRUE(frame->PartVisible(Part::SBStopSnooze));
    EXPECT_TRUE(frame->Action(u"ActionFinished")->isChecked());
    EXPECT_TRUE(frame->Action(u"ActionHighlight")->isChecked());

    // Clearing both flags must bring back exactly the starting images and unchecked actions, so
    // the frame shows state and keeps no memory of earlier edits.
    Change(note, [](TQvNote &n) {
        n.SetFinished(false);
        n.SetHighlighted(false);
    });
    EXPECT_EQ(frame->PartImage(Part::SBFinished), 9);
    EXPECT_FALSE(frame->PartStruckOut(Part::LabelCaption));
    EXPECT_FALSE(frame->Action(u"ActionFinished")->isChecked());
    EXPECT_EQ(frame->PartImage(Part::SBHighlight), 1);
}

TEST_F(FrameNoteTest, ShowsItsCategoryAndANoteWithoutOneInGrey)
{
    TQvCategory *work = AddCategory(QStringLiteral("Work"), 0x0000C0, QStringLiteral("Office things"));
    TQvNote *note = AddNote(QStringLiteral("Report"), [work](TQvNote &n) { n.SetCategoryKey(work->Key()); });
    TFrameNote *frame = FrameOf(note);
    EXPECT_EQ(frame->PartText(Part::LabelCategory), QStringLiteral("Work"));
    EXPECT_EQ(frame->PartHint(Part::LabelCategory), QStringLiteral("Office things"));
    EXPECT_EQ(frame->PartColor(Part::LabelCategory), QColor(0xC0, 0, 0));

    // The category goes; the note keeps a key that names none.
    app.CategoryManager()->DeleteCategoryOnly(work);
    // The view is rebuilt explicitly before the checks, so what gets checked is how a frame draws
    // a category key that names no category: the fallback caption, no hint and a fixed grey.
    Views().UpdateNoteView(note);
    EXPECT_EQ(frame->PartText(Part::LabelCategory), QStringLiteral("(no category)"));
    EXPECT_TRUE(frame->PartHint(Part::LabelCategory).isEmpty());
    EXPECT_EQ(frame->PartColor(Part::LabelCategory), QColor(0x6b, 0x72, 0x80));
}

TEST_F(FrameNoteTest, TallTextShowsTheScrollBarAndShortTextResetsIt)
{
    TQvNote *note = AddNote(QStringLiteral("Long"));
    TFrameNote *frame = FrameOf(note);
    EXPECT_FALSE(frame->ScrollBarText() && frame->ScrollBarText()->isVisible());

    // Thirty CRLF lines are far taller than the default text area, which forces the scroll bar to
    // appear.
    Change(note, [](TQvNote &n) { n.SetNoteText(QStringLiteral("line\r\n").repeated(30)); });
    QScrollBar *bar = frame->ScrollBarText();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(frame->TextHeight(), frame->PartRect(Part::PanelScrollerBody).height());
    // At the bottom of the scroll range the text is drawn shifted up by exactly the bar's maximum,
    // so TextTop is the negated scroll value.
    bar->setValue(bar->maximum());
    EXPECT_LT(frame->TextTop(), 0);
    EXPECT_EQ(frame->TextTop(), -bar->maximum());

    Change(note, [](TQvNote &n) { n.SetNoteText(QStringLiteral("short")); });
    // Shrinking the text must hide the bar and also reset its value to 0, or short text would stay
    // drawn scrolled off the top.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(frame->TextTop(), 0);
}

// The stored height gives the list frame's height: 0 (never stored) the default, others kept within
// what the preferences offer. A short frame keeps its bar and draws every button whole: the text
// area gives way first, then the status line, and the button column wraps into further columns.
TEST_F(FrameNoteTest, ShortFramesKeepTheBarAndWholeButtonsAndGiveUpTheTextFirst)
{
    // A deadline with an alarm and a highlight fills the status line with the deadline label and
    // both pictures, so every part the table checks has something to show.
    TQvNote *note = AddNote(QStringLiteral("Short"), [](TQvNote &n) {
        n.SetDeadline(FakeNow() + 1);
        n.SetAlarmWhenDeadline(true);
        n.SetHighlightWhenDeadline(true);
        n.ApplyDeadlineSettings();
    });
    TFrameNote *frame = FrameOf(note);
    const int line = frame->fontMetrics().height();
    // Each row gives the stored height and the frame height it must produce, plus whether the
    // button column, the status line and the text area are visible. 0 and -7 both give 120, 10 is
    // raised to 30 and 5000 is cut to 400. Buttons first appear at 48, the status line at 54 and
    // the text somewhere between 60 and 90.
    const struct
    {
        int setting;
        int height;
        bool buttons;
        bool status;
        bool text;
    } cases[] = {
        { 0, 120, true, true, true },
        { -7, 120, true, true, true },
        { 10, 30, false, false, false },
        { 30, 30, false, false, false },
        { 31, 31, false, false, false },
        { 47, 47, false, false, false },
        { 48, 48, true, false, false },
        { 54, 54, true, true, false },
        { 60, 60, true, true, false },
        { 90, 90, true, true, true },
        { 400, 400, true, true, true },
        { 5000, 400, true, true, true },
    };
    // The button column beside the text; all four appear or vanish together at a given height.
    static constexpr Part Column[] = { Part::SBHighlight, Part::SBDesktop, Part::SBFinished, Part::SBExchangeFocus };
    // The title may give way to the deadline in a narrow line, so it is not among them.
    static constexpr Part Status[] = { Part::LabelDeadline, Part::ImageAlarm, Part::ImageHighlight };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        Settings().SetInListNoteHeight(c.setting);
        // Showing the frame unfolded re-lays it out with the new setting, so height() and every
        // PartRect below reflect this row.
        frame->ShowFoldState(true);
        ASSERT_EQ(frame->height(), c.height);
        // Parts must lie inside the frame with a 2-pixel margin on every side, so none of them
        // touches or crosses the border.
        const QRect inner = frame->rect().adjusted(2, 2, -2, -2);
        for (Part part : { Part::SBFold, Part::SBPriority, Part::LabelCaption, Part::LabelCategory, Part::SBDelete }) {
            EXPECT_FALSE(frame->PartRect(part).isEmpty()) << qPrintable(TFrameNote::PartName(part));
            EXPECT_TRUE(inner.contains(frame->PartRect(part))) << qPrintable(TFrameNote::PartName(part));
        }
        // Shown whole or not at all, inside the frame and on top of nothing else.
        QList<QRect> placed { frame->PartRect(Part::PanelTopBack) };
        // Walks both groups the same way, pairing each span of parts with the visibility that this
        // row expects for it.
        for (const auto &[parts, shown] : { std::pair { std::span<const Part>(Column), c.buttons },
                 std::pair { std::span<const Part>(Status), c.status } }) {
            for (Part part : parts) {
                const QRect r = frame->PartRect(part);
                EXPECT_EQ(!r.isEmpty(), shown) << qPrintable(TFrameNote::PartName(part));
                if (r.isEmpty())
                    continue;
                EXPECT_TRUE(inner.contains(r)) << qPrintable(TFrameNote::PartName(part));
                // Every button and picture is a 20x20 square; only the deadline text has a width
                // that depends on its content.
                if (part != Part::LabelDeadline)
                    EXPECT_EQ(r.size(), QSize(20, 20)) << qPrintable(TFrameNote::PartName(part));
                for (const QRect &other : std::as_const(placed))
                    EXPECT_FALSE(r.intersects(other)) << qPrintable(TFrameNote::PartName(part));
                // Parts placed so far, starting with the top panel, are what each later part must
                // not overlap.
                placed.append(r);
            }
        }
        // The text area shows a line of text at least, or nothing.
        const int body = frame->PartRect(Part::PanelScrollerBody).height();
        // The text area is either absent or at least one line tall; a sliver shorter than a line
        // would show clipped text.
        EXPECT_TRUE(body == 0 || body >= line) << body;
        EXPECT_EQ(body > 0, c.text) << body;
    }
}

TEST_F(FrameNoteTest, HoveringTheDeadlineOrItsPicturesUnderlinesTheDeadlineLine)
{
    TQvNote *note = AddNote(QStringLiteral("Due"), [](TQvNote &n) {
        n.SetDeadline(FakeNow() + 1);
        n.SetAlarmWhenDeadline(true);
        n.ApplyDeadlineSettings();
    });
    TFrameNote *frame = FrameOf(note);
    // Hovering either the deadline text or its alarm picture underlines the same deadline line,
    // because both open the same editor.
    for (Part part : { Part::LabelDeadline, Part::ImageAlarm }) {
        QTest::mouseMove(frame, At(frame, part));
        EXPECT_TRUE(frame->PartUnderlined(Part::LabelDeadline)) << qPrintable(TFrameNote::PartName(part));
        // The frame shows one tool tip for the whole widget and swaps in the hovered part's hint,
        // so the tool tip follows the mouse part by part.
        EXPECT_EQ(frame->toolTip(), frame->PartHint(part));
        EXPECT_EQ(frame->cursor().shape(), Qt::PointingHandCursor);
        // Moving onto the text has to clear the underline again before the next part is tried,
        // otherwise the second pass would pass on leftover state.
        QTest::mouseMove(frame, At(frame, Part::LabelText));
        EXPECT_FALSE(frame->PartUnderlined(Part::LabelDeadline));
    }
    // The category label gets its own underline, separate from the deadline's.
    QTest::mouseMove(frame, At(frame, Part::LabelCategory));
    EXPECT_TRUE(frame->PartUnderlined(Part::LabelCategory));
    EXPECT_FALSE(frame->PartUnderlined(Part::LabelDeadline));
}

// ---- Selection and commands on it ----

TEST_F(FrameNoteTest, MousePressesSelectByTheListRulesAndButtonsKeepTheSelection)
{
    TQvNote *a = AddNote(QStringLiteral("A"));
    TQvNote *b = AddNote(QStringLiteral("B"));
    TQvNote *c = AddNote(QStringLiteral("C"));
    // Frames are laid out in the order the notes were added, so a, b and c sit at indexes 0, 1 and
    // 2.
    Click(FrameOf(a), Part::LabelText);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0 }));
    // Shift extends from the last click on a to c, which selects the range 0 to 2.
    Click(FrameOf(c), Part::LabelText, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 1, 2 }));
    EXPECT_TRUE(FrameOf(b)->SelectedLook());

    // A Tag 1 control and a right click keep a multi-selection; a plain click does not.
    Click(FrameOf(b), Part::LabelCategory);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 1, 2 }));
    QTest::mousePress(FrameOf(a), Qt::RightButton, {}, At(FrameOf(a), Part::LabelText));
    QTest::mouseRelease(FrameOf(a), Qt::RightButton, {}, At(FrameOf(a), Part::LabelText));
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 1, 2 }));
    // Control toggles b alone out of the selection, which leaves {0, 2}, and b's frame drops its
    // selected look.
    Click(FrameOf(b), Part::LabelText, Qt::ControlModifier);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 2 }));
    EXPECT_FALSE(FrameOf(b)->SelectedLook());
    // A plain left click on the caption replaces the whole selection with the clicked note.
    Click(FrameOf(c), Part::LabelCaption);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 2 }));
}

TEST_F(FrameNoteTest, DesktopFrameMirrorsTheSelectionAndShiftTogglesThere)
{
    TQvNote *a = AddNote(QStringLiteral("A"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    TQvNote *b = AddNote(QStringLiteral("B"));
    TFrameNote *list = FrameOf(a);
    // A note shown on the desktop has a second frame inside its own window; the list frame reaches
    // it through DesktopWindow.
    ASSERT_TRUE(list->DesktopWindow());
    TFrameNote *desk = list->DesktopWindow()->FrameNote();
    ASSERT_TRUE(desk->InDesktopWindow());
    EXPECT_FALSE(list->InDesktopWindow());

    Click(FrameOf(b), Part::LabelText);
    // b and then a with Control gives the selection {0, 1}, and the desktop frame takes on the
    // same look and border colour as the list frame.
    Click(list, Part::LabelText, Qt::ControlModifier);
    EXPECT_TRUE(list->SelectedLook());
    EXPECT_TRUE(desk->SelectedLook());
    EXPECT_EQ(desk->BorderColor(), list->BorderColor());

    // Shift in a desktop window toggles instead of selecting a range.
    Click(desk, Part::LabelText, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 1 }));
    EXPECT_FALSE(desk->SelectedLook());
    // A second Shift click on the desktop frame toggles a back in, which shows that Shift there
    // never selects a range from b.
    Click(desk, Part::LabelText, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 1 }));
}

TEST_F(FrameNoteTest, PriorityMenuOfADesktopFrameChangesOnlyTheNotesOnTheDesktop)
{
    TQvNote *a = AddNote(QStringLiteral("A"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    TQvNote *b = AddNote(QStringLiteral("B"));
    TQvNote *c = AddNote(QStringLiteral("C"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    // Every note gets selected, so whatever the menus change below is limited by their own rules
    // and not by a partial selection.
    Views().SelectAll(false);
    TFrameNote *desk = FrameOf(a)->DesktopWindow()->FrameNote();

    // The priority button only opens a menu; the selection of all three must survive the click.
    Click(desk, Part::SBPriority);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 1, 2 })) << "the button keeps the selection";
    // The menu opens asynchronously, so the test waits up to 5 seconds for it to be visible before
    // triggering an item.
    QMenu *menu = desk->PMPriority();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    menu->findChild<QAction *>(QStringLiteral("MI_Priority_Urgent"))->trigger();
    menu->hide();
    // Urgent from the desktop frame reaches a and c, the desktop notes, and gives them priority 3.
    // b, not on the desktop, keeps its starting priority of 1.
    EXPECT_EQ(a->Priority(), 3);
    EXPECT_EQ(b->Priority(), 1);
    EXPECT_EQ(c->Priority(), 3);
    EXPECT_EQ(FrameOf(c)->PartImage(Part::SBPriority), 7);

    // The list frame's context menu acts on the whole selection.
    QMenu *notes = FrameOf(b)->PMNotes();
    EXPECT_TRUE(notes->findChild<QAction *>(QStringLiteral("MI_Notes_List"))->isVisible());
    EXPECT_FALSE(notes->findChild<QAction *>(QStringLiteral("MI_Notes_OnDesktop"))->isVisible());
    // The list frame's Low item changes every selected note, desktop or not, so all three drop to
    // 0.
    notes->findChild<QAction *>(QStringLiteral("MI_Notes_Low"))->trigger();
    EXPECT_EQ(a->Priority(), 0);
    EXPECT_EQ(b->Priority(), 0);
    EXPECT_EQ(c->Priority(), 0);
    // Each frame has its own notes menu; the desktop frame's version shows the desktop-only item
    // and hides the one for switching to the desktop.
    QMenu *deskNotes = desk->PMNotes();
    EXPECT_TRUE(deskNotes->findChild<QAction *>(QStringLiteral("MI_Notes_OnDesktop"))->isVisible());
    EXPECT_FALSE(deskNotes->findChild<QAction *>(QStringLiteral("MI_Notes_SwitchToDesktop"))->isVisible());
}

TEST_F(FrameNoteTest, MoveSelectedToIsFilledFromTheCategoriesOnEveryPopup)
{
    TQvNote *a = AddNote(QStringLiteral("A"));
    TQvNote *b = AddNote(QStringLiteral("B"));
    Views().SelectAll(false);
    // The menu is fetched before the categories exist, so the submenu can only list them if it is
    // rebuilt when aboutToShow fires.
    QMenu *notes = FrameOf(a)->PMNotes();
    AddCategory(QStringLiteral("Home"), 0x008000, QStringLiteral("House"));
    TQvCategory *work = AddCategory(QStringLiteral("Work"), 0x0000C0, QString());
    Q_EMIT notes->aboutToShow();
    QMenu *moveTo = notes->findChild<QAction *>(QStringLiteral("MI_Notes_MoveTo"))->menu();
    QStringList captions;
    for (QAction *item : moveTo->actions())
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    // Categories come first, then the no-category entry, a separator and the item for managing
    // categories. Both notes have no category, so entry 2 starts out checked.
    EXPECT_EQ(captions, QStringList({ "Home", "Work", "(no category)", "-", "Categories..." }));
    EXPECT_TRUE(moveTo->actions().at(2)->isChecked());

    // Triggering Work moves both selected notes. After the next aboutToShow, the check has moved
    // to entry 1.
    moveTo->actions().at(1)->trigger();
    EXPECT_EQ(a->CategoryKey(), work->Key());
    EXPECT_EQ(b->CategoryKey(), work->Key());
    Q_EMIT notes->aboutToShow();
    EXPECT_TRUE(moveTo->actions().at(1)->isChecked());
    EXPECT_EQ(FrameOf(b)->PartText(Part::LabelCategory), QStringLiteral("Work"));
}

TEST_F(FrameNoteTest, FoldButtonFoldsOrUnfoldsTheWholeMixedSelection)
{
    TQvNote *a = AddNote(QStringLiteral("A"));
    // b starts folded, so it is drawn at FoldedHeight and shows the other fold glyph.
    TQvNote *b = AddNote(QStringLiteral("B"), [](TQvNote &n) { n.SetUnfold(false); });
    TQvNote *c = AddNote(QStringLiteral("C"));
    EXPECT_EQ(FrameOf(b)->height(), TFrameNote::FoldedHeight);
    EXPECT_EQ(FrameOf(b)->PartText(Part::SBFold), QStringLiteral("6"));
    Views().SelectAll(false);

    // The clicked note is b, which is folded, so the whole selection is set to the opposite,
    // unfolded; a and c were already unfolded and stay so.
    Click(FrameOf(b), Part::SBFold);
    for (TQvNote *note : { a, b, c }) {
        EXPECT_TRUE(note->Unfold());
        EXPECT_EQ(FrameOf(note)->height(), Settings().InListNoteHeight());
        EXPECT_EQ(FrameOf(note)->PartText(Part::SBFold), QStringLiteral("5"));
    }
    // c is now unfolded, so clicking it folds all three, including the ones that were just
    // unfolded.
    Click(FrameOf(c), Part::SBFold);
    for (TQvNote *note : { a, b, c }) {
        EXPECT_FALSE(note->Unfold());
        EXPECT_EQ(FrameOf(note)->height(), TFrameNote::FoldedHeight);
    }
    // The host lays the frames out edge to edge.
    EXPECT_EQ(FrameOf(c)->y(), 2 * TFrameNote::FoldedHeight);
    EXPECT_EQ(host->PanelNote()->height(), 3 * TFrameNote::FoldedHeight);
}

TEST_F(FrameNoteTest, StateButtonsSetTheSelectionToTheNegationOfTheClickedNote)
{
    TQvNote *a = AddNote(QStringLiteral("A"), [](TQvNote &n) { n.SetFinished(true); });
    TQvNote *b = AddNote(QStringLiteral("B"));
    Views().SelectAll(false);
    // The clicked b is unfinished, so the selection becomes finished; a was already finished and
    // stays that way.
    Click(FrameOf(b), Part::SBFinished);
    EXPECT_TRUE(a->Finished());
    EXPECT_TRUE(b->Finished());
    // a is not highlighted, so highlighting spreads to both notes. The same rule for the desktop
    // button creates and shows b's desktop window.
    Click(FrameOf(a), Part::SBHighlight);
    EXPECT_TRUE(a->Highlighted());
    EXPECT_TRUE(b->Highlighted());
    Click(FrameOf(a), Part::SBDesktop);
    EXPECT_TRUE(a->ShowOnDesktop());
    EXPECT_TRUE(b->ShowOnDesktop());
    ASSERT_TRUE(FrameOf(b)->DesktopWindow());
    EXPECT_TRUE(FrameOf(b)->DesktopWindow()->isVisible());
    EXPECT_TRUE(FrameOf(b)->PartEnabled(Part::SBExchangeFocus));
}

// ---- Editing in place ----

TEST_F(FrameNoteTest, InPlaceEditsStoreOnlyAcceptedNonEmptyTextsAndAlwaysFreeTheWindow)
{
    // Each case names the label that is double-clicked, what is typed, the closing key, and the
    // caption and text expected afterwards.
    struct Case
    {
        const char *name;
        Part label;
        QString typed;
        Qt::Key key;
        QString caption;
        QString text;
    };
    // Only an accepted, non-empty caption is stored. Escape, or Return on an emptied caption,
    // leave both texts as they were.
    const Case cases[] = {
        { "caption accepted", Part::LabelCaption, QStringLiteral("Renamed"), Qt::Key_Return, QStringLiteral("Renamed"),
            QStringLiteral("Old text") },
        { "caption cancelled", Part::LabelCaption, QStringLiteral("Lost"), Qt::Key_Escape, QStringLiteral("Old"),
            QStringLiteral("Old text") },
        { "caption emptied", Part::LabelCaption, QString(), Qt::Key_Return, QStringLiteral("Old"),
            QStringLiteral("Old text") },
        { "text cancelled", Part::LabelText, QStringLiteral("Lost"), Qt::Key_Escape, QStringLiteral("Old"),
            QStringLiteral("Old text") },
        { "text emptied", Part::LabelText, QString(), Qt::Key_Escape, QStringLiteral("Old"),
            QStringLiteral("Old text") },
    };
    TQvNote *note = AddNote(QStringLiteral("Old"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    TFormNote *window = FrameOf(note)->DesktopWindow();
    TFrameNote *desk = window->FrameNote();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from "Old" and "Old text", so the cases do not depend on each
        // other's outcome.
        Change(note, [](TQvNote &n) {
            n.SetNoteCaption(QStringLiteral("Old"));
            n.SetNoteText(QStringLiteral("Old text"));
        });
        // Read before the double click, so the checks after closing can confirm that the window is
        // back to exactly its earlier state.
        const int hideable = window->Hideable();
        const int priority = window->FormPriority();
        QTest::mouseDClick(desk, Qt::LeftButton, {}, At(desk, c.label));
        // The popup editor's object name is the part's name with "E" appended, for example
        // "LabelCaptionE".
        const QString name = TFrameNote::PartName(c.label) + QLatin1Char('E');
        QPointer<QWidget> editor = PopupEditor(name);
        ASSERT_TRUE(editor);
        // While an editor is open, the desktop window counts one more reason not to hide, refuses
        // to move, and takes FormPriority 2.
        EXPECT_EQ(window->Hideable(), hideable - 1);
        EXPECT_FALSE(window->EnableMove());
        EXPECT_EQ(window->FormPriority(), 2);
        // The caption is typed as a user types it: over the whole old caption.
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !c.typed.isEmpty())
            QTest::keyClicks(edit, c.typed);
        else if (edit)
            edit->clear();
        else
            static_cast<QPlainTextEdit *>(editor.data())->setPlainText(c.typed);
        // Return accepts and Escape cancels. Either way the editor has to be gone before the note
        // and the window are checked.
        QTest::keyClick(editor, c.key);
        ASSERT_TRUE(WaitGone(editor));
        EXPECT_EQ(note->NoteCaption(), c.caption);
        EXPECT_EQ(note->NoteText(), c.text);
        // The window's hideable count, its move flag and its priority are restored on every path,
        // cancelled or emptied included.
        EXPECT_EQ(window->Hideable(), hideable);
        EXPECT_TRUE(window->EnableMove());
        EXPECT_EQ(window->FormPriority(), priority);
    }
}

TEST_F(FrameNoteTest, AcceptedMemoStoresEachLineWithALineBreak)
{
    TQvNote *note = AddNote(QStringLiteral("Memo"));
    TFrameNote *frame = FrameOf(note);
    // A double click anywhere in the text body, not only on the text itself, opens the memo editor
    // filled with the note's text.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, At(frame, Part::PanelScrollerBody));
    QPointer<QWidget> editor = PopupEditor(QStringLiteral("LabelTextE"));
    ASSERT_TRUE(editor);
    auto *memo = static_cast<QPlainTextEdit *>(editor.data());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Memo text"));
    memo->setPlainText(QStringLiteral("one\ntwo"));
    memo->moveCursor(QTextCursor::End);
    // Enter in the memo starts a new line; a click elsewhere accepts.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("one\ntwo\n"));
    QWidget *popup = memo->window();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return QApplication::activeWindow() == popup; }, 5000));
    // Focus leaving the popup accepts the memo, so the test first waits for the popup to be the
    // active window and then activates the host.
    host->activateWindow();
    ASSERT_TRUE(WaitGone(editor));
    // Each "\n" typed in the memo is stored as "\r\n": "one\ntwo\n" becomes "one\r\ntwo\r\n", both
    // in the note and on the frame.
    EXPECT_EQ(note->NoteText(), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(frame->PartText(Part::LabelText), QStringLiteral("one\r\ntwo\r\n"));
}

// ---- Deleting ----

TEST_F(FrameNoteTest, DeleteAsksThenDeletesEverySelectedNoteOneByOne)
{
    // a and c are selected and B is left out, so the count after deleting shows how many notes the
    // delete reached.
    TQvNote *a = AddNote(QStringLiteral("A"));
    AddNote(QStringLiteral("B"));
    TQvNote *c = AddNote(QStringLiteral("C"));
    Click(FrameOf(a), Part::LabelText);
    Click(FrameOf(c), Part::LabelText, Qt::ControlModifier);
    const int hideable = host->Hideable();

    // The first question is answered No. It must be asked exactly once, with these texts, buttons
    // and icon, and nothing may change.
    answers = { QvDialog::IdNo };
    QTest::keyClick(FrameOf(c), Qt::Key_Delete);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].message, QStringLiteral("Delete the selected notes?"));
    EXPECT_EQ(questions[0].caption, QStringLiteral("Delete"));
    EXPECT_EQ(questions[0].buttons, QvDialog::ButtonsYesNo);
    EXPECT_EQ(questions[0].icon, QvDialog::IconQuestion);
    EXPECT_EQ(questions[0].defaultButton, 2);
    EXPECT_EQ(Notes().Count(), 3);
    EXPECT_EQ(host->Hideable(), hideable);

    // Yes on the delete button removes both selected notes and their views, leaving only B. The
    // host's hideable count ends up where it started.
    answers = { QvDialog::IdYes };
    QPointer<QWidget> gone = FrameOf(c);
    Click(FrameOf(c), Part::SBDelete);
    EXPECT_EQ(Notes().Count(), 1);
    EXPECT_EQ(Notes().NoteAt(0)->NoteCaption(), QStringLiteral("B"));
    EXPECT_EQ(Views().Count(), 1);
    EXPECT_EQ(host->Hideable(), hideable);
    // The frame object is destroyed later rather than during the click, so a QPointer is used to
    // wait until it is gone.
    EXPECT_TRUE(WaitGone(gone));
}

TEST_F(FrameNoteTest, FailingDeleteReachesTheUserAsAMessage)
{
    TQvNote *a = AddNote(QStringLiteral("A"));
    Click(FrameOf(a), Part::LabelText);
    // The list cannot be saved any more: a folder stands where its file was.
    QFile::remove(folder.File(QStringLiteral("Notes.qvnl")));
    // A directory by the list file's name stops the list from being saved again, so the delete
    // fails after the user has confirmed it.
    ASSERT_TRUE(QDir(folder.Path()).mkpath(QStringLiteral("Notes.qvnl/x")));
    // The second answer closes the error message that the failed save leads to. It is recorded as
    // a second question with the error icon and a non-empty text.
    answers = { QvDialog::IdYes, QvDialog::IdOk };
    Click(FrameOf(a), Part::SBDelete);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1].icon, QvDialog::IconError);
    EXPECT_FALSE(questions[1].message.isEmpty());
}

}

namespace {

// ---- Deadline editor and alarm ----

class DeadlineAlarmTest : public NoteFixture
{
protected:
    // Builds a fake-clock time from calendar parts. Because declaring this At hides the fixture's
    // At(frame, part), the using-declaration below brings that overload back.
    static TDateTime At(int year, int month, int day, int hour, int minute = 0)
    {
        return QvDateTime::EncodeDateTime(year, month, day, hour, minute);
    }
    using NoteFixture::At;

    // A click on the deadline line pops the editor up.
    TDeadlineEditor *OpenDeadline(TFrameNote *frame)
    {
        // The editor is created on first use and shown outside its frame, so its parent differs
        // from the frame while it is open.
        Click(frame, Part::LabelDeadline);
        TDeadlineEditor *editor = frame->DeadlineEditor();
        EXPECT_TRUE(editor);
        EXPECT_TRUE(editor && editor->parentWidget() != frame && editor->isVisible());
        return editor;
    }

    // Enter accepts, Esc cancels; back home the editor is hidden in its frame.
    static void CloseDeadline(TFrameNote *frame, Qt::Key key)
    {
        // The test waits up to 10 seconds for the editor to be reparented back into its frame and
        // hidden, which is the sign that closing has finished.
        TDeadlineEditor *editor = frame->DeadlineEditor();
        QTest::keyClick(editor, key);
        EXPECT_TRUE(
            QTest::qWaitFor([editor, frame] { return editor->parentWidget() == frame && editor->isHidden(); }, 10000));
    }

    // Turns the deadline on and sets date and time separately, because the editor has one widget
    // for each.
    static void SetDeadline(TDeadlineEditor *editor, TDateTime deadline)
    {
        const QDateTime at = QvDateTime::ToQDateTime(deadline);
        editor->CheckBoxEnabled()->setChecked(true);
        editor->DateTimeDate()->setDate(at.date());
        editor->DateTimeTime()->setTime(at.time());
    }

    int AlarmCount() { return app.Utilities()->AlarmCount(); }

    // Moves the fake clock first and only then lets the views tick, so each frame reads the new
    // time.
    void Tick(TDateTime now)
    {
        SetNow(now);
        Views().Tick(now);
    }

    // AlarmNum 0 puts the alarm at the deadline itself. ApplyDeadlineSettings turns these settings
    // into the note's alarm time.
    TQvNote *RingingNote(const QString &caption, TDateTime alarm)
    {
        return AddNote(caption, [alarm](TQvNote &n) {
            n.SetDeadline(alarm);
            n.SetAlarmWhenDeadline(true);
            n.SetAlarmNum(0);
            n.ApplyDeadlineSettings();
        });
    }
};

TEST_F(DeadlineAlarmTest, AcceptedLeadsAreStoredAsTheEditorShowsThem)
{
    // position is the signed value set in the spin box, where negative means before the deadline;
    // alarmNum is what the note stores and alarm is the time that results.
    struct Case
    {
        const char *name;
        TDateTime deadline;
        int position;
        int unit;
        int alarmNum;
        TDateTime alarm;
        const char *shownNumber;
        const char *word;
    };
    // -30 at unit 0 is stored as 30 and rings at 11:30. 2 at unit 2 is stored as -2 and rings two
    // days later. A month before 31 March 2024 gives 29 February, the last day of that month.
    const Case cases[] = {
        { "30 minutes before", At(2024, 5, 10, 12), -30, 0, 30, At(2024, 5, 10, 11, 30), "30", "before deadline." },
        { "2 days after", At(2024, 5, 10, 12), 2, 2, -2, At(2024, 5, 12, 12), "2", "after deadline." },
        { "a month before 31 March", At(2024, 3, 31, 12), -1, 4, 1, At(2024, 2, 29, 12), "1", "before deadline." },
    };
    TQvNote *note = AddNote(QStringLiteral("Due"));
    TFrameNote *frame = FrameOf(note);
    // The editor does not exist until the deadline line is first clicked.
    EXPECT_FALSE(frame->DeadlineEditor()) << "made on first use";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int hideable = host->Hideable();
        TDeadlineEditor *editor = OpenDeadline(frame);
        ASSERT_TRUE(editor);
        // While the editor is open, the list window is kept from hiding and moving, just as for
        // the in-place editors.
        EXPECT_EQ(host->Hideable(), hideable - 1);
        EXPECT_FALSE(host->EnableMove());
        SetDeadline(editor, c.deadline);
        // The unit is set before the position, so the spin box value is read in the unit that is
        // meant. The final alarm label must then already show the computed time before the editor
        // is accepted.
        editor->CheckBoxAlarm()->setChecked(true);
        editor->ComboBoxUnitAlarm()->setCurrentIndex(c.unit);
        editor->UpDownAlarm()->setValue(c.position);
        EXPECT_EQ(editor->EditAlarm()->text(), QLatin1StringView(c.shownNumber));
        EXPECT_EQ(editor->LabelAlarm()->text(), QLatin1StringView(c.word));
        EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(c.alarm));
        // Only the accepted editor writes the deadline, the lead and the unit to the note, and it
        // shows the alarm picture on the frame.
        CloseDeadline(frame, Qt::Key_Return);

        EXPECT_EQ(note->Deadline(), c.deadline);
        EXPECT_EQ(note->AlarmNum(), c.alarmNum);
        EXPECT_EQ(note->AlarmUnit(), c.unit);
        EXPECT_TRUE(note->AlarmWhenDeadline());
        EXPECT_DOUBLE_EQ(note->AlarmDateTime(), c.alarm);
        EXPECT_EQ(frame->PartText(Part::LabelDeadline), FormatDeadlineTime(c.deadline));
        EXPECT_TRUE(frame->PartVisible(Part::ImageAlarm));
        EXPECT_EQ(host->Hideable(), hideable);
        EXPECT_TRUE(host->EnableMove());
    }
}

TEST_F(DeadlineAlarmTest, ClearingTheDeadlineKeepsTheLeadSettings)
{
    TQvNote *note = AddNote(QStringLiteral("Due"), [](TQvNote &n) {
        n.SetDeadline(At(2024, 6, 1, 12));
        n.SetAlarmWhenDeadline(true);
        n.SetAlarmNum(30);
        n.SetHighlightWhenDeadline(true);
        n.SetHighlightNum(2);
        n.SetHighlightUnit(1);
        n.ApplyDeadlineSettings();
    });
    TFrameNote *frame = FrameOf(note);
    EXPECT_TRUE(frame->PartVisible(Part::ImageHighlight));
    TDeadlineEditor *editor = OpenDeadline(frame);
    ASSERT_TRUE(editor);
    // A stored lead of 30 before the deadline appears as -30 in the editor, the reverse of the
    // sign rule in the table above.
    EXPECT_EQ(editor->UpDownAlarm()->value(), -30);
    // Turning the deadline off clears all three times but keeps the lead flags, amounts and units,
    // so a deadline set later gets the same alarm and highlight again.
    editor->CheckBoxEnabled()->setChecked(false);
    CloseDeadline(frame, Qt::Key_Return);

    EXPECT_EQ(note->Deadline(), QvDateTime::NotSet);
    EXPECT_EQ(note->AlarmDateTime(), QvDateTime::NotSet);
    EXPECT_EQ(note->HighlightDateTime(), QvDateTime::NotSet);
    EXPECT_TRUE(note->AlarmWhenDeadline());
    EXPECT_EQ(note->AlarmNum(), 30);
    EXPECT_TRUE(note->HighlightWhenDeadline());
    EXPECT_EQ(note->HighlightNum(), 2);
    EXPECT_EQ(note->HighlightUnit(), 1);
    EXPECT_EQ(frame->PartText(Part::LabelDeadline), QStringLiteral("(no deadline)"));
    EXPECT_FALSE(frame->PartVisible(Part::ImageAlarm));
    EXPECT_FALSE(frame->PartVisible(Part::ImageHighlight));
}

TEST_F(DeadlineAlarmTest, EscapeRestoresTheEditorAndTheNextAcceptedEditIsStored)
{
    TQvNote *note = AddNote(QStringLiteral("Due"), [](TQvNote &n) {
        n.SetDeadline(At(2024, 6, 1, 12));
        n.SetAlarmWhenDeadline(true);
        n.SetAlarmNum(15);
        n.ApplyDeadlineSettings();
    });
    TFrameNote *frame = FrameOf(note);
    const int hideable = host->Hideable();
    TDeadlineEditor *editor = OpenDeadline(frame);
    ASSERT_TRUE(editor);
    // Both changes are made only in the editor. Escape must throw them away, leaving AlarmNum 15
    // and the deadline as they were.
    editor->UpDownAlarm()->setValue(-99);
    editor->CheckBoxEnabled()->setChecked(false);
    CloseDeadline(frame, Qt::Key_Escape);
    EXPECT_EQ(note->AlarmNum(), 15);
    EXPECT_EQ(note->Deadline(), At(2024, 6, 1, 12));
    EXPECT_EQ(host->Hideable(), hideable);
    EXPECT_TRUE(host->EnableMove());

    editor = OpenDeadline(frame);
    // On reopening, the spin box and the track bar show the stored lead again (15 before, so -15),
    // not the abandoned -99.
    EXPECT_EQ(editor->UpDownAlarm()->value(), -15);
    EXPECT_EQ(editor->TrackBarAlarm()->value(), -15);
    EXPECT_TRUE(editor->CheckBoxEnabled()->isChecked());
    editor->UpDownAlarm()->setValue(-45);
    CloseDeadline(frame, Qt::Key_Return);
    EXPECT_EQ(note->AlarmNum(), 45);
    // -45 is stored as 45, so the alarm rings 45 minutes before 12:00, at 11:15.
    EXPECT_DOUBLE_EQ(note->AlarmDateTime(), At(2024, 6, 1, 11, 15));
    EXPECT_EQ(host->Hideable(), hideable);
}

TEST_F(DeadlineAlarmTest, SnoozeRingsAgainLaterAndStopEndsBoth)
{
    // A snooze of 10 at unit 0; the trace below shows that is 10 minutes.
    Settings().SetSnoozeAmout(10);
    Settings().SetSnoozeUnit(0);
    QSignalSpy counts(app.Utilities(), &TQvUtilities::AlarmCountChanged);
    // The alarm time is 9:30, and the note stays quiet until the clock reaches it.
    TQvNote *note = RingingNote(QStringLiteral("Wake"), At(2024, 5, 10, 9, 30));
    TFrameNote *frame = FrameOf(note);
    // The blink timer and the tray icon only exist once a note rings, so an idle note costs
    // neither.
    EXPECT_FALSE(frame->Alarming());
    EXPECT_FALSE(frame->BlinkTimerRunning()) << "no timer while idle";
    EXPECT_FALSE(frame->TrayAlarm()) << "no tray icon before the note rang";

    // At 9:30 exactly the note rings: the count rises to 1, blinking starts, and the snooze, stop
    // and big alarm parts appear.
    Tick(At(2024, 5, 10, 9, 30));
    EXPECT_TRUE(frame->Alarming());
    EXPECT_EQ(AlarmCount(), 1);
    EXPECT_TRUE(frame->BlinkTimerRunning());
    EXPECT_TRUE(frame->PartVisible(Part::SBSnooze));
    EXPECT_TRUE(frame->PartVisible(Part::SpeedButtonStopAlarm));
    EXPECT_TRUE(frame->PartVisible(Part::ImageAlarmBig));
    ASSERT_TRUE(frame->TrayAlarm());
    EXPECT_TRUE(frame->TrayAlarm()->Running());

    // Snoozing turns off the deadline alarm and sets a snooze at 9:30 + 10 minutes = 9:40. It also
    // stops the ringing, the count, the timer and the tray icon.
    Click(frame, Part::SBSnooze);
    EXPECT_FALSE(note->AlarmWhenDeadline());
    EXPECT_DOUBLE_EQ(note->SnoozeTime(), At(2024, 5, 10, 9, 40));
    EXPECT_FALSE(frame->Alarming());
    EXPECT_EQ(AlarmCount(), 0);
    EXPECT_FALSE(frame->BlinkTimerRunning());
    EXPECT_FALSE(frame->TrayAlarm()->Running());
    EXPECT_TRUE(frame->PartVisible(Part::SBStopSnooze));

    // 9:39 is one minute early and nothing rings. At 9:40 the snooze rings and the count is back
    // at 1.
    Tick(At(2024, 5, 10, 9, 39));
    EXPECT_FALSE(frame->Alarming());
    Tick(At(2024, 5, 10, 9, 40));
    EXPECT_TRUE(frame->Alarming());
    EXPECT_EQ(AlarmCount(), 1);

    // Stop ends the ringing snooze and clears the snooze time, so nothing is left to ring again.
    Click(frame, Part::SpeedButtonStopAlarm);
    EXPECT_FALSE(note->AlarmWhenDeadline());
    EXPECT_EQ(note->SnoozeTime(), QvDateTime::NotSet);
    EXPECT_FALSE(frame->Alarming());
    EXPECT_FALSE(frame->PartVisible(Part::SBStopSnooze));
    EXPECT_EQ(AlarmCount(), 0);
    // The count changed four times, 1, 0, 1, 0, one signal for each start and each stop.
    QList<int> seen;
    for (const QList<QVariant> &signal : counts)
        seen.append(signal.at(0).toInt());
    EXPECT_EQ(seen, QList<int>({ 1, 0, 1, 0 }));
}

TEST_F(DeadlineAlarmTest, StopSnoozeClearsOnlyThePendingSnooze)
{
    // The snooze is set after ApplyDeadlineSettings, so it stays pending while the deadline alarm
    // remains on.
    TQvNote *note = AddNote(QStringLiteral("Later"), [](TQvNote &n) {
        n.SetDeadline(At(2024, 6, 1, 12));
        n.SetAlarmWhenDeadline(true);
        n.ApplyDeadlineSettings();
        n.SetSnoozeTime(At(2024, 5, 10, 10));
    });
    TFrameNote *frame = FrameOf(note);
    ASSERT_TRUE(frame->PartVisible(Part::SBStopSnooze));
    EXPECT_FALSE(frame->Alarming());
    // Stopping the snooze clears only the snooze time; the deadline alarm and its flag stay as
    // they were.
    Click(frame, Part::SBStopSnooze);
    EXPECT_EQ(note->SnoozeTime(), QvDateTime::NotSet);
    EXPECT_TRUE(note->AlarmWhenDeadline());
    EXPECT_FALSE(frame->PartVisible(Part::SBStopSnooze));
}

TEST_F(DeadlineAlarmTest, TwoRingingNotesKeepTheCountUntilBothStop)
{
    TQvNote *a = RingingNote(QStringLiteral("A"), At(2024, 5, 10, 8));
    TQvNote *b = RingingNote(QStringLiteral("B"), At(2024, 5, 10, 8, 30));
    // Both alarm times have already passed on the fake clock, so adding the notes alone is enough
    // to make them ring, and each counts once.
    EXPECT_EQ(AlarmCount(), 2);
    ASSERT_TRUE(FrameOf(a)->TrayAlarm());
    ASSERT_TRUE(FrameOf(b)->TrayAlarm());
    // Every ringing note owns its own tray icon.
    EXPECT_NE(FrameOf(a)->TrayAlarm(), FrameOf(b)->TrayAlarm());
    // Stopping one note lowers the count by one and leaves the other note ringing.
    Click(FrameOf(a), Part::SpeedButtonStopAlarm);
    EXPECT_EQ(AlarmCount(), 1);
    EXPECT_TRUE(FrameOf(b)->Alarming());
    Click(FrameOf(b), Part::SpeedButtonStopAlarm);
    EXPECT_EQ(AlarmCount(), 0);
}

TEST_F(DeadlineAlarmTest, DesktopFrameRingsTooButOnlyTheListFrameCounts)
{
    TQvNote *note = AddNote(QStringLiteral("Desk"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    TFrameNote *desk = FrameOf(note)->DesktopWindow()->FrameNote();
    // The deadline is set after the desktop window exists, so both frames have to take up the
    // ringing state from the same change.
    Change(note, [](TQvNote &n) {
        n.SetDeadline(At(2024, 5, 10, 9));
        n.SetAlarmWhenDeadline(true);
        n.SetAlarmNum(0);
        n.ApplyDeadlineSettings();
    });
    EXPECT_TRUE(FrameOf(note)->Alarming());
    EXPECT_TRUE(desk->Alarming());
    EXPECT_TRUE(desk->BlinkTimerRunning());
    // The desktop frame blinks but has no tray icon and adds nothing to the count; only the list
    // frame counts, so a note that rings counts once.
    EXPECT_FALSE(desk->TrayAlarm());
    EXPECT_EQ(AlarmCount(), 1);
    // Snoozing from the desktop frame stops the alarm of the note, so the count falls to 0.
    Click(desk, Part::SBSnooze);
    EXPECT_FALSE(desk->Alarming());
    EXPECT_EQ(AlarmCount(), 0);
}

// A ringing note's line holds the title, the deadline, both pictures and the snooze and stop buttons
// at the default widths: the seconds may give way, nothing else is cut. A line too narrow even for
// that is cut with "…" and the tool tip shows the whole deadline.
TEST_F(DeadlineAlarmTest, TheDeadlineLineFitsAtTheDefaultWidthsAlsoWhileRinging)
{
    // 58 seconds added as a fraction of 86400, which gives a deadline whose seconds are not zero
    // and so can be dropped.
    const TDateTime deadline = At(2024, 12, 28, 22, 58) + 58.0 / 86400;
    TQvNote *note = AddNote(QStringLiteral("Desk"), [deadline](TQvNote &n) {
        n.SetShowOnDesktop(true);
        n.SetDeadline(deadline);
        n.SetAlarmWhenDeadline(true);
        n.SetHighlightWhenDeadline(true);
        n.SetAlarmNum(0);
        n.ApplyDeadlineSettings();
    });
    // The tick comes a whole unit after the deadline, so the note is already ringing when the
    // frames are checked.
    Tick(deadline + 1);
    TFrameNote *list = FrameOf(note);
    TFrameNote *desk = list->DesktopWindow()->FrameNote();
    ASSERT_EQ(desk->window()->width(), TFormNote::DefaultWidth);
    const QStringList whole
        = { FormatDeadlineTime(deadline), FormatDeadlineTime(deadline, DeadlineTimeLength::WithoutSeconds) };
    for (TFrameNote *frame : { list, desk }) {
        ASSERT_TRUE(frame->Alarming());
        for (Part part : { Part::ImageHighlight, Part::SBSnooze, Part::SpeedButtonStopAlarm })
            ASSERT_FALSE(frame->PartRect(part).isEmpty()) << qPrintable(TFrameNote::PartName(part));
        // The small alarm mark gives its place to the buttons while the alarm rings.
        EXPECT_TRUE(frame->PartRect(Part::ImageAlarm).isEmpty());
        // ShownPartText is the text after it has been fitted to the line, as opposed to PartText,
        // which is the full text.
        const QString shown = frame->ShownPartText(Part::LabelDeadline);
        EXPECT_TRUE(whole.contains(shown)) << shown.toStdString();
        // Without its seconds the tool tip shows the whole deadline before the hint.
        const QString hint = QStringLiteral("Click to edit the deadline and the actions when the deadline approaches.");
        // When the seconds were dropped, the hint starts with the full deadline and a line break.
        // When the full text fits, the hint is only the instruction.
        EXPECT_EQ(frame->PartHint(Part::LabelDeadline), shown == whole[0] ? hint : whole[0] + QLatin1Char('\n') + hint);
    }
    // 150 pixels is too narrow even without seconds, so the text is cut with an ellipsis. The hint
    // must then begin with the full deadline.
    desk->window()->resize(150, desk->window()->height());
    ASSERT_TRUE(QTest::qWaitFor([desk] { return desk->width() <= 150; }, 5000)) << desk->width();
    EXPECT_TRUE(desk->ShownPartText(Part::LabelDeadline).endsWith(QChar(0x2026)));
    EXPECT_TRUE(desk->PartHint(Part::LabelDeadline).startsWith(FormatDeadlineTime(deadline) + QLatin1Char('\n')));
}

// Where the desktop has a notification service, the ringing note has a notification whose actions
// are the note's buttons, and which goes when the alarm stops; the first alarm's message goes there too.
TEST_F(DeadlineAlarmTest, TheNotificationsActionsAreTheNotesButtonsAndItGoesWithTheAlarm)
{
    // A fake bus records every notification sent and closed. It is handed to the notifier, which
    // is parented to the application.
    auto *bus = new TFakeNotificationBus;
    new TQvDesktopNotifications(bus, &app);
    Settings().SetSnoozeAmout(10);
    Settings().SetSnoozeUnit(0);
    TQvNote *note = RingingNote(QStringLiteral("Wake"), At(2024, 5, 10, 9, 30));
    TFrameNote *frame = FrameOf(note);
    Tick(At(2024, 5, 10, 9, 30));
    ASSERT_TRUE(frame->Alarming());
    // The first alarm sends two notifications: the note's persistent one and a one-time message.
    // They are told apart by the persistent flag.
    ASSERT_EQ(bus->sent.size(), 2);
    // Finds the first sent notification whose persistent flag matches, which is either the note's
    // alarm or the one-time message.
    const auto persistent = [bus](bool which) {
        return *std::find_if(bus->sent.cbegin(), bus->sent.cend(),
            [which](const TFakeNotificationBus::Sent &s) { return s.notification.persistent == which; });
    };
    const TFakeNotificationBus::Sent alarm = persistent(true);
    EXPECT_EQ(alarm.notification.summary, QStringLiteral("Wake"));
    // The actions alternate between an identifier and a translated label, so the stop and snooze
    // identifiers sit at positions 0 and 2.
    EXPECT_EQ(alarm.notification.actions,
        QStringList({ QStringLiteral("stop"), app.Translate(QString(QvKeys::S051)), QStringLiteral("snooze"),
            app.Translate(QString(QvKeys::S052)) }));
    EXPECT_EQ(persistent(false).notification.summary, app.Translate(QString(QvKeys::S024)));
    EXPECT_TRUE(Settings().AlarmShown());

    // Invoking the snooze action through the bus acts just like the frame's snooze button, and it
    // also closes that notification.
    bus->Invoke(alarm.id, QStringLiteral("snooze"));
    EXPECT_FALSE(frame->Alarming());
    EXPECT_FALSE(note->AlarmWhenDeadline());
    EXPECT_DOUBLE_EQ(note->SnoozeTime(), At(2024, 5, 10, 9, 40));
    EXPECT_EQ(AlarmCount(), 0);
    EXPECT_EQ(bus->closed, QList<quint32>({ alarm.id }));

    Tick(At(2024, 5, 10, 9, 40));
    ASSERT_TRUE(frame->Alarming());
    // The snooze rings at 9:40 and sends only a new persistent notification, a third one in total;
    // the one-time message is not sent again.
    ASSERT_EQ(bus->sent.size(), 3) << "the message is for the first alarm only";
    const quint32 again = bus->sent.last().id;
    bus->Invoke(again, QStringLiteral("stop"));
    EXPECT_FALSE(frame->Alarming());
    EXPECT_EQ(note->SnoozeTime(), QvDateTime::NotSet);
    EXPECT_EQ(AlarmCount(), 0);
    EXPECT_EQ(bus->closed, QList<quint32>({ alarm.id, again }));

    // A note deleted while it rings takes its notification with it.
    TQvNote *other = RingingNote(QStringLiteral("Gone"), At(2024, 5, 10, 9, 40));
    // One minute past its alarm time the new note rings. Its id is the last one sent, and deleting
    // the note has to close it.
    Tick(At(2024, 5, 10, 9, 41));
    ASSERT_TRUE(FrameOf(other)->Alarming());
    const quint32 gone = bus->sent.last().id;
    app.NoteManager()->Delete(other);
    EXPECT_TRUE(bus->closed.contains(gone));
}

TEST_F(DeadlineAlarmTest, TheFirstAlarmOfAnInstallationMarksItselfShownOnce)
{
    // The fixture starts with the flag cleared, so this note's alarm is the first one the options
    // have seen.
    ASSERT_FALSE(Settings().AlarmShown());
    RingingNote(QStringLiteral("First"), At(2024, 5, 10, 8));
    EXPECT_TRUE(Settings().AlarmShown());
    // The flag is read back from the saved options file, which shows it was written to disk and
    // not only changed in memory.
    TQvOptions saved;
    saved.LoadFromFile(folder.File(QStringLiteral("Options.qvod")));
    EXPECT_TRUE(saved.Settings()->AlarmShown());

    // The balloon and the save go together: a second alarm writes no options.
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("Options.qvod"))));
    // With the file removed, a second alarm leaves no file behind, which proves that only the
    // first alarm saves the options.
    RingingNote(QStringLiteral("Second"), At(2024, 5, 10, 8));
    EXPECT_EQ(AlarmCount(), 2);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Options.qvod"))));
}

TEST_F(DeadlineAlarmTest, DeletingARingingNoteGivesItsShareBack)
{
    // Both notes ring straight away and add one each to the count.
    TQvNote *a = RingingNote(QStringLiteral("A"), At(2024, 5, 10, 8));
    RingingNote(QStringLiteral("B"), At(2024, 5, 10, 8));
    ASSERT_EQ(AlarmCount(), 2);
    Click(FrameOf(a), Part::LabelText);
    answers = { QvDialog::IdYes };
    // Deleting the ringing note a gives its share of the count back, leaving 1 for B.
    QTest::keyClick(FrameOf(a), Qt::Key_Delete);
    EXPECT_EQ(Notes().Count(), 1);
    EXPECT_EQ(AlarmCount(), 1);
    // Removing the remaining views gives back B's share as well, so no frame's share outlives it.
    Views().RemoveAllViews();
    EXPECT_EQ(AlarmCount(), 0);
}

TEST_F(DeadlineAlarmTest, TimesBeyondTheDateRangeShowNoTimeAndNeverRing)
{
    // -500 at unit 4 means 500 months after a deadline late in year 9999, which puts the alarm
    // past the last date that can be shown. The deadline can still be shown, but the alarm never
    // rings.
    TQvNote *late = AddNote(QStringLiteral("Late"), [](TQvNote &n) {
        n.SetDeadline(At(9999, 12, 31, 12));
        n.SetAlarmWhenDeadline(true);
        n.SetAlarmNum(-500);
        n.SetAlarmUnit(4);
        n.ApplyDeadlineSettings();
    });
    // Times set directly to 1e12 and -1e12, without ApplyDeadlineSettings, lie beyond the date
    // range, so the deadline text is empty.
    TQvNote *beyond = AddNote(QStringLiteral("Beyond"), [](TQvNote &n) {
        n.SetDeadline(1e12);
        n.SetAlarmWhenDeadline(true);
        n.SetAlarmDateTime(1e12);
        n.SetHighlightWhenDeadline(true);
        n.SetHighlightDateTime(-1e12);
    });
    EXPECT_EQ(FrameOf(late)->PartText(Part::LabelDeadline), FormatDeadlineTime(At(9999, 12, 31, 12)));
    EXPECT_TRUE(FrameOf(beyond)->PartText(Part::LabelDeadline).isEmpty());
    // Ticks before the times, near the end of year 9999 and far past every date; none of them may
    // start an alarm or colour the caption.
    for (TDateTime now : { At(2024, 5, 10, 9), At(9999, 12, 31, 23), 2e12 }) {
        Tick(now);
        EXPECT_FALSE(FrameOf(late)->Alarming());
        EXPECT_FALSE(FrameOf(beyond)->Alarming());
        EXPECT_EQ(FrameOf(beyond)->PartColor(Part::LabelCaption), FrameOf(beyond)->TextColor());
    }
    EXPECT_EQ(AlarmCount(), 0);
}

TEST_F(DeadlineAlarmTest, CaptionAndDeadlineColoursTurnAtTheirTimes)
{
    // Two distinct colours let the test tell the caption's alarm highlight from the deadline
    // label's colour.
    Settings().SetAlarmHighlightColor(QvColors::clRed);
    Settings().SetDeadlineHighlightColor(0x00FF00);
    // Both notes share the deadline and a lead of 1 at unit 1, which the ticks below show to be
    // one hour; only the first has the highlight turned on.
    const auto withLead = [](bool highlight) {
        return [highlight](TQvNote &n) {
            n.SetDeadline(At(2024, 5, 10, 12));
            n.SetHighlightWhenDeadline(highlight);
            n.SetHighlightNum(1);
            n.SetHighlightUnit(1);
            n.ApplyDeadlineSettings();
        };
    };
    TQvNote *marked = AddNote(QStringLiteral("Marked"), withLead(true));
    TQvNote *plain = AddNote(QStringLiteral("Plain"), withLead(false));
    const QColor ink = FrameOf(marked)->TextColor();

    // At 10:59 the highlight is not due yet. At 11:00, one hour before 12:00, the marked note's
    // caption and text turn red, while the plain note keeps its ink.
    Tick(At(2024, 5, 10, 10, 59));
    EXPECT_EQ(FrameOf(marked)->PartColor(Part::LabelCaption), ink);
    Tick(At(2024, 5, 10, 11));
    EXPECT_EQ(FrameOf(marked)->PartColor(Part::LabelCaption), QColor(Qt::red));
    EXPECT_EQ(FrameOf(marked)->PartColor(Part::LabelText), QColor(Qt::red));
    EXPECT_EQ(FrameOf(plain)->PartColor(Part::LabelCaption), ink);
    EXPECT_NE(FrameOf(plain)->PartColor(Part::LabelDeadline), QColor(0, 0xFF, 0));

    // At the deadline itself, both deadline labels turn green whether or not the note has a
    // highlight lead.
    Tick(At(2024, 5, 10, 12));
    EXPECT_EQ(FrameOf(marked)->PartColor(Part::LabelDeadline), QColor(0, 0xFF, 0));
    EXPECT_EQ(FrameOf(plain)->PartColor(Part::LabelDeadline), QColor(0, 0xFF, 0));
}

TEST_F(DeadlineAlarmTest, TrayClickShowsSelectsAndUnfoldsTheRingingNote)
{
    // An unrelated note first, so the ringing note sits at index 1 and the selection check shows
    // it was selected by itself.
    AddNote(QStringLiteral("Other"));
    TQvNote *note = RingingNote(QStringLiteral("Folded"), At(2024, 5, 10, 8));
    // Folding after the note already rings checks that the tray click unfolds it as well.
    Change(note, [](TQvNote &n) { n.SetUnfold(false); });
    Views().SelectAll(false);
    TFrameNote *frame = FrameOf(note);
    ASSERT_TRUE(frame->TrayAlarm());
    EXPECT_TRUE(frame->TrayAlarm()->Running());

    // A tray click shows the main window once, makes the frame visible, selects only this note and
    // unfolds it to the list height.
    Q_EMIT frame->TrayAlarm()->Clicked();
    EXPECT_EQ(host->showMainWindowCalls, 1);
    EXPECT_EQ(host->madeVisible, QList<TFrameNote *>({ frame }));
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 1 }));
    EXPECT_TRUE(note->Unfold());
    EXPECT_EQ(frame->height(), Settings().InListNoteHeight());
}

}
