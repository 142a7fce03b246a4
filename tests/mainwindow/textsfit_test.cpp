/*
 * Checks that the texts of the main window, the import result dialog, each page of the first-start
 * tour and the about dialog show whole, by expecting CutTexts to return nothing for each shown
 * form. The fixture turns the first start off before any form is made. AddNote gives a note its
 * caption and optional setup before the note manager receives it. The main window case also makes
 * one note ring, by fixing the clock after its deadline and ticking the frames, then checks its
 * snooze button and deadline label.
 */
#include "mainwindow/orva_formmain.h"

#include "dialogs/formabout.h"
#include "dialogs/formfirststart.h"
#include "dialogs/formimportresult.h"
#include "exchange/importer.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "notes/deadlineformat.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"

#include <QStackedWidget>

#include "dialogs/dialogfixture.h"
#include "mainwindow/textcheck.h"

namespace {

// Registered twice: as it is and at 200 % (QT_SCALE_FACTOR=2).
class TextsFitTest : public DialogFixture
{
protected:
    TextsFitTest()
    {
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        // Saved here, in the constructor, so the setting is stored before any test body creates a
        // form.
        app.Options()->Save();
    }

    TQvNote *AddNote(const QString &caption, const std::function<void(TQvNote &)> &setup = {})
    {
        // The setup callback runs before Add, so the manager only ever receives the note with its
        // deadline and flags already set.
        TQvNote *note = app.NoteManager()->NewNote();
        note->SetNoteCaption(caption);
        if (setup)
            setup(*note);
        app.NoteManager()->Add(note);
        return note;
    }
};

TEST_F(TextsFitTest, MainWindowWithFiveDigitCountsAndARingingNote)
{
    // A deadline in the past with an alarm and a highlight: the line holds the title, the time, both
    // pictures and, while the alarm rings, the snooze and stop buttons.
    const TDateTime deadline = QvDateTime::EncodeDateTime(2026, 12, 28, 22, 58, 58);
    // ApplyDeadlineSettings comes last, after the deadline, alarm and highlight fields it applies
    // have all been set.
    TQvNote *ringing = AddNote(QStringLiteral("Call the bank"), [deadline](TQvNote &n) {
        n.SetDeadline(deadline);
        n.SetAlarmWhenDeadline(true);
        n.SetHighlightWhenDeadline(true);
        n.SetAlarmNum(0);
        n.ApplyDeadlineSettings();
    });
    // Now becomes midnight on 29 Dec 2026, an hour after the 22:58:58 deadline of the day before,
    // so the deadline counts as past.
    QvDateTime::SetNowFunction([] { return QvDateTime::EncodeDateTime(2026, 12, 29); });
    auto *main
        = qobject_cast<TORVA_FormMain *>(manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
    // Initialized before show, so the check below sees the window with its contents in place.
    main->EnsureInitialized();
    main->show();
    main->SetSubTitle(TQvTranslator::FormatText(Translated("S001"), { QStringLiteral("28 Dec 2026") }));
    // 99999 for both counts gives the widest five-digit numbers the label must fit.
    main->ShowSelectCount(99999, 99999);
    QCoreApplication::processEvents();

    EXPECT_EQ(CutTexts(main).join(QLatin1Char('\n')).toStdString(), "");
    // The label must hold the whole formatted text with both counts, not a shortened form of it.
    EXPECT_EQ(main->LabelSelect()->text(), TQvTranslator::FormatText(Translated("S023"), { 99999, 99999 }));

    TFrameNote *frame = main->NotesManager()->FrameByKey(ringing->Key());
    ASSERT_NE(frame, nullptr);
    // Ticking at the fixed time lets the frame see the past deadline and start the alarm; the
    // clock goes back to normal right after.
    main->NotesManager()->Tick(QvDateTime::Now());
    QvDateTime::SetNowFunction(nullptr);
    ASSERT_TRUE(frame->Alarming());
    ASSERT_TRUE(frame->PartVisible(TFrameNote::Part::SBSnooze));
    const QString line = frame->ShownPartText(TFrameNote::Part::LabelDeadline);
    // Either the full time or the time without seconds passes; the failure message prints the text
    // actually shown.
    EXPECT_TRUE(line == FormatDeadlineTime(deadline)
        || line == FormatDeadlineTime(deadline, DeadlineTimeLength::WithoutSeconds))
        << line.toStdString();
}

TEST_F(TextsFitTest, ImportResultWithFiveDigitCounts)
{
    // Zero, four and five digits; at 99999 the value checked below becomes 3 × 99999 = 299997, six
    // digits.
    for (const int count : { 0, 9999, 99999 }) {
        SCOPED_TRACE(count);
        auto *result = new TFormImportResult(&app);
        result->SetCounts({ count, count, count, count, count, count });
        result->show();
        EXPECT_EQ(CutTexts(result).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(result->LabelV(1)->text(), QString::number(3 * count));
        result->close();
        // Deleted each round so one dialog at a time is checked.
        delete result;
    }
}

TEST_F(TextsFitTest, EveryPageOfTheTour)
{
    auto *tour = new TFormFirstStart(&app);
    tour->show();
    const int pages = tour->PageControlWelcome()->count();
    for (int page = 0; page < pages; ++page) {
        // Each Next click must have moved exactly one page on, or the page being checked would not
        // be the one counted.
        ASSERT_EQ(tour->PageControlWelcome()->currentIndex(), page);
        QCoreApplication::processEvents();
        // The current page's entry of the contents is drawn in bold.
        EXPECT_EQ(CutTexts(tour).join(QLatin1Char('\n')).toStdString(), "") << "page " << page + 1;
        // No click on the last page, so the loop ends on it.
        if (page + 1 < pages)
            tour->BitBtnNextClick();
    }
}

TEST_F(TextsFitTest, AboutDialog)
{
    auto *about = new TFormAbout(&app);
    about->show();
    EXPECT_EQ(CutTexts(about).join(QLatin1Char('\n')).toStdString(), "");
}

}
