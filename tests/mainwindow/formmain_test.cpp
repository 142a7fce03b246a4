/*
 * Drives the main window through the fixture's form manager: its size limits, its placement,
 * hiding to the tray and coming back, and shutting down from the tray menu or a command-line
 * message. It also covers the two toggle buttons and their stored state, the tool-bar buttons and
 * their hints, and the task-bar fallback when no tray is found. Many checks read the options file
 * or FormStat.qvfs back from disk, so they show what a later run would restore and not only the
 * live window. Main() is called again after FreeAllForms to build a fresh window that loads what
 * the previous one stored.
 */
#include "mainwindow/orva_formmain.h"

#include "app/singleinstance.h"
#include "i18n/languagekeys.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "notes/noteicons.h"
#include "persistence/windowservices.h"
#include "platform/inifile.h"
#include "windows/controlhint.h"
#include "windows/formtexts.h"
#include "windows/glyphlabel.h"
#include "windows/traywatch.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "windows/formfixture.h"

namespace {

class FormMainTest : public FormFixture
{
protected:
    FormMainTest()
    {
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        // Saved to disk so that StoredShowMainWindow, which loads its own copy, also starts from
        // these options.
        app.Options()->Save();
    }

    TORVA_FormMain *Main()
    {
        auto *main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        // Every window the tests get has gone through EnsureInitialized before its children,
        // actions or menus are used.
        main->EnsureInitialized();
        return main;
    }

    // ShowMainWindow as the options file holds it now.
    bool StoredShowMainWindow()
    {
        // A separate TQvOptions loaded from disk, so the result shows what was saved, not what the
        // running window holds in memory.
        TQvOptions stored(&app);
        stored.Load();
        return stored.Settings()->ShowMainWindow();
    }

    // A glyph as it is drawn, to compare with the image it should be.
    static QImage Glyph(const QIcon &icon) { return icon.pixmap(QSize(12, 12)).toImage(); }
    // The toggle glyphs come from this list: 2 and 3 show scroll-out on and off, 0 and 1 show
    // priority 2 and priority 1.
    static QImage SmallImage(int index) { return Glyph(QvNoteIcons::ImageListSmall(index)); }
};

TEST_F(FormMainTest, OpensAtItsDesignSizeAndMayGrowWithoutLimit)
{
    TORVA_FormMain *main = Main();
    main->show();
    // Design size 300 x 530 and minimum 250 x 400, with no maximum. A resize below the minimum is
    // clamped to it.
    EXPECT_EQ(main->size(), QSize(300, 530));
    EXPECT_EQ(main->minimumSize(), QSize(250, 400));
    EXPECT_EQ(main->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    main->resize(700, 900);
    EXPECT_EQ(main->size(), QSize(700, 900));
    main->resize(100, 100);
    EXPECT_EQ(main->size(), QSize(250, 400));
}

// Whatever the scale, no window is larger than the free area of its screen. CTest runs this at
// 200 % too, where the offscreen screen is 400 x 300 points: smaller than the main window's design
// size and its minimum size.
TEST_F(FormMainTest, FitsTheFreeAreaOfTheScreenAtAnyScale)
{
    TORVA_FormMain *main = Main();
    main->show();
    const QRect free = main->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(main->frameGeometry()))
        << main->frameGeometry().width() << "x" << main->frameGeometry().height() << " at " << main->x() << ","
        << main->y() << " on " << free.width() << "x" << free.height();
    // Height is capped by the free area: 530 on a screen tall enough, otherwise the free height.
    EXPECT_EQ(main->height(), qMin(530, free.height()));
}

TEST_F(FormMainTest, FirstStartOpensFullyOnScreenAwayFromTheEdgesAndStaysThere)
{
    const QRect screen = TQvForm::PrimaryScreenRect();
    TORVA_FormMain *main = Main();
    main->show();
    const QRect placed = main->geometry();
    // Without a stored placement the window sits 40 pixels in from the right edge, with equal gaps
    // above and below.
    EXPECT_EQ(placed.right(), screen.right() - 40);
    EXPECT_EQ(placed.top() - screen.top(), screen.bottom() - placed.bottom());
    EXPECT_TRUE(screen.contains(placed));

    // The cursor far off for a few ticks: a window at no edge does not move.
    QCursor::setPos(screen.left() + 5, screen.bottom() - 5);
    QTest::qWait(1200);
    EXPECT_EQ(main->geometry(), placed);
    // An empty TQvAnchors means no screen edge was recorded for the window to scroll out to.
    EXPECT_TRUE(main->HideAnchors() == TQvAnchors());

    // A stored placement wins over the first one.
    manager->FreeAllForms();
    folder.Write(QStringLiteral("FormStat.qvfs"),
        "[ORVA_FormMain]\r\nPos=" + QByteArray::number(TQvUtilities::PackPoint({ 30, 40 })) + "\r\n");
    EXPECT_EQ(Main()->pos(), QPoint(30, 40));
}

TEST_F(FormMainTest, ClosingOrMinimisingHidesToTheTrayAndTheTrayToggleShowsIt)
{
    TORVA_FormMain *main = Main();
    main->show();
    const struct
    {
        const char *how;
        TQvGlyphLabel *button;
    } ways[] = { { "minimise", main->LabelMinimize() }, { "close", main->LabelClose() } };
    for (const auto &way : ways) {
        // Both title-bar labels hide the window outright rather than minimise it. They also clear
        // the tray action's check and save ShowMainWindow as false.
        QTest::mouseClick(way.button, Qt::LeftButton);
        EXPECT_FALSE(main->isVisible()) << way.how;
        EXPECT_FALSE(main->isMinimized()) << way.how;
        EXPECT_FALSE(main->ActionShowMainWindow()->isChecked()) << way.how;
        EXPECT_FALSE(StoredShowMainWindow()) << way.how;

        // "Show Main Window" in the tray menu.
        main->ActionShowMainWindow()->trigger();
        EXPECT_TRUE(main->isVisible()) << way.how;
        EXPECT_TRUE(main->ActionShowMainWindow()->isChecked()) << way.how;
        EXPECT_TRUE(StoredShowMainWindow()) << way.how;
    }
    // Triggering the checked action again hides the window, so the action toggles both ways.
    main->ActionShowMainWindow()->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(StoredShowMainWindow());
    // A double click on the tray icon, or a second start.
    main->BringForward();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(StoredShowMainWindow());
}

TEST_F(FormMainTest, ShutDownFromTheTrayMenuRunsAfterTheClickAndFreesEveryWindow)
{
    TORVA_FormMain *main = Main();
    main->move(120, 140);
    main->show();
    // A second placed form with its own section shows that the shut-down frees and stores every
    // window, not only the main one.
    auto *other = new TPlacedForm(&app, QStringLiteral("FMF5"));
    other->show();
    QPointer<TORVA_FormMain> watchMain(main);
    QPointer<TPlacedForm> watchOther(other);

    QMenu *menu = main->PMTray();
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The action is chosen by key inside the open menu, so the shut-down starts from within the
    // menu's own event handling.
    menu->setActiveAction(main->ActionExitProgram());
    QTest::keyClick(menu, Qt::Key_Return);
    // The menu that handled the click belongs to the main window: it must still be there.
    ASSERT_FALSE(watchMain.isNull());
    // Both windows must be gone within five seconds, and the manager left empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchMain.isNull() && watchOther.isNull(); }, 5000));
    EXPECT_EQ(manager->Count(), 0);
    const IniFile store(folder.File(QStringLiteral("FormStat.qvfs")));
    // The main window's section holds the packed point of where it was moved. The other form only
    // needs some stored position.
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Pos"), {}),
        QString::number(TQvUtilities::PackPoint({ 120, 140 })));
    EXPECT_FALSE(store.ReadString(QStringLiteral("FMF5"), QStringLiteral("Pos"), {}).isEmpty());
}

// orvella --new-note and --quit reach the running program as messages of its port and do what the
// tray menu's "New Note" and "Shut Down Orvella" do.
TEST_F(FormMainTest, CommandLineCommandsDoWhatTheTrayMenuDoes)
{
    TORVA_FormMain *main = Main();
    // Hidden before the message, so the new note must go to the desktop and the window must stay
    // hidden.
    main->SetMainWindowVisible(false);
    const TQvItemList before = app.NoteManager()->Items();
    main->WindowMessage(QvSingleInstance::NewNoteMessage, 0, 0);
    const TQvItemList after = app.NoteManager()->Items();
    ASSERT_EQ(after.size(), before.size() + 1);
    // Items are compared by pointer to find the one that was not in the earlier list.
    const auto added = std::find_if(after.begin(), after.end(), [&](auto *item) { return !before.contains(item); });
    ASSERT_NE(added, after.end());
    const auto *note = static_cast<const TQvNote *>(*added);
    EXPECT_TRUE(note->ShowOnDesktop()) << "with the main window out of the way the note goes to the desktop";
    EXPECT_FALSE(main->isVisible());

    QPointer<TORVA_FormMain> watch(main);
    main->WindowMessage(QvSingleInstance::QuitMessage, 0, 0);
    ASSERT_FALSE(watch.isNull()) << "the shut-down runs once the message is answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 5000));
    EXPECT_EQ(manager->Count(), 0);
    // A fresh manager loading from disk confirms the shut-down saved the note list, new note
    // included.
    TQvNoteManager stored(&app);
    stored.Load();
    EXPECT_EQ(stored.Count(), after.size()) << "the new note was saved";
}

TEST_F(FormMainTest, TheLanguageFileGetsTheHintsOfTheActions)
{
    TORVA_FormMain *main = Main();
    const QString file = folder.File(QStringLiteral("Language/Default.qvlp"));
    // The window's texts go into the language file under the class name section. Each action hint
    // is stored under its object name with ".Hint" appended.
    QvFormTexts::SaveFormTexts(main, file);
    const IniFile language(file);
    EXPECT_EQ(language.ReadString(QStringLiteral("TORVA_FormMain"), QStringLiteral("ActionExitProgram.Hint"), {}),
        QStringLiteral("Shut down Orvella."));
    EXPECT_EQ(language.ReadString(QStringLiteral("TORVA_FormMain"), QStringLiteral("ActionShowMainWindow.Hint"), {}),
        QStringLiteral("Change the visibility of the main window."));
}

TEST_F(FormMainTest, TheTogglesSwitchScrollOutAndTopMostAndAreStoredWithThePlacement)
{
    // If the paired images were equal, the glyph checks below could not tell the states apart.
    ASSERT_NE(SmallImage(0), SmallImage(1));
    ASSERT_NE(SmallImage(2), SmallImage(3));
    TORVA_FormMain *main = Main();
    main->show();
    EXPECT_EQ(main->SBAutoHide()->geometry(), QRect(4, 2, 16, 16));
    EXPECT_EQ(main->SBFormPriority()->geometry(), QRect(4, 18, 16, 16));

    // Each click flips the state; the glyph shows the state, whoever changed it.
    const struct
    {
        const char *step;
        bool autoHide;
        int priority;
    } steps[] = { { "first clicks", false, 1 }, { "second clicks", true, 2 } };
    // With no stored state, scroll-out starts on and priority at 2, which is the top-most state.
    EXPECT_TRUE(main->AutoHide());
    EXPECT_EQ(main->FormPriority(), 2);
    EXPECT_EQ(Glyph(main->SBAutoHide()->icon()), SmallImage(2));
    EXPECT_EQ(Glyph(main->SBFormPriority()->icon()), SmallImage(0));
    for (const auto &step : steps) {
        QTest::mouseClick(main->SBAutoHide(), Qt::LeftButton);
        QTest::mouseClick(main->SBFormPriority(), Qt::LeftButton);
        EXPECT_EQ(main->AutoHide(), step.autoHide) << step.step;
        EXPECT_EQ(main->FormPriority(), step.priority) << step.step;
        // Each click flips the values: priority alternates between 1 and 2, and only 2 sets
        // WindowStaysOnTopHint.
        EXPECT_EQ(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint), step.priority == 2) << step.step;
        EXPECT_EQ(Glyph(main->SBAutoHide()->icon()), SmallImage(step.autoHide ? 2 : 3)) << step.step;
        EXPECT_EQ(Glyph(main->SBFormPriority()->icon()), SmallImage(step.priority == 2 ? 0 : 1)) << step.step;
    }

    // Switched off, they stay off in the next run.
    QTest::mouseClick(main->SBAutoHide(), Qt::LeftButton);
    QTest::mouseClick(main->SBFormPriority(), Qt::LeftButton);
    // Freeing the forms stores the switched-off state, read back here as AutoHide 0 and Priority
    // 1.
    manager->FreeAllForms();
    const IniFile store(folder.File(QStringLiteral("FormStat.qvfs")));
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("AutoHide"), {}), QStringLiteral("0"));
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Priority"), {}), QStringLiteral("1"));
    // A fresh window loads that stored state and draws the matching glyphs.
    main = Main();
    EXPECT_FALSE(main->AutoHide());
    EXPECT_EQ(main->FormPriority(), 1);
    EXPECT_EQ(Glyph(main->SBAutoHide()->icon()), SmallImage(3));
    EXPECT_EQ(Glyph(main->SBFormPriority()->icon()), SmallImage(1));
}

TEST_F(FormMainTest, EveryButtonHasItsHintAndRunsItsCommand)
{
    TORVA_FormMain *main = Main();
    main->show();
    QWidget *toolBar = main->findChild<QWidget *>(QStringLiteral("ToolBarTopBack"));
    ASSERT_NE(toolBar, nullptr);
    const QList<QToolButton *> buttons = toolBar->findChildren<QToolButton *>();
    // Eight buttons in all, and each must have a non-empty hint, not only the four checked in
    // detail below.
    EXPECT_EQ(buttons.size(), 8);
    for (const QToolButton *button : buttons)
        EXPECT_FALSE(QvControlHint::Of(button).isEmpty()) << button->objectName().toStdString();
    const struct
    {
        QToolButton *button;
        QPoint at;
        const char *hint;
    } designed[] = {
        { main->SBAutoHide(), { 4, 2 }, "Set whether the form should scroll out when at the edge of the screen." },
        { main->SBFormPriority(), { 4, 18 }, "Set whether the form should be top most." },
        { main->SBImport(), { 126, 6 }, "Import notes and categories." },
        { main->SBExport(), { 156, 6 }, "Export selected notes and their categories." },
    };
    for (const auto &d : designed) {
        EXPECT_EQ(d.button->pos(), d.at) << d.hint;
        EXPECT_EQ(QvControlHint::Of(d.button), QLatin1StringView(d.hint));
    }

    // Import asks for a file to read; export opens its menu below the button.
    QList<QFileDialog::AcceptMode> dialogs;
    // The hook stands in for the dialog. It records the dialog's accept mode and returns an empty
    // string in place of a chosen file.
    main->SetLibraryDialogHook([&dialogs](QFileDialog *dialog) {
        dialogs.append(dialog->acceptMode());
        return QString();
    });
    QTest::mouseClick(main->SBImport(), Qt::LeftButton);
    EXPECT_EQ(dialogs, QList { QFileDialog::AcceptOpen });
    QTest::mouseClick(main->SBExport(), Qt::LeftButton);
    ASSERT_TRUE(main->PMExport()->isVisible());
    // The menu's top lies at or below the button's bottom edge in screen coordinates.
    EXPECT_GE(main->PMExport()->y(), main->SBExport()->mapToGlobal(QPoint(0, main->SBExport()->height())).y());
    main->PMExport()->hide();
}

TEST_F(FormMainTest, AClickOrADoubleClickOnTheTrayIconShowsTheWindow)
{
    TORVA_FormMain *main = Main();
    main->show();
    // Each way below starts from a hidden window.
    main->SetMainWindowVisible(false);
    const struct
    {
        const char *how;
        std::function<void()> click;
        bool shown;
    } ways[] = {
        // What a StatusNotifierItem host's Activate and an XEmbed host's single click both give.
        { "one click", [main] { main->TrayIconActivated(QSystemTrayIcon::Trigger); }, true },
        { "a middle click", [main] { main->TrayIconActivated(QSystemTrayIcon::MiddleClick); }, false },
        { "a double click", [main] { main->TrayIconActivated(QSystemTrayIcon::DoubleClick); }, true },
        { "a second start", [main] { main->WindowMessage(QvMessages::InstanceComeForward, 0, 0); }, true },
    };
    // A middle click leaves the window hidden and the setting false. The other three show it and
    // store true, and the window is hidden again before the next way.
    for (const auto &way : ways) {
        way.click();
        EXPECT_EQ(main->isVisible(), way.shown) << way.how;
        EXPECT_EQ(StoredShowMainWindow(), way.shown) << way.how;
        main->SetMainWindowVisible(false);
    }
    // The tray icon has an image to show.
    EXPECT_FALSE(main->TrayIconMain()->icon().isNull());
}

// On a desktop without a tray (stock GNOME, a bare window manager) a hidden window could never come
// back: it goes to the task bar instead, until a tray appears.
TEST_F(FormMainTest, WithoutATrayTheWindowGoesToTheTaskBarAndSaysWhyOnce)
{
    bool tray = false;
    // The probe becomes a switch the test flips. The scope guard then puts back a probe that
    // always reports a tray, so later tests see one.
    TQvTrayWatch::SetProbe([&tray] { return tray; });
    const auto restore = qScopeGuard([] { TQvTrayWatch::SetProbe([] { return true; }); });
    TORVA_FormMain *main = Main();
    main->show();
    // With no tray at start, the hint line shows the translated S050 text.
    const QString why = app.Translate(QString(QvKeys::S050));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("LabelHint"))->text(), why);
    EXPECT_EQ(main->windowFlags() & Qt::WindowType_Mask, Qt::Window) << "a window with a task-bar button";

    const struct
    {
        const char *how;
        std::function<void()> hide;
    } ways[] = {
        { "minimise", [main] { QTest::mouseClick(main->LabelMinimize(), Qt::LeftButton); } },
        { "close", [main] { QTest::mouseClick(main->LabelClose(), Qt::LeftButton); } },
        { "Show Main Window off", [main] { main->ActionShowMainWindow()->trigger(); } },
    };
    // With no tray icon to bring it back, every way of hiding only minimises the window. It stays
    // visible, keeps the action checked and leaves the stored setting true.
    for (const auto &way : ways) {
        way.hide();
        EXPECT_TRUE(main->isVisible()) << way.how;
        EXPECT_TRUE(main->isMinimized()) << way.how;
        EXPECT_TRUE(main->ActionShowMainWindow()->isChecked()) << way.how;
        EXPECT_TRUE(StoredShowMainWindow()) << way.how;
        main->BringForward();
        EXPECT_FALSE(main->isMinimized()) << way.how;
    }

    // A tray that appears takes the window back to its tool-window ways: closing hides it.
    tray = true;
    // Calling Check applies the probe's new answer now.
    main->TrayWatch()->Check();
    EXPECT_EQ(main->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(main->isVisible());
    QTest::mouseClick(main->LabelClose(), Qt::LeftButton);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(StoredShowMainWindow());

    // And one that goes brings the hidden window back to the task bar; the hint line has said why.
    main->findChild<QLabel *>(QStringLiteral("LabelHint"))->clear();
    tray = false;
    main->TrayWatch()->Check();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMinimized());
    EXPECT_EQ(main->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(main->findChild<QLabel *>(QStringLiteral("LabelHint"))->text().isEmpty()) << "said once";
}

}
