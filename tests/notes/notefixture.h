/*
 * Base fixture for note frame tests, built on FormFixture. It writes a small language file, pins
 * the date-time clock to a static value tests can set, answers message dialogs from a script, and
 * shows a TNoteTestHost whose frame manager builds a frame for each note added to the list. Notes
 * are added through the note manager, so frames arrive through the list's change notice and
 * FrameOf finds them by key. SetNow changes what every frame reads as now, but frames only react
 * when a test calls the manager's Tick. The destructor unhooks the clock function.
 */
#pragma once

#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "notes/formnote.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "notes/notetesthost.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>

#include "windows/formfixture.h"

// The clock the frames read in these tests.
inline TDateTime &FakeNowValue()
{
    // A function-local static: one value shared by every test in the process, reset by each
    // fixture's constructor through SetNow.
    static TDateTime now = 0;
    return now;
}

// A free function with no captures, so its address can be handed to QvDateTime::SetNowFunction.
inline TDateTime FakeNow()
{
    return FakeNowValue();
}

// A program folder with the texts the frames show, a shown test host with its frame manager, a fake
// clock, and a message dialog answered from a script.
class NoteFixture : public FormFixture
{
protected:
    using Part = TFrameNote::Part;

    // One recorded call of the message dialog, kept in questions so tests can check what was asked
    // and how.
    struct Question
    {
        QString message;
        quint32 buttons;
        int icon;
        QString caption;
        int defaultButton;
    };

    NoteFixture()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"),
            "[Strings]\r\nS002=Orvella\r\nS003=-\r\nS004=New note\r\nS005=Text\r\nS009=(no category)\r\n"
            "S011=Delete\r\nS015=Delete the selected notes?\r\nS016=(no deadline)\r\nS017=Ringing: %s\r\n"
            "S024=Alarms\r\nS025=A note rings until you stop it.\r\nS029=before deadline.\r\nS030=after deadline.\r\n");
        // The clock is set before the hook is installed and before the host is shown, so the first
        // frames already read the fixed time.
        SetNow(QvDateTime::EncodeDateTime(2024, 5, 10, 9, 0, 0));
        QvDateTime::SetNowFunction(&FakeNow);
        // Each dialog is recorded, then answered with the next scripted value from answers; when
        // the script is empty the answer is IdNo.
        manager->SetMessageDialogHandler([this](const QString &message, quint32 buttons, int icon,
                                             const QString &caption, int defaultButton, QStringList *) {
            questions.append({ message, buttons, icon, caption, defaultButton });
            return answers.isEmpty() ? QvDialog::IdNo : answers.takeFirst();
        });
        // Shown at a fixed position, so frame geometry and simulated clicks work on a visible
        // window.
        host = new TNoteTestHost(&app);
        host->move(20, 20);
        host->show();
    }
    // Unhooks the fake clock, so code running after the fixture reads the real time again.
    ~NoteFixture() override { QvDateTime::SetNowFunction(nullptr); }

    static void SetNow(TDateTime now) { FakeNowValue() = now; }

    TQvNoteManager &Notes() { return *app.NoteManager(); }
    TQvSettings &Settings() { return *app.Options()->Settings(); }
    TQvNotesFrameManager &Views() { return *host->Views(); }

    // Added through the note list, so the host gets its frame from the notice.
    TQvNote *AddNote(const QString &caption, const std::function<void(TQvNote &)> &setup = {})
    {
        // Caption and text are set, and setup run, before Add, so the change notice already
        // carries the final fields.
        TQvNote *note = Notes().NewNote();
        note->SetNoteCaption(caption);
        note->SetNoteText(caption + QStringLiteral(" text"));
        if (setup)
            setup(*note);
        Notes().Add(note);
        return note;
    }

    TQvCategory *AddCategory(const QString &caption, TColor color, const QString &description)
    {
        TQvCategory *category = app.CategoryManager()->NewCategory();
        category->SetCaption(caption);
        category->SetColor(color);
        category->SetDescription(description);
        app.CategoryManager()->Add(category);
        return category;
    }

    // A copy of the stored note changed and stored, as a command of some other window would.
    void Change(TQvNote *note, const std::function<void(TQvNote &)> &change)
    {
        // The stored note is never edited in place; the manager receives a changed copy that it
        // must apply and announce.
        TQvNote copy(&Notes());
        copy.Assign(*note);
        change(copy);
        Notes().Update(&copy);
    }

    TFrameNote *FrameOf(const TQvNote *note) { return Views().FrameByKey(note->Key()); }

    static QPoint At(TFrameNote *frame, Part part)
    {
        // An empty rectangle means the part is not shown; the failure names the part, but the
        // centre is still returned and the click goes ahead.
        const QRect r = frame->PartRect(part);
        EXPECT_FALSE(r.isEmpty()) << qPrintable(TFrameNote::PartName(part)) << " is not shown";
        return r.center();
    }

    static void Click(
        TFrameNote *frame, Part part, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(frame, button, modifiers, At(frame, part));
    }

    // The window a popup editor lives in while it is up.
    static QWidget *PopupEditor(const QString &name)
    {
        // Only visible FormPopup windows are searched, so an editor whose window has been hidden
        // is not found.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1StringView("FormPopup") && top->isVisible()) {
                if (auto *editor = top->findChild<QWidget *>(name))
                    return editor;
            }
        }
        return nullptr;
    }

    static bool WaitGone(const QPointer<QWidget> &widget)
    {
        // The QPointer turns null when the widget is destroyed; the wait gives up after 10000 ms.
        return QTest::qWaitFor([&widget] { return widget.isNull(); }, 10000);
    }

    // Indexes of the selected frames, in ascending order, as the frame manager reports them.
    QList<int> SelectedIndexes()
    {
        QList<int> selected;
        for (int i = 0; i < Views().Count(); ++i) {
            if (Views().IsSelected(i))
                selected.append(i);
        }
        return selected;
    }

    TNoteTestHost *host = nullptr;
    QList<Question> questions;
    QList<int> answers;
};
