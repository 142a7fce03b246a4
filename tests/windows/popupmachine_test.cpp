/*
 * Tests the popup machine, which moves a control out of its parent into a frameless, stay-on-top
 * window at a given point. It gives the control back when the popup closes by Enter, Escape,
 * losing activation or the window closing, then calls a close handler and frees itself. The
 * fixture builds an app object over a test folder with fake window services, plus a host widget
 * holding a tagged line edit; Recorder captures what the handler sees. Further tests check the
 * on-screen clamping, the fade opacity steps, menu placement flags, GetParentForm and
 * PopupControl.
 */
#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/controltag.h"
#include "windows/form.h"
#include "windows/guiutilities.h"
#include "windows/popupmachine.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// What the close handler saw when it ran.
struct Closing
{
    // Must stay 1 in every way of closing, even when several close requests arrive.
    int calls = 0;
    QWidget *sender = nullptr;
    // The control's tag as the handler reads it, so a cancel shows up as PopupCancelledTag and an
    // accepted close as the fixture's 5.
    int tag = 0;
    // Read at call time, to prove the control is already back in its old parent before the handler
    // runs.
    QWidget *parent = nullptr;
};

class PopupMachineTest : public testing::Test
{
protected:
    // The edit gets tag 5 so the handler can tell a kept tag from the cancel tag.
    PopupMachineTest()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS002=Orvella\r\n");
        app.Options()->LoadDefaults();
        // Error dialogs from a failing close handler are recorded in services.dialogs instead of
        // being shown.
        app.SetWindowServices(&services);
        host.setGeometry(100, 100, 300, 200);
        edit->setGeometry(10, 20, 120, 24);
        QvControlTag::Set(edit, 5);
    }

    std::function<void(QWidget *)> Recorder()
    {
        // The parent is looked up only when sender is non-null, so a null sender would be recorded
        // without a crash.
        return [this](QWidget *sender) {
            ++closing.calls;
            closing.sender = sender;
            closing.tag = QvControlTag::Of(sender);
            closing.parent = sender ? sender->parentWidget() : nullptr;
        };
    }

    // The machine is a child of owner. Without keepOnScreen, the default point 200,150 is where
    // the window is expected to land.
    TQvPopupMachine *PopUp(bool keepOnScreen = false, QPoint at = { 200, 150 })
    {
        auto *machine = new TQvPopupMachine(&app, &owner);
        machine->Popup(edit, at, keepOnScreen, Recorder());
        return machine;
    }

    // The machine frees itself some time after the close, so the QPointer is polled with a long
    // timeout instead of checked at once.
    static bool WaitFreed(const QPointer<TQvPopupMachine> &machine)
    {
        return QTest::qWaitFor([&machine] { return machine.isNull(); }, 20000);
    }

    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
    FakeWindowServices services;
    QObject owner;
    QWidget host;
    // Owned by host, so it is freed with the fixture even if a test leaves it inside a popup.
    QLineEdit *edit = new QLineEdit(&host);
    Closing closing;
};

// ---- Closing ----

TEST_F(PopupMachineTest, EveryWayOfClosingGivesTheControlBackAndFreesTheMachine)
{
    // startHidden checks that the popup shows a hidden control and that the control is hidden
    // again afterwards. cancels says whether the handler should see PopupCancelledTag.
    struct Way
    {
        const char *name;
        bool startHidden;
        bool cancels;
        std::function<void(TQvPopupMachine *)> close;
    };
    const Way ways[] = {
        { "Enter", false, false, [this](TQvPopupMachine *) { QTest::keyClick(edit, Qt::Key_Return); } },
        { "keypad Enter", true, false, [this](TQvPopupMachine *) { QTest::keyClick(edit, Qt::Key_Enter); } },
        { "Escape", false, true, [this](TQvPopupMachine *) { QTest::keyClick(edit, Qt::Key_Escape); } },
        { "Escape of a hidden editor", true, true,
            [this](TQvPopupMachine *) { QTest::keyClick(edit, Qt::Key_Escape); } },
        { "click outside", false, false,
            [this](TQvPopupMachine *m) {
                // The popup has to hold activation first; activating host afterwards is what takes
                // it away.
                ASSERT_TRUE(QTest::qWaitFor([m] { return QApplication::activeWindow() == m->PopupWindow(); }, 5000));
                host.activateWindow();
            } },
        { "window closed", true, false, [](TQvPopupMachine *m) { m->PopupWindow()->close(); } },
    };
    host.show();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // The tag is set again because a cancelling way leaves PopupCancelledTag on the edit.
        closing = {};
        QvControlTag::Set(edit, 5);
        edit->setVisible(!way.startHidden);
        // Kept to check that the control returns with exactly the same geometry.
        const QRect before = edit->geometry();

        QPointer<TQvPopupMachine> machine = PopUp();
        QPointer<QWidget> window = machine->PopupWindow();
        ASSERT_TRUE(window);
        EXPECT_EQ(edit->parentWidget(), window.data());
        EXPECT_TRUE(edit->isVisible());
        // The window takes the control's size and sits at the requested point unchanged, since
        // keepOnScreen is false.
        EXPECT_EQ(window->size(), before.size());
        EXPECT_EQ(window->pos(), QPoint(200, 150));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

        way.close(machine);
        ASSERT_TRUE(WaitFreed(machine));
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000));

        EXPECT_EQ(closing.calls, 1);
        EXPECT_EQ(closing.sender, edit);
        // Escape replaces the tag with PopupCancelledTag; every other way leaves 5.
        EXPECT_EQ(closing.tag, way.cancels ? TQvPopupMachine::PopupCancelledTag : 5);
        // The control is already home when the handler runs.
        EXPECT_EQ(closing.parent, &host);
        EXPECT_EQ(edit->parentWidget(), &host);
        EXPECT_EQ(edit->geometry(), before);
        EXPECT_EQ(edit->isHidden(), way.startHidden);
    }
}

// OkClick starts the close; the cancel and deactivation that follow must neither call the handler
// again nor change the tag.
TEST_F(PopupMachineTest, KeysAfterTheCloseBeganChangeNothing)
{
    QPointer<TQvPopupMachine> machine = PopUp();
    machine->OkClick();
    machine->CancelClick();
    machine->PopupDeactivate();
    ASSERT_TRUE(WaitFreed(machine));
    EXPECT_EQ(closing.calls, 1);
    EXPECT_EQ(closing.tag, 5);
}

// Deleting the owner takes the machine and its window down at once. The control is reparented to
// host, but the handler is not called.
TEST_F(PopupMachineTest, FreeingTheOwnerWhileUpGivesTheControlBackWithoutClosing)
{
    auto *owner2 = new QObject;
    auto *machine = new TQvPopupMachine(&app, owner2);
    machine->Popup(edit, { 200, 150 }, false, Recorder());
    QPointer<QWidget> window = machine->PopupWindow();
    delete owner2;
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(edit->parentWidget(), &host);
    EXPECT_EQ(closing.calls, 0);
}

// The control's original parent is deleted while the control sits in the popup window. It survives
// for now, and since it has no home to return to it is freed together with the popup after the
// close.
TEST_F(PopupMachineTest, ControlWhoseParentWentAwayLeavesWithThePopup)
{
    auto *parent = new QWidget;
    QPointer<QLineEdit> orphan = new QLineEdit(parent);
    QPointer<TQvPopupMachine> machine = new TQvPopupMachine(&app, &owner);
    machine->Popup(orphan, { 200, 150 }, false, Recorder());
    delete parent;
    ASSERT_TRUE(orphan);
    QTest::keyClick(orphan, Qt::Key_Return);
    ASSERT_TRUE(WaitFreed(machine));
    EXPECT_EQ(closing.calls, 1);
    EXPECT_TRUE(QTest::qWaitFor([&orphan] { return orphan.isNull(); }, 5000));
}

// The machine catches the exception, still frees itself and the window, returns the control, and
// reports the message through the window services as an error dialog. services is given one answer
// in advance for that dialog.
TEST_F(PopupMachineTest, FailingCloseHandlerStillFreesEverythingAndShowsTheError)
{
    services.answers = { { QvDialog::IdOk, 0 } };
    QPointer<TQvPopupMachine> machine = new TQvPopupMachine(&app, &owner);
    machine->Popup(edit, { 200, 150 }, false, [](QWidget *) { throw EQvError(QStringLiteral("cannot save")); });
    QPointer<QWidget> window = machine->PopupWindow();
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitFreed(machine));
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000));
    EXPECT_EQ(edit->parentWidget(), &host);
    ASSERT_EQ(services.dialogs.size(), 1);
    EXPECT_EQ(services.dialogs[0].message, QStringLiteral("cannot save"));
    EXPECT_EQ(services.dialogs[0].icon, QvDialog::IconError);
}

// With no control there is nothing to show, so the machine frees itself and never calls the
// handler.
TEST_F(PopupMachineTest, PopupWithoutControlFreesTheMachine)
{
    QPointer<TQvPopupMachine> machine = new TQvPopupMachine(&app, &owner);
    machine->Popup(nullptr, { 0, 0 }, false, Recorder());
    ASSERT_TRUE(WaitFreed(machine));
    EXPECT_EQ(closing.calls, 0);
}

// ---- Placement ----

TEST_F(PopupMachineTest, KeepOnScreenMovesThePointOntoTheScreen)
{
    // The top-left is clamped so that point plus size fits inside the screen. For example, x 1200
    // with width 200 on a 1280-wide screen gives 1280-200=1080, and y 780 with height 50 on 800
    // gives 750.
    const QRect screen(0, 0, 1280, 800);
    const struct
    {
        QPoint point;
        QPoint expected;
    } cases[] = {
        { { 100, 100 }, { 100, 100 } },
        { { 1200, 100 }, { 1080, 100 } },
        { { 100, 780 }, { 100, 750 } },
        { { 1270, 790 }, { 1080, 750 } },
        { { -10, -20 }, { 0, 0 } },
        { { 1080, 750 }, { 1080, 750 } },
    };
    // For a window wider than the screen, the right-edge limit 1280-1500=-220 lies left of the
    // screen, and the left edge 0 wins. On the screen starting at x 100 with height 700, x 90
    // rises to 100 and y 3000 drops to 700-50=650.
    for (const auto &c : cases)
        EXPECT_EQ(TQvPopupMachine::KeepOnScreen(c.point, QSize(200, 50), screen), c.expected) << c.point.x();
    // Wider than the screen: the left edge stays on it.
    EXPECT_EQ(TQvPopupMachine::KeepOnScreen({ 50, 10 }, QSize(1500, 50), screen), QPoint(0, 10));
    // A screen that does not start at the origin.
    EXPECT_EQ(TQvPopupMachine::KeepOnScreen({ 90, 3000 }, QSize(200, 50), QRect(100, 0, 1000, 700)), QPoint(100, 650));
}

TEST_F(PopupMachineTest, PopupNearTheCornerStaysOnScreenOnlyWhenAsked)
{
    // The point is 10 by 5 pixels inside the bottom-right corner, so a window of the edit's size
    // overruns the screen unless it is moved.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint corner = screen.bottomRight() - QPoint(10, 5);
    for (const bool keep : { false, true }) {
        SCOPED_TRACE(keep);
        QPointer<TQvPopupMachine> machine = PopUp(keep, corner);
        const QRect placed = machine->PopupWindow()->geometry();
        if (keep)
            EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
        else
            EXPECT_EQ(placed.topLeft(), corner);
        machine->OkClick();
        ASSERT_TRUE(WaitFreed(machine));
    }
}

// ---- Fades ----

TEST_F(PopupMachineTest, FadeStepsEndAtFullAndNoOpacity)
{
    // Fade-in counts up by speed and ends with 255 (40, 80, ... 240, then 255). Fade-out counts
    // down from 255-speed and ends with 0. A step that reaches or passes the limit is clamped, and
    // the final entry is still added, which gives {255, 255}.
    EXPECT_EQ(TQvPopupMachine::FadeInSteps(40), QList<int>({ 40, 80, 120, 160, 200, 240, 255 }));
    EXPECT_EQ(TQvPopupMachine::FadeOutSteps(40), QList<int>({ 215, 175, 135, 95, 55, 15, 0 }));
    EXPECT_EQ(TQvPopupMachine::FadeInSteps(255), QList<int>({ 255, 255 }));
    EXPECT_EQ(TQvPopupMachine::FadeOutSteps(1000), QList<int>({ 0, 0 }));
    // A speed of 0 or below behaves like 1: 255 steps of one, plus the final entry, make 256.
    for (const int speed : { 0, -7 }) {
        SCOPED_TRACE(speed);
        const QList<int> in = TQvPopupMachine::FadeInSteps(speed);
        const QList<int> out = TQvPopupMachine::FadeOutSteps(speed);
        ASSERT_EQ(in.size(), 256);
        ASSERT_EQ(out.size(), 256);
        for (qsizetype i = 0; i < 255; ++i) {
            EXPECT_EQ(in[i], i + 1);
            EXPECT_EQ(out[i], 254 - i);
        }
        EXPECT_EQ(in.last(), 255);
        EXPECT_EQ(out.last(), 0);
    }
}

TEST_F(PopupMachineTest, PopupWithASpeedBelowOneStillShowsAndCloses)
{
    // A negative speed must neither stall the fade nor leave the window partly transparent.
    app.Options()->Settings()->SetBlendAnimationSpeed(-3);
    QPointer<TQvPopupMachine> machine = PopUp();
    QPointer<QWidget> window = machine->PopupWindow();
    ASSERT_TRUE(QTest::qWaitFor([&machine] { return !machine->Fading(); }, 20000));
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitFreed(machine));
    EXPECT_EQ(closing.calls, 1);
}

// FadeOutAndHide works on any widget and needs no owner. After hiding, opacity is back at 1, so
// the next show is not transparent.
TEST_F(PopupMachineTest, FadeOutHidesAndRestoresFullOpacity)
{
    QWidget other;
    other.show();
    TQvPopupMachine machine(&app, nullptr);
    machine.FadeOutAndHide(&other);
    ASSERT_TRUE(QTest::qWaitFor([&other] { return !other.isVisible(); }, 5000));
    EXPECT_DOUBLE_EQ(other.windowOpacity(), 1.0);
}

// ---- Window-side utilities ----

TEST(GuiUtilitiesTest, MenuPlacementAppliesTheFlagsInOrder)
{
    // The cases show the flag bits as used here: 1 puts x at 0, 2 puts it at the control's width
    // and aligns the menu right, 4 puts y at 0, and 8 puts it at the height. Where 1 and 2, or 4
    // and 8, are both set, the later one wins (3 gives x 100, 12 gives y 20). Unset axes keep the
    // cursor's coordinate.
    const QPoint cursor(5, 7);
    const QSize control(100, 20);
    const struct
    {
        int flags;
        TQvMenuPlacement expected;
    } cases[] = {
        { 0, { { 5, 7 }, false } },
        { 1, { { 0, 7 }, false } },
        { 2, { { 100, 7 }, true } },
        { 3, { { 100, 7 }, true } },
        { 4, { { 5, 0 }, false } },
        { 8, { { 5, 20 }, false } },
        { 9, { { 0, 20 }, false } },
        { 10, { { 100, 20 }, true } },
        { 12, { { 5, 20 }, false } },
        { 15, { { 100, 20 }, true } },
    };
    for (const auto &c : cases) {
        const TQvMenuPlacement got = QvGuiUtilities::MenuPlacement(cursor, control, c.flags);
        EXPECT_EQ(got.point, c.expected.point) << "flags " << c.flags;
        EXPECT_EQ(got.alignRight, c.expected.alignRight) << "flags " << c.flags;
    }
}

TEST(GuiUtilitiesTest, PopupMenuAtPutsTheMenuBesideTheControl)
{
    QWidget window;
    window.setGeometry(200, 150, 300, 200);
    auto *button = new QWidget(&window);
    button->setGeometry(100, 50, 80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(button->mapToGlobal(QPoint(10, 10)));

    // 9 opens the menu under the control's bottom-left corner. 10 right-aligns it under the
    // bottom-right corner.
    for (const int flags : { 9, 10 }) {
        SCOPED_TRACE(flags);
        QMenu menu;
        menu.addAction(QStringLiteral("First entry"));
        menu.addAction(QStringLiteral("Second"));
        QvGuiUtilities::PopupMenuAt(&menu, button, flags);
        ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 5000));
        const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
        const QPoint belowRight = button->mapToGlobal(QPoint(button->width(), button->height()));
        if (flags == 9) {
            EXPECT_EQ(menu.geometry().topLeft(), below);
        } else {
            EXPECT_EQ(menu.geometry().x() + menu.geometry().width(), belowRight.x());
            EXPECT_EQ(menu.geometry().y(), belowRight.y());
        }
        menu.close();
    }
}

TEST(GuiUtilitiesTest, GetParentFormFindsTheWindowOfAControl)
{
    // The search goes up from the control to a TQvForm but stops at the first window it meets,
    // which is why controls in toolWindow or loose yield null.
    TQvForm form;
    auto *inner = new QWidget(form.PanelClient());
    auto *deep = new QLineEdit(inner);
    auto *toolWindow = new QWidget(&form, Qt::Window);
    auto *inToolWindow = new QLineEdit(toolWindow);
    QWidget loose;
    auto *inLoose = new QLineEdit(&loose);

    EXPECT_EQ(QvGuiUtilities::GetParentForm(deep), &form);
    EXPECT_EQ(QvGuiUtilities::GetParentForm(inner), &form);
    EXPECT_EQ(QvGuiUtilities::GetParentForm(&form), &form);
    // Another window in between is the control's window, and it is none of ours.
    EXPECT_EQ(QvGuiUtilities::GetParentForm(inToolWindow), nullptr);
    EXPECT_EQ(QvGuiUtilities::GetParentForm(inLoose), nullptr);
    EXPECT_EQ(QvGuiUtilities::GetParentForm(nullptr), nullptr);
}

// The machine is parented to the app's utilities object, not to the caller, so it lives until the
// popup closes.
TEST(GuiUtilitiesTest, PopupControlHandsTheMachineToTheUtilities)
{
    TestAppFolder folder;
    TQvAppObj app(folder.Path());
    app.Options()->LoadDefaults();
    QWidget host;
    auto *edit = new QLineEdit(&host);
    int tag = 0;
    QPointer<TQvPopupMachine> machine = QvGuiUtilities::PopupControl(
        &app, edit, { 50, 60 }, false, [&tag](QWidget *sender) { tag = QvControlTag::Of(sender); });
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->parent(), app.Utilities());
    EXPECT_EQ(edit->window(), machine->PopupWindow());
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&machine] { return machine.isNull(); }, 20000));
    EXPECT_EQ(tag, TQvPopupMachine::PopupCancelledTag);
    EXPECT_EQ(edit->parentWidget(), &host);
}

}
