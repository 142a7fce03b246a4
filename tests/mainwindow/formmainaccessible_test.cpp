/*
 * Checks the main window's accessibility tree as a screen reader walks it. The first test requires
 * every button to have a worded name, the named tool buttons to take their name from their hint,
 * and the notes to appear as a single list. The second test scrolls a long list and requires the
 * list's items to be the notes whose frames are in sight, in list order. The fixture writes the
 * language file and the settings before any window exists, and Main then builds, initialises,
 * shows and waits for the main form.
 */
#include "mainwindow/orva_formmain.h"

#include "model/note.h"
#include "model/notemanager.h"
#include "model/settings.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "windows/accessibility.h"
#include "windows/controlhint.h"

#include <QTest>
#include <QToolButton>

#include "support/shippedlanguage.h"

#include "windows/accessibletree.h"
#include "windows/formfixture.h"

namespace {

// The main window as a screen reader walks it.
class FormMainAccessibleTest : public FormFixture
{
protected:
    FormMainAccessibleTest()
    {
        // Written before the main form is created in Main, so that the window is built with the
        // shipped texts.
        folder.Write(QStringLiteral("Language/Default.qvlp"), ShippedLanguageFile());
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        // New notes stay in the window's list rather than on the desktop, so they appear in the
        // tree as list items.
        app.Options()->Settings()->SetNoteDefaultOnDesktop(false);
        // Stores the changed settings before any form is created.
        app.Options()->Save();
    }

    // Builds the main form through the form manager, initialises it before showing it, and waits
    // until it is exposed so the accessible tree describes a laid-out window. EXPECT is used
    // instead of ASSERT because this function returns a value.
    TORVA_FormMain *Main()
    {
        auto *main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        return main;
    }
};

TEST_F(FormMainAccessibleTest, EveryButtonIsNamedInWordsAndTheNotesAreAList)
{
    for (const char *caption : { "Buy milk", "Call the bank" }) {
        TQvNote *note = app.NoteManager()->NewNote();
        note->SetNoteCaption(QString::fromLatin1(caption));
        app.NoteManager()->Add(note);
    }
    TORVA_FormMain *main = Main();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(main);
    const QList<QAccessibleInterface *> buttons = AccessibleNodes(window, QAccessible::Button);
    // The tool bar's eight, the caption's three and the buttons of each note.
    EXPECT_GT(buttons.size(), 11);
    for (QAccessibleInterface *button : buttons) {
        const QString name = button->text(QAccessible::Name);
        // The failure message names the widget, or, for a node without an object, its parent's
        // accessible name.
        EXPECT_FALSE(QvAccessibility::ShowsNoWords(name))
            << "\"" << name.toStdString() << "\" in "
            << (button->object() ? button->object()->objectName() : button->parent()->text(QAccessible::Name))
                   .toStdString();
    }
    // For each of these four tool buttons, the accessible name must be the name derived from that
    // button's hint, not some other text.
    for (QToolButton *button : { main->SBImport(), main->SBExport(), main->SBAutoHide(), main->SBFormPriority() }) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
            QvAccessibility::NameOfHint(QvControlHint::Of(button)));
    }

    const QList<QAccessibleInterface *> lists = AccessibleNodes(window, QAccessible::List);
    // ASSERT, because the items below are read from lists[0].
    ASSERT_EQ(lists.size(), 1);
    QStringList items;
    for (QAccessibleInterface *item : AccessibleNodes(lists[0], QAccessible::ListItem))
        items.append(item->text(QAccessible::Name));
    // The items come in the order the notes were added.
    EXPECT_EQ(items, (QStringList { QStringLiteral("Buy milk"), QStringLiteral("Call the bank") }));
}

// Of a long list the reader meets the notes in sight, from the top down, also once scrolling has
// handed frames from one note to another.
TEST_F(FormMainAccessibleTest, TheListsItemsAreTheNotesInSightInListOrder)
{
    // Autosave is off while the 200 notes are added.
    app.NoteManager()->SetAutoSave(false);
    for (int i = 0; i < 200; ++i) {
        TQvNote *note = app.NoteManager()->NewNote();
        // Captions are zero-padded to three digits, from "Note 000" to "Note 199".
        note->SetNoteCaption(QStringLiteral("Note %1").arg(i, 3, 10, QLatin1Char('0')));
        app.NoteManager()->Add(note);
    }
    TORVA_FormMain *main = Main();
    // Yields an empty list when the tree does not hold exactly one list, so the comparisons fail
    // instead of reading a missing node.
    const auto items = [main] {
        QStringList names;
        const QList<QAccessibleInterface *> lists
            = AccessibleNodes(QAccessible::queryAccessibleInterface(main), QAccessible::List);
        if (lists.size() == 1) {
            for (QAccessibleInterface *item : AccessibleNodes(lists[0], QAccessible::ListItem))
                names.append(item->text(QAccessible::Name));
        }
        return names;
    };
    // The names of the notes whose frames are shown, in the list's order.
    const auto expected = [main] {
        // Null frames and hidden frames are skipped, because scrolling reuses frames for other
        // notes.
        QStringList names;
        TQvNotesFrameManager *views = main->NotesManager();
        for (int i = 0; i < views->Count(); ++i) {
            if (const TFrameNote *frame = views->FrameAt(i); frame && frame->isVisible())
                names.append(frame->Note()->NoteCaption());
        }
        return names;
    };
    const QStringList top = items();
    ASSERT_FALSE(top.isEmpty());
    // Fewer than 40 items out of 200 shows that only the notes in sight are exposed.
    EXPECT_LT(top.size(), 40);
    EXPECT_EQ(top.first(), QStringLiteral("Note 000"));
    EXPECT_EQ(top, expected());
    // Scrolls far down, back up, then to the end, so frames are handed over in both directions.
    for (const int index : { 150, 40, 199 }) {
        main->ScrollToIndex(index);
        EXPECT_EQ(items(), expected()) << index;
    }
    EXPECT_TRUE(items().contains(QStringLiteral("Note 199")));
}

}
