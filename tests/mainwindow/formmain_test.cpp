#include "mainwindow/orva_formmain.h"

#include "model/settings.h"
#include "model/utilities.h"
#include "platform/inifile.h"
#include "windows/formtexts.h"
#include "windows/glyphlabel.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "windows/formfixture.h"

namespace {

class FormMainTest : public FormFixture
{
protected:
    FormMainTest()
    {
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
    }

    TORVA_FormMain *Main()
    {
        auto *main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        return main;
    }

    // ShowMainWindow as the options file holds it now.
    bool StoredShowMainWindow()
    {
        TQvOptions stored(&app);
        stored.Load();
        return stored.Settings()->ShowMainWindow();
    }
};

TEST_F(FormMainTest, OpensAtItsDesignSizeAndMayGrowWithoutLimit)
{
    TORVA_FormMain *main = Main();
    main->show();
    EXPECT_EQ(main->size(), QSize(300, 530));
    EXPECT_EQ(main->minimumSize(), QSize(250, 400));
    EXPECT_EQ(main->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    main->resize(700, 900);
    EXPECT_EQ(main->size(), QSize(700, 900));
    main->resize(100, 100);
    EXPECT_EQ(main->size(), QSize(250, 400));
}

TEST_F(FormMainTest, FirstStartOpensFullyOnScreenAwayFromTheEdgesAndStaysThere)
{
    const QRect screen = TQvForm::PrimaryScreenRect();
    TORVA_FormMain *main = Main();
    main->show();
    const QRect placed = main->geometry();
    EXPECT_EQ(placed.right(), screen.right() - 40);
    EXPECT_EQ(placed.top() - screen.top(), screen.bottom() - placed.bottom());
    EXPECT_TRUE(screen.contains(placed));

    // The cursor far off for a few ticks: a window at no edge does not move.
    QCursor::setPos(screen.left() + 5, screen.bottom() - 5);
    QTest::qWait(1200);
    EXPECT_EQ(main->geometry(), placed);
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
    auto *other = new TPlacedForm(&app, QStringLiteral("FMF5"));
    other->show();
    QPointer<TORVA_FormMain> watchMain(main);
    QPointer<TPlacedForm> watchOther(other);

    QMenu *menu = main->PMTray();
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(main->ActionExitProgram());
    QTest::keyClick(menu, Qt::Key_Return);
    // The menu that handled the click belongs to the main window: it must still be there.
    ASSERT_FALSE(watchMain.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchMain.isNull() && watchOther.isNull(); }, 5000));
    EXPECT_EQ(manager->Count(), 0);
    const IniFile store(folder.File(QStringLiteral("FormStat.qvfs")));
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Pos"), {}),
        QString::number(TQvUtilities::PackPoint({ 120, 140 })));
    EXPECT_FALSE(store.ReadString(QStringLiteral("FMF5"), QStringLiteral("Pos"), {}).isEmpty());
}

TEST_F(FormMainTest, TheLanguageFileGetsTheHintsOfTheActions)
{
    TORVA_FormMain *main = Main();
    const QString file = folder.File(QStringLiteral("Language/Default.qvlp"));
    QvFormTexts::SaveFormTexts(main, file);
    const IniFile language(file);
    EXPECT_EQ(language.ReadString(QStringLiteral("TORVA_FormMain"), QStringLiteral("ActionExitProgram.Hint"), {}),
        QStringLiteral("Shut down Orvella."));
    EXPECT_EQ(language.ReadString(QStringLiteral("TORVA_FormMain"), QStringLiteral("ActionShowMainWindow.Hint"), {}),
        QStringLiteral("Change the visibility of the main window."));
}

}
