/*
 * Tests the frameless window base TQvForm through its static geometry rules and through live test
 * windows. The pure rules cover clamping a window to a screen and recording the edges it touches,
 * 30-pixel slide steps, one pixel of cursor slack, fitting onto the screen that holds most of a
 * window, and placing new windows clear of the edges. The fixture tests drive auto-hide by calling
 * CheckAutoHide with a chosen cursor point and waiting for the slide to end. They also cover
 * dragging, caption buttons, edge resizing, priority, stored placement, modal showing and the Save
 * LF export, all read back from files in the fixture's folder.
 */
#include "windows/form.h"

#include "model/settings.h"
#include "model/utilities.h"
#include "platform/inifile.h"
#include "windows/captionart.h"
#include "windows/glyphlabel.h"
#include "windows/look.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "windows/formfixture.h"

namespace {

// A 1280 x 800 primary screen at the origin, passed to the pure rules that take a screen as an
// argument.
const QRect Screen1280(0, 0, 1280, 800);

// Renders an anchor set as letters in L, T, R, B order, or "-" for none, so a failing comparison
// shows which edges were recorded.
std::string AnchorText(TQvAnchors anchors)
{
    std::string text;
    for (auto [anchor, name] : { std::pair { TQvAnchor::Left, "L" }, std::pair { TQvAnchor::Top, "T" },
             std::pair { TQvAnchor::Right, "R" }, std::pair { TQvAnchor::Bottom, "B" } }) {
        if (anchors.testFlag(anchor))
            text += name;
    }
    return text.empty() ? "-" : text;
}

// Returns the values from from to to inclusive, stepping by step; a negative step counts down. For
// example, Range(0, -270, -30) gives ten values, 0, -30, ..., -270. If the step is positive and
// from is already greater than to, the list is empty.
QList<int> Range(int from, int to, int step)
{
    QList<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.append(v);
    return values;
}

// Looks up an anchor strip by object name; the result is null if the form has no frame of that
// name.
QFrame *Strip(const TQvForm &form, const char *name)
{
    return form.findChild<QFrame *>(QLatin1StringView(name));
}

// Visible relative to its own top-level window, so the answer does not depend on whether that
// window is exposed on a screen.
bool Shown(const QWidget *w)
{
    return w->isVisibleTo(w->window());
}

// Waits up to five seconds for the slide to finish and returns false on timeout, which callers
// assert against.
bool WaitSlideEnd(const TQvForm &form)
{
    return QTest::qWaitFor([&form] { return !form.Sliding(); }, 5000);
}

// What the window system sends as the cursor comes into a window (at a point of it) and leaves it.
void EnterAt(TQvForm &form, QPoint local)
{
    // The event goes to the native QWindow, as one from the window system would, carrying the
    // point in local, window and global coordinates.
    QEnterEvent enter(local, local, form.mapToGlobal(local));
    QCoreApplication::sendEvent(form.windowHandle(), &enter);
}

void LeaveIt(TQvForm &form)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form.windowHandle(), &leave);
}

}

// ---- Pure rules ----

TEST(FormScreenRules, ClampKeepsTheWindowOnScreenAndRecordsTheEdgesItTouches)
{
    struct Case
    {
        const char *what;
        QRect screen;
        QRect window;
        QPoint expected;
        const char *anchors;
    };
    // In each case a window rectangle is clamped onto a screen, giving an expected top-left and
    // anchor letters. When a side and the top or bottom are both crossed, only the side is
    // recorded. A window wider than the screen is not moved and records no edge. The last case's
    // screen starts at x 1280, so its left edge is 1280, not 0.
    const Case cases[] = {
        { "dragged past the left edge", Screen1280, { -50, 100, 300, 200 }, { 0, 100 }, "L" },
        { "into the top-left corner: the side wins", Screen1280, { -20, -30, 300, 200 }, { 0, 0 }, "L" },
        { "past the right edge", Screen1280, { 1100, 300, 300, 200 }, { 980, 300 }, "R" },
        { "flush with the right edge", Screen1280, { 980, 300, 300, 200 }, { 980, 300 }, "R" },
        { "past the top", Screen1280, { 500, -10, 300, 200 }, { 500, 0 }, "T" },
        { "past the bottom", Screen1280, { 500, 700, 300, 200 }, { 500, 600 }, "B" },
        { "bottom-right corner", Screen1280, { 1200, 700, 300, 200 }, { 980, 600 }, "R" },
        { "in the middle", Screen1280, { 500, 300, 300, 200 }, { 500, 300 }, "-" },
        { "wider than the screen", Screen1280, { -50, 10, 1400, 200 }, { -50, 10 }, "-" },
        { "primary screen not at the origin", { 1280, 0, 1024, 768 }, { 1200, 50, 300, 200 }, { 1280, 50 }, "L" },
    };
    for (const Case &c : cases) {
        // The edges are left, top, right and bottom, with right and bottom one past the last pixel
        // (left plus width); ClampRect moves them in place and returns the anchors.
        TQvEdges edges { c.window.left(), c.window.top(), c.window.left() + c.window.width(),
            c.window.top() + c.window.height() };
        const TQvAnchors anchors = TQvForm::ClampRect(edges, c.window.size(), c.screen);
        EXPECT_EQ(AnchorText(anchors), c.anchors) << c.what;
        const TQvEdges expected { c.expected.x(), c.expected.y(), c.expected.x() + c.window.width(),
            c.expected.y() + c.window.height() };
        EXPECT_EQ(edges, expected) << c.what;
    }
}

TEST(FormScreenRules, SlidesStepThirtyPixelsToTheExactFinalPositions)
{
    struct Case
    {
        const char *what;
        bool out;
        TQvAnchors anchors;
        QRect window;
        bool vertical;
        QList<int> positions;
    };
    // Slides move 30 pixels per step and then jump to the exact final place, which leaves three
    // pixels of the window on the screen. For example, a 300-wide window going out at the left
    // passes 0, -30, ..., -270 and ends at -297, showing columns -297 to 2. Coming in at the right
    // of 1280, it goes from 1277 down to 1007 and then to 980.
    const Case cases[] = {
        { "300 wide, out at the left", true, TQvAnchor::Left, { 0, 100, 300, 200 }, false,
            Range(0, -270, -30) << -297 },
        { "300 wide, in at the left", false, TQvAnchor::Left, { -297, 100, 300, 200 }, false,
            Range(-297, -27, 30) << 0 },
        { "out at the right of a 1280-pixel screen", true, TQvAnchor::Right, { 980, 100, 300, 200 }, false,
            Range(980, 1250, 30) << 1277 },
        { "in at the right", false, TQvAnchor::Right, { 1277, 100, 300, 200 }, false, Range(1277, 1007, -30) << 980 },
        { "out at the top", true, TQvAnchor::Top, { 400, 0, 300, 200 }, true, Range(0, -180, -30) << -197 },
        { "in at the top", false, TQvAnchor::Top, { 400, -197, 300, 200 }, true, Range(-197, -17, 30) << 0 },
        { "out at the bottom", true, TQvAnchor::Bottom, { 400, 600, 300, 200 }, true, Range(600, 780, 30) << 797 },
        { "in at the bottom", false, TQvAnchor::Bottom, { 400, 797, 300, 200 }, true, Range(797, 617, -30) << 600 },
        { "a side anchor comes first", true, TQvAnchor::Right | TQvAnchor::Bottom, { 980, 600, 300, 200 }, false,
            Range(980, 1250, 30) << 1277 },
        { "no anchor: no movement", true, {}, { 400, 300, 300, 200 }, false, {} },
    };
    for (const Case &c : cases) {
        const TQvSlide slide = c.out ? TQvForm::ScrollOutSlide(c.anchors, c.window, Screen1280)
                                     : TQvForm::ScrollInSlide(c.anchors, c.window, Screen1280);
        EXPECT_EQ(slide.positions, c.positions) << c.what;
        // The vertical flag is checked only for slides that move; with no anchor the position list
        // is empty.
        if (!c.positions.isEmpty())
            EXPECT_EQ(slide.vertical, c.vertical) << c.what;
    }
}

TEST(FormScreenRules, SlidesFollowAScreenThatIsNotAtTheOrigin)
{
    // The screen lies left of the primary one, so the final places follow its own edges. Going out
    // at its right, the last left is -3, keeping three pixels on it; coming in at its left, the
    // slide ends at -1024.
    const QRect screen(-1024, 0, 1024, 768);
    const TQvSlide out = TQvForm::ScrollOutSlide(TQvAnchor::Right, { -300, 50, 300, 200 }, screen);
    EXPECT_EQ(out.positions.first(), -300);
    EXPECT_EQ(out.positions.last(), -3);
    const TQvSlide in = TQvForm::ScrollInSlide(TQvAnchor::Left, { -1321, 50, 300, 200 }, screen);
    EXPECT_EQ(in.positions.first(), -1321);
    EXPECT_EQ(in.positions.last(), -1024);
}

TEST(FormScreenRules, CursorCountsAsInsideWithOnePixelOfSlack)
{
    const QRect window(100, 50, 300, 200);
    // The window covers x 100 to 399 and y 50 to 249. One pixel beyond each edge still counts as
    // inside and two pixels do not: x 99 and 401 are inside, 98 and 402 are outside.
    const std::pair<QPoint, bool> cases[] = {
        { { 99, 50 }, true },
        { { 98, 50 }, false },
        { { 401, 249 }, true },
        { { 402, 100 }, false },
        { { 200, 49 }, true },
        { { 200, 48 }, false },
        { { 200, 251 }, true },
        { { 200, 252 }, false },
    };
    for (const auto &[cursor, inside] : cases)
        EXPECT_EQ(TQvForm::CursorInside(window, cursor), inside) << cursor.x() << "," << cursor.y();
}

// ---- A real window ----

class FormTest : public FormFixture
{
protected:
    // A shown 300 x 200 window with auto-hide on, whose timer the test drives.
    TTestForm *AutoHideWindow(QPoint at)
    {
        // The window is detached from the auto-hide timer before it is shown, and each decision is
        // then made by the test calling CheckAutoHide with a cursor point of its choosing.
        auto *form = new TTestForm(&app);
        form->DetachAutoHideTimer();
        form->resize(300, 200);
        form->move(at);
        form->show();
        form->SetAutoHide(true);
        return form;
    }

    // A point well outside every window these tests place, standing for a cursor that is away.
    const QPoint farAway { 700, 500 };
};

TEST_F(FormTest, ScrollsOutAtTheLeftEdgeAndBackWhenTheCursorTouchesTheStrip)
{
    // The window starts 40 pixels past the screen's left edge.
    TTestForm *form = AutoHideWindow({ -40, 100 });
    form->CheckAutoHide(farAway);
    // The tick first pulls the window onto the screen, then slides it out.
    EXPECT_EQ(AnchorText(form->HideAnchors()), "L");
    EXPECT_TRUE(form->Snapped());
    ASSERT_TRUE(WaitSlideEnd(*form));
    // At -297 the 300-wide window keeps its last three columns on screen as the strip the cursor
    // can touch.
    EXPECT_EQ(form->pos(), QPoint(-297, 100));

    form->CheckAutoHide({ 500, 150 });
    EXPECT_TRUE(form->Snapped()) << "the cursor is elsewhere: the window stays out";
    // x 1 lies within the strip's columns 0 to 2, so the window unsnaps and slides back in.
    form->CheckAutoHide({ 1, 150 });
    EXPECT_FALSE(form->Snapped());
    // Coming back in leaves the window armed to slide out again.
    EXPECT_TRUE(form->ScrollOutArmed());
    ASSERT_TRUE(WaitSlideEnd(*form));
    EXPECT_EQ(form->pos(), QPoint(0, 100));
}

TEST_F(FormTest, TheSlideTimerVisitsEveryStep)
{
    TTestForm *form = AutoHideWindow({ 0, 100 });
    QList<int> lefts;
    QTimer *slideTimer = form->findChild<QTimer *>(QStringLiteral("TimerSlide"));
    // Records x on every timeout of the slide timer; the starting position 0 is added by hand
    // before comparing.
    QObject::connect(slideTimer, &QTimer::timeout, form, [&] { lefts.append(form->x()); });
    form->CheckAutoHide(farAway);
    ASSERT_TRUE(WaitSlideEnd(*form));
    // The first step is taken at once, every further one on a tick.
    EXPECT_EQ(QList<int> { 0 } + lefts, Range(0, -270, -30) << -297);
}

TEST_F(FormTest, WindowAtNoEdgeIsMarkedSnappedButDoesNotMove)
{
    TTestForm *form = AutoHideWindow({ 200, 150 });
    // At no edge there is nowhere to slide: the window is marked as out but neither moves nor
    // starts a slide.
    form->CheckAutoHide(farAway);
    EXPECT_TRUE(form->Snapped());
    EXPECT_FALSE(form->Sliding());
    EXPECT_EQ(form->pos(), QPoint(200, 150));
}

TEST_F(FormTest, LockedWindowStaysUntilUnlockedAsOftenAsLocked)
{
    TTestForm *form = AutoHideWindow({ 0, 100 });
    // Two locks need two unlocks. With one lock still held, the window stays in and Hideable
    // returns -1.
    form->LockAutoHide();
    form->LockAutoHide();
    form->CheckAutoHide(farAway);
    form->UnlockAutoHide();
    form->CheckAutoHide(farAway);
    EXPECT_FALSE(form->Snapped());
    EXPECT_EQ(form->Hideable(), -1);
    form->UnlockAutoHide();
    form->CheckAutoHide(farAway);
    EXPECT_TRUE(form->Snapped());
}

TEST_F(FormTest, DisarmingOrSwitchingAutoHideOffBringsAScrolledOutWindowBack)
{
    // One round disarms the slide out and the other turns auto-hide off; both must bring the
    // window back to x 0.
    for (const bool switchOff : { false, true }) {
        TTestForm *form = AutoHideWindow({ 0, 100 });
        form->CheckAutoHide(farAway);
        ASSERT_TRUE(WaitSlideEnd(*form));
        ASSERT_EQ(form->x(), -297);
        if (switchOff)
            form->SetAutoHide(false);
        else
            form->SetScrollOutArmed(false);
        ASSERT_TRUE(WaitSlideEnd(*form));
        EXPECT_EQ(form->x(), 0) << "switched off: " << switchOff;
        EXPECT_FALSE(form->Snapped());
        // Disarmed, it stays in although the cursor is away.
        form->CheckAutoHide(farAway);
        EXPECT_FALSE(form->Snapped());
        // Each round frees its window so the next round starts with a fresh one at the same place.
        delete form;
    }
}

TEST_F(FormTest, AnchorStripsShowTheEdgeWhileAutoHideIsOn)
{
    TTestForm *form = AutoHideWindow({ 0, 100 });
    // The cursor at x 10 is inside, so the window stays; the check still shows the strip for the
    // edge the window touches.
    form->CheckAutoHide({ 10, 150 });
    EXPECT_TRUE(Shown(Strip(*form, "PanelLeftAnchor")));
    EXPECT_FALSE(Shown(Strip(*form, "PanelRightAnchor")));

    // A QRect's right() is one less than left plus width, so adding 1 gives the first column past
    // the screen.
    const int screenRight = TQvForm::PrimaryScreenRect().right() + 1;
    form->move(screenRight - 300, 100);
    form->CheckAutoHide({ screenRight - 10, 150 });
    EXPECT_FALSE(Shown(Strip(*form, "PanelLeftAnchor")));
    EXPECT_TRUE(Shown(Strip(*form, "PanelRightAnchor")));

    form->SetAutoHide(false);
    EXPECT_FALSE(Shown(Strip(*form, "PanelRightAnchor")));
}

// A leave event starts the decision; the tick then finds the real cursor away and the window slides.
TEST_F(FormTest, ALeaveStartsTheDecisionThatSlidesTheWindowOutAtTheRealCursor)
{
    auto *form = new TTestForm(&app);
    // This test keeps the timer attached, so the real tick runs after the leave and reads the real
    // cursor position.
    const QTimer *timer = form->findChild<QTimer *>(QStringLiteral("TimerAutoHide"));
    form->resize(300, 200);
    form->move(0, 100);
    form->show();
    // The real cursor is placed far from the window, so the tick that follows the leave finds it
    // outside.
    QCursor::setPos(700, 500);
    EnterAt(*form, { 10, 10 });
    form->SetAutoHide(true);
    EXPECT_FALSE(timer->isActive()) << "the cursor is inside";
    EXPECT_FALSE(form->Snapped());
    LeaveIt(*form);
    EXPECT_TRUE(QTest::qWaitFor([form] { return form->Snapped() && !form->Sliding(); }, 5000));
    EXPECT_EQ(form->x(), -297);
    EXPECT_FALSE(timer->isActive()) << "slid out";
}

// The tick wakes the program: it looks at the cursor only while a slide out is pending, that is while
// the window may slide out and no enter event has said that the cursor is inside. Enter and leave
// events tell the rest, and the window tells when what it shows comes into sight and goes out of it.
TEST_F(FormTest, TheCursorIsPolledOnlyWhileASlideOutIsPending)
{
    auto *form = new TTestForm(&app);
    // Detached from the auto-hide flow, the timer's active state still shows whether the cursor is
    // being polled, step by step below.
    form->DetachAutoHideTimer();
    const QTimer *timer = form->findChild<QTimer *>(QStringLiteral("TimerAutoHide"));
    form->resize(300, 200);
    form->move(0, 100);
    EXPECT_FALSE(timer->isActive()) << "never shown";
    form->show();
    EXPECT_FALSE(timer->isActive()) << "shown without auto-hide";
    form->SetAutoHide(true);
    EXPECT_TRUE(timer->isActive()) << "auto-hide on, and nothing said the cursor is inside";
    EnterAt(*form, { 10, 10 });
    EXPECT_FALSE(timer->isActive()) << "the cursor came in";
    LeaveIt(*form);
    EXPECT_TRUE(timer->isActive()) << "the cursor left";
    form->LockAutoHide();
    EXPECT_FALSE(timer->isActive()) << "locked";
    form->UnlockAutoHide();
    EXPECT_TRUE(timer->isActive()) << "unlocked";
    form->SetAutoHide(false);
    EXPECT_FALSE(timer->isActive()) << "auto-hide off";
    form->SetAutoHide(true);
    form->hide();
    EXPECT_FALSE(timer->isActive()) << "hidden";
    form->SetAutoHide(false);
    form->SetAutoHide(true);
    EXPECT_FALSE(timer->isActive()) << "auto-hide on while hidden";
    form->show();
    EXPECT_TRUE(timer->isActive()) << "shown again";
    form->showMinimized();
    EXPECT_FALSE(timer->isActive()) << "minimised";
    form->showNormal();
    EXPECT_TRUE(timer->isActive()) << "restored";
    // sight records each report of the contents coming into or going out of sight: shown, hidden,
    // shown again, minimised and restored.
    EXPECT_EQ(form->sight, QList<bool>({ true, false, true, false, true }));

    // Held by its caption the window goes with the cursor; let go, it decides again.
    QTest::mousePress(form->LabelCaption(), Qt::LeftButton, {}, { 5, 5 });
    EXPECT_FALSE(timer->isActive()) << "held by the caption";
    QTest::mouseRelease(form->LabelCaption(), Qt::LeftButton, {}, { 5, 5 });
    EXPECT_TRUE(timer->isActive()) << "let go";

    // Slid out to its strip it waits for the cursor to touch it, out of sight and without a tick.
    form->CheckAutoHide(farAway);
    ASSERT_TRUE(WaitSlideEnd(*form));
    ASSERT_EQ(form->x(), -297);
    EXPECT_FALSE(timer->isActive()) << "slid out";
    EXPECT_EQ(form->sight.last(), false);
    // x 298 in the window's own coordinates lies within the three columns still on screen.
    EnterAt(*form, { 298, 50 });
    EXPECT_FALSE(form->Snapped()) << "the cursor touched the strip";
    EXPECT_EQ(form->sight.last(), true) << "in sight as soon as it starts to slide in";
    ASSERT_TRUE(WaitSlideEnd(*form));
    EXPECT_EQ(form->x(), 0);
    // Back in, the window has a new native window, which hears of the cursor from its own event.
    EnterAt(*form, { 10, 50 });
    EXPECT_FALSE(timer->isActive()) << "back in, the cursor over it";

    // Disarmed while the cursor is inside, the window is armed again when the cursor leaves.
    form->SetScrollOutArmed(false);
    EXPECT_FALSE(timer->isActive()) << "disarmed";
    LeaveIt(*form);
    EXPECT_TRUE(form->ScrollOutArmed());
    EXPECT_TRUE(timer->isActive()) << "the cursor left a disarmed window";

    // Marked out where it stands, it has no edge to go to: the cursor coming in is an enter event.
    form->move(400, 100);
    form->CheckAutoHide(farAway);
    ASSERT_TRUE(form->Snapped());
    EXPECT_FALSE(timer->isActive()) << "marked out";
    EnterAt(*form, { 10, 10 });
    EXPECT_FALSE(form->Snapped());
    EXPECT_FALSE(timer->isActive()) << "the cursor came in";
}

// The cursor over a window that covers this one, or in the pixel of slack around it, counts as inside,
// but only an enter event says it is: the tick goes on until the cursor is away or has come in.
TEST_F(FormTest, TheCursorInsideWithoutAnEnterEventKeepsTheDecisionPending)
{
    TTestForm *form = AutoHideWindow({ 0, 100 });
    const QTimer *timer = form->findChild<QTimer *>(QStringLiteral("TimerAutoHide"));
    // x 301 is one pixel right of the last column, 299, which is inside the slack. It counts as
    // inside, but without an enter event the timer keeps running.
    form->CheckAutoHide({ 301, 150 });
    EXPECT_FALSE(form->Snapped());
    EXPECT_TRUE(timer->isActive());
    form->CheckAutoHide(farAway);
    EXPECT_TRUE(form->Snapped());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(FormTest, DraggingTheCaptionMovesTheWindowAndClampsItWithAutoHide)
{
    TTestForm *form = AutoHideWindow({ 100, 100 });
    QLabel *caption = form->LabelCaption();
    form->SetCaption(QStringLiteral("Drag me"));
    QTest::mousePress(caption, Qt::LeftButton, {}, { 5, 5 });
    // With the press at (5, 5) and the move to (35, 25), the window moves by the same (30, 20).
    QTest::mouseMove(caption, { 35, 25 });
    EXPECT_EQ(form->pos(), QPoint(130, 120));
    // Dragged past the left edge, the window is held at x 0, and the left strip shows because
    // auto-hide is on.
    QTest::mouseMove(caption, { -145, 25 });
    EXPECT_EQ(form->pos(), QPoint(0, 140)) << "x = -50 is clamped to the edge";
    EXPECT_TRUE(Shown(Strip(*form, "PanelLeftAnchor")));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, { -145, 25 });

    // With moving disabled, the same kind of drag leaves the window where it is.
    form->SetEnableMove(false);
    QTest::mousePress(caption, Qt::LeftButton, {}, { 5, 5 });
    QTest::mouseMove(caption, { 55, 55 });
    QTest::mouseRelease(caption, Qt::LeftButton, {}, { 55, 55 });
    EXPECT_EQ(form->pos(), QPoint(0, 140));
}
// A dragged window follows the cursor a moment after it, so a tick in between finds the cursor
// outside; and a window whose cursor was never inside is marked out where it stands. Either way the
// window dragged to an edge slides out once it is let go, and not while it is held.
TEST_F(FormTest, WindowDraggedToAnEdgeSlidesOutOnceLetGo)
{
    struct Case
    {
        const char *name;
        bool markedOutBefore;
        bool tickOnTheWay;
    };
    // Three ways of reaching the edge: a plain drag, a drag with a tick in between, and a window
    // already marked out before the drag.
    for (const auto &[name, markedOutBefore, tickOnTheWay] : { Case { "plain drag", false, false },
             Case { "tick on the way", false, true }, Case { "marked out before", true, false } }) {
        TTestForm *form = AutoHideWindow({ 400, 100 });
        if (markedOutBefore) {
            form->CheckAutoHide(farAway);
            ASSERT_TRUE(form->Snapped());
        }
        QLabel *caption = form->LabelCaption();
        QTest::mousePress(caption, Qt::LeftButton, {}, { 5, 5 });
        // Moving the caption 200 pixels left takes the window from x 400 to x 200.
        QTest::mouseMove(caption, { -195, 5 });
        ASSERT_EQ(form->pos(), QPoint(200, 100));
        if (tickOnTheWay)
            form->CheckAutoHide(farAway);
        QTest::mouseMove(caption, { -295, 5 });
        ASSERT_EQ(form->pos(), QPoint(0, 100)) << "clamped to the left edge";
        // A tick while the caption is still held must not start a slide, even at the edge.
        form->CheckAutoHide(farAway);
        EXPECT_FALSE(form->Sliding()) << name << ": held by its caption";
        EXPECT_EQ(form->pos(), QPoint(0, 100)) << name;
        QTest::mouseRelease(caption, Qt::LeftButton, {}, { 5, 5 });

        // After the release, the next tick slides the window out to -297.
        form->CheckAutoHide(farAway);
        ASSERT_TRUE(WaitSlideEnd(*form));
        EXPECT_EQ(form->pos(), QPoint(-297, 100)) << name << ": let go";
        delete form;
    }
}

TEST_F(FormTest, CaptionButtonsLookAndAct)
{
    auto *form = new TTestForm(&app);
    form->show();
    TQvGlyphLabel *maximize = form->LabelMaximize();
    // Pressing shifts the button one pixel right and down, and releasing puts it back, as the
    // checks below show.
    const QPoint home = maximize->pos();
    const QColor normal = maximize->palette().color(QPalette::WindowText);

    // Entering colours the glyph with the hover colour, and leaving restores the colour read
    // before.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(maximize, &enter);
    EXPECT_EQ(maximize->palette().color(QPalette::WindowText), QvLook::CaptionButtonHover);
    QTest::mousePress(maximize, Qt::LeftButton, {}, { 8, 8 });
    EXPECT_EQ(maximize->pos(), home + QPoint(1, 1));
    QTest::mouseRelease(maximize, Qt::LeftButton, {}, { 8, 8 });
    EXPECT_EQ(maximize->pos(), home);
    EXPECT_EQ(maximize->text(), QStringLiteral("2"));
    EXPECT_TRUE(form->isMaximized());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(maximize, &leave);
    EXPECT_EQ(maximize->palette().color(QPalette::WindowText), normal);

    // A double click on the caption bar does the same as the button; a hidden button disables it.
    QTest::mouseDClick(form->ImageIcon(), Qt::LeftButton);
    EXPECT_EQ(maximize->text(), QStringLiteral("1"));
    maximize->hide();
    // With the maximise button hidden, the double click does nothing and the text stays.
    QTest::mouseDClick(form->ImageIcon(), Qt::LeftButton);
    EXPECT_EQ(maximize->text(), QStringLiteral("1"));

    // Released outside the button: no click.
    QTest::mousePress(form->LabelClose(), Qt::LeftButton, {}, { 8, 8 });
    QTest::mouseRelease(form->LabelClose(), Qt::LeftButton, {}, { 40, 8 });
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(form->LabelClose(), Qt::LeftButton, {}, { 8, 8 });
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, PrioritySwitchKeepsTheWindowShownInPlace)
{
    auto *form = new TTestForm(&app);
    form->move(120, 80);
    form->show();
    // Priority 1 is the default and does not keep the window on top; priority 2 sets
    // WindowStaysOnTopHint.
    EXPECT_EQ(form->FormPriority(), 1);
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QWindow *native = form->windowHandle();
    const QRect where = form->geometry();
    // Cleared so that only the notifications caused by the calls below are counted.
    form->priorityChanges.clear();

    form->SetFormPriority(2);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // The same QWindow pointer shows the flag was changed on the existing native window.
    EXPECT_EQ(form->windowHandle(), native) << "the native window was re-created";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), where);

    // A push and its pop change the window but tell nobody.
    form->PushFormPriority(1);
    EXPECT_FALSE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // The pop restores the priority held before the push, 2.
    form->PopFormPriority();
    EXPECT_EQ(form->FormPriority(), 2);
    EXPECT_TRUE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->priorityChanges, QList<int> { 2 });
    EXPECT_EQ(form->windowHandle(), native);
    EXPECT_TRUE(form->isVisible());

    // A pop without a push leaves the window's own priority alone.
    form->PopFormPriority();
    EXPECT_EQ(form->FormPriority(), 2);
    EXPECT_EQ(form->priorityChanges, QList<int> { 2 });
}

TEST_F(FormTest, FirstShowPreparesTheLayoutAndRunsAfterShowOnceEvenWhenItFails)
{
    // A distinct snap sensitivity, so the timer-interval check below shows the interval comes from
    // this setting.
    app.Options()->Settings()->SetSnapSensitivity(350);
    auto *form = new TTestForm(&app);
    // AfterShow is made to throw. The show still completes, and a later show does not run
    // AfterShow again.
    form->afterShowThrows = true;
    form->SetCaption(QStringLiteral("Hello"));
    form->show();
    EXPECT_TRUE(form->Initialized());
    EXPECT_EQ(form->FormPriority(), 1);
    const QLabel *shadow = form->findChild<QLabel *>(QStringLiteral("LabelCapShadow"));
    EXPECT_EQ(shadow->text(), QStringLiteral("Hello"));
    // The shadow label sits one pixel right of and below the caption.
    EXPECT_EQ(shadow->pos(), form->LabelCaption()->pos() + QPoint(1, 1));
    // The close button ends at the top panel's last column, and the maximise button ends directly
    // left of it.
    EXPECT_EQ(form->LabelClose()->geometry().right(), form->PanelTop()->width() - 1);
    EXPECT_EQ(form->LabelMaximize()->geometry().right() + 1, form->LabelClose()->x());
    EXPECT_EQ(form->findChild<QTimer *>(QStringLiteral("TimerAutoHide"))->interval(), 350);

    ASSERT_TRUE(QTest::qWaitFor([form] { return form->afterShowCalls > 0; }, 5000));
    form->hide();
    form->show();
    // A pause in which a repeated AfterShow could run; the count must stay at one.
    QTest::qWait(250);
    EXPECT_EQ(form->afterShowCalls, 1);
}

TEST_F(FormTest, SizeableWindowFitsItsBackgroundAfterResizing)
{
    auto *form = new TTestForm(&app);
    form->show();
    int fitted = 0;
    // Counting ResizeUp shows when the background has been fitted, because the fitting happens
    // after the resize returns.
    QObject::connect(form, &TQvForm::ResizeUp, form, [&fitted] { ++fitted; });
    form->resize(420, 330);
    ASSERT_TRUE(QTest::qWaitFor([&fitted] { return fitted > 0; }, 5000));
    EXPECT_EQ(form->PanelBackground()->geometry(), QRect(0, 0, 420, 330));
}

TEST_F(FormTest, SizeableWindowResizesByItsOuterPixels)
{
    auto *form = new TTestForm(&app);
    form->setGeometry(100, 100, 300, 200);
    form->show();
    QWindow *native = form->windowHandle();
    // Pressing on the right edge column (x 299 of 300) and dragging 40 pixels right makes the
    // width 340.
    QTest::mousePress(native, Qt::LeftButton, {}, { 299, 100 });
    QTest::mouseMove(native, { 339, 100 });
    QTest::mouseRelease(native, Qt::LeftButton, {}, { 339, 100 });
    EXPECT_EQ(form->geometry(), QRect(100, 100, 340, 200));

    // A dialog receives the same drag but keeps its size.
    auto *dialog = new TSingleDialog(&app);
    dialog->setGeometry(100, 100, 300, 200);
    dialog->show();
    QTest::mousePress(dialog->windowHandle(), Qt::LeftButton, {}, { 299, 100 });
    QTest::mouseMove(dialog->windowHandle(), { 339, 100 });
    QTest::mouseRelease(dialog->windowHandle(), Qt::LeftButton, {}, { 339, 100 });
    EXPECT_EQ(dialog->size(), QSize(300, 200));
}

// A resize by the outer pixels lasts exactly as long as the button is down: a click as short as
// can be resizes nothing, and a resize whose release went astray (taken by a grab elsewhere) ends
// at the next move without the button instead of following the pointer.
TEST_F(FormTest, EdgeResizeEndsWithTheButton)
{
    auto *form = new TTestForm(&app);
    form->setGeometry(100, 100, 300, 200);
    form->show();
    QWindow *native = form->windowHandle();
    // A press and release on the edge with no move between, then a plain move: nothing is resized.
    QTest::mousePress(native, Qt::LeftButton, {}, { 299, 100 });
    QTest::mouseRelease(native, Qt::LeftButton, {}, { 299, 100 });
    QTest::mouseMove(native, { 150, 100 });
    EXPECT_EQ(form->geometry(), QRect(100, 100, 300, 200)) << "after a short click";

    QTest::mousePress(native, Qt::LeftButton, {}, { 299, 100 });
    // A move with no button held stands for a release that went elsewhere. It ends the resize, so
    // the following move changes nothing.
    QMouseEvent lost(QEvent::MouseMove, QPointF(250, 100), native->mapToGlobal(QPointF(250, 100)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(native, &lost);
    QTest::mouseMove(native, { 200, 120 });
    EXPECT_EQ(form->geometry(), QRect(100, 100, 300, 200)) << "after a release that never arrived";
    // Releases the press left down by the lost-release case.
    QTest::mouseRelease(native, Qt::LeftButton, {}, { 200, 120 });
}

TEST_F(FormTest, HintLineFollowsTheControlUnderTheCursor)
{
    auto *form = new TTestForm(&app);
    form->resize(300, 250);
    auto *hint = new QLabel(form->PanelClient());
    auto *helpful = new QPushButton(QStringLiteral("Go"), form->PanelClient());
    helpful->setToolTip(QStringLiteral("Starts it"));
    helpful->setGeometry(10, 10, 80, 30);
    auto *silent = new QPushButton(QStringLiteral("Stop"), form->PanelClient());
    silent->setGeometry(10, 60, 80, 30);
    form->SetHintLabel(hint);
    form->show();

    // Moves the cursor five pixels into a control, given in the form's coordinates, through the
    // native window, as the window system would.
    const auto hover = [form](QWidget *w) { QTest::mouseMove(form->windowHandle(), w->mapTo(form, QPoint(5, 5))); };
    hover(helpful);
    EXPECT_EQ(hint->text(), QStringLiteral("Starts it"));
    hover(silent);
    // A control without a tooltip shows the fallback text, which is Strings/S003 of the language
    // file as the Save LF test shows, in the secondary colour. A tooltip brings back the normal
    // text colour.
    EXPECT_EQ(hint->text(), QStringLiteral("Nothing to explain here"));
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QvLook::SecondaryText);
    hover(helpful);
    EXPECT_EQ(hint->text(), QStringLiteral("Starts it"));
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QvLook::Text);
}

// ---- Placement ----

TEST_F(FormTest, NeverShownWindowWritesItsPlacementWhenFreedAfterLoadingItOnce)
{
    // Three ways of freeing a window that was never shown. Each must write back the placement it
    // loaded and leave the manager empty.
    const std::pair<const char *, std::function<void(TQvForm *)>> ways[] = {
        { "delete", [](TQvForm *f) { delete f; } },
        { "deleteLater",
            [](TQvForm *f) {
                QPointer<TQvForm> gone(f);
                f->deleteLater();
                EXPECT_TRUE(QTest::qWaitFor([&gone] { return gone.isNull(); }, 5000));
            } },
        { "FreeAllForms", [this](TQvForm *) { manager->FreeAllForms(); } },
    };
    for (const auto &[how, free] : ways) {
        // Rewritten in every round: section FMF17 with a packed size, a packed position and
        // AutoHide, but no Priority key.
        folder.Write(QStringLiteral("FormStat.qvfs"),
            "[FMF17]\r\nSize=" + QByteArray::number(TQvUtilities::PackPoint({ 320, 210 }))
                + "\r\nPos=" + QByteArray::number(TQvUtilities::PackPoint({ 40, 60 })) + "\r\nAutoHide=1\r\n");
        auto *form = new TPlacedForm(&app, QStringLiteral("FMF17"));
        // The resize before freeing does not reach the store: the loaded 320 x 210 is what gets
        // written back.
        form->resize(100, 100);
        free(form);
        const IniFile &store = app.PlacementStore();
        EXPECT_EQ(store.ReadString(QStringLiteral("FMF17"), QStringLiteral("Size"), {}).toInt(),
            TQvUtilities::PackPoint({ 320, 210 }))
            << how;
        EXPECT_EQ(store.ReadString(QStringLiteral("FMF17"), QStringLiteral("Pos"), {}).toInt(),
            TQvUtilities::PackPoint({ 40, 60 }))
            << how;
        // The priority is not stored: the window's default (top-most) goes in.
        EXPECT_EQ(store.ReadString(QStringLiteral("FMF17"), QStringLiteral("Priority"), {}), QStringLiteral("2"))
            << how;
        EXPECT_EQ(store.ReadString(QStringLiteral("FMF17"), QStringLiteral("AutoHide"), {}), QStringLiteral("1"))
            << how;
        EXPECT_EQ(manager->Count(), 0) << how;
    }
}

TEST_F(FormTest, StoredPlacementIsAppliedAtTheFirstShow)
{
    // The Other section placed before FMF9 shows that the form reads only its own section.
    folder.Write(QStringLiteral("FormStat.qvfs"),
        "[Other]\r\nPos=5\r\n[FMF9]\r\nSize=" + QByteArray::number(TQvUtilities::PackPoint({ 310, 220 })) + "\r\nPos="
            + QByteArray::number(TQvUtilities::PackPoint({ 30, 40 })) + "\r\nPriority=1\r\nAutoHide=0\r\n");
    TPlacedForm form(&app, QStringLiteral("FMF9"));
    form.show();
    EXPECT_EQ(form.geometry(), QRect(30, 40, 310, 220));
    EXPECT_EQ(form.FormPriority(), 1);
    EXPECT_FALSE(form.AutoHide());
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FormTest, WindowWithoutApplicationObjectStaysOutOfEverything)
{
    {
        // Without an application object the manager never counts the window, ShowModal returns 0
        // without showing it, and destruction writes nothing to the placement file.
        TPlacedForm form(nullptr, QStringLiteral("Lonely"));
        EXPECT_EQ(manager->Count(), 0);
        EXPECT_EQ(form.ShowModal(), 0);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_FALSE(PlacementFile().contains(QLatin1StringView("Lonely")));
}

// ---- Modal show ----

TEST_F(FormTest, ModalShowDisablesAndLowersTheOthersAndRestoresThem)
{
    auto *main = new TTestForm(&app);
    main->show();
    main->SetFormPriority(2);
    auto *note = new TTestForm(&app);
    note->show();
    note->SetFormPriority(2);
    TSingleDialog dialog(&app);
    dialog.EnsureInitialized();
    dialog.SetFormPriority(1);
    // Cleared so the check after the modal loop sees only what the loop did.
    main->priorityChanges.clear();

    bool checked = false;
    // Runs inside the modal loop that ShowModal starts below. While it runs, the other windows are
    // disabled and lowered to priority 1, and the dialog is raised to 2. A second ShowModal on the
    // running dialog returns -1, and SetModalResult(6) ends the loop with 6.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(note->isEnabled());
        EXPECT_EQ(main->FormPriority(), 1);
        EXPECT_EQ(note->FormPriority(), 1);
        EXPECT_EQ(dialog.FormPriority(), 2);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ShowModal(), -1) << "a running dialog cannot be shown again";
        checked = true;
        dialog.SetModalResult(6);
    });
    EXPECT_EQ(dialog.ShowModal(), 6);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.FormPriority(), 1);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(note->isEnabled());
    EXPECT_EQ(main->FormPriority(), 2);
    EXPECT_EQ(note->FormPriority(), 2);
    // Lowering and restoring priorities do not produce the notifications the window records.
    EXPECT_TRUE(main->priorityChanges.isEmpty());

    // Closing the dialog (its close button) answers Cancel.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.LabelClose(), Qt::LeftButton, {}, { 8, 8 }); });
    EXPECT_EQ(dialog.ShowModal(), 2);
}

TEST_F(FormTest, SecondDialogOfASingletonClassBringsTheFirstForward)
{
    auto *first = new TSingleDialog(&app);
    int second = 0;
    // Inside the first dialog's modal loop, a second instance of the same class refuses to show,
    // returning -1, and stays hidden.
    QTimer::singleShot(0, first, [&] {
        TSingleDialog another(&app);
        second = another.ShowModal();
        EXPECT_FALSE(another.isVisible());
        first->SetModalResult(1);
    });
    EXPECT_EQ(first->ShowModal(), 1);
    EXPECT_EQ(second, -1);

    // Whichever of two was registered first, neither shows while the other exists.
    TSingleDialog later(&app);
    // With two instances existing, each of them refuses to show.
    EXPECT_EQ(first->ShowModal(), -1);
    EXPECT_EQ(later.ShowModal(), -1);
}

TEST_F(FormTest, DialogFreedWhileModalGivesTheOtherWindowsBack)
{
    auto *main = new TTestForm(&app);
    main->SetFormPriority(2);
    auto *dialog = new TSingleDialog(&app);
    // The dialog is deleted from within its own modal loop. ShowModal still returns 2, and the
    // main window is enabled again with priority 2 and no disablers.
    QTimer::singleShot(0, main, [dialog] { delete dialog; });
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(main->FormPriority(), 2);
    EXPECT_TRUE(manager->Disablers(main).isEmpty());
}

// ---- Save LF ----

TEST_F(FormTest, SaveLfButtonWritesTheWindowsTexts)
{
    TTestForm form(&app);
    form.SetCaption(QStringLiteral("Test window"));
    // The click writes the texts to a section named after the class, with keys of the form
    // ObjectName.Cap.
    form.ButtonSaveMe()->click();
    const IniFile language(app.LanguageFilePath());
    EXPECT_EQ(language.ReadString(QStringLiteral("TTestForm"), QStringLiteral("TTestForm.Cap"), {}),
        QStringLiteral("Test window"));
    EXPECT_EQ(language.ReadString(QStringLiteral("TTestForm"), QStringLiteral("LabelCaption.Cap"), {}),
        QStringLiteral("Test window"));
    const QStringList keys = language.ReadSection(QStringLiteral("TTestForm"));
    // These labels are left out of the export; the key check ignores case.
    for (const char *skipped :
        { "LabelCapShadow.Cap", "LabelClose.Cap", "ButtonSaveMe.Cap", "LabelCapBtnClrSaver.Cap" })
        EXPECT_FALSE(keys.contains(QLatin1StringView(skipped), Qt::CaseInsensitive)) << skipped;
    EXPECT_EQ(language.ReadString(QStringLiteral("Strings"), QStringLiteral("S003"), {}),
        QStringLiteral("Nothing to explain here"));
}

TEST_F(FormTest, SaveLfFailureIsReportedThroughTheMessageDialog)
{
    QStringList messages;
    manager->SetMessageDialogHandler(
        [&messages](const QString &message, quint32, int icon, const QString &caption, int, QStringList *) {
            messages << message << QString::number(icon) << caption;
            return 1;
        });
    // Points the language file into a folder that does not exist, so writing it fails.
    app.Options()->Settings()->SetLanguageFileName(QStringLiteral("Missing/Lang.qvlp"));
    TTestForm form(&app);
    form.ButtonSaveMe()->click();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains(QLatin1StringView("Lang.qvlp"))) << messages[0].toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("16"));
    // The default caption comes from the same (missing) language file: its key shows.
    EXPECT_EQ(messages[2], QStringLiteral("S002"));
    // The failed write does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Language/Missing"))));
}

// ---- Window managers, screens and look ----

TEST_F(FormTest, SlidingOutLeavesTheWindowManagersCareUntilTheWindowIsBackAndPaintsEveryStep)
{
    TTestForm *form = AutoHideWindow({ 0, 100 });
    form->SetFormPriority(2);
    EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the base sets no maximum";
    int paints = 0;
    int moves = 0;
    // Counts Paint and Move events reaching the form without consuming them.
    struct Counter : QObject
    {
        int &paints;
        int &moves;
        Counter(int &p, int &m)
            : paints(p)
            , moves(m)
        { }
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            moves += e->type() == QEvent::Move;
            return false;
        }
    } counter(paints, moves);
    form->installEventFilter(&counter);

    form->CheckAutoHide(farAway);
    // From the start of the slide out, the window carries X11BypassWindowManagerHint. It keeps the
    // hint while out and while sliding back, and loses it only once it is back in place, while
    // WindowStaysOnTopHint from priority 2 remains.
    EXPECT_TRUE(form->BypassesManager());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    ASSERT_TRUE(WaitSlideEnd(*form));
    EXPECT_EQ(form->pos(), QPoint(-297, 100));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->BypassesManager()) << "out, the window stays out of the manager's care";
    // The eleven steps are 0, -30, ..., -270 and -297.
    EXPECT_GE(paints, 11) << "each of the 11 steps paints the window";

    form->CheckAutoHide({ 1, 150 });
    EXPECT_TRUE(form->BypassesManager()) << "the way back in is still a slide of its own";
    ASSERT_TRUE(WaitSlideEnd(*form));
    EXPECT_EQ(form->pos(), QPoint(0, 100));
    EXPECT_FALSE(form->BypassesManager());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "still top-most";
    EXPECT_TRUE(form->isVisible());
    form->removeEventFilter(&counter);
}

TEST(FormScreenRules, AWindowIsFittedOntoTheScreenThatHoldsMostOfIt)
{
    // A 1280 x 800 primary screen with a 30-pixel panel at its bottom, a second one to its right.
    const QList<TQvScreenArea> screens { { QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770) },
        { QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768) } };
    // Each window goes onto the screen holding most of its area and is kept inside that screen's
    // free area. A window flush with the bottom edge may stay over the panel. A window on no
    // screen goes to the primary one, and a window too large is cut to the free area.
    const struct
    {
        const char *what;
        QRect window;
        QRect expected;
    } cases[] = {
        { "fully on the primary screen", { 100, 100, 300, 200 }, { 100, 100, 300, 200 } },
        { "parked flush with the bottom edge, over the panel", { 100, 600, 300, 200 }, { 100, 600, 300, 200 } },
        { "fully on the second screen", { 1400, 100, 300, 200 }, { 1400, 100, 300, 200 } },
        { "scrolled out to the left", { -297, 100, 300, 200 }, { 0, 100, 300, 200 } },
        { "scrolled out at the right of the second screen", { 2301, 100, 300, 200 }, { 2004, 100, 300, 200 } },
        { "mostly on the second screen", { 1200, 600, 300, 200 }, { 1280, 568, 300, 200 } },
        { "mostly on the primary screen", { 1100, 700, 300, 200 }, { 980, 570, 300, 200 } },
        { "off every screen", { -1500, 900, 300, 200 }, { 0, 570, 300, 200 } },
        { "above every screen", { 100, -1999, 300, 200 }, { 100, 0, 300, 200 } },
        { "wider than the screen", { 40, 10, 1999, 200 }, { 0, 10, 1280, 200 } },
        { "taller than the free area", { 1500, 50, 300, 1060 }, { 1500, 0, 300, 768 } },
        { "larger than the primary screen both ways", { -10, -10, 1999, 1999 }, { 0, 0, 1280, 770 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQvForm::FitOnScreen(c.window, screens), c.expected) << c.what;
    // With no screens at all, the rectangle comes back unchanged.
    EXPECT_EQ(TQvForm::FitOnScreen({ 5, 5, 10, 10 }, {}), QRect(5, 5, 10, 10)) << "no screen: left alone";
}

TEST(FormScreenRules, ANewWindowKeepsClearOfEveryEdge)
{
    const QRect area(0, 0, 1280, 1024);
    const QSize size(240, 160);
    // A new window keeps SnapDistance from every edge. When the area is too small for that, the
    // window is centred: (250 - 240) / 2 and (170 - 160) / 2 give 5 each, so the result is (105,
    // 55).
    const int d = TQvForm::SnapDistance;
    const struct
    {
        QPoint wanted;
        QPoint expected;
    } cases[] = {
        { { 500, 400 }, { 500, 400 } },
        { { 0, 0 }, { d, d } },
        { { 1279, 1023 }, { 1280 - 240 - d, 1024 - 160 - d } },
        { { 1100, 900 }, { 1280 - 240 - d, 1024 - 160 - d } },
        { { -50, 870 }, { d, 1024 - 160 - d } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQvForm::NewWindowPlace(c.wanted, size, area), c.expected) << c.wanted.x() << "," << c.wanted.y();
    EXPECT_EQ(TQvForm::NewWindowPlace({ 0, 0 }, size, QRect(100, 50, 250, 170)), QPoint(105, 55))
        << "no room for the distance: in the middle";
}

// A stored placement that cannot be shown as it is: off the screen, larger than it, or with a
// size that no window has (a negative packed value).
TEST_F(FormTest, StoredPlacementIsShownFullyOnTheScreen)
{
    const QRect screen = TQvForm::PrimaryScreenRect();
    const auto pack = [](int a, int b) { return QString::number(TQvUtilities::PackPoint({ a, b })); };
    const struct
    {
        const char *what;
        QString size, pos;
        QRect expected;
    } cases[] = {
        { "off every screen", pack(300, 200), pack(-1900, 50), { screen.left(), 50, 300, 200 } },
        { "scrolled out to its strip", pack(300, 200), pack(screen.right() - 2, 50),
            { screen.right() + 1 - 300, 50, 300, 200 } },
        { "wider than the screen", pack(1999, 200), pack(0, 30), { 0, 30, screen.width(), 200 } },
        { "negative packed size", pack(-300, -200), pack(40, 30), { 40, 30, 367, 302 } },
    };
    for (const auto &c : cases) {
        app.PlacementStore().EraseSection(QStringLiteral("FMF9"));
        // The section is erased and appended again, so each case starts from its own stored values
        // only.
        app.PlacementStore().AppendLines(QStringLiteral("[FMF9]\r\nSize=%1\r\nPos=%2\r\n").arg(c.size, c.pos));
        TPlacedForm form(&app, QStringLiteral("FMF9"));
        // This size is used when the stored one cannot be, as in the negative packed case, which
        // ends up 367 x 302.
        form.resize(367, 302);
        form.show();
        EXPECT_EQ(form.geometry(), c.expected) << c.what;
    }
}

// The caption bar's parts are made with the bar: a window that hides it before its first show makes
// none and draws no picture for it; showing the bar later makes them, shown and laid out.
TEST_F(FormTest, CaptionBarPartsAreMadeWhenTheBarFirstShows)
{
    auto *hidden = new TTestForm(&app);
    // With the top panel hidden before the first show, none of the caption parts are made.
    hidden->PanelTop()->hide();
    hidden->SetCaption(QStringLiteral("Later"));
    hidden->show();
    for (const char *part : { "ImageTitle", "ImageIcon", "LabelCaption", "LabelClose" })
        EXPECT_FALSE(hidden->findChild<QWidget *>(QLatin1StringView(part))) << part;

    hidden->PanelTop()->show();
    const auto *title = hidden->findChild<QLabel *>(QStringLiteral("ImageTitle"));
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->pixmap().isNull());
    EXPECT_TRUE(hidden->LabelCaption()->isVisible());
    EXPECT_EQ(hidden->LabelCaption()->text(), QStringLiteral("Later"));
    EXPECT_EQ(hidden->LabelClose()->geometry().right(), hidden->PanelTop()->width() - 1);
    // This caption button label is made along with the others but stays hidden.
    EXPECT_FALSE(hidden->findChild<QLabel *>(QStringLiteral("LabelCapBtnClrSaver"))->isVisible());

    // Every window's icon is one picture.
    auto *other = new TTestForm(&app);
    other->show();
    // An equal cacheKey shows that both windows share one pixmap for the icon.
    EXPECT_EQ(other->ImageIcon()->pixmap().cacheKey(), hidden->ImageIcon()->pixmap().cacheKey());
}

TEST(FormLook, CaptionTextAndButtonsStandOutFromTheCaptionBar)
{
    // Renders the caption bar at 367 x 50 and samples column 180. Each row in a text's band must
    // reach a contrast of at least 4.5 against that pixel.
    const QImage bar = QvCaptionArt::TitlePicture(QSize(367, 50)).toImage();
    const struct
    {
        const char *what;
        QColor colour;
        int firstRow;
        int lastRow;
    } texts[] = {
        { "caption", QvLook::CaptionText, 10, 34 },
        { "sub-title", QvLook::CaptionText, 32, 46 },
        { "caption button", QvLook::CaptionText, 3, 19 },
        { "caption button under the cursor", QvLook::CaptionButtonHover, 3, 19 },
    };
    for (const auto &t : texts) {
        for (int row = t.firstRow; row <= t.lastRow; ++row)
            EXPECT_GE(QvLook::Contrast(t.colour, bar.pixelColor(180, row)), 4.5) << t.what << " at row " << row;
    }
}
