/*
 * Tests of notes and their manager on ModelTest's fresh folder and defaults. They cover new-note
 * defaults and random screen placement, the property stream and its round trip, times derived from
 * a deadline, the caption comparison and the eight sort keys in both directions, deletion with its
 * placement store, batch category changes and loading the notes file. Each test builds notes
 * through the fixture helpers or the manager. It then checks values, the notices the fake window
 * side recorded, the bytes a stream holds or the files in the folder.
 */
#include "model/utilities.h"
#include "persistence/bytereader.h"
#include "persistence/objectstream.h"
#include "platform/inifile.h"

#include <QFile>
#include <algorithm>
#include <random>

#include "model/modelfixture.h"

namespace {

class NoteTest : public ModelTest
{
};

TEST_F(NoteTest, NewNoteHasTheDocumentedDefaults)
{
    // NewNote picks a random place inside this screen size, so the loop draws fifty notes to test
    // the bound several times.
    windows.screenSize = QSize(640, 480);
    for (int i = 0; i < 50; ++i) {
        std::unique_ptr<TQvNote> note(Notes().NewNote());
        EXPECT_EQ(note->NoteCaption(), QStringLiteral("New note"));
        EXPECT_EQ(note->NoteText(), QStringLiteral("Note text"));
        EXPECT_EQ(note->CategoryKey(), 0);
        EXPECT_TRUE(note->Unfold());
        EXPECT_FALSE(note->ShowOnDesktop());
        EXPECT_FALSE(note->Highlighted());
        EXPECT_FALSE(note->Finished());
        EXPECT_EQ(note->Priority(), 1);
        EXPECT_EQ(note->Deadline(), -1.0);
        EXPECT_FALSE(note->AlarmWhenDeadline());
        EXPECT_EQ(note->AlarmNum(), 10);
        EXPECT_EQ(note->AlarmUnit(), 0);
        EXPECT_EQ(note->HighlightNum(), 10);
        EXPECT_EQ(note->HighlightUnit(), 0);
        EXPECT_EQ(note->AlarmDateTime(), -1.0);
        EXPECT_EQ(note->HighlightDateTime(), -1.0);
        EXPECT_EQ(note->SnoozeTime(), -1.0);
        // Size is stored packed; the default is 300 by 200.
        EXPECT_EQ(note->Size(), TQvUtilities::PackPoint({ 300, 200 }));
        const QPoint pos = TQvUtilities::UnpackPoint(note->Pos());
        EXPECT_TRUE(pos.x() >= 0 && pos.x() < 640 && pos.y() >= 0 && pos.y() < 480) << pos.x() << "," << pos.y();
    }
}

// A packed point holds 0..1999 per coordinate: on a larger screen the random place stays in that
// part, so that it unpacks to the same point.
TEST_F(NoteTest, NewNotePositionFitsAPackedPointOnLargeScreens)
{
    // On 3840 by 2160 and 2560 by 1440 the bound becomes 2000, the packed limit, in both axes; on
    // 1 by 1 only the point 0,0 is possible.
    for (const QSize screen : { QSize(3840, 2160), QSize(2560, 1440), QSize(1, 1) }) {
        windows.screenSize = screen;
        for (int i = 0; i < 400; ++i) {
            std::unique_ptr<TQvNote> note(Notes().NewNote());
            const QPoint pos = TQvUtilities::UnpackPoint(note->Pos());
            // Packing the unpacked point must give the stored value back, which fails if a
            // coordinate left the packed range.
            ASSERT_EQ(TQvUtilities::PackPoint(pos), note->Pos());
            ASSERT_TRUE(pos.x() >= 0 && pos.x() < std::min(screen.width(), 2000) && pos.y() >= 0
                && pos.y() < std::min(screen.height(), 2000))
                << pos.x() << "," << pos.y() << " on " << screen.width() << "x" << screen.height();
        }
    }
}

TEST_F(NoteTest, RecordRoundTripAndEmptiedTexts)
{
    TQvNote *note = AddNote(QStringLiteral("Shopping"), 77);
    note->SetNoteText(QStringLiteral("Milk\r\nBread \u20AC"));
    note->SetDeadline(46400.75);
    note->SetAlarmWhenDeadline(true);
    // A negative count and a negative packed coordinate (-5) are written too, so they must survive
    // the round trip.
    note->SetAlarmNum(-2);
    note->SetAlarmUnit(1);
    note->SetHighlightUnit(4);
    note->SetPriority(3);
    note->SetFinished(true);
    note->SetPos(TQvUtilities::PackPoint({ -5, 10 }));
    // Derives the alarm and highlight times from the deadline before the write, so the derived
    // fields go through the stream as well.
    note->ApplyDeadlineSettings();

    QByteArray bytes;
    WriteObject(bytes, *note);
    std::unique_ptr<TQvNote> back(Notes().NewNote());
    TQvByteReader reader(bytes);
    ReadObject(reader, *back);
    EXPECT_TRUE(back->IsEqual(*note, false));

    // The properties follow Key in declaration order.
    const qsizetype key = bytes.indexOf("\x03Key");
    // The literal is split because "\x0BC" would be read as one hex escape, C being a hex digit.
    const qsizetype category = bytes.indexOf("\x0B"
                                             "CategoryKey");
    const qsizetype snooze = bytes.indexOf("\x0BSnoozeTime");
    // Size also comes before Pos in the written stream.
    EXPECT_TRUE(key > 0 && key < category && bytes.indexOf("\x04Size") < bytes.indexOf("\x03Pos"));
    EXPECT_EQ(snooze, -1) << "a date-time of -1.0 is written, only 0.0 is skipped";
    // SnoozeTime is 10 characters long, so this finds the property as written;
    // ApplyDeadlineSettings left its value at -1.0.
    EXPECT_GT(bytes.indexOf("\x0ASnoozeTime"), 0);

    // An emptied caption is not written and comes back as the default caption.
    note->SetNoteCaption(QString());
    note->SetNoteText(QString());
    bytes.clear();
    WriteObject(bytes, *note);
    EXPECT_FALSE(bytes.contains("NoteCaption"));
    std::unique_ptr<TQvNote> fresh(Notes().NewNote());
    TQvByteReader again(bytes);
    ReadObject(again, *fresh);
    EXPECT_EQ(fresh->NoteCaption(), QStringLiteral("New note"));
    // An emptied text is likewise read back as the default text.
    EXPECT_EQ(fresh->NoteText(), QStringLiteral("Note text"));

    std::unique_ptr<TQvNote> copy(Notes().NewNote());
    copy->Assign(*note);
    EXPECT_TRUE(copy->IsEqual(*note, false));
    copy->SetHighlightNum(11);
    // A copy made by Assign is equal, and changing only HighlightNum makes IsEqual with true
    // report a difference.
    EXPECT_FALSE(copy->IsEqual(*note, true));
}

TEST_F(NoteTest, DerivedTimesFollowTheDeadline)
{
    std::unique_ptr<TQvNote> note(Notes().NewNote());
    const TDateTime deadline = QvDateTime::EncodeDateTime(2027, 3, 31, 12, 0);
    note->SetDeadline(deadline);
    note->SetAlarmWhenDeadline(true);
    note->SetAlarmNum(1);
    // A positive count moves the time before the deadline: 31 March 2027 less one month gives 28
    // February, since February 2027 has only 28 days.
    note->SetAlarmUnit(QvTimeUnit::Months);
    note->SetHighlightNum(-2);
    // A negative count moves it after the deadline: 12:00 plus two hours gives 14:00.
    note->SetHighlightUnit(QvTimeUnit::Hours);
    // The snooze time set here is reset to -1.0 by ApplyDeadlineSettings.
    note->SetSnoozeTime(1.0);
    note->ApplyDeadlineSettings();
    EXPECT_EQ(QvDateTime::ToQDateTime(note->AlarmDateTime()), QDateTime(QDate(2027, 2, 28), QTime(12, 0)));
    EXPECT_EQ(QvDateTime::ToQDateTime(note->HighlightDateTime()), QDateTime(QDate(2027, 3, 31), QTime(14, 0)));
    EXPECT_EQ(note->SnoozeTime(), -1.0);

    // The alarm is due from exactly its own time on, not a moment before.
    EXPECT_FALSE(note->IsAlarmDue(note->AlarmDateTime() - 0.001));
    EXPECT_TRUE(note->IsAlarmDue(note->AlarmDateTime()));
    note->SetHighlightWhenDeadline(true);
    // With the highlight two hours after the deadline, the deadline itself is not yet highlighted.
    EXPECT_FALSE(note->IsAlarmHighlighted(deadline));
    EXPECT_TRUE(note->IsAlarmHighlighted(note->HighlightDateTime()));

    const TDateTime now = QvDateTime::EncodeDateTime(2027, 3, 1, 9, 0);
    // Snoozing 10 minutes from 09:00 switches the deadline alarm off and sets the snooze to 09:10,
    // where the alarm becomes due.
    note->SnoozeAlarm(QvTimeUnit::Minutes, 10, now);
    EXPECT_FALSE(note->AlarmWhenDeadline());
    EXPECT_NEAR(note->SnoozeTime(), QvDateTime::EncodeDateTime(2027, 3, 1, 9, 10), 1e-9);
    EXPECT_TRUE(note->IsAlarmDue(note->SnoozeTime()));
    note->CancelSnooze();
    // With the snooze cancelled and the deadline alarm off, nothing is due even 100 after the
    // deadline.
    EXPECT_FALSE(note->IsAlarmDue(deadline + 100));
    note->SetAlarmWhenDeadline(true);
    // StopAlarm clears the deadline alarm and any snooze together.
    note->StopAlarm();
    EXPECT_FALSE(note->AlarmWhenDeadline());
    EXPECT_EQ(note->SnoozeTime(), -1.0);

    // Without a deadline the derived times return to -1.0.
    note->SetDeadline(-1.0);
    note->ApplyDeadlineSettings();
    EXPECT_EQ(note->AlarmDateTime(), -1.0);
    EXPECT_EQ(note->HighlightDateTime(), -1.0);
}

TEST_F(NoteTest, TextOrderFoldsOnlyAsciiLetters)
{
    const struct
    {
        QString a, b;
        int sign;
    } cases[] = {
        { QStringLiteral("abc"), QStringLiteral("ABC"), 0 },
        { QStringLiteral("a"), QStringLiteral("B"), -1 },
        { QStringLiteral("_x"), QStringLiteral("ax"), 1 }, // '_' sorts after the upper-cased letter
        { QStringLiteral("\u00E9"), QStringLiteral("\u00C9"), 1 }, // accented letters are not folded
        { QStringLiteral("abc"), QStringLiteral("ABCD"), -1 },
        { QStringLiteral("\u20AC"), QStringLiteral("\u00A0"), -1 }, // the euro sign is byte 80
        { QStringLiteral("-1"), QStringLiteral("0"), -1 },
    };
    for (const auto &c : cases) {
        const int r = TQvNoteManager::CompareText(c.a, c.b);
        // Only the sign is fixed for these cases, so the result is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
    // When one text is a prefix of the other, the result is the difference of the lengths: 3 - 5 =
    // -2.
    EXPECT_EQ(TQvNoteManager::CompareText(QStringLiteral("abc"), QStringLiteral("ABCDE")), -2);
}

TEST_F(NoteTest, SortKeysInBothDirections)
{
    TQvCategory *zeta = AddCategory(QStringLiteral("Zeta"));
    TQvCategory *alpha = AddCategory(QStringLiteral("Alpha cat"));
    Notes().SetAutoSave(false);

    TQvNote *beta = AddNote(QStringLiteral("beta"), zeta->Key());
    beta->SetPriority(0);
    beta->SetFinished(true);
    beta->SetDeadline(100.0);
    TQvNote *alphaNote = AddNote(QStringLiteral("Alpha"), alpha->Key());
    alphaNote->SetPriority(3);
    alphaNote->SetShowOnDesktop(true);
    alphaNote->SetHighlighted(true);
    alphaNote->SetUnfold(false);
    // Key 999 matches no added category; with key 3, gamma and delta (key 0) form the last group
    // in both directions.
    TQvNote *gamma = AddNote(QStringLiteral("gamma"), 999);
    gamma->SetDeadline(50.0);
    TQvNote *delta = AddNote(QStringLiteral("delta"), 0);
    delta->SetPriority(3);
    delta->SetFinished(true);
    delta->SetShowOnDesktop(true);
    // For key 7 the deadlines are gamma 50, beta 100 and delta 200, and Alpha has none. That gives
    // gamma, beta, delta, Alpha ascending and delta, beta, gamma, Alpha descending.
    delta->SetDeadline(200.0);
    delta->SetUnfold(false);

    const struct
    {
        int sortBy;
        QStringList ascending, descending;
    } cases[] = {
        { 1, { "Alpha", "beta", "delta", "gamma" }, { "gamma", "delta", "beta", "Alpha" } },
        { 2, { "Alpha", "delta", "gamma", "beta" }, { "beta", "gamma", "delta", "Alpha" } },
        // Notes whose category does not exist come last in both directions, ordered by caption.
        { 3, { "Alpha", "beta", "delta", "gamma" }, { "beta", "Alpha", "gamma", "delta" } },
        { 4, { "Alpha", "gamma", "beta", "delta" }, { "delta", "beta", "gamma", "Alpha" } },
        { 5, { "Alpha", "delta", "beta", "gamma" }, { "gamma", "beta", "delta", "Alpha" } },
        { 6, { "Alpha", "beta", "delta", "gamma" }, { "gamma", "delta", "beta", "Alpha" } },
        // Notes without a deadline come last in both directions.
        { 7, { "gamma", "beta", "delta", "Alpha" }, { "delta", "beta", "gamma", "Alpha" } },
        { 8, { "Alpha", "delta", "beta", "gamma" }, { "gamma", "beta", "delta", "Alpha" } },
    };
    for (const auto &c : cases) {
        // Each key is sorted ascending and then descending, each time starting from the order the
        // previous sort left.
        Settings().SetSortBy(c.sortBy);
        Settings().SetSortDown(0);
        Notes().Sort();
        EXPECT_EQ(Captions(), c.ascending) << "sort key " << c.sortBy;
        Settings().SetSortDown(1);
        Notes().Sort();
        EXPECT_EQ(Captions(), c.descending) << "sort key " << c.sortBy << " descending";
    }

    // Unsorted: the list keeps its order and Sort announces nothing.
    Settings().SetSortBy(0);
    const QStringList before = Captions();
    // Earlier sorts have already recorded notices, so the list is cleared to see what the unsorted
    // Sort sends.
    windows.notices.clear();
    Notes().Sort();
    EXPECT_EQ(Captions(), before);
    EXPECT_TRUE(windows.notices.isEmpty());
}

// The sort by caption takes a faster road than comparing note by note; its order must be the one
// the comparison of the notes gives, equal captions in their old order, in both directions.
TEST_F(NoteTest, SortByCaptionKeepsTheOrderOfTheNoteComparison)
{
    // Pieces that meet the edges: folded letters, a prefix of another, long shared beginnings, a
    // character outside the code page above U+FF00, NUL, accents and ties.
    const QStringList pieces = { QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ab"), QStringLiteral("_"),
        QStringLiteral("\u00e9"), QStringLiteral("\uff21"), QString(QChar(0)), QStringLiteral("Meeting about the "),
        QStringLiteral("z"), QStringLiteral(" ") };
    Notes().SetAutoSave(false);
    // A fixed seed gives the same 600 captions on every run, so a failure can be reproduced.
    std::mt19937 rng(3);
    std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
    // Zero pieces gives an empty caption, one more edge case.
    std::uniform_int_distribution<int> length(0, 6);
    for (int i = 0; i < 600; ++i) {
        QString caption;
        for (int n = length(rng); n > 0; --n)
            caption += pieces[piece(rng)];
        AddNote(caption);
    }
    Settings().SetSortBy(1);
    // Sorting down and then up again starts each pass from the order the other direction left,
    // which tests how ties are kept.
    for (const int down : { 0, 1, 0 }) {
        Settings().SetSortDown(down);
        // Built from the list's current order, so stable_sort keeps equal captions where they are,
        // and Sort must do the same.
        TQvItemList expected = Notes().Items();
        std::stable_sort(
            expected.begin(), expected.end(), [this](const TQvStorableListItem *a, const TQvStorableListItem *b) {
                // a goes first only when CompareItems ranks b above a; equal items give 0 and stay
                // put. The same comparator serves both directions, so the direction must come from
                // CompareItems itself.
                return Notes().CompareItems(b, a) > 0;
            });
        Notes().Sort();
        ASSERT_EQ(Notes().Items(), expected) << "descending " << down;
    }
}

TEST_F(NoteTest, DeletingOneNoteErasesItsPlacementButDeletingManyDoesNot)
{
    TQvNote *a = AddNote(QStringLiteral("a"));
    TQvNote *b = AddNote(QStringLiteral("b"));
    TQvNote *c = AddNote(QStringLiteral("c"));
    // A section that belongs to no note, which must survive every deletion.
    const QString keep = QStringLiteral("[ORVA_FormMain]\r\nSize=1\r\n");
    QByteArray store = keep.toUtf8();
    // One placement section per note, named FMF followed by the note's key.
    for (TQvNote *n : { a, b, c })
        store += QStringLiteral("[FMF%1]\r\nPos=5\r\n").arg(n->Key()).toUtf8();
    folder.Write(QStringLiteral("FormStat.qvfs"), store);
    const int keyA = a->Key(), keyB = b->Key(), keyC = c->Key();

    // Deleting a single note removes its section from the placement store held in memory.
    Notes().Delete(a);
    const IniFile &after = app.PlacementStore();
    EXPECT_FALSE(after.SectionExists(QStringLiteral("FMF%1").arg(keyA)));
    EXPECT_TRUE(after.SectionExists(QStringLiteral("FMF%1").arg(keyB)));
    EXPECT_TRUE(after.SectionExists(QStringLiteral("ORVA_FormMain")));
    // The last notice carries the deleted note's key.
    EXPECT_EQ(windows.notices.last(), (RecordedNotice { 0x8001, keyA, 3 }));
    EXPECT_EQ(Notes().Count(), 2);
    // The store is written with the other placements, not once per deleted note.
    EXPECT_EQ(folder.Read(QStringLiteral("FormStat.qvfs")), store);
    app.SavePlacementStore();
    EXPECT_FALSE(
        IniFile(folder.File(QStringLiteral("FormStat.qvfs"))).SectionExists(QStringLiteral("FMF%1").arg(keyA)));

    // Deleting a list of notes leaves the placement sections of those notes in the store.
    Notes().DeleteList({ b, c });
    EXPECT_TRUE(app.PlacementStore().SectionExists(QStringLiteral("FMF%1").arg(keyB)));
    EXPECT_TRUE(app.PlacementStore().SectionExists(QStringLiteral("FMF%1").arg(keyC)));
    EXPECT_EQ(Notes().Count(), 0);
}

// A placement store over the reader's limit counts as empty (deleting a note still works) and is
// replaced by the next placement that is saved.
TEST_F(NoteTest, OversizedPlacementStoreCountsAsEmpty)
{
    TQvNote *a = AddNote(QStringLiteral("a"));
    AddNote(QStringLiteral("b"));
    {
        QFile store(folder.File(QStringLiteral("FormStat.qvfs")));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        // The file is resized to one byte past the reader's limit.
        ASSERT_TRUE(store.resize(IniFile::MaxFileSize + 1));
    }
    // The oversized store reads as having no sections, not even the deleted note's.
    EXPECT_FALSE(app.PlacementStore().SectionExists(QStringLiteral("FMF%1").arg(a->Key())));
    Notes().Delete(a);
    EXPECT_EQ(Notes().Count(), 1);

    app.PlacementStore().WriteString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Size"), QStringLiteral("1"));
    app.SavePlacementStore();
    // Saving writes only what the store now holds, replacing the oversized file.
    EXPECT_EQ(folder.Read(QStringLiteral("FormStat.qvfs")), QByteArray("[ORVA_FormMain]\r\nSize=1\r\n"));
}

TEST_F(NoteTest, SetNotesCategorySavesPerNoteAndClosesTheBatch)
{
    TQvNote *a = AddNote(QStringLiteral("a"), 5);
    TQvNote *b = AddNote(QStringLiteral("b"), 0);
    // Setting a note to the category it already has sends no notice and writes no notes file.
    Notes().SetNotesCategory({ a }, 5);
    EXPECT_TRUE(windows.notices.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Notes.qvnl"))));

    Settings().SetSortBy(1);
    // With sorting on, the batch records one notice per note (with its key) and then two with key
    // -1, and it writes the notes file once it is done.
    Notes().SetNotesCategory({ a, b }, 9);
    EXPECT_EQ(windows.notices,
        (QList<RecordedNotice> {
            { 0x8001, a->Key(), 5 }, { 0x8001, b->Key(), 5 }, { 0x8001, -1, 8 }, { 0x8001, -1, 6 } }));
    EXPECT_EQ(a->CategoryKey(), 9);
    EXPECT_EQ(b->CategoryKey(), 9);
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("Notes.qvnl"))));

    // Membership marks: join the notes marked new, leave the ones unmarked.
    TQvNote *c = AddNote(QStringLiteral("c"), 0);
    windows.notices.clear();
    // Marks follow list order a, b, c: a stays marked and keeps 9, b loses its mark and gets 0,
    // and c gains a mark and joins 9.
    const QList<bool> oldMarks { true, true, false };
    const QList<bool> newMarks { true, false, true };
    Notes().ApplyCategoryMarks(9, oldMarks, newMarks);
    EXPECT_EQ(a->CategoryKey(), 9);
    EXPECT_EQ(b->CategoryKey(), 0);
    EXPECT_EQ(c->CategoryKey(), 9);
}

TEST_F(NoteTest, NotesFileRoundTripAndBadInput)
{
    // Unlike AddItem in the fixture, Add leads to a written notes file, which the second
    // application object below loads.
    Notes().Add(Notes().NewNote());
    TQvNote *second = Notes().NewNote();
    second->SetNoteCaption(QStringLiteral("second"));
    Notes().Add(second);

    // A second application object on the same folder reads the file independently of the first.
    TQvAppObj other(folder.Path());
    other.Options()->LoadDefaults();
    other.NoteManager()->Load();
    ASSERT_EQ(other.NoteManager()->Count(), 2);
    EXPECT_TRUE(other.NoteManager()->NoteAt(1)->IsEqual(*second, false));
    EXPECT_EQ(other.NoteManager()->FileName(), folder.File(QStringLiteral("Notes.qvnl")));

    QByteArray damaged = folder.Read(QStringLiteral("Notes.qvnl"));
    // The renamed property has the same length, so the stream stays readable until the name lookup
    // fails.
    damaged.replace("NoteCaption", "NoteCaptioX");
    folder.Write(QStringLiteral("Notes.qvnl"), damaged);
    EXPECT_EQ(ErrorOf([&] { other.NoteManager()->Load(); }),
        QStringLiteral("Error reading TQvNote.NoteCaptioX: Property NoteCaptioX does not exist"));
    // Thirty bytes cut the stream short in the middle of the data.
    folder.Write(QStringLiteral("Notes.qvnl"), damaged.left(30));
    EXPECT_EQ(ErrorOf([&] { other.NoteManager()->Load(); }), QStringLiteral("Stream read error"));
}

}
