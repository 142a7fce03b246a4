/*
 * Checks how a note frame appears to a screen reader through Qt's accessibility interfaces: as a
 * list item with a name, a description summing up category, priority, done state, deadline and
 * alarm, and one child for each painted part, in reading order. Each test builds notes through
 * NoteFixture, gets the frame's interface from QAccessible::queryAccessibleInterface, and drives
 * it with the press and toggle actions a screen reader would call. Several of these actions run
 * only after the call returns, so tests wait in QTest::qWaitFor before checking the note. The
 * fixture's fake clock lets a test move time past an alarm and tick the frame manager so that a
 * note rings.
 */
#include "notes/framenoteaccessible.h"

#include "i18n/languagekeys.h"
#include "notes/deadlineformat.h"
#include "windows/accessibility.h"

#include <QAccessible>
#include <QLineEdit>

#include "support/shippedlanguage.h"

#include "notes/notefixture.h"
#include "windows/accessibletree.h"

namespace {

// What a screen reader meets in a note frame: the interface of the frame and of its painted parts.
class FrameNoteAccessibleTest : public NoteFixture
{
protected:
    // Runs after the NoteFixture constructor, so it overwrites the fixture's short language file
    // with the full shipped one, and the names and descriptions read below come from those
    // strings.
    FrameNoteAccessibleTest() { folder.Write(QStringLiteral("Language/Default.qvlp"), ShippedLanguageFile()); }

    // Returns null when Qt has no interface for the object's class, which is why the first test
    // asserts on it before use.
    static QAccessibleInterface *Of(QObject *object) { return QAccessible::queryAccessibleInterface(object); }

    // The role and name of one child, captured so a frame's children can be checked against an
    // expected list entry by entry.
    struct Item
    {
        QAccessible::Role role;
        QString name;
    };

    // Walks indexes 0 to childCount() - 1, so the list keeps the order the interface reports its
    // children in.
    static QList<Item> Children(QAccessibleInterface *iface)
    {
        QList<Item> items;
        for (int i = 0; i < iface->childCount(); ++i)
            items.append({ iface->child(i)->role(), iface->child(i)->text(QAccessible::Name) });
        return items;
    }

    // The child of that role and name; fails the test when there is none.
    static QAccessibleInterface *ChildNamed(QAccessibleInterface *iface, QAccessible::Role role, const QString &name)
    {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (child->role() == role && child->text(QAccessible::Name) == name)
                return child;
        }
        // ADD_FAILURE does not end the test, so the caller still receives nullptr and must guard
        // it, as the ASSERT_TRUE calls and Press's own check do.
        ADD_FAILURE() << "no child " << name.toStdString();
        return nullptr;
    }

    // A note whose alarm rings at its deadline.
    TQvNote *AlarmedNote(const QString &caption, TDateTime deadline, const std::function<void(TQvNote &)> &setup = {})
    {
        // setup runs first, so a caller cannot overwrite the deadline fields;
        // ApplyDeadlineSettings comes last, once the deadline, the alarm flag and the alarm number
        // are all set.
        return AddNote(caption, [&](TQvNote &n) {
            if (setup)
                setup(n);
            n.SetDeadline(deadline);
            n.SetAlarmWhenDeadline(true);
            n.SetAlarmNum(0);
            n.ApplyDeadlineSettings();
        });
    }

    // Expected button names are built from the frame's own hint for the part, passed through
    // QvAccessibility::NameOfHint, rather than written out as text.
    static QString HintName(TFrameNote *frame, Part part) { return QvAccessibility::NameOfHint(frame->PartHint(part)); }

    // An ASSERT in a void helper only leaves the helper, not the test; these checks turn a missing
    // press action into a failure instead of a silent no-op.
    static void Press(QAccessibleInterface *iface)
    {
        ASSERT_TRUE(iface && iface->actionInterface());
        ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

TEST_F(FrameNoteAccessibleTest, AFrameReadsAsAListItemWithItsPartsInReadingOrder)
{
    // The note gets a category, priority 2 and an alarmed deadline, so every optional part is
    // present and the description has all its clauses; priority 2 is expected to read as "priority
    // high", while a new note reads "priority medium" in the done-button test.
    const TQvCategory *work = AddCategory(QStringLiteral("Work"), 0x0000C0, QStringLiteral("Things for the office"));
    const TDateTime deadline = QvDateTime::EncodeDateTime(2024, 5, 12, 14, 30, 0);
    TQvNote *note = AlarmedNote(QStringLiteral("Call the bank"), deadline, [work](TQvNote &n) {
        n.SetCategoryKey(work->Key());
        n.SetPriority(2);
    });
    TFrameNote *frame = FrameOf(note);
    QAccessibleInterface *item = Of(frame);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(item->parent()->role(), QAccessible::List);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Call the bank"));
    // Computed through FormatDeadlineTime rather than spelled out, so the expectation follows
    // whatever format that function produces.
    const QString deadlineText = FormatDeadlineTime(deadline);
    EXPECT_EQ(item->text(QAccessible::Description),
        QStringLiteral("Work, priority high, not done, Deadline: %1, alarm set").arg(deadlineText));
    EXPECT_TRUE(item->state().selectable);
    EXPECT_TRUE(item->state().expanded);

    // Twelve parts in reading order: the fold and priority buttons, the caption, the category
    // link, six buttons, the note's text (the fixture's caption plus " text"), the deadline link
    // and the alarm picture.
    const QList<Item> expected = {
        { QAccessible::Button, HintName(frame, Part::SBFold) },
        { QAccessible::Button, HintName(frame, Part::SBPriority) },
        { QAccessible::StaticText, QStringLiteral("Call the bank") },
        { QAccessible::Link, QStringLiteral("Work") },
        { QAccessible::Button, HintName(frame, Part::SBDelete) },
        { QAccessible::Button, HintName(frame, Part::SBHighlight) },
        { QAccessible::Button, HintName(frame, Part::SBDesktop) },
        { QAccessible::Button, HintName(frame, Part::SBFinished) },
        { QAccessible::Button, HintName(frame, Part::SBExchangeFocus) },
        { QAccessible::StaticText, QStringLiteral("Call the bank text") },
        { QAccessible::Link, QStringLiteral("Deadline: ") + deadlineText },
        { QAccessible::Graphic, HintName(frame, Part::ImageAlarm) },
    };
    const QList<Item> children = Children(item);
    // A fatal check, so the loop below can index both lists without going out of range.
    ASSERT_EQ(children.size(), expected.size());
    for (int i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].role, expected[i].role) << i;
        EXPECT_EQ(children[i].name, expected[i].name) << i;
        EXPECT_FALSE(QvAccessibility::ShowsNoWords(children[i].name)) << i;
        QAccessibleInterface *child = item->child(i);
        // Parent and indexOfChild must agree with child(i) in both directions, so a screen reader
        // moving between siblings lands where it expects.
        EXPECT_EQ(child->parent(), item);
        EXPECT_EQ(item->indexOfChild(child), i);
        // Where the part is painted, a screen reader's pointer finds it.
        const QRect r = child->rect();
        EXPECT_FALSE(r.isEmpty()) << i;
        // rect() and childAt both work in screen coordinates, so the centre of each part's
        // rectangle must hit that same child; parts whose rectangles overlap would make this fail.
        EXPECT_EQ(item->childAt(r.center().x(), r.center().y()), child) << i;
    }
    // The button of a note not on the desktop cannot switch to its window.
    EXPECT_TRUE(item->child(8)->state().disabled);
    EXPECT_TRUE(item->child(8)->actionInterface()->actionNames().isEmpty());
}

TEST_F(FrameNoteAccessibleTest, TheDoneButtonPressedByAScreenReaderMarksItsNoteAloneDone)
{
    // Two notes with the first one selected, so the test can show that pressing the second frame's
    // button replaces the selection instead of acting on both notes.
    TQvNote *first = AddNote(QStringLiteral("First"));
    TQvNote *second = AddNote(QStringLiteral("Second"));
    // A true third argument selects view 0 alone, clearing any other selection.
    Views().SetSelected(0, true, true);
    TFrameNote *frame = FrameOf(second);
    QAccessibleInterface *done = ChildNamed(Of(frame), QAccessible::Button, HintName(frame, Part::SBFinished));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->state().checkable);
    EXPECT_FALSE(done->state().checked);

    Press(done);
    // The press runs after the screen reader's call has returned.
    EXPECT_FALSE(second->Finished());
    // qWaitFor spins the event loop, which is what lets the deferred press run; it gives up after
    // 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([second] { return second->Finished(); }, 5000));
    // As a click does, the press selected its note alone first.
    EXPECT_FALSE(first->Finished());
    EXPECT_EQ(SelectedIndexes(), QList<int> { 1 });
    EXPECT_TRUE(done->state().checked);
    // No category, the default priority and no deadline each give a fixed clause, and the done
    // clause now reads "done".
    EXPECT_EQ(
        Of(frame)->text(QAccessible::Description), QStringLiteral("(No category), priority medium, done, No deadline"));
}

TEST_F(FrameNoteAccessibleTest, PressAndToggleOfAFrameSelectAsClickAndCtrlClickDo)
{
    // Traced: {0} selected; toggling the third frame gives {0, 2}; toggling it again gives {0};
    // pressing the second frame gives {1}.
    AddNote(QStringLiteral("First"));
    TQvNote *second = AddNote(QStringLiteral("Second"));
    TQvNote *third = AddNote(QStringLiteral("Third"));
    Views().SetSelected(0, true, true);
    QAccessibleInterface *item = Of(FrameOf(third));
    EXPECT_FALSE(item->state().selected);

    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(SelectedIndexes(), (QList<int> { 0, 2 }));
    EXPECT_TRUE(item->state().selected);
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(SelectedIndexes(), QList<int> { 0 });

    Of(FrameOf(second))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(SelectedIndexes(), QList<int> { 1 });
}

TEST_F(FrameNoteAccessibleTest, PressingTheCaptionEditsItInPlace)
{
    TQvNote *note = AddNote(QStringLiteral("Old"));
    TFrameNote *frame = FrameOf(note);
    // Pressing the caption's StaticText child opens a popup line edit named LabelCaptionE inside a
    // visible FormPopup window; Return commits its text to the note.
    Press(ChildNamed(Of(frame), QAccessible::StaticText, QStringLiteral("Old")));
    QLineEdit *edit = nullptr;
    // The editor appears only after the press has returned, so the lambda polls PopupEditor and
    // keeps what it finds in the captured pointer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&edit] { return (edit = qobject_cast<QLineEdit *>(PopupEditor(QStringLiteral("LabelCaptionE")))) != nullptr; },
        5000));
    // The editor's window holds the editor alone: its Enter and Esc buttons are no buttons to read.
    QAccessibleInterface *popup = Of(edit->window());
    EXPECT_TRUE(AccessibleNodes(popup, QAccessible::Button).isEmpty());
    EXPECT_EQ(AccessibleNodes(popup, QAccessible::EditableText).size(), 1);
    edit->setText(QStringLiteral("New"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The new caption reaches the note asynchronously, so the test waits for it before reading the
    // frame's Name.
    EXPECT_TRUE(QTest::qWaitFor([note] { return note->NoteCaption() == QLatin1StringView("New"); }, 5000));
    EXPECT_EQ(Of(frame)->text(QAccessible::Name), QStringLiteral("New"));
}

TEST_F(FrameNoteAccessibleTest, ARingingNoteSaysSoAndShowsItsStopAndSnoozeButtons)
{
    // The alarm rings at the deadline, one hour after the fixture's starting clock, so at first
    // the alarm is set but not ringing.
    const TDateTime alarm = QvDateTime::EncodeDateTime(2024, 5, 10, 10, 0, 0);
    TQvNote *note = AlarmedNote(QStringLiteral("Meeting"), alarm);
    TFrameNote *frame = FrameOf(note);
    QAccessibleInterface *item = Of(frame);
    EXPECT_TRUE(item->text(QAccessible::Description).endsWith(QLatin1StringView("alarm set")));
    const QString stop = HintName(frame, Part::SpeedButtonStopAlarm);
    // Rebuilt on each call, since the stop and snooze children come and go with the alarm state.
    const auto names = [item] {
        QStringList list;
        for (int i = 0; i < item->childCount(); ++i)
            list << item->child(i)->text(QAccessible::Name);
        return list;
    };
    EXPECT_FALSE(names().contains(stop));

    // Moves the clock 1/86400 of a TDateTime unit past the alarm; the frames only notice when Tick
    // is called with the new time.
    SetNow(alarm + 1.0 / 86400);
    Views().Tick(FakeNow());
    ASSERT_TRUE(frame->Alarming());
    EXPECT_TRUE(item->text(QAccessible::Description).endsWith(QLatin1StringView("alarm ringing")));
    EXPECT_TRUE(names().contains(stop));
    EXPECT_TRUE(names().contains(HintName(frame, Part::SBSnooze)));

    // Stopping is deferred like the other presses, so the test waits until the frame reports it is
    // no longer alarming.
    Press(ChildNamed(item, QAccessible::Button, stop));
    EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->Alarming(); }, 5000));
    EXPECT_FALSE(names().contains(stop));
}

TEST_F(FrameNoteAccessibleTest, AFoldedFrameOffersItsBarAndADesktopFrameItsWindowButtons)
{
    // SetUnfold(false) creates the note already folded.
    TQvNote *note = AddNote(QStringLiteral("Folded"), [](TQvNote &n) { n.SetUnfold(false); });
    QAccessibleInterface *item = Of(FrameOf(note));
    EXPECT_TRUE(item->state().collapsed);
    // Its text is out of sight and out of reach, as for the eye.
    for (int i = 0; i < item->childCount(); ++i)
        EXPECT_NE(item->child(i)->text(QAccessible::Name), QStringLiteral("Folded text"));
    // The caption keeps index 2, as in the unfolded frame's order.
    EXPECT_EQ(item->child(2)->text(QAccessible::Name), QStringLiteral("Folded"));

    TQvNote *shown = AddNote(QStringLiteral("On the desktop"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    // A note shown on the desktop gets its own window holding a separate TFrameNote; the window
    // buttons are children of that frame, not of the one in the list.
    TFrameNote *desktop = FrameOf(shown)->DesktopWindow()->FrameNote();
    QAccessibleInterface *window = Of(desktop);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("On the desktop"));
    QAccessibleInterface *onTop = ChildNamed(window, QAccessible::Button, HintName(desktop, Part::SBFormPriority));
    ASSERT_TRUE(onTop);
    // Only checks that a press flips the checked state, whichever state it started in.
    const bool wasOnTop = onTop->state().checked;
    Press(onTop);
    EXPECT_TRUE(QTest::qWaitFor([onTop, wasOnTop] { return onTop->state().checked != wasOnTop; }, 5000));
    ASSERT_TRUE(ChildNamed(window, QAccessible::Button, HintName(desktop, Part::SBClose)));
}

TEST_F(FrameNoteAccessibleTest, TheNoteAnnouncedAsCurrentReadsAsFocused)
{
    TFrameNote *first = FrameOf(AddNote(QStringLiteral("First")));
    TFrameNote *second = FrameOf(AddNote(QStringLiteral("Second")));
    // The host must be the active window before a focused state can be reported, so the test waits
    // until it is.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    // AnnounceCurrent moves the focused state from one frame to the other; only the announced
    // frame reads as focused.
    QvNoteAccessibility::AnnounceCurrent(second);
    EXPECT_TRUE(Of(second)->state().focused);
    EXPECT_FALSE(Of(first)->state().focused);
    QvNoteAccessibility::AnnounceCurrent(first);
    EXPECT_TRUE(Of(first)->state().focused);
    EXPECT_FALSE(Of(second)->state().focused);
}

}
