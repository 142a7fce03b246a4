/*
 * Checks how the notes frame manager drives note frames. It creates and fills a frame for each
 * added note, limits select-all to the notes on the desktop, runs the shared per-second tick only
 * while a note has a time still to come, and rereads its texts when the language file changes.
 * Each test builds notes through the NoteFixture helpers AddNote and Change. It then inspects the
 * manager through Views() and each note's frame through FrameOf.
 */
#include "notes/notesframemanager.h"

#include "clock/secondtimer.h"
#include "windows/controltag.h"

#include <QTimer>

#include "notes/notefixture.h"

namespace {

class NotesFrameManagerTest : public NoteFixture
{
};

TEST_F(NotesFrameManagerTest, CreateViewMakesAFilledFrameThatTheHostPlacesBeforeItShows)
{
    AddNote(QStringLiteral("First"));
    // Records the frame's state at creation time, before the host has placed or shown it.
    struct Seen
    {
        QString name;
        int tag;
        bool hidden;
        bool shown;
        QString caption;
        int height;
    };
    QList<Seen> seen;
    // Set after the first note exists, so only the second note's frame is reported. The handler
    // stacks the new frame below those with lower tags: tag 1 is placed at y = SumHeights(0, 0).
    Views().SetOnViewCreated([this, &seen](QObject *sender) {
        auto *frame = qobject_cast<TFrameNote *>(sender);
        ASSERT_TRUE(frame);
        seen.append({ frame->objectName(), QvControlTag::Of(frame), frame->isHidden(), frame->Shown(),
            frame->PartText(Part::LabelCaption), frame->height() });
        frame->setGeometry(0, Views().SumHeights(0, QvControlTag::Of(frame) - 1), 300, frame->height());
    });
    TQvNote *folded = AddNote(QStringLiteral("Second"), [](TQvNote &n) { n.SetUnfold(false); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, QStringLiteral("F%1").arg(folded->Key()));
    // The tag is the note's position in the list, so the second note gets 1.
    EXPECT_EQ(seen[0].tag, 1);
    // The frame is already filled and marked Shown while still hidden, so the host can place it
    // before it appears.
    EXPECT_TRUE(seen[0].hidden);
    EXPECT_TRUE(seen[0].shown);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Second"));
    // SetUnfold(false) makes the frame start at the folded height.
    EXPECT_EQ(seen[0].height, TFrameNote::FoldedHeight);
    TFrameNote *frame = FrameOf(folded);
    // Once the creation handler returns, the frame becomes visible.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->Manager(), &Views());
    EXPECT_EQ(frame->AppObj(), &app);
    EXPECT_EQ(Views().NoteOfView(frame), folded);
    EXPECT_EQ(Views().GetViewParent(), host->PanelNote());
    EXPECT_EQ(frame->parentWidget(), host->PanelNote());
    EXPECT_EQ(Views().GetViewClass(), &TFrameNote::staticMetaObject);

    // Anything that is not a frame is left alone.
    QWidget stranger;
    // A widget that is not a frame, or null, must pass through without effect.
    Views().RefreshView(&stranger);
    Views().RefreshView(nullptr);
    EXPECT_EQ(Views().NoteOfView(&stranger), nullptr);
}

TEST_F(NotesFrameManagerTest, SelectAllFromADesktopFrameTakesExactlyTheNotesOnTheDesktop)
{
    // Only A and C are on the desktop, at indexes 0 and 2.
    TQvNote *a = AddNote(QStringLiteral("A"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    AddNote(QStringLiteral("B"));
    AddNote(QStringLiteral("C"), [](TQvNote &n) { n.SetShowOnDesktop(true); });
    TFrameNote *desk = FrameOf(a)->DesktopWindow()->FrameNote();
    // Ctrl+A in the desktop frame skips B because it is not on the desktop.
    QTest::keyClick(desk, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 2 }));
    // Inverting within the desktop notes turns {0, 2} into nothing.
    desk->Action(u"ActionInvertSel")->trigger();
    EXPECT_EQ(SelectedIndexes(), QList<int>());
    // The same keys in a panel frame take every note.
    QTest::keyClick(FrameOf(a), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedIndexes(), QList<int>({ 0, 1, 2 }));
}

TEST_F(NotesFrameManagerTest, OneTickAlignedToTheSecondChecksEveryFrame)
{
    EXPECT_FALSE(Views().TickRunning()) << "no tick without frames";
    TQvNote *note = AddNote(QStringLiteral("Soon"), [](TQvNote &n) {
        // TDateTime counts days, so 1.0 / 1440 is one minute ahead.
        n.SetDeadline(FakeNow() + 1.0 / 1440);
        n.SetAlarmWhenDeadline(true);
        n.SetAlarmNum(0);
        n.ApplyDeadlineSettings();
    });
    EXPECT_TRUE(Views().TickRunning());
    // The shared second timer fires this manager within the next second, aligned to the clock's
    // second.
    EXPECT_LE(TQvSecondTimer::Shared()->RemainingTime(&Views()), 1000);
    EXPECT_EQ(Views().findChildren<QTimer *>().size(), 0) << "the frames add no timers of their own";
    EXPECT_FALSE(FrameOf(note)->Alarming());

    // The real tick finds the alarm once the clock has moved.
    SetNow(note->AlarmDateTime());
    EXPECT_TRUE(QTest::qWaitFor([this, note] { return FrameOf(note)->Alarming(); }, 3000));
    // The ringing frame blinks on its own timer, so the manager's tick stops.
    EXPECT_FALSE(Views().TickRunning()) << "nothing lies ahead: the frame rings on its own";
    EXPECT_TRUE(FrameOf(note)->BlinkTimerRunning());
}

// The tick wakes the program every second: it runs while a note has a time still to come, and once
// after a note was added or changed, and stops when nothing lies ahead.
TEST_F(NotesFrameManagerTest, TheTickRunsOnlyWhileANoteHasATimeToCome)
{
    // Waits up to 3 s for the tick to stop by itself.
    const auto tickEnds = [this] { return QTest::qWaitFor([this] { return !Views().TickRunning(); }, 3000); };
    TQvNote *plain = AddNote(QStringLiteral("No deadline"));
    EXPECT_TRUE(Views().TickRunning()) << "a new frame is checked once";
    EXPECT_TRUE(tickEnds()) << "a note without times wakes nobody";

    struct Case
    {
        const char *name;
        std::function<void(TQvNote &)> change;
        bool ahead;
    };
    const TDateTime minute = 1.0 / 1440;
    const Case cases[] = {
        { "deadline to come", [&](TQvNote &n) { n.SetDeadline(FakeNow() + 60 * minute); }, true },
        { "deadline passed", [&](TQvNote &n) { n.SetDeadline(FakeNow() - minute); }, false },
        { "highlight to come",
            [&](TQvNote &n) {
                n.SetDeadline(FakeNow() - minute);
                n.SetHighlightWhenDeadline(true);
                n.SetHighlightDateTime(FakeNow() + minute);
            },
            true },
        { "snooze to come",
            [&](TQvNote &n) {
                n.SetDeadline(QvDateTime::NotSet);
                n.SetSnoozeTime(FakeNow() + minute);
            },
            true },
    };
    for (const Case &c : cases) {
        // Clears every time on the note first, so each case starts with the tick stopped.
        Change(plain, [](TQvNote &n) {
            n.SetDeadline(QvDateTime::NotSet);
            n.SetHighlightWhenDeadline(false);
            n.SetSnoozeTime(QvDateTime::NotSet);
        });
        ASSERT_TRUE(tickEnds()) << c.name;
        Change(plain, c.change);
        // Any change arms one check even when nothing lies ahead.
        EXPECT_TRUE(Views().TickRunning()) << c.name << ": a changed note is checked once";
        // Waits past one tick, so the armed check has run and decided whether to keep ticking.
        QTest::qWait(1100);
        EXPECT_EQ(Views().TickRunning(), c.ahead) << c.name;
    }
    // The passed deadline shows at the check that a change arms.
    Settings().SetDeadlineHighlightColor(0x00FF00);
    Change(plain, [&](TQvNote &n) {
        n.SetSnoozeTime(QvDateTime::NotSet);
        n.SetDeadline(FakeNow() - minute);
    });
    ASSERT_TRUE(tickEnds());
    EXPECT_EQ(FrameOf(plain)->PartColor(Part::LabelDeadline), QColor(0, 0xFF, 0));
}

TEST_F(NotesFrameManagerTest, TextsAreReadAgainWhenTheLanguageFileChanges)
{
    EXPECT_EQ(Views().Text(QStringLiteral("S016")), QStringLiteral("(no deadline)"));
    folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS016=(none at all)\r\n");
    // Lets the file change be delivered before the text is read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(Views().Text(QStringLiteral("S016")), QStringLiteral("(none at all)"));
    // A key missing from the file yields the key itself.
    EXPECT_EQ(Views().Text(QStringLiteral("S999")), QStringLiteral("S999"));
}

}
