/*
 * Tests the window manager against the fixture's application object. A TTestForm built with that
 * object is already counted by the manager, so the tests register nothing by hand; they drive
 * lookup by key, name and class, broadcasts, modal bracketing, the placement store, and the
 * services the data core asks of the manager. Deleting a window takes it off the manager's list,
 * so later lookups no longer find it. Whatever is still registered at the end is freed by the
 * fixture, so tests may leave windows alive.
 */
#include "windows/formmanager.h"

#include "model/utilities.h"
#include "persistence/windowservices.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTest>

#include "windows/formfixture.h"

namespace {

class FormManagerTest : public FormFixture
{
protected:
    // Builds a test window on the fixture's application object and names it; the empty default
    // name is fine for tests that look windows up by key or class only.
    TTestForm *Form(const QString &name = {})
    {
        auto *form = new TTestForm(&app);
        form->setObjectName(name);
        return form;
    }
};

}

TEST_F(FormManagerTest, RegistersEachWindowOnceUnderItsOwnKey)
{
    TTestForm *a = Form();
    TTestForm *b = Form();
    EXPECT_EQ(a->AppObj(), &app);
    // Neither window was registered by hand, so building a window with an application object is
    // what puts it on the list.
    EXPECT_EQ(manager->Count(), 2);
    // Registering a window that is already listed adds no second entry: the count stays at 2.
    manager->RegisterForm(a);
    EXPECT_EQ(manager->Count(), 2);

    const QString keyA = manager->GetFormKey(a);
    const QString keyB = manager->GetFormKey(b);
    EXPECT_NE(keyA, keyB);
    // Each key must parse as a whole number from 0 to 2147483646; text that is not a number clears
    // the flag and fails the check.
    for (const QString &key : { keyA, keyB }) {
        bool number = false;
        const qint64 value = key.toLongLong(&number);
        EXPECT_TRUE(number && value >= 0 && value <= 2147483646) << key.toStdString();
    }

    // Unregistering detaches the window from the application object as well as dropping its key.
    manager->UnregisterForm(a);
    EXPECT_EQ(a->AppObj(), nullptr);
    EXPECT_EQ(manager->GetFormKey(a), QString());
    EXPECT_EQ(manager->Forms(), QList<TQvForm *> { b });
    // A second unregister finds nothing to remove and leaves b alone.
    manager->UnregisterForm(a);
    EXPECT_EQ(manager->Count(), 1);
    // a is off the list already, so deleting it cannot change what the manager holds.
    delete a;
    // GetForm indexes the list in registration order; any index outside 0 to Count-1, -1 included,
    // gives nullptr.
    EXPECT_EQ(manager->GetForm(0), b);
    EXPECT_EQ(manager->GetForm(1), nullptr);
    EXPECT_EQ(manager->GetForm(-1), nullptr);
}

// Four windows in this order: main at index 0, first at 1, note at 2 and second at 3; class
// lookups return the earliest match in that order.
TEST_F(FormManagerTest, FindsWindowsByNameAndClass)
{
    TTestForm *main = Form(QStringLiteral("ORVA_FormMain"));
    auto *first = new TSingleDialog(&app);
    TTestForm *note = Form(QStringLiteral("FMF17"));
    auto *second = new TSingleDialog(&app);

    EXPECT_EQ(manager->FindFormByName(QStringLiteral("FMF17")), note);
    // Name lookup is exact, case included.
    EXPECT_EQ(manager->FindFormByName(QStringLiteral("fmf17")), nullptr);
    EXPECT_EQ(manager->FindFormByClassName(QStringLiteral("TSingleDialog")), first);
    EXPECT_EQ(manager->IndexOfClassName(QStringLiteral("TSingleDialog")), 1);
    // Only a window's own class name matches, so the common base class finds none of the four.
    EXPECT_EQ(manager->IndexOfClassName(QStringLiteral("TQvForm")), -1);
    EXPECT_EQ(manager->CountByClassName(QStringLiteral("TTestForm")), 2);
    EXPECT_EQ(manager->NextFormOfSameClass(first), second);
    EXPECT_EQ(manager->NextFormOfSameClass(second), nullptr);
    // From main at index 0 the search skips the dialog at index 1 and stops at note, the next
    // TTestForm.
    EXPECT_EQ(manager->NextFormOfSameClass(main), note);

    delete note;
    EXPECT_EQ(manager->FindFormByName(QStringLiteral("FMF17")), nullptr);
    // loose has no application object, so it is not registered and no window follows it.
    TTestForm loose;
    EXPECT_EQ(manager->NextFormOfSameClass(&loose), nullptr);
}

TEST_F(FormManagerTest, BroadcastReachesTheWindowsOfTheStartInOrder)
{
    QList<QString> order;
    TTestForm *a = Form(QStringLiteral("A"));
    TTestForm *b = Form(QStringLiteral("B"));
    TTestForm *c = Form(QStringLiteral("C"));
    TTestForm *d = Form(QStringLiteral("D"));
    TTestForm *opened = nullptr;
    // Each receiver records its own name, so order shows who got the notice and when.
    for (TTestForm *f : { a, b, c, d })
        f->onMessage = [f, &order](quint32) { order.append(f->objectName()); };
    // B frees C (later in the list) and opens a new window; neither receives this notice.
    b->onMessage = [&](quint32) {
        order.append(QStringLiteral("B"));
        // c sits after b in the list; deleting it mid-broadcast must not deliver to freed memory,
        // and E, created here, was not there when the broadcast began.
        delete c;
        opened = Form(QStringLiteral("E"));
        opened->onMessage = [&order](quint32) { order.append(QStringLiteral("E")); };
    };

    manager->Broadcast(QvMessages::NotesChanged, 17, 5);
    EXPECT_EQ(order, QStringList({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D") }));
    // A, B, D and the new E remain registered.
    EXPECT_EQ(manager->Count(), 4);
}

TEST_F(FormManagerTest, FailingReceiverDoesNotStopTheOthersAndIsReported)
{
    QStringList shown;
    // The handler stands in for the real dialog and records what would have been shown.
    manager->SetMessageDialogHandler(
        [&shown](const QString &message, quint32, int, const QString &, int, QStringList *) {
            shown.append(message);
            return QvDialog::IdOk;
        });
    TTestForm *a = Form();
    TTestForm *b = Form();
    a->onMessage = [](quint32) { throw EQvError(QStringLiteral("cannot show that note")); };
    manager->Broadcast(QvMessages::NotesChanged, 1, 5);
    EXPECT_EQ(b->received, QList<quint32> { QvMessages::NotesChanged });
    // A throwing receiver does not stop the loop: b still gets the message, and the error report
    // is shown only on a later pass of the event loop.
    EXPECT_TRUE(shown.isEmpty()) << "the sender finishes first";
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, 5000));
    EXPECT_EQ(shown, QStringList { QStringLiteral("cannot show that note") });
}

TEST_F(FormManagerTest, SettingsChangedReachesEveryWindow)
{
    // With no windows to ask the call returns -1.
    EXPECT_EQ(manager->NotifySettingsChanged(), -1);
    TTestForm *a = Form();
    TTestForm *b = Form();
    b->messageResult = 42;
    // b adds 42 to what the base WindowMessage returns, and that 42 is what comes back; each
    // window's SettingsChanged runs exactly once.
    EXPECT_EQ(manager->NotifySettingsChanged(), 42);
    EXPECT_EQ(a->settingsChanged, 1);
    EXPECT_EQ(b->settingsChanged, 1);
}

TEST_F(FormManagerTest, NestedModalShowsKeepWindowsDisabledUntilTheirLastHolderEnds)
{
    TTestForm *main = Form();
    TTestForm *note = Form();
    for (TTestForm *f : { main, note })
        f->SetFormPriority(2);
    TTestForm *dialog = Form();
    dialog->SetFormPriority(2);
    // Disablers lists holders by key, so the dialog's key is taken before the bracket starts.
    const QString dialogKey = manager->GetFormKey(dialog);

    manager->BeginModal(dialog);
    EXPECT_EQ(manager->Disablers(main), QStringList { dialogKey });
    EXPECT_TRUE(dialog->isEnabled());
    // A system file dialog over the modal dialog holds everything, the dialog included.
    manager->BeginModal(nullptr);
    EXPECT_FALSE(dialog->isEnabled());
    // A held window is lowered to priority 1 and gets its 2 back when its last holder ends.
    EXPECT_EQ(dialog->FormPriority(), 1);
    EXPECT_EQ(manager->Disablers(note), QStringList({ dialogKey, QStringLiteral("EXTFORM") }));
    manager->EndModal(nullptr);
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->FormPriority(), 2);
    // The dialog still holds main and note, so they stay disabled and at priority 1 after the
    // outer bracket ends.
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(note->isEnabled());
    EXPECT_EQ(main->FormPriority(), 1);

    manager->EndModal(dialog);
    for (TTestForm *f : { main, note }) {
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(f->FormPriority(), 2);
        EXPECT_TRUE(manager->Disablers(f).isEmpty());
        EXPECT_EQ(f->priorityChanges, QList<int> { 2 }) << "pushes and pops tell nobody";
    }

    // A window opened while a modal window was up keeps its own priority when it ends.
    manager->BeginModal(dialog);
    // late was not held when the bracket began, so ending it must leave the priority that late set
    // afterwards.
    TTestForm *late = Form();
    late->SetFormPriority(2);
    manager->EndModal(dialog);
    EXPECT_EQ(late->FormPriority(), 2);

    // An unregistered window brackets nothing.
    TTestForm loose;
    // loose is not registered, so BeginModal disables nothing.
    manager->BeginModal(&loose);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(FormManagerTest, PlacementStoreIsCreatedEmptyWhenMissing)
{
    // The fixture's folder had no store, so building the manager created it with no content.
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("FormStat.qvfs"))));
    EXPECT_EQ(folder.Read(QStringLiteral("FormStat.qvfs")), QByteArray());

    TestAppFolder other;
    other.Write(QStringLiteral("FormStat.qvfs"), "[FMF1]\r\nPos=5\r\n");
    TQvAppObj otherApp(other.Path());
    // Only the construction matters here: a manager over an existing store must leave it byte for
    // byte.
    new TQvFormManager(&otherApp);
    EXPECT_EQ(other.Read(QStringLiteral("FormStat.qvfs")), QByteArray("[FMF1]\r\nPos=5\r\n"));
}

TEST_F(FormManagerTest, MainWindowIsCreatedAndEveryWindowFreedWithItsPlacement)
{
    // CreateMainForm passes the application object to the factory and records what it returns as
    // the main window.
    TQvForm *main = manager->CreateMainForm([](TQvAppObj *appObj) {
        auto *form = new TPlacedForm(appObj, QStringLiteral("ORVA_FormMain"));
        form->setGeometry(20, 30, 200, 300);
        return form;
    });
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(manager->MainForm(), main);
    EXPECT_EQ(manager->FindFormByClassName(QStringLiteral("TPlacedForm")), main);
    // QPointer goes null when its window is deleted, so the test can see the freeing without
    // touching freed memory.
    QPointer<TQvForm> note = new TPlacedForm(&app, QStringLiteral("FMF3"));
    QPointer<TQvForm> dialog = Form();

    manager->FreeAllForms();
    EXPECT_EQ(manager->Count(), 0);
    EXPECT_EQ(manager->MainForm(), nullptr);
    EXPECT_TRUE(note.isNull());
    EXPECT_TRUE(dialog.isNull());
    const QString store = PlacementFile();
    // Main's section holds Size then Pos, each packed by PackPoint from the 200x300 and 20,30
    // given to setGeometry, Priority 2 from TPlacedForm's InitDefaults and AutoHide 0.
    EXPECT_TRUE(store.contains(QStringLiteral("[ORVA_FormMain]\r\nSize=%1\r\nPos=%2\r\nPriority=2\r\nAutoHide=0\r\n")
                                   .arg(TQvUtilities::PackPoint({ 200, 300 }))
                                   .arg(TQvUtilities::PackPoint({ 20, 30 }))))
        << store.toStdString();
    EXPECT_TRUE(store.contains(QLatin1StringView("[FMF3]")));
}

TEST_F(FormManagerTest, ServesTheDataCore)
{
    EXPECT_EQ(app.WindowServices(), manager);
    EXPECT_EQ(manager->PrimaryScreenSize(), QGuiApplication::primaryScreen()->size());

    TTestForm *note = Form(QStringLiteral("FMF8"));
    note->setGeometry(15, 25, 250, 150);
    note->SetAutoHide(true);
    note->SetFormPriority(2);
    // A note's placement is found by its object name and read from the open window: position,
    // size, priority and auto-hide.
    const std::optional<TQvWindowPlacement> placement = manager->OpenNoteWindowPlacement(QStringLiteral("FMF8"));
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->pos, QPoint(15, 25));
    EXPECT_EQ(placement->size, QSize(250, 150));
    EXPECT_EQ(placement->priority, 2);
    EXPECT_TRUE(placement->autoHide);
    EXPECT_FALSE(manager->OpenNoteWindowPlacement(QStringLiteral("FMF9")).has_value());

    // Without a dialog side nobody can answer; with one, the question goes there with its caption.
    EXPECT_EQ(
        app.MessageDialog(QStringLiteral("Sure?"), QvDialog::ButtonsYesNo, QvDialog::IconQuestion, {}, 2, nullptr),
        QvDialog::IdCancel);
    QString caption;
    manager->SetMessageDialogHandler(
        [&caption](const QString &, quint32 buttons, int, const QString &c, int defaultButton, QStringList *) {
            caption = c;
            // IdNo comes back only for Yes/No with default 2, so that answer proves the buttons
            // and default reach the handler unchanged.
            return buttons == QvDialog::ButtonsYesNo && defaultButton == 2 ? QvDialog::IdNo : QvDialog::IdOk;
        });
    EXPECT_EQ(
        app.MessageDialog(QStringLiteral("Sure?"), QvDialog::ButtonsYesNo, QvDialog::IconQuestion, {}, 2, nullptr),
        QvDialog::IdNo);
    // The empty caption is replaced by the program name that the fixture's language file gives.
    EXPECT_EQ(caption, QStringLiteral("Orvella"));
}
