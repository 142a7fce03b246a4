/*
 * Tests TDeadlineEditor, the panel that edits a note's deadline along with an alarm row and a
 * highlight row. Each row holds a signed lead in a chosen unit. Each test fills the editor from a
 * TQvNote with FillFromNote, drives its controls as a user would, and reads the result from the
 * controls or from a copy of the note passed through ApplyToNote. The fixture installs a fixed
 * clock so that defaults based on now are predictable. The last test runs the editor inside a
 * TQvPopupMachine to check that Enter accepts and Esc cancels.
 */
#include "model/appobj.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/utilities.h"
#include "notes/deadlineeditor.h"
#include "notes/deadlineformat.h"
#include "persistence/windowservices.h"
#include "windows/controltag.h"
#include "windows/popupmachine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

using QvDateTime::EncodeDateTime;
using QvDateTime::NotSet;

// A plain global read by FakeNow, so a test moves the clock just by assigning it.
TDateTime fakeNow = 0;
TDateTime FakeNow()
{
    return fakeNow;
}

// One note list with a language file whose before/after words are easy to tell apart, an editor in
// a host widget, and a fake clock at 2026-03-10 09:00.
class DeadlineEditorTest : public testing::Test
{
protected:
    // By the time this body runs, the members, the editor included, are already built. The body
    // writes the language file, loads default options, attaches the fake window services and
    // installs the fake clock.
    DeadlineEditorTest()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"),
            "[Strings]\r\nS002=Orvella\r\nS029=ahead of the deadline.\r\nS030=past the deadline.\r\n");
        app.Options()->LoadDefaults();
        app.SetWindowServices(&services);
        // The fixed 2026-03-10 09:00 is what the pickers show for notes without a usable deadline.
        fakeNow = EncodeDateTime(2026, 3, 10, 9, 0, 0);
        QvDateTime::SetNowFunction(&FakeNow);
        host.resize(400, 200);
    }
    // Puts the system clock back so later tests do not read the fake one.
    ~DeadlineEditorTest() override { QvDateTime::SetNowFunction(nullptr); }

    // A note with a deadline and an alarm of lead position p in unit.
    TQvNote *NoteWithAlarm(TDateTime deadline, int p, int unit)
    {
        TQvNote *note = app.NoteManager()->NewNote();
        note->SetDeadline(deadline);
        note->SetAlarmWhenDeadline(true);
        // The note stores the negated position: position -30, before the deadline, is stored as
        // 30. This matches SubtractTime, where a positive amount steps back.
        note->SetAlarmNum(-p);
        note->SetAlarmUnit(quint8(unit));
        note->ApplyDeadlineSettings();
        return note;
    }

    // What accepting the editor as it stands gives, from a copy of note.
    TQvNote *Accepted(const TQvNote &note)
    {
        TQvNote *copy = app.NoteManager()->NewNote();
        copy->Assign(note);
        // Applying to a copy leaves note as it was filled, so the result holds only what the
        // editor wrote.
        editor->ApplyToNote(*copy);
        return copy;
    }

    // These match S029 and S030 in the fixture's language file, the words shown for a lead before
    // and after the deadline.
    static QString Before() { return QStringLiteral("ahead of the deadline."); }
    static QString After() { return QStringLiteral("past the deadline."); }

    // Declaration order matters here: app takes folder's path, and editor is created inside host,
    // which then deletes it.
    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
    FakeWindowServices services;
    QWidget host;
    TDeadlineEditor *editor = new TDeadlineEditor(&host);
};

TEST_F(DeadlineEditorTest, ControlsCarryTheirNamesAndDesignPlaces)
{
    EXPECT_EQ(editor->objectName(), QStringLiteral("PanelEditDeadline"));
    // The design grid, widened as a whole when the font's texts need more room.
    const double scale = editor->LayoutScale();
    // The scale only widens the design, never narrows it.
    ASSERT_GE(scale, 1.0);
    // x scales horizontal coordinates, and a width is the difference of the scaled edges, so
    // neighbours stay flush after rounding. At scale 1.1, a control at 170 with width 168 spans
    // 187 to 372, a width of 185. Tops and heights are not scaled.
    const auto x = [scale](int designX) { return qRound(designX * scale); };
    const auto design = [&x](int left, int top, int width, int height) {
        return QRect(x(left), top, x(left + width) - x(left), height);
    };
    // 350 design units wide and a fixed 166 pixels tall.
    EXPECT_EQ(editor->size(), QSize(x(350), 166));
    EXPECT_TRUE(editor->isHidden());
    struct Place
    {
        QWidget *control;
        const char *name;
        QRect rect;
    };
    const Place places[] = {
        { editor->CheckBoxEnabled(), "CheckBoxEnabled", design(1, 0, 249, 17) },
        { editor->DateTimeDate(), "DateTimeDate", design(0, 23, 168, 21) },
        { editor->DateTimeTime(), "DateTimeTime", design(170, 23, 168, 21) },
        { editor->CheckBoxAlarm(), "CheckBoxAlarm", design(0, 50, 65, 17) },
        { editor->EditAlarm(), "EditAlarm", design(71, 50, 65, 21) },
        { editor->UpDownAlarm(), "UpDownAlarm", design(136, 50, 26, 21) },
        { editor->ComboBoxUnitAlarm(), "ComboBoxUnitAlarm", design(168, 50, 80, 21) },
        { editor->TrackBarAlarm(), "TrackBarAlarm", design(60, 73, 121, 26) },
        { editor->CheckBoxHighlight(), "CheckBoxHighlight", design(0, 105, 65, 17) },
        { editor->EditHighlight(), "EditHighlight", design(71, 105, 65, 21) },
        { editor->UpDownHighlight(), "UpDownHighlight", design(136, 105, 26, 21) },
        { editor->ComboBoxUnitHighlight(), "ComboBoxUnitHighlight", design(168, 105, 80, 21) },
        { editor->TrackBarHighlight(), "TrackBarHighlight", design(60, 128, 121, 26) },
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control->objectName(), QString::fromLatin1(p.name));
        EXPECT_EQ(p.control->geometry(), p.rect);
        // findChild by name must return this same control, so no other child ahead of it carries
        // the name.
        EXPECT_EQ(editor->findChild<QWidget *>(QString::fromLatin1(p.name)), p.control);
    }
    // Labels are checked by position only; their x is scaled like the controls', their y is not.
    const std::pair<QLabel *, QPoint> labels[]
        = { { editor->LabelAlarm(), { 254, 53 } }, { editor->LabelMin1(), { 16, 80 } },
              { editor->LabelMax1(), { 190, 80 } }, { editor->LabelFinalAlarm(), { 224, 80 } },
              { editor->LabelHighlight(), { 254, 108 } }, { editor->LabelMin2(), { 16, 135 } },
              { editor->LabelMax2(), { 190, 135 } }, { editor->LabelFinalHL(), { 224, 135 } } };
    for (const auto &[label, pos] : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->pos(), QPoint(x(pos.x()), pos.y()));
    }
    EXPECT_EQ(editor->LabelFinalAlarm()->toolTip(), QStringLiteral("Alarm Time"));
    EXPECT_EQ(editor->LabelFinalHL()->toolTip(), QStringLiteral("Highlight Time"));
    // The alarm number field only displays the lead, which is changed through the up-down, the
    // track bar and the unit list.
    EXPECT_TRUE(editor->EditAlarm()->isReadOnly());
    for (QSlider *bar : { editor->TrackBarAlarm(), editor->TrackBarHighlight() }) {
        EXPECT_EQ(bar->minimum(), -500);
        EXPECT_EQ(bar->maximum(), 500);
    }
    for (QSpinBox *upDown : { editor->UpDownAlarm(), editor->UpDownHighlight() }) {
        EXPECT_EQ(upDown->minimum(), -500);
        EXPECT_EQ(upDown->maximum(), 500);
    }
    QStringList units;
    for (int i = 0; i < editor->ComboBoxUnitAlarm()->count(); ++i)
        units.append(editor->ComboBoxUnitAlarm()->itemText(i));
    // The item order matches the QvTimeUnit codes, since the tests pick a unit with
    // setCurrentIndex on a code.
    EXPECT_EQ(units, QStringList({ "minutes", "hours", "days", "weeks", "months" }));
}

// Every text of the editor shows in full, at the usual font and at a large one.
TEST_F(DeadlineEditorTest, NoTextIsCutOff)
{
    // Point size 0 keeps the default font; 16 sets a large one on the parent, which the editor
    // inherits.
    for (const int pointSize : { 0, 16 }) {
        SCOPED_TRACE(pointSize);
        QWidget fontHost;
        if (pointSize > 0) {
            QFont font = fontHost.font();
            font.setPointSize(pointSize);
            fontHost.setFont(font);
        }
        auto *e = new TDeadlineEditor(&fontHost);
        // With a deadline, an alarm and a ticked highlight box, both final-time labels hold text
        // to measure.
        TQvNote *note = NoteWithAlarm(EncodeDateTime(2026, 12, 28, 22, 58, 58), 2, QvTimeUnit::Minutes);
        note->SetHighlightWhenDeadline(true);
        e->FillFromNote(*note, true);
        // The face widget's width is the right edge the labels must fit within.
        const int faceRight = e->findChild<QWidget *>(QStringLiteral("PanelEditDeadlineFace"))->geometry().width();
        for (QCheckBox *box : { e->CheckBoxEnabled(), e->CheckBoxAlarm(), e->CheckBoxHighlight() })
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
        // A label's needed right edge is its left plus the width its text asks for, not its
        // current width.
        const auto right = [](const QLabel *label) { return label->x() + label->sizeHint().width(); };
        EXPECT_FALSE(e->LabelFinalAlarm()->text().isEmpty());
        for (QLabel *label : { e->LabelAlarm(), e->LabelHighlight(), e->LabelFinalAlarm(), e->LabelFinalHL() })
            EXPECT_LE(right(label), faceRight) << label->objectName().toStdString();
        // Each min and max label must end before the control that follows it on the row.
        EXPECT_LE(right(e->LabelMin1()), e->TrackBarAlarm()->x());
        EXPECT_LE(right(e->LabelMax1()), e->LabelFinalAlarm()->x());
        EXPECT_LE(right(e->LabelMin2()), e->TrackBarHighlight()->x());
        EXPECT_LE(right(e->LabelMax2()), e->LabelFinalHL()->x());
    }
}

// A lead set on the alarm row and accepted, as the user sets it: position on the up-down, unit in
// the list.
struct LeadCase
{
    const char *name;
    TDateTime deadline;
    // Up-down value: negative before the deadline, positive after.
    int position;
    int unit;
    // The stored lead, which is the negated position.
    int alarmNum;
    TDateTime alarmTime;
    // The number field's text, which is the position without its sign.
    const char *number;
    // Whether the after word shows; position 0 shows the before word.
    bool after;
};

TEST_F(DeadlineEditorTest, LeadPositionGivesNumberWordFinalTimeAndStoredAlarm)
{
    // The expected times follow from the deadline and lead. 3 weeks after 10 March is 31 March. A
    // month before 31 March clamps to 28 February in 2026 and to 29 February in 2024.
    const LeadCase cases[] = {
        { "30 minutes before noon", EncodeDateTime(2026, 3, 10, 12, 0), -30, QvTimeUnit::Minutes, 30,
            EncodeDateTime(2026, 3, 10, 11, 30), "30", false },
        { "2 days after", EncodeDateTime(2026, 3, 10, 12, 0), 2, QvTimeUnit::Days, -2,
            EncodeDateTime(2026, 3, 12, 12, 0), "2", true },
        { "a month before 31 March", EncodeDateTime(2026, 3, 31, 17, 45), -1, QvTimeUnit::Months, 1,
            EncodeDateTime(2026, 2, 28, 17, 45), "1", false },
        { "a month before 31 March, leap year", EncodeDateTime(2024, 3, 31, 8, 0), -1, QvTimeUnit::Months, 1,
            EncodeDateTime(2024, 2, 29, 8, 0), "1", false },
        { "at the deadline", EncodeDateTime(2026, 3, 10, 12, 0), 0, QvTimeUnit::Hours, 0,
            EncodeDateTime(2026, 3, 10, 12, 0), "0", false },
        { "3 weeks after", EncodeDateTime(2026, 3, 10, 12, 0), 3, QvTimeUnit::Weeks, -3,
            EncodeDateTime(2026, 3, 31, 12, 0), "3", true },
    };
    for (const LeadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills the editor from a fresh note with a zero lead, so earlier cases leave
        // nothing behind.
        TQvNote *note = NoteWithAlarm(c.deadline, 0, QvTimeUnit::Minutes);
        editor->FillFromNote(*note, true);
        editor->ComboBoxUnitAlarm()->setCurrentIndex(c.unit);
        editor->UpDownAlarm()->setValue(c.position);

        EXPECT_EQ(editor->EditAlarm()->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(editor->LabelAlarm()->text(), c.after ? After() : Before());
        EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(c.alarmTime));
        EXPECT_EQ(editor->TrackBarAlarm()->value(), c.position);

        const TQvNote *copy = Accepted(*note);
        EXPECT_DOUBLE_EQ(copy->Deadline(), c.deadline);
        EXPECT_EQ(copy->AlarmNum(), c.alarmNum);
        EXPECT_EQ(copy->AlarmUnit(), c.unit);
        EXPECT_TRUE(copy->AlarmWhenDeadline());
        // The formatted text catches a wrong minute, and the 1e-8-day tolerance, under a
        // millisecond, catches smaller drift.
        EXPECT_EQ(FormatDeadlineTime(copy->AlarmDateTime()), FormatDeadlineTime(c.alarmTime));
        EXPECT_NEAR(copy->AlarmDateTime(), c.alarmTime, 1e-8);
    }
}

TEST_F(DeadlineEditorTest, FillingShowsTheNoteAndPutsUserChangesBack)
{
    // With p = -90, the up-down shows position -90, before the deadline, while the highlight
    // number -3 shows as position 3, after it.
    TQvNote *note = NoteWithAlarm(EncodeDateTime(2026, 4, 2, 16, 20, 30), -90, QvTimeUnit::Minutes);
    note->SetHighlightWhenDeadline(true);
    note->SetHighlightNum(-3);
    note->SetHighlightUnit(QvTimeUnit::Hours);
    editor->FillFromNote(*note, true);

    EXPECT_TRUE(editor->CheckBoxEnabled()->isChecked());
    EXPECT_EQ(editor->DateTimeDate()->date(), QDate(2026, 4, 2));
    EXPECT_EQ(editor->DateTimeTime()->time(), QTime(16, 20, 30));
    EXPECT_TRUE(editor->CheckBoxAlarm()->isChecked());
    EXPECT_EQ(editor->UpDownAlarm()->value(), -90);
    EXPECT_EQ(editor->EditAlarm()->text(), QStringLiteral("90"));
    EXPECT_EQ(editor->UpDownHighlight()->value(), 3);
    EXPECT_EQ(editor->ComboBoxUnitHighlight()->currentIndex(), QvTimeUnit::Hours);
    EXPECT_EQ(editor->LabelHighlight()->text(), After());
    // 16:20:30 plus 3 hours is 19:20:30.
    EXPECT_EQ(editor->LabelFinalHL()->text(), FormatDeadlineTime(EncodeDateTime(2026, 4, 2, 19, 20, 30)));

    // Edits that were not accepted (Esc): a refresh without force writes back what differs.
    editor->CheckBoxEnabled()->setChecked(false);
    editor->TrackBarAlarm()->setValue(200);
    editor->ComboBoxUnitHighlight()->setCurrentIndex(QvTimeUnit::Weeks);
    editor->DateTimeTime()->setTime(QTime(1, 2, 3));
    editor->CheckBoxHighlight()->setChecked(false);
    // Even without force, every control that differs from the note is written back.
    editor->FillFromNote(*note, false);
    EXPECT_TRUE(editor->CheckBoxEnabled()->isChecked());
    EXPECT_EQ(editor->UpDownAlarm()->value(), -90);
    EXPECT_EQ(editor->ComboBoxUnitHighlight()->currentIndex(), QvTimeUnit::Hours);
    EXPECT_EQ(editor->DateTimeTime()->time(), QTime(16, 20, 30));
    EXPECT_TRUE(editor->CheckBoxHighlight()->isChecked());
    // 16:20:30 less 90 minutes is 14:50:30.
    EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(EncodeDateTime(2026, 4, 2, 14, 50, 30)));

    // Without a deadline the pickers show now, to the second.
    fakeNow = EncodeDateTime(2026, 5, 6, 7, 8, 9, 600);
    TQvNote *plain = app.NoteManager()->NewNote();
    editor->FillFromNote(*plain, false);
    EXPECT_FALSE(editor->CheckBoxEnabled()->isChecked());
    EXPECT_EQ(editor->DateTimeDate()->date(), QDate(2026, 5, 6));
    EXPECT_EQ(editor->DateTimeTime()->time(), QTime(7, 8, 9));
    EXPECT_EQ(editor->LabelFinalAlarm()->text(), QString());
}

TEST_F(DeadlineEditorTest, TrackBarAndUpDownFollowEachOther)
{
    editor->FillFromNote(*NoteWithAlarm(EncodeDateTime(2026, 3, 10, 12, 0), 0, QvTimeUnit::Minutes), true);

    // Dragging the track bar.
    editor->TrackBarAlarm()->setSliderDown(true);
    editor->TrackBarAlarm()->setSliderPosition(-120);
    editor->TrackBarAlarm()->setSliderDown(false);
    EXPECT_EQ(editor->UpDownAlarm()->value(), -120);
    EXPECT_EQ(editor->EditAlarm()->text(), QStringLiteral("120"));
    EXPECT_EQ(editor->LabelAlarm()->text(), Before());
    // -120 minutes from 12:00 is 10:00.
    EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(EncodeDateTime(2026, 3, 10, 10, 0)));

    // The up-down's arrows, by keyboard.
    editor->UpDownAlarm()->setValue(1);
    // One step up from 1 gives 2, a lead after the deadline.
    QTest::keyClick(editor->UpDownAlarm(), Qt::Key_Up);
    EXPECT_EQ(editor->TrackBarAlarm()->value(), 2);
    EXPECT_EQ(editor->EditAlarm()->text(), QStringLiteral("2"));
    EXPECT_EQ(editor->LabelAlarm()->text(), After());

    // Changing the unit or the date moves the final time at once.
    editor->ComboBoxUnitAlarm()->setCurrentIndex(QvTimeUnit::Hours);
    // 2 hours after 12:00 is 14:00, and moving the date then shifts it to 11 March.
    EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(EncodeDateTime(2026, 3, 10, 14, 0)));
    editor->DateTimeDate()->setDate(QDate(2026, 3, 11));
    EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(EncodeDateTime(2026, 3, 11, 14, 0)));

    // The rows are independent.
    EXPECT_EQ(editor->UpDownHighlight()->value(), -10);
    EXPECT_EQ(editor->EditHighlight()->text(), QStringLiteral("10"));
}

struct EnablingCase
{
    bool deadline;
    bool alarm;
    bool highlight;
};

TEST_F(DeadlineEditorTest, EnablingFollowsTheCheckBoxes)
{
    // The first case has the deadline off with both rows ticked, to show that the rows depend on
    // the deadline box.
    const EnablingCase cases[] = { { false, true, true }, { true, false, false }, { true, true, false },
        { true, false, true }, { true, true, true } };
    for (const EnablingCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.deadline << c.alarm << c.highlight);
        editor->CheckBoxEnabled()->setChecked(c.deadline);
        editor->CheckBoxAlarm()->setChecked(c.alarm);
        editor->CheckBoxHighlight()->setChecked(c.highlight);
        for (QWidget *w :
            { static_cast<QWidget *>(editor->DateTimeDate()), static_cast<QWidget *>(editor->DateTimeTime()),
                static_cast<QWidget *>(editor->CheckBoxAlarm()), static_cast<QWidget *>(editor->CheckBoxHighlight()) })
            EXPECT_EQ(w->isEnabled(), c.deadline) << w->objectName().toStdString();
        const QList<QWidget *> alarmRow = { editor->EditAlarm(), editor->UpDownAlarm(), editor->TrackBarAlarm(),
            editor->ComboBoxUnitAlarm(), editor->LabelAlarm(), editor->LabelMin1(), editor->LabelMax1() };
        const QList<QWidget *> highlightRow
            = { editor->EditHighlight(), editor->UpDownHighlight(), editor->TrackBarHighlight(),
                  editor->ComboBoxUnitHighlight(), editor->LabelHighlight(), editor->LabelMin2(), editor->LabelMax2() };
        for (QWidget *w : alarmRow)
            EXPECT_EQ(w->isEnabled(), c.deadline && c.alarm) << w->objectName().toStdString();
        for (QWidget *w : highlightRow)
            EXPECT_EQ(w->isEnabled(), c.deadline && c.highlight) << w->objectName().toStdString();
        // The final time shows whenever the row's box is ticked.
        EXPECT_EQ(editor->LabelFinalAlarm()->text().isEmpty(), !c.alarm);
        EXPECT_EQ(editor->LabelFinalHL()->text().isEmpty(), !c.highlight);
    }
}

TEST_F(DeadlineEditorTest, ClearingTheDeadlineKeepsTheLeadsWithoutTimes)
{
    TQvNote *note = NoteWithAlarm(EncodeDateTime(2026, 3, 10, 12, 0), -30, QvTimeUnit::Minutes);
    note->SetHighlightWhenDeadline(true);
    note->SetHighlightNum(2);
    note->SetHighlightUnit(QvTimeUnit::Hours);
    // A pending snooze at 09:10, ten minutes after the fake now.
    note->SetSnoozeTime(EncodeDateTime(2026, 3, 10, 9, 10));
    editor->FillFromNote(*note, true);
    // Unticking the deadline is the only change accepted below.
    editor->CheckBoxEnabled()->setChecked(false);

    const TQvNote *copy = Accepted(*note);
    // With no deadline, all three times become NotSet.
    EXPECT_EQ(copy->Deadline(), NotSet);
    EXPECT_EQ(copy->AlarmDateTime(), NotSet);
    EXPECT_EQ(copy->HighlightDateTime(), NotSet);
    // The lead settings survive so that they can come back with a deadline.
    EXPECT_TRUE(copy->AlarmWhenDeadline());
    EXPECT_EQ(copy->AlarmNum(), 30);
    EXPECT_EQ(copy->AlarmUnit(), QvTimeUnit::Minutes);
    EXPECT_TRUE(copy->HighlightWhenDeadline());
    EXPECT_EQ(copy->HighlightNum(), 2);
    EXPECT_EQ(copy->HighlightUnit(), QvTimeUnit::Hours);
    // Without a deadline a pending snooze is not touched, even with the alarm box ticked.
    EXPECT_DOUBLE_EQ(copy->SnoozeTime(), EncodeDateTime(2026, 3, 10, 9, 10));

    // Setting the deadline again brings the leads back.
    editor->FillFromNote(*copy, false);
    editor->CheckBoxEnabled()->setChecked(true);
    EXPECT_EQ(editor->EditAlarm()->text(), QStringLiteral("30"));
    EXPECT_TRUE(editor->UpDownHighlight()->isEnabled());
}

TEST_F(DeadlineEditorTest, AcceptedAlarmCancelsAPendingSnoozeAndBothTimesAreComputed)
{
    const TDateTime snooze = EncodeDateTime(2026, 3, 10, 9, 10);
    for (const bool alarmOn : { true, false }) {
        SCOPED_TRACE(alarmOn);
        TQvNote *note = NoteWithAlarm(EncodeDateTime(2026, 3, 10, 12, 0), -30, QvTimeUnit::Minutes);
        // The note starts with the alarm off, so each case decides it through the editor's box
        // alone.
        note->SetAlarmWhenDeadline(false);
        // The expected 11:00 is 60 minutes before noon, so the note's default highlight unit
        // counts this as minutes.
        note->SetHighlightNum(60);
        note->SetSnoozeTime(snooze);
        editor->FillFromNote(*note, true);
        editor->CheckBoxAlarm()->setChecked(alarmOn);

        const TQvNote *copy = Accepted(*note);
        EXPECT_EQ(copy->AlarmWhenDeadline(), alarmOn);
        // Only an accepted alarm clears the snooze; with the box off it stays as it was.
        EXPECT_EQ(copy->SnoozeTime(), alarmOn ? NotSet : snooze);
        // Computed also for the boxes that are off, ready for when they are ticked.
        EXPECT_NEAR(copy->AlarmDateTime(), EncodeDateTime(2026, 3, 10, 11, 30), 1e-8);
        EXPECT_FALSE(copy->HighlightWhenDeadline());
        EXPECT_NEAR(copy->HighlightDateTime(), EncodeDateTime(2026, 3, 10, 11, 0), 1e-8);
    }
}

TEST_F(DeadlineEditorTest, DeadlineIsThePickedSecondWithoutMilliseconds)
{
    TQvNote *note = app.NoteManager()->NewNote();
    editor->FillFromNote(*note, true);
    editor->CheckBoxEnabled()->setChecked(true);
    editor->DateTimeDate()->setDate(QDate(2027, 1, 15));
    // The picker is given 999 ms, which must not reach the stored deadline.
    editor->DateTimeTime()->setTime(QTime(23, 59, 58, 999));
    const TQvNote *copy = Accepted(*note);
    EXPECT_DOUBLE_EQ(copy->Deadline(), EncodeDateTime(2027, 1, 15, 23, 59, 58, 0));
}

TEST_F(DeadlineEditorTest, TimesBeyondTheDateRangeShowNothingAndDoNotRaise)
{
    // Noon on the last day of year 9999, with a zero lead.
    TQvNote *note = NoteWithAlarm(EncodeDateTime(9999, 12, 31, 12, 0), 0, QvTimeUnit::Minutes);
    editor->FillFromNote(*note, true);
    // Minutes are left out because 500 minutes after noon is 20:20 the same day, still in range.
    // 500 hours, days, weeks or months all go past the year.
    for (const int unit : { QvTimeUnit::Hours, QvTimeUnit::Days, QvTimeUnit::Weeks, QvTimeUnit::Months }) {
        SCOPED_TRACE(unit);
        editor->ComboBoxUnitAlarm()->setCurrentIndex(unit);
        editor->UpDownAlarm()->setValue(500);
        // A final time beyond the range shows an empty label rather than a wrong date.
        EXPECT_EQ(editor->LabelFinalAlarm()->text(), QString());
        EXPECT_EQ(editor->EditAlarm()->text(), QStringLiteral("500"));
        TQvNote *copy = nullptr;
        EXPECT_NO_THROW(copy = Accepted(*note));
        // The stored alarm is still computed as a number, later than the deadline.
        EXPECT_GT(copy->AlarmDateTime(), copy->Deadline());
    }

    // A stored deadline far outside the range: the pickers show now instead.
    TQvNote *broken = NoteWithAlarm(1e300, 0, QvTimeUnit::Minutes);
    // 1e300 days lies far outside any date the pickers can hold.
    EXPECT_NO_THROW(editor->FillFromNote(*broken, true));
    EXPECT_TRUE(editor->CheckBoxEnabled()->isChecked());
    EXPECT_EQ(editor->DateTimeDate()->date(), QDate(2026, 3, 10));
    // The pickers fall back to the fake now, and with a zero lead the final alarm also shows
    // 09:00.
    EXPECT_EQ(editor->LabelFinalAlarm()->text(), FormatDeadlineTime(EncodeDateTime(2026, 3, 10, 9, 0)));
}

// The editor as the frame pops it up: Enter in one of its controls accepts, Esc cancels.
TEST_F(DeadlineEditorTest, EnterAcceptsAndEscCancelsThroughThePopup)
{
    // Key events need a shown, exposed window.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    editor->FillFromNote(*NoteWithAlarm(EncodeDateTime(2026, 3, 10, 12, 0), -30, QvTimeUnit::Minutes), true);
    struct KeyCase
    {
        QWidget *focus;
        Qt::Key key;
        bool cancelled;
    };
    const KeyCase cases[] = { { editor->DateTimeDate(), Qt::Key_Return, false },
        { editor->DateTimeTime(), Qt::Key_Escape, true }, { editor->ComboBoxUnitAlarm(), Qt::Key_Enter, false },
        { editor->TrackBarAlarm(), Qt::Key_Escape, true }, { editor->CheckBoxAlarm(), Qt::Key_Return, false },
        { editor->EditAlarm(), Qt::Key_Return, false }, { editor->UpDownAlarm(), Qt::Key_Escape, true } };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString());
        // Resets the editor's tag before each popup, so a tag left by the previous case cannot be
        // read as this case's result.
        QvControlTag::Set(editor, 0);
        int closes = 0;
        int tag = 0;
        // The QPointer turns null when the machine is deleted after the popup closes, which the
        // wait below relies on.
        QPointer<TQvPopupMachine> machine = new TQvPopupMachine(&app, &host);
        // The callback counts closes and records the tag of the control it is handed; the
        // cancelled tag marks Esc.
        machine->Popup(editor, { 100, 100 }, true, [&](QWidget *control) {
            ++closes;
            tag = QvControlTag::Of(control);
        });
        // While popped up, the editor lives in the machine's popup window.
        ASSERT_EQ(editor->window(), machine->PopupWindow());
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key);
        ASSERT_TRUE(QTest::qWaitFor([&machine] { return machine.isNull(); }, 20000));
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(tag == TQvPopupMachine::PopupCancelledTag, c.cancelled);
        // Closing hands the editor back to host, hidden.
        EXPECT_EQ(editor->parentWidget(), &host);
        EXPECT_TRUE(editor->isHidden());
    }
}

}
