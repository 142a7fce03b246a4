#include "app/forminit.h"
#include "app/formworking.h"
#include "app/shutdown.h"
#include "clock/clockrender.h"
#include "i18n/translator.h"
#include "mainwindow/orva_formmain.h"
#include "model/appobj.h"
#include "model/categorymanager.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/interruption.h"
#include "persistence/storablelist.h"
#include "persistence/windowservices.h"
#include "platform/inifile.h"
#include "windows/formmanager.h"
#include "windows/traywatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRegion>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// A program folder with the files a start needs, copied from the build's program folder.
void Install(const TestAppFolder &folder)
{
    const QString from = QStringLiteral(ORVELLA_RUN_DIR "/");
    for (const QString name : { QStringLiteral("Notes.qvnl"), QStringLiteral("Categories.qvcl"),
             QStringLiteral("DefClock.qvcp"), QStringLiteral("Language/Default.qvlp") }) {
        QFile f(from + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        folder.Write(name, f.readAll());
    }
}

TEST(FormInitTest, StartupLoadsEverythingAndWritesDefaultOptions)
{
    TestAppFolder folder;
    Install(folder);
    TFormInit splash(folder.Path());
    ASSERT_TRUE(splash.RunStartup());
    EXPECT_EQ(splash.Stage(), QStringLiteral("All modules loaded. Displaying Notes..."));
    TQvAppObj *app = splash.CreatedAppObj();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("Options.qvod"))));
    EXPECT_EQ(app->Options()->Settings()->SnapSensitivity(), 500);
    TQvClockRender *clockRender = TQvClockRender::Of(app);
    ASSERT_NE(clockRender, nullptr);
    EXPECT_EQ(clockRender->DefaultClockTheme(), splash.ClockTheme());
    TQvFormManager *manager = TQvFormManager::Of(app);
    ASSERT_NE(manager, nullptr);
    auto *main = qobject_cast<TORVA_FormMain *>(manager->MainForm());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->objectName(), QStringLiteral("ORVA_FormMain"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->FormPriority(), 2);
    EXPECT_TRUE(main->AutoHide());
    EXPECT_GE(manager->IndexOfClassName(QStringLiteral("TFormInit")), 0);

    // The message port answers as the main window must.
    EXPECT_EQ(main->WindowMessage(0x8005, 0, 0), 0x4F52564E);
    main->SetMainWindowVisible(false);
    EXPECT_FALSE(main->ActionShowMainWindow()->isChecked());
    main->WindowMessage(0x8006, 0, 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->ActionShowMainWindow()->isChecked());
    // The splash lives on this stack, not in the manager's care.
    manager->UnregisterForm(&splash);

    // Shutting down frees every window, and the main window stores its placement on the way.
    QPointer<TORVA_FormMain> watch(main);
    main->move(120, 140);
    main->ShutDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(manager->Count(), 0);
    const QByteArray store = folder.Read(QStringLiteral("FormStat.qvfs"));
    EXPECT_TRUE(store.contains("[ORVA_FormMain]")) << store.toStdString();
    EXPECT_TRUE(store.contains("Pos=280120")) << store.toStdString();
    delete app;
}

// An installed program: the resources in a folder of their own, the data folder empty. The start
// copies the default notes and categories over and writes only into the data folder.
TEST(FormInitTest, StartupFillsAnEmptyDataFolderAndLeavesTheProgramFolderAlone)
{
    TestAppFolder program;
    Install(program);
    const QStringList shipped = AllEntries(program.Path());
    TestAppFolder data;
    TFormInit splash(data.Path(), program.Path());
    ASSERT_TRUE(splash.RunStartup());
    TQvAppObj *app = splash.CreatedAppObj();
    EXPECT_EQ(data.Read(QStringLiteral("Notes.qvnl")), program.Read(QStringLiteral("Notes.qvnl")));
    EXPECT_EQ(data.Read(QStringLiteral("Categories.qvcl")), program.Read(QStringLiteral("Categories.qvcl")));
    EXPECT_GT(app->NoteManager()->Count(), 0);
    EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("Options.qvod"))));
    EXPECT_EQ(app->Options()->Settings()->AlarmFile(), program.File(QStringLiteral("alarm.wav")));
    EXPECT_EQ(app->LanguageFilePath(), program.File(QStringLiteral("Language/Default.qvlp")));
    EXPECT_EQ(AllEntries(program.Path()), shipped);

    TQvFormManager *manager = TQvFormManager::Of(app);
    manager->UnregisterForm(&splash);
    qobject_cast<TORVA_FormMain *>(manager->MainForm())->ShutDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AllEntries(program.Path()), shipped) << "the shut-down too writes into the data folder only";
    EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("FormStat.qvfs"))));
    delete app;
}

// "Show Main Window" off leaves the window in the tray at the start; without a tray it would be lost.
TEST(FormInitTest, ShowMainWindowOffIsAppliedOnlyWhereThereIsATray)
{
    for (const bool tray : { true, false }) {
        TQvTrayWatch::SetProbe([tray] { return tray; });
        const auto restore = qScopeGuard([] { TQvTrayWatch::SetProbe([] { return true; }); });
        TestAppFolder folder;
        Install(folder);
        TQvOptions options;
        options.LoadDefaults();
        options.Settings()->SetShowMainWindow(false);
        options.Settings()->SetFirstStart(false);
        options.SaveToFile(folder.File(QStringLiteral("Options.qvod")));
        TFormInit splash(folder.Path());
        ASSERT_TRUE(splash.RunStartup());
        TQvAppObj *app = splash.CreatedAppObj();
        auto *main = qobject_cast<TORVA_FormMain *>(TQvFormManager::Of(app)->MainForm());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->isVisible(), !tray) << (tray ? "with a tray" : "without a tray");
        TQvFormManager::Of(app)->UnregisterForm(&splash);
        main->ShutDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app;
    }
}

TEST(FormInitTest, CriticalErrorNamesTheStageAndTheMessage)
{
    EXPECT_EQ(TFormInit::CriticalErrorCaption(), QStringLiteral("Orvella Critical Error"));
    EXPECT_EQ(TFormInit::CriticalErrorText(QStringLiteral("File not found: /x/Notes.qvnl"),
                  QStringLiteral("Loading Notes..."), QStringLiteral("/x")),
        QStringLiteral("Orvella cannot be initialized properly.\r\n\r\nError message:\r\nFile not found: "
                       "/x/Notes.qvnl\r\nAt the stage:\r\nLoading Notes...\r\n\r\nWe are very sorry to bring you "
                       "such trouble.\r\nYour notes and settings are kept in the folder /x. Orvella will now close."));

    // A data folder of its own, apart from the program's, that lost its notes.
    TestAppFolder program;
    Install(program);
    TestAppFolder folder;
    folder.Write(QStringLiteral("Categories.qvcl"), program.Read(QStringLiteral("Categories.qvcl")));
    TFormInit splash(folder.Path(), program.Path());
    splash.show();
    QString seen;
    bool boxOnTop = false;
    bool splashShown = true;
    // Looks until the box is up: on a loaded machine the start-up may not have reached it at the
    // first turn of the event loop.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, qApp, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                seen = box->windowTitle() + QStringLiteral("|") + box->text();
                boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                splashShown = splash.isVisible();
                watcher.stop();
                box->accept();
            }
        }
    });
    watcher.start();
    EXPECT_FALSE(splash.RunStartup());
    // The top-most splash must not cover the box, under any window manager.
    EXPECT_TRUE(boxOnTop);
    EXPECT_FALSE(splashShown);
    EXPECT_EQ(splash.Stage(), QStringLiteral("Loading Notes..."));
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Orvella Critical Error|"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("File not found: ") + folder.File(QStringLiteral("Notes.qvnl"))));
    // The data folder, not the program folder, as the last line names it.
    EXPECT_TRUE(seen.endsWith(
        QStringLiteral("kept in the folder %1. Orvella will now close.").arg(QDir::cleanPath(folder.Path()))))
        << seen.toStdString();
    EXPECT_TRUE(
        seen.contains(QStringLiteral("At the stage:\r\nLoading Notes...")) || seen.contains("Loading Notes..."));
    // The options were written before the notes were read.
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("Options.qvod"))));
    if (TQvFormManager *manager = TQvFormManager::Of(splash.CreatedAppObj()))
        manager->UnregisterForm(&splash);
    QvShutdown::Shutdown(splash.CreatedAppObj());
    delete splash.CreatedAppObj();
}

// Neither an oversized language file (it counts as missing) nor an oversized placement store (it
// counts as empty) stops the start.
TEST(FormInitTest, OversizedLanguageFileAndPlacementStoreDoNotStopTheStart)
{
    TestAppFolder folder;
    Install(folder);
    for (const QString name : { QStringLiteral("Language/Default.qvlp"), QStringLiteral("FormStat.qvfs") }) {
        folder.Write(name, "[Strings]\r\n");
        ASSERT_TRUE(QFile::resize(folder.File(name), IniFile::MaxFileSize + 1));
    }
    TFormInit splash(folder.Path());
    ASSERT_TRUE(splash.RunStartup());
    EXPECT_EQ(splash.Stage(), QStringLiteral("All modules loaded. Displaying Notes..."));
    TQvAppObj *app = splash.CreatedAppObj();
    EXPECT_EQ(app->Translator()->Translate(QStringLiteral("S004")), QStringLiteral("S004"));
    TQvFormManager *manager = TQvFormManager::Of(app);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->MainForm(), nullptr);
    EXPECT_TRUE(manager->MainForm()->isVisible());
    manager->UnregisterForm(&splash);
    QvShutdown::Shutdown(app);
    delete app;
}

TEST(FormInitTest, SplashIsItsPictureAndTheBusyWindowIsCentred)
{
    TFormInit splash;
    splash.show();
    EXPECT_FALSE(splash.IsSizeable());
    EXPECT_EQ(splash.size(), QSize(358, 188));
    EXPECT_EQ(splash.PanelBackground()->frameStyle(), QFrame::NoFrame);
    // The window has the picture's rounded shape: no square corners around it.
    const QRegion shape = splash.mask();
    EXPECT_TRUE(shape.contains(QPoint(179, 94)));
    EXPECT_TRUE(shape.contains(QPoint(179, 1)));
    for (const QPoint corner : { QPoint(0, 0), QPoint(357, 0), QPoint(0, 187), QPoint(357, 187) })
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();

    TestAppFolder folder;
    TQvAppObj app(folder.Path());
    TFormWorking working(&app);
    working.show();
    const QRect screen = TQvForm::PrimaryScreenRect();
    EXPECT_EQ(working.geometry().center(), screen.center());
    EXPECT_FALSE(working.IsSizeable());
}

TEST(FormInitTest, BusyWindowAppearsOnlyForSlowWorkCountsItsNoticesAndKeepsTimersGoing)
{
    TestAppFolder folder;
    TQvAppObj app(folder.Path());
    int ticks = 0;
    QTimer clock;
    clock.setInterval(5);
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start();
    // Work that holds the event loop and sends a notice now and then, as a bulk deletion does.
    const auto work = [](TFormWorking &busy, int ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        int sent = 0;
        while (elapsed.elapsed() < ms) {
            busy.WindowMessage(QvMessages::NotesChanged, sent, QvChange::Removed);
            busy.WindowMessage(QvMessages::CategoriesChanged, sent, QvChange::Removed);
            ++sent;
            QThread::usleep(200);
        }
        return sent;
    };

    {
        TFormWorking quick(&app);
        quick.ExpectNotices(QvMessages::NotesChanged, 1000);
        quick.ShowWhenSlow(QvBusy::ShowAfterMs);
        work(quick, 100);
        EXPECT_FALSE(quick.isVisible()) << "short work shows nothing";
        EXPECT_EQ(ticks, 0);
    }

    TFormWorking slow(&app);
    slow.ExpectNotices(QvMessages::NotesChanged, 100000);
    slow.ShowWhenSlow(50);
    const int sent = work(slow, 400);
    EXPECT_TRUE(slow.isVisible());
    EXPECT_GT(ticks, 5) << "the clock kept ticking";
    EXPECT_EQ(slow.ProgressBar()->maximum(), 100000);
    EXPECT_GT(slow.ProgressBar()->value(), 0);
    EXPECT_LE(slow.ProgressBar()->value(), sent) << "only the notes' notices count";
}

}

// An end signal can come at any moment of the start: wherever the stages stop, they stop quietly
// (no critical error), leave the application object to the orderly shut-down, and the program's
// files as they were or whole.
TEST(FormInitTest, TheStartStopsQuietlyWhereverItIsAskedToEnd)
{
    TestAppFolder folder;
    Install(folder);
    const QByteArray notes = folder.Read(QStringLiteral("Notes.qvnl"));
    static int polls = 0;
    static int stopAt = 0;
    QvInterruption::SetCheck([] { return ++polls == stopAt; });
    const auto reset = qScopeGuard([] { QvInterruption::SetCheck(nullptr); });
    // A start that is not stopped counts how often it asks.
    int asked = 0;
    int items = 0;
    {
        polls = 0;
        stopAt = -1;
        TFormInit splash(folder.Path());
        ASSERT_TRUE(splash.RunStartup());
        asked = polls;
        TQvAppObj *app = splash.CreatedAppObj();
        items = app->NoteManager()->Count() + app->CategoryManager()->Count();
        TQvFormManager::Of(app)->UnregisterForm(&splash);
        QvShutdown::Shutdown(app);
        delete app;
    }
    // Every stage asks, and the loads ask per item.
    ASSERT_GT(items, 2);
    ASSERT_GE(asked, 7 + items);
    QStringList stages;
    for (stopAt = 1; stopAt <= asked; ++stopAt) {
        polls = 0;
        TFormInit splash(folder.Path());
        QPointer<QMessageBox> box;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, qApp, [&box] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible()) {
                    box = b;
                    b->accept();
                }
            }
        });
        watcher.start(10);
        EXPECT_FALSE(splash.RunStartup()) << stopAt;
        EXPECT_TRUE(splash.Interrupted()) << stopAt;
        EXPECT_TRUE(box.isNull()) << stopAt << ": a critical error was shown";
        if (stages.isEmpty() || stages.constLast() != splash.Stage())
            stages.append(splash.Stage());
        TQvAppObj *app = splash.CreatedAppObj();
        if (TQvFormManager *manager = app ? TQvFormManager::Of(app) : nullptr) {
            EXPECT_EQ(manager->MainForm() && manager->MainForm()->isVisible(), false) << stopAt;
            manager->UnregisterForm(&splash);
        }
        QvShutdown::Shutdown(app);
        delete app;
        EXPECT_EQ(folder.Read(QStringLiteral("Notes.qvnl")), notes) << stopAt;
    }
    // Stopped inside the loads too, not only between the stages.
    for (const QString stage : { QStringLiteral("Loading Notes..."), QStringLiteral("Loading Categories..."),
             QStringLiteral("Creating and registering forms...") })
        EXPECT_TRUE(stages.contains(stage))
            << stage.toStdString() << " not in: " << stages.join(QStringLiteral(" | ")).toStdString();
}
