#include "mainwindow/orva_formmain.h"

#include "app/sessionend.h"
#include "app/shutdown.h"
#include "dialogs/colorbox.h"
#include "dialogs/formcategory.h"
#include "dialogs/formoptions.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "platform/inifile.h"
#include "windows/formmsg.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <csignal>

#include "dialogs/dialogfixture.h"

namespace {

// One way the session can end while the program waits for the user: what is opened from the main
// window, the window that then waits (by class), and optionally a second one opened from inside it.
struct WaitingCase
{
    const char *name;
    std::function<void(TORVA_FormMain &)> open;
    const char *waiting;
    std::function<void(QWidget &)> inside = {};
    const char *innerWaiting = nullptr;
    // How the end comes: an end signal, or the session manager's quit.
    bool byQuit = false;
};

std::ostream &operator<<(std::ostream &out, const WaitingCase &c)
{
    return out << c.name;
}

const char *ClassOf(const QWidget *widget)
{
    return widget ? widget->metaObject()->className() : "";
}

// The real program's shut-down on the real main window, run by the real message loop, with the real
// message dialog; the end of the session comes while something waits for the user.
class FormMainShutdownTest : public DialogFixture, public testing::WithParamInterface<WaitingCase>
{
protected:
    FormMainShutdownTest()
    {
        // Not a first start: the tour would open by itself.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
        // A library to import: one note, exported while no message could be shown.
        TQvNote *note = app.NoteManager()->NewNote();
        note->SetNoteCaption(QStringLiteral("kept"));
        app.NoteManager()->Add(note);
        main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        main->move(130, 150);
        main->show();
        library = folder.File(QStringLiteral("library.ovl"));
        main->SetLibraryDialogHook([this](QFileDialog *) { return library; });
        main->ExportBin(true);
        main->SetLibraryDialogHook({});
        InstallMessageDialog(*manager);
    }

    TORVA_FormMain *main = nullptr;
    QString library;
};

TEST_P(FormMainShutdownTest, EndsEveryDialogFirstAndShutsDownOnceTheStackHasUnwound)
{
    const WaitingCase &c = GetParam();
    ASSERT_TRUE(QFile::exists(library));
    QPointer<TORVA_FormMain> watchMain(main);
    int openerDepth = 0;
    int shutDowns = 0;
    bool unwoundAtShutDown = false;
    TQvSessionEnd end(
        [&] {
            ++shutDowns;
            unwoundAtShutDown = openerDepth == 0 && QApplication::activeModalWidget() == nullptr;
            if (watchMain)
                watchMain->ShutDown();
        },
        [] {});
    ASSERT_TRUE(end.SignalsCaught());

    QTimer::singleShot(0, main, [&] {
        ++openerDepth;
        c.open(*main);
        --openerDepth;
    });
    // Waits for the dialog (and the one inside it), then ends the session.
    bool insideOpened = false;
    bool ended = false;
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || ended)
            return;
        if (seen.isEmpty() || seen.constLast() != QString::fromLatin1(ClassOf(modal)))
            seen.append(QString::fromLatin1(ClassOf(modal)));
        if (c.inside && !insideOpened && qstrcmp(ClassOf(modal), c.waiting) == 0) {
            insideOpened = true;
            QTimer::singleShot(0, modal, [&c, modal] { c.inside(*modal); });
            return;
        }
        if (qstrcmp(ClassOf(modal), c.innerWaiting ? c.innerWaiting : c.waiting) != 0)
            return;
        ended = true;
        if (c.byQuit)
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
        else
            std::raise(SIGTERM);
    });
    watch.start(20);
    // A shut-down that never comes must not hang the run.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] {
        QvShutdown::CancelOpenDialogs();
        QCoreApplication::exit(99);
    });
    limit.start(20000);

    const int status = QApplication::exec();
    watch.stop();
    limit.stop();

    EXPECT_TRUE(ended) << "never saw " << c.waiting << (c.innerWaiting ? " then " : "")
                       << (c.innerWaiting ? c.innerWaiting : "") << "; saw " << seen.join(' ').toStdString();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shutDowns, 1);
    EXPECT_TRUE(unwoundAtShutDown);
    EXPECT_EQ(openerDepth, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchMain.isNull());
    EXPECT_EQ(manager->Count(), 0);
    const IniFile store(folder.File(QStringLiteral("FormStat.qvfs")));
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Pos"), {}),
        QString::number(130 + 2000 * 150));
    // Cancelled: nothing was imported.
    EXPECT_EQ(app.NoteManager()->Count(), 1);
}

// A window that is none of the program's, as the tray icon's: it counts the presses it gets.
class TProbeWindow final : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// While a dialog is up the tray icon still takes clicks: its menu opens with what cannot run now
// disabled, and what brings the window forward brings the dialog forward.
TEST_F(FormMainShutdownTest, UnderADialogTheTrayTakesClicksAndItsMenuDisablesWhatCannotRun)
{
    QMenu *tray = main->PMTray();
    const QList<QAction *> waiting { main->ActionEditCategories(), main->ActionNewNoteInList(), main->ActionOptions(),
        main->ActionTour(), main->ActionShowAbout() };
    const QList<QAction *> running { main->ActionShowMainWindow(), main->ActionHelp(), main->ActionExitProgram() };
    const auto enabled = [](const QList<QAction *> &actions) {
        QList<bool> states;
        for (QAction *action : actions)
            states.append(action->isEnabled());
        return states;
    };
    TProbeWindow probe;
    probe.resize(40, 40);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));

    bool checked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (checked || !dialog || qstrcmp(ClassOf(dialog), "TFormAbout") != 0 || !dialog->isVisible())
            return;
        checked = true;
        QTest::mouseClick(&probe, Qt::RightButton);
        EXPECT_EQ(probe.presses, 1);
        tray->popup(QPoint(0, 0));
        EXPECT_EQ(enabled(waiting), QList<bool>(waiting.size(), false));
        EXPECT_EQ(enabled(running), QList<bool>(running.size(), true));
        tray->hide();
        probe.activateWindow();
        main->BringForward();
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 5000));
        qobject_cast<TQvForm *>(dialog)->SetModalResult(QvDialog::IdCancel);
    });
    watch.start(20);
    main->ActionShowAbout()->trigger();
    watch.stop();
    ASSERT_TRUE(checked);
    // The dialog is gone: everything runs again.
    tray->popup(QPoint(0, 0));
    EXPECT_EQ(enabled(waiting), QList<bool>(waiting.size(), true));
    tray->hide();
}

void Trigger(QAction *action)
{
    action->trigger();
}

// The system dialogs that the program's own dialogs open (a file to write, a sound, a colour) wait
// modal to their window only, as the main window's do: modal to the whole application, they would
// keep the tray icon from taking clicks under a real window system (the offscreen one lets them
// through, so the modality itself is checked).
TEST_F(FormMainShutdownTest, SystemDialogsInsideDialogsLeaveTheTrayClickable)
{
    struct SystemDialogCase
    {
        const char *name;
        std::function<void()> openDialog;
        const char *dialogClass;
        std::function<void(QWidget &)> openSystemDialog;
        const char *systemDialogClass;
    };
    const SystemDialogCase cases[] = {
        { "category manager's export",
            [this] {
                TQvCategory *category = app.CategoryManager()->NewCategory();
                category->SetCaption(QStringLiteral("to export"));
                app.CategoryManager()->Add(category);
                Trigger(main->ActionEditCategories());
            },
            "TFormCategory",
            [](QWidget &dialog) {
                auto *categories = qobject_cast<TFormCategory *>(&dialog);
                QTreeWidget *list = categories->ListViewCategories();
                list->setCurrentItem(list->topLevelItem(0));
                categories->ActionExport()->trigger();
            },
            "QFileDialog" },
        { "preferences' alarm sound", [this] { Trigger(main->ActionOptions()); }, "TFormOptions",
            [](QWidget &dialog) { qobject_cast<TFormOptions *>(&dialog)->BrowseForAlarmFile()->click(); },
            "QFileDialog" },
        { "preferences' colour", [this] { Trigger(main->ActionOptions()); }, "TFormOptions",
            // Its first entry is "Custom...", which opens the colour dialog.
            [](QWidget &dialog) { Q_EMIT qobject_cast<TFormOptions *>(&dialog)->ColorBoxDL()->activated(0); },
            "QColorDialog" },
    };
    for (const SystemDialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        bool insideOpened = false;
        bool seen = false;
        Qt::WindowModality modality = Qt::NonModal;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || seen)
                return;
            if (!insideOpened && qstrcmp(ClassOf(modal), c.dialogClass) == 0) {
                insideOpened = true;
                QTimer::singleShot(0, modal, [&c, modal] { c.openSystemDialog(*modal); });
                return;
            }
            if (qstrcmp(ClassOf(modal), c.systemDialogClass) != 0)
                return;
            seen = true;
            modality = modal->windowModality();
            // Cancelled as the user would: the system dialog, then the dialog under it.
            QvShutdown::CancelOpenDialogs();
        });
        watch.start(20);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { QvShutdown::CancelOpenDialogs(); });
        limit.start(20000);
        c.openDialog();
        watch.stop();
        limit.stop();
        ASSERT_TRUE(seen) << "never saw " << c.systemDialogClass;
        EXPECT_EQ(modality, Qt::WindowModal);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, FormMainShutdownTest,
    testing::Values(WaitingCase { "About", [](TORVA_FormMain &m) { Trigger(m.ActionShowAbout()); }, "TFormAbout" },
        WaitingCase { "Preferences", [](TORVA_FormMain &m) { Trigger(m.ActionOptions()); }, "TFormOptions" },
        WaitingCase { "Tour", [](TORVA_FormMain &m) { Trigger(m.ActionTour()); }, "TFormFirstStart" },
        WaitingCase {
            "CategoryManager", [](TORVA_FormMain &m) { Trigger(m.ActionEditCategories()); }, "TFormCategory" },
        WaitingCase { "ImportFileDialog", [](TORVA_FormMain &m) { Trigger(m.ActionImportBin()); }, "QFileDialog" },
        WaitingCase { "SaveAsDialog", [](TORVA_FormMain &m) { Trigger(m.ActionExportBinAll()); }, "QFileDialog" },
        // Nothing is selected: the program says so in its message dialog.
        WaitingCase { "MessageDialog", [](TORVA_FormMain &m) { m.ExportBin(false); }, "TFormMsg" },
        WaitingCase { "ImportResult",
            [](TORVA_FormMain &m) {
                const QString file = QFileInfo(m.AppObj()->DataPath() + QStringLiteral("library.ovl")).filePath();
                m.SetLibraryDialogHook([file](QFileDialog *) { return file; });
                m.ImportBin();
            },
            "TFormImportResult" },
        WaitingCase { "FileDialogInsideTheCategoryManager",
            [](TORVA_FormMain &m) { Trigger(m.ActionEditCategories()); }, "TFormCategory",
            // Its import is the main window's, with the library file dialog.
            [](QWidget &dialog) { qobject_cast<TFormCategory *>(&dialog)->ActionImport()->trigger(); }, "QFileDialog" },
        WaitingCase { "MessageDialogInsideTheCategoryManagerAtLogout",
            [](TORVA_FormMain &m) { Trigger(m.ActionEditCategories()); }, "TFormCategory",
            [](QWidget &dialog) {
                auto *categories = qobject_cast<TFormCategory *>(&dialog);
                categories->AppObj()->MessageDialog(
                    QStringLiteral("Sure?"), QvDialog::ButtonsYesNo, QvDialog::IconQuestion, QString(), 2, nullptr);
            },
            "TFormMsg", true }),
    [](const testing::TestParamInfo<WaitingCase> &info) { return std::string(info.param.name); });

}
