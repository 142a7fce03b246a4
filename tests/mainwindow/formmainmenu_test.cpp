/*
 * Tests the main window's popup menus: the entries, order and hints of the main and tray menus,
 * the dialogs their commands open, the ways the main menu comes up, the sort menu's pictures, and
 * the tour shown on first start. The fixture clears the first-start flag and saves the options. It
 * then runs a 20 ms timer that records the class of each new modal TQvForm in `opened` and closes
 * the form with modal result 2, so a triggered dialog does not block the test. Every test takes
 * its window from Main().
 */
#include "mainwindow/orva_formmain.h"

#include "clock/clockimage.h"
#include "model/options.h"
#include "model/settings.h"
#include "notes/noteicons.h"
#include "notes/notesframemanager.h"
#include "windows/controlhint.h"
#include "windows/glyphlabel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "dialogs/dialogfixture.h"

namespace {

class FormMainMenuTest : public DialogFixture
{
protected:
    FormMainMenuTest()
    {
        // The flag is cleared and saved first so the window built by Main() does not open the tour
        // by itself; the first-start test sets it back to true.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
        // Every modal window that comes up is noted by class and closed again.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            auto *form = qobject_cast<TQvForm *>(QApplication::activeModalWidget());
            // A form can stay the active modal widget over several ticks before its modal loop
            // ends, so lastClosed keeps it from being recorded or closed twice.
            if (!form || form == lastClosed)
                return;
            lastClosed = form;
            opened.append(QString::fromLatin1(form->metaObject()->className()));
            form->SetModalResult(2);
        });
        closer.start(20);
    }

    TORVA_FormMain *Main()
    {
        // The form is created through the fixture's manager and initialized before it is returned,
        // so tests can read its menus and actions without showing it.
        auto *main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        return main;
    }

    // Separators become "-" so a menu compares as a plain string list; New Note, a separator and
    // Preferences give {"New Note", "-", "Preferences..."}.
    static QStringList Entries(const QMenu *menu)
    {
        QStringList entries;
        for (const QAction *action : menu->actions())
            entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }

    QTimer closer;
    // A QPointer turns null once the form is deleted, so a later form is not mistaken for the one
    // already closed.
    QPointer<TQvForm> lastClosed;
    QStringList opened;
};

TEST_F(FormMainMenuTest, BothMenusHoldTheCommandsInOrderWithTheirHints)
{
    TORVA_FormMain *main = Main();
    EXPECT_EQ(Entries(main->PMMain()),
        QStringList({ "Categories...", "New Note", "-", "Export Selected Notes...", "Export All Notes...",
            "Import Notes...", "-", "Show Main Window", "Preferences...", "-", "Getting Started Tour...",
            "Orvella Help...", "About Orvella...", "-", "Shut Down Orvella" }));
    EXPECT_EQ(Entries(main->PMTray()),
        QStringList({ "Categories...", "New Note", "-", "Show Main Window", "Preferences...", "-",
            "Getting Started Tour...", "Orvella Help...", "About Orvella...", "-", "Shut Down Orvella" }));
    // The same commands, not copies of them: the tray's are the main menu's without the exchange.
    const auto commands = [](const QMenu *menu) {
        QList<QAction *> actions = menu->actions();
        actions.removeIf([](const QAction *action) { return action->isSeparator(); });
        return actions;
    };
    // The check compares QAction pointers, not texts, so the tray must share the main menu's
    // actions.
    QList<QAction *> exchangeless = commands(main->PMMain());
    for (QAction *exchange : { main->ActionExportBin(), main->ActionExportBinAll(), main->ActionImportBin() })
        EXPECT_EQ(exchangeless.removeAll(exchange), 1);
    EXPECT_EQ(exchangeless, commands(main->PMTray()));
    EXPECT_EQ(main->PMExport()->actions().constFirst(), main->ActionExportBin());
    EXPECT_EQ(main->PMExport()->actions().constLast(), main->ActionExportBinAll());
    EXPECT_EQ(main->PMMain()->actions().at(1), main->ActionNewNoteInList());
    EXPECT_EQ(main->NotesManager()->EditCategoriesAction(), main->ActionEditCategories());

    const struct
    {
        QAction *action;
        const char *hint;
    } hints[] = {
        { main->ActionEditCategories(), "Open the Categories dialog and edit the categories." },
        { main->ActionOptions(), "Open the Preferences dialog and change your settings." },
        { main->ActionTour(), "Start the getting started tour." },
        { main->ActionShowAbout(), "Open the About dialog." },
        { main->ActionHelp(), "Open the help document of Orvella." },
        { main->ActionExportBin(), "Export selected notes and their categories." },
        { main->ActionExportBinAll(), "Export all notes and their categories." },
        { main->ActionImportBin(), "Import notes and categories." },
        { main->PMExport()->actions().at(1), "Export all notes of one category and the category." },
    };
    // Each hint is checked against the text QvControlHint stores for its action, and the hint
    // itself is printed on failure.
    for (const auto &entry : hints)
        EXPECT_EQ(QvControlHint::Of(entry.action), QLatin1StringView(entry.hint)) << entry.hint;
}

TEST_F(FormMainMenuTest, EachDialogEntryOpensItsDialogModallyAndFreesIt)
{
    TORVA_FormMain *main = Main();
    main->show();
    const struct
    {
        QAction *action;
        const char *dialog;
    } cases[] = {
        { main->ActionEditCategories(), "TFormCategory" },
        { main->ActionOptions(), "TFormOptions" },
        { main->ActionTour(), "TFormFirstStart" },
        { main->ActionShowAbout(), "TFormAbout" },
    };
    // trigger() returns only after the timer has closed the modal dialog, so `opened` then holds
    // exactly the one class name.
    for (const auto &entry : cases) {
        opened.clear();
        entry.action->trigger();
        EXPECT_EQ(opened, QStringList { QLatin1StringView(entry.dialog) });
        // Running the pending deferred deletes lets the check below confirm the dialog was freed:
        // a negative index means the manager no longer lists that class.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_LT(manager->IndexOfClassName(QLatin1StringView(entry.dialog)), 0) << entry.dialog;
    }
    EXPECT_TRUE(main->isVisible());
}

TEST_F(FormMainMenuTest, TheMenuButtonAndRightClicksOnNoControlOpenTheMainMenu)
{
    TORVA_FormMain *main = Main();
    main->show();
    TQvGlyphLabel *button = main->LabelMenu();
    EXPECT_EQ(button->geometry(), QRect(0, 0, 16, 16));
    EXPECT_EQ(button->text(), QStringLiteral("6"));
    EXPECT_EQ(QvControlHint::Of(button), QStringLiteral("Click to bring up the main menu of Orvella."));
    // The button must not cover the clock image or the caption label.
    EXPECT_FALSE(button->geometry().intersects(main->ImageClock()->geometry()));
    EXPECT_FALSE(button->geometry().intersects(main->LabelCaption()->geometry()));

    // Pressing at (8, 8) hits the middle of the 16 by 16 button.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(main->PMMain()->isVisible());
    // Below the button, not over it.
    EXPECT_GE(main->PMMain()->y(), button->mapToGlobal(QPoint(0, button->height())).y());
    main->PMMain()->hide();
    // Opening the menu must not move the button.
    EXPECT_EQ(button->pos(), QPoint(0, 0));

    // A mouse-reason context menu event is sent straight to LabelSelect, and it must also bring up
    // the main menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), main->LabelSelect()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(main->LabelSelect(), &click);
    EXPECT_TRUE(main->PMMain()->isVisible());
    main->PMMain()->hide();
}

// The sort menu draws the pictures the notes show for the states it sorts by, and arrows for the
// two directions; the other keys have none.
TEST_F(FormMainMenuTest, TheSortMenuShowsPicturesForTheStatesAndDirections)
{
    TORVA_FormMain *main = Main();
    const auto image = [](const QIcon &icon) { return icon.pixmap(QSize(16, 16)).toImage(); };
    const QHash<QString, QIcon> expected = {
        { QStringLiteral("priority"), QvNoteIcons::ImageList(7) },
        { QStringLiteral("done or not"), QvNoteIcons::ImageList(8) },
        { QStringLiteral("desktop note visibility"), QvNoteIcons::ImageList(2) },
        { QStringLiteral("highlighted or not"), QvNoteIcons::ImageList(0) },
    };
    QImage ascending, descending;
    int checked = 0;
    // Only checkable items count; eleven are expected, and separators and plain entries are
    // skipped.
    for (const QAction *item : main->PMSort()->actions()) {
        if (item->isSeparator() || !item->isCheckable())
            continue;
        ++checked;
        const QString text = item->text();
        if (text == QLatin1StringView("ascending")) {
            ascending = image(item->icon());
        } else if (text == QLatin1StringView("descending")) {
            descending = image(item->icon());
        } else if (expected.contains(text)) {
            ASSERT_FALSE(item->icon().isNull()) << text.toStdString();
            // Icons are compared by their 16 by 16 rendered images, since two QIcon objects
            // holding the same picture need not compare equal.
            EXPECT_EQ(image(item->icon()), image(expected.value(text))) << text.toStdString();
        } else {
            EXPECT_TRUE(item->icon().isNull()) << text.toStdString();
        }
    }
    EXPECT_EQ(checked, 11);
    ASSERT_FALSE(ascending.isNull());
    ASSERT_FALSE(descending.isNull());
    EXPECT_NE(ascending, descending);
    // Drawn, not blank.
    bool painted = false;
    // Both loops stop at the first pixel with nonzero alpha, so one drawn pixel is enough to pass.
    for (int y = 0; y < ascending.height() && !painted; ++y) {
        for (int x = 0; x < ascending.width() && !painted; ++x)
            painted = qAlpha(ascending.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(painted);
}

TEST_F(FormMainMenuTest, TheMenuKeyWorksAfterAMenuClosedWithoutAFocusInTheWindow)
{
    TORVA_FormMain *main = Main();
    main->show();
    // A popup menu that took the focus and closed, leaving the window without one.
    main->PMSort()->popup(main->mapToGlobal(QPoint(10, 10)));
    main->PMSort()->hide();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->window(), main);
    // A keyboard-reason event is sent to whichever widget has the focus, as the menu key would.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), focus->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(focus, &key);
    EXPECT_TRUE(main->PMMain()->isVisible());
    main->PMMain()->hide();
}

TEST_F(FormMainMenuTest, TheFirstStartOpensTheTourOnceAndLaterStartsDoNot)
{
    app.Options()->Settings()->SetFirstStart(true);
    app.Options()->Save();
    TORVA_FormMain *main = Main();
    main->show();
    // QTRY_COMPARE keeps polling until the timer has recorded the tour dialog or the wait times
    // out.
    QTRY_COMPARE(opened, QStringList { QStringLiteral("TFormFirstStart") });
    // The stored options, not just the ones in memory, must show the flag cleared.
    EXPECT_FALSE(StoredOptions()->Settings()->FirstStart());
    main->hide();
    main->show();
    // 400 ms is twenty timer periods, enough for a second tour to be recorded if hiding and
    // showing the window opened it again.
    QTest::qWait(400);
    EXPECT_EQ(opened.size(), 1);

    // The next start of the program reads the options file.
    manager->FreeAllForms();
    app.Options()->Load();
    Main()->show();
    QTest::qWait(400);
    EXPECT_EQ(opened.size(), 1);
}

}
