/*
 * Drives the options dialog through its buttons, keys and controls, and checks what reaches the
 * options file, the live settings, the autostart entry and the windows that listen for a settings
 * change. Each test starts from a fixture that writes a small WAV file into the program folder,
 * creates a listening test form and a fresh dialog, shows the dialog and processes events so its
 * controls are filled before the test touches them. Values set in controls stay pending until
 * Apply or OK. Cancel, Default and Restore are checked to leave the file and the listeners
 * untouched. The static preview-height helper is checked directly as well as through the controls.
 */
#include "dialogs/formoptions.h"

#include "dialogs/colorbox.h"
#include "persistence/colors.h"
#include "windows/formfixture.h"
#include "windows/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "dialogs/dialogfixture.h"

namespace {

// A WAV file's first twelve bytes are all the check reads.
const QByteArray WaveHead = QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WAVEfmt ");

}

// Fixture shared by every test below. The WAV file written in the constructor is the alarm file
// the controls are expected to hold, so it must exist before the dialog fills its controls.
class FormOptionsTest : public DialogFixture
{
protected:
    FormOptionsTest()
    {
        folder.Write(QStringLiteral("alarm.wav"), WaveHead);
        dialog->show();
        // Lets the show event and any queued work run, so the controls are filled and visible
        // before a test reads them; the isVisible checks later depend on it.
        QCoreApplication::processEvents();
    }

    // The autostart file's path as the program computes it, so the tests look at the same file the
    // dialog writes or leaves alone.
    QString AutoStartEntry() const { return QvAutoStart::EntryPath(); }

    // Turns every control away from the defaults and from the saved values.
    void ChangeEverything()
    {
        // Snooze 25 and height 200 differ from the default of 10 and from the saved values. Index
        // 1 in each combo box is what the first test reads back as unit 1 and a note on the
        // desktop.
        dialog->UpDownSnooze()->setValue(25);
        dialog->ComboBoxUnitSnooze()->setCurrentIndex(1);
        dialog->UpDownHeight()->setValue(200);
        dialog->ComboBoxNewNoteOption()->setCurrentIndex(1);
        // The box starts checked because the defaults turn autostart on; unchecking it lets the
        // first test see the entry gone after Apply.
        dialog->CheckBoxAutoStart()->setChecked(false);
        dialog->ColorBoxDLHighlight()->SetSelected(QvColors::clBlack);
        dialog->ColorBoxDL()->SetSelected(0x00FF00);
        dialog->ColorBoxHLBack()->SetSelected(0x123456);
        dialog->ColorBoxHLFore()->SetSelected(QvColors::clWindowText);
    }

    // Parented to the app object and created before the dialog, so it is already counting
    // settings-change notices; each test compares its counter with how many applies reached the
    // windows.
    TTestForm *listener = new TTestForm(&app);
    // Tests call its click handlers directly instead of going through the event loop, except where
    // key handling itself is checked.
    TFormOptions *dialog = new TFormOptions(&app);
};

// Apply must write every control into the stored file and leave settings that have no control at
// their saved values. It must also update the live settings and notify listeners exactly once
// while the dialog stays open.
TEST_F(FormOptionsTest, ApplyStoresEveryControlSavesTheFileAndTellsEveryWindowOnce)
{
    ChangeEverything();
    EXPECT_EQ(app.Options()->Settings()->SnoozeAmout(), 10) << "pending values stay in the controls";

    // BitBtnApplyClick reports success as a bool; with a writable autostart folder every part
    // succeeds here.
    EXPECT_TRUE(dialog->BitBtnApplyClick());

    // Read back from the file rather than from the live object, so a value that changed only in
    // memory would fail here.
    const auto stored = StoredOptions();
    const TQvSettings &s = *stored->Settings();
    EXPECT_EQ(s.SnoozeAmout(), 25);
    EXPECT_EQ(s.SnoozeUnit(), 1);
    EXPECT_EQ(s.InListNoteHeight(), 200);
    EXPECT_TRUE(s.NoteDefaultOnDesktop());
    EXPECT_FALSE(s.StartAtWinStartup());
    EXPECT_EQ(s.AlarmHighlightColor(), QvColors::clBlack);
    EXPECT_EQ(s.DeadlineHighlightColor(), 0x00FF00);
    EXPECT_EQ(s.HighlightBackground(), 0x123456);
    EXPECT_EQ(s.HighlightColor(), QvColors::clWindowText);
    EXPECT_EQ(s.AlarmFile(), folder.File(QStringLiteral("alarm.wav")));
    // Settings without a control keep their values.
    EXPECT_EQ(s.SnapSensitivity(), 500);
    EXPECT_EQ(s.SelectedColor(), QvColors::clHighlight);

    EXPECT_EQ(app.Options()->Settings()->InListNoteHeight(), 200) << "the live settings took them too";
    EXPECT_EQ(listener->settingsChanged, 1);
    EXPECT_FALSE(QFile::exists(AutoStartEntry())) << "the application's own settings mirror the switch";
    EXPECT_EQ(dialog->ModalResult(), 0) << "Apply keeps the dialog open";
}

// Cancel is checked on the fixture's dialog and OK on a second one, so the second dialog's freshly
// loaded controls show what was really saved after Cancel.
TEST_F(FormOptionsTest, OkAppliesAndClosesCancelDropsThePendingValues)
{
    // Raw bytes of the options file before any change; comparing bytes catches any rewrite, even
    // one that writes equal values.
    const QByteArray saved = folder.Read(QStringLiteral("Options.qvod"));
    ChangeEverything();
    dialog->BitBtnCloseClick();
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdCancel);
    EXPECT_EQ(folder.Read(QStringLiteral("Options.qvod")), saved);
    // clSkyBlue is the default highlight background, as the Default test also expects;
    // ChangeEverything put 0x123456 only into the control.
    EXPECT_EQ(app.Options()->Settings()->HighlightBackground(), QvColors::clSkyBlue);
    EXPECT_EQ(listener->settingsChanged, 0);

    // A new dialog loads the options afresh; had Cancel stored anything, its colour box would show
    // 0x123456.
    auto *second = new TFormOptions(&app);
    second->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(second->ColorBoxHLBack()->Selected(), QvColors::clSkyBlue) << "a new dialog shows the saved values";
    second->UpDownSnooze()->setValue(42);
    second->BitBtnOKClick();
    EXPECT_EQ(second->ModalResult(), QvDialog::IdOk);
    EXPECT_EQ(StoredOptions()->Settings()->SnoozeAmout(), 42);
    // One notice for OK; the earlier Cancel added none.
    EXPECT_EQ(listener->settingsChanged, 1);
}

// Default fills the controls from freshly built defaults and Restore fills them from the options
// file. Neither writes the file, the live settings or the autostart entry.
TEST_F(FormOptionsTest, DefaultAndRestoreFillOnlyTheControlsAndLeaveTheAutostartEntryAlone)
{
    // Saved: far from the defaults, and no autostart entry.
    TQvSettings &live = *app.Options()->Settings();
    // Saved values far from the defaults, with autostart off. The assert after Save confirms that
    // the entry is absent, so an entry appearing later can only come from Default.
    live.SetSnoozeAmout(55);
    live.SetHighlightBackground(TColor(0x800000));
    live.SetStartAtWinStartup(false);
    app.Options()->Save();
    ASSERT_FALSE(QFile::exists(AutoStartEntry()));
    // The dialog was filled when it was built, from the old values, so it must reload its controls
    // from the changed settings.
    dialog->LoadControls();
    const QByteArray saved = folder.Read(QStringLiteral("Options.qvod"));

    dialog->BitBtnDefaultClick();
    EXPECT_EQ(dialog->UpDownSnooze()->value(), 10);
    EXPECT_EQ(dialog->ColorBoxHLBack()->Selected(), QvColors::clSkyBlue);
    EXPECT_TRUE(dialog->CheckBoxAutoStart()->isChecked());
    // Default still puts the WAV file in the test folder into the alarm file box, as a full path.
    EXPECT_EQ(dialog->EditAlarmFile()->text(), folder.File(QStringLiteral("alarm.wav")));
    EXPECT_EQ(live.SnoozeAmout(), 55) << "nothing is stored";
    EXPECT_EQ(folder.Read(QStringLiteral("Options.qvod")), saved);
    EXPECT_FALSE(QFile::exists(AutoStartEntry())) << "the scratch defaults must not switch autostart on";

    dialog->BitBtnRestoreClick();
    EXPECT_EQ(dialog->UpDownSnooze()->value(), 55);
    EXPECT_EQ(dialog->ColorBoxHLBack()->Selected(), TColor(0x800000));
    EXPECT_FALSE(dialog->CheckBoxAutoStart()->isChecked());

    dialog->UpDownSnooze()->setValue(70);
    live.SetSnoozeAmout(71); // live, unsaved: Restore goes by the file
    dialog->BitBtnRestoreClick();
    // 55 comes from the file, not 71 from memory and not 70 from the control.
    EXPECT_EQ(dialog->UpDownSnooze()->value(), 55);

    // Default turns the autostart box on, so Default followed by Cancel is the case most likely to
    // write the entry.
    dialog->BitBtnDefaultClick();
    dialog->BitBtnCloseClick();
    EXPECT_EQ(folder.Read(QStringLiteral("Options.qvod")), saved) << "Default followed by Cancel stores nothing";
    EXPECT_FALSE(QFile::exists(AutoStartEntry()));
    EXPECT_EQ(listener->settingsChanged, 0);
}

// The tab order follows the layout from the alarm file box to Cancel. Escape cancels without
// storing, and Return triggers OK even while a spin box has the focus.
TEST_F(FormOptionsTest, TabWalksTheControlsInReadingOrderEnterIsOkAndEscapeIsCancel)
{
    // The dialog must be the active window, or focus changes and key presses are not delivered as
    // the user would get them.
    dialog->activateWindow();
    dialog->EditAlarmFile()->setFocus();
    // The widget expected to have the focus after each Tab press, starting from the alarm file
    // box; a failing step is named by its object name.
    const QList<QWidget *> chain = { dialog->BrowseForAlarmFile(), dialog->ComboBoxNewNoteOption(),
        dialog->UpDownSnooze(), dialog->ComboBoxUnitSnooze(), dialog->UpDownHeight(), dialog->CheckBoxAutoStart(),
        dialog->BitBtnDefault(), dialog->BitBtnRestore(), dialog->BitBtnApply(), dialog->BitBtnOK(),
        dialog->BitBtnClose() };
    for (QWidget *next : chain) {
        PressKey(*dialog, Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), next) << next->objectName().toStdString();
    }

    dialog->UpDownSnooze()->setFocus();
    dialog->UpDownSnooze()->setValue(33);
    // Escape cancels while 33 is pending, so the stored snooze stays at the default 10.
    PressKey(*dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdCancel);
    EXPECT_EQ(StoredOptions()->Settings()->SnoozeAmout(), 10);

    // Resets the result so the Return check cannot be passed by the earlier Cancel; the dialog is
    // still open and 33 still pending.
    dialog->SetModalResult(0);
    dialog->UpDownSnooze()->setFocus();
    PressKey(*dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdOk);
    EXPECT_EQ(StoredOptions()->Settings()->SnoozeAmout(), 33);
}

// The alarm file is checked the same way whether it comes from the chooser or from the saved
// settings. A missing path or a folder gives S032, a file that is not a WAV gives S033, and a real
// WAV hides the label.
TEST_F(FormOptionsTest, AlarmFileIsCheckedWhereverItComesFrom)
{
    // A file whose content does not start with the WAV header.
    folder.Write(QStringLiteral("notes.txt"), "not a sound");
    struct Case
    {
        QString file;
        const char *key; // null: no complaint
    };
    // The last case passes the folder itself, which gets the same complaint as a missing file.
    const Case cases[] = {
        { folder.File(QStringLiteral("alarm.wav")), nullptr },
        { folder.File(QStringLiteral("missing.wav")), "S032" },
        { folder.File(QStringLiteral("notes.txt")), "S033" },
        { folder.Path(), "S032" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Replaces the file dialog with a function that returns the case's path, so the browse
        // button runs without user input. c is captured by reference and stays alive for the
        // click.
        dialog->SetAlarmFileChooser([&c](const QString &) { return c.file; });
        dialog->SBBrowseForAlarmFileClick();
        // The edit box receives the chosen path made absolute.
        EXPECT_EQ(dialog->EditAlarmFile()->text(), QFileInfo(c.file).absoluteFilePath());
        EXPECT_EQ(dialog->LabelAlarmProblem()->isVisible(), c.key != nullptr);
        if (c.key)
            EXPECT_EQ(dialog->LabelAlarmProblem()->text(), Translated(c.key));
    }

    // A missing file is accepted: it is stored, and alarms fall back to the built-in sound.
    dialog->UpDownSnooze()->setValue(12);
    dialog->BitBtnOKClick();
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdOk);
    // The last path chosen was the folder from cases[3], and OK stored that path even though the
    // dialog complained about it.
    EXPECT_EQ(StoredOptions()->Settings()->AlarmFile(), QFileInfo(cases[3].file).absoluteFilePath());

    // No choice keeps the file; a file with a problem shows it as soon as the controls are filled.
    dialog->SetAlarmFileChooser([](const QString &) { return QString(); });
    dialog->SBBrowseForAlarmFileClick();
    EXPECT_EQ(dialog->EditAlarmFile()->text(), QFileInfo(cases[3].file).absoluteFilePath());
    // Changes the live setting and then reloads the controls; the label shows without any browse
    // click.
    app.Options()->Settings()->SetAlarmFile(folder.File(QStringLiteral("notes.txt")));
    dialog->LoadControls();
    EXPECT_TRUE(dialog->LabelAlarmProblem()->isVisible());
}

// When the autostart entry cannot be written, OK leaves the dialog open and shows S034 in the
// apply problem label. The other settings and the autostart choice are still saved, and listeners
// are notified once.
TEST_F(FormOptionsTest, AutostartThatCannotBeWrittenIsReportedAndTheOtherSettingsAreKept)
{
    const QString autostartFolder = QFileInfo(AutoStartEntry()).absolutePath();
    QFile::remove(AutoStartEntry());
    // Clears both the entry and its folder, so the blocker file below can take the folder's name.
    QDir(autostartFolder).removeRecursively();
    // A file where the folder should be: the entry can neither be written nor its folder made.
    {
        QFile blocker(autostartFolder);
        // The scope closes the file at once; it only needs to exist.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    dialog->CheckBoxAutoStart()->setChecked(true);
    dialog->UpDownSnooze()->setValue(17);
    dialog->ColorBoxDL()->SetSelected(TColor(0x800080));

    dialog->BitBtnOKClick();
    // Removed right after OK, so the later Apply finds the folder's place free and can create it.
    QFile::remove(autostartFolder);

    EXPECT_EQ(dialog->ModalResult(), 0) << "the dialog stays up to say why";
    EXPECT_TRUE(dialog->LabelApplyProblem()->isVisible());
    // S034 holds a %s placeholder; only the text before it is compared, because what fills it
    // depends on the failure.
    EXPECT_TRUE(dialog->LabelApplyProblem()->text().startsWith(Translated("S034").section(QStringLiteral("%s"), 0, 0)));
    const auto stored = StoredOptions();
    EXPECT_EQ(stored->Settings()->SnoozeAmout(), 17);
    EXPECT_EQ(stored->Settings()->DeadlineHighlightColor(), TColor(0x800080));
    EXPECT_TRUE(stored->Settings()->StartAtWinStartup()) << "the choice is kept for the next try";
    EXPECT_EQ(listener->settingsChanged, 1) << "what could be applied was";

    // Once the folder can be written the next Apply succeeds and the message goes.
    EXPECT_TRUE(dialog->BitBtnApplyClick());
    EXPECT_FALSE(dialog->LabelApplyProblem()->isVisible());
    EXPECT_TRUE(QFile::exists(AutoStartEntry()));
}

// A copy run from a build folder must not make the session start it: its box is off and says why,
// and Apply neither writes the entry nor reports that it could not.
TEST_F(FormOptionsTest, AutostartBoxOfAProgramThatIsNotInstalledIsOffAndSaysWhy)
{
    // The fixture's program counts as installed: the box is usable and no reason label has been
    // created at all.
    EXPECT_TRUE(dialog->CheckBoxAutoStart()->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("LabelAutoStartReason")), nullptr);
    EXPECT_EQ(
        dialog->CheckBoxAutoStart()->text().remove(QLatin1Char('&')), QStringLiteral("Start Orvella when I log in."));

    // An empty installed path marks this copy as not installed. The scope guard restores the
    // executable path even when an ASSERT below returns early.
    QvAutoStart::SetInstalledProgram(QString());
    const auto restore = qScopeGuard([] { QvAutoStart::SetInstalledProgram(QvAutoStart::ExecutablePath()); });
    // No entry exists before the trial dialog, so any entry found afterwards was written by its
    // Apply.
    QFile::remove(AutoStartEntry());
    // The fixture's dialog was built while the program counted as installed; this one is built
    // under the changed state.
    auto *trial = new TFormOptions(&app);
    trial->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(trial->CheckBoxAutoStart()->isEnabled());
    const auto *reason = trial->findChild<QLabel *>(QStringLiteral("LabelAutoStartReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().contains(QLatin1String("installed")));

    // The setting is on, but this copy does not claim it, and keeps it for an installed one.
    ASSERT_TRUE(app.Options()->Settings()->StartAtWinStartup());
    // The box shows unchecked although the setting is on. Apply below still stores true, so the
    // disabled box does not overwrite the setting.
    EXPECT_FALSE(trial->CheckBoxAutoStart()->isChecked());
    EXPECT_TRUE(trial->BitBtnApplyClick());
    EXPECT_FALSE(trial->LabelApplyProblem()->isVisible());
    EXPECT_FALSE(QFile::exists(AutoStartEntry()));
    EXPECT_TRUE(StoredOptions()->Settings()->StartAtWinStartup());
}

// PreviewHeight scales the current panel height by pending over stored and rounds halves to the
// even neighbour. The preview moves when the spin box changes value, but not when LoadControls
// refills it.
TEST_F(FormOptionsTest, HeightPreviewScalesWhileTurningOnly)
{
    struct Case
    {
        int pending, stored, current, expected;
    };
    // Worked: 240/120 of 33 is 66; 60/120 of 33 is 16.5, rounded to the even 16; 180/120 of 33 is
    // 49.5, rounded to 50. A stored 0 would divide by zero, so 33 comes back unchanged.
    const Case cases[] = {
        { 240, 120, 33, 66 }, { 30, 120, 33, 8 }, // 8.25
        { 60, 120, 33, 16 }, // 16.5: halves go to the even neighbour
        { 180, 120, 33, 50 }, // 49.5
        { 120, 120, 33, 33 }, { 100, 0, 33, 33 }, // a damaged stored value leaves the preview alone
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFormOptions::PreviewHeight(c.pending, c.stored, c.current), c.expected)
            << c.pending << " / " << c.stored;

    QSpinBox *upDown = dialog->UpDownHeight();
    EXPECT_EQ(dialog->PanelCurrentHeight()->height(), 33);
    EXPECT_EQ(dialog->PanelNewHeight()->height(), 33);
    upDown->setFocus();
    // The Up arrow steps by one to 121; 121/120 of 33 is 33.275, which rounds back to 33.
    PressKey(*dialog, Qt::Key_Up);
    EXPECT_EQ(upDown->value(), 121);
    EXPECT_EQ(dialog->PanelNewHeight()->height(), 33); // 33.275
    upDown->setValue(240);
    EXPECT_EQ(dialog->PanelNewHeight()->height(), 66);

    // Refills with a new stored height; the spin box follows, while the preview panel keeps its
    // last value.
    app.Options()->Settings()->SetInListNoteHeight(60);
    dialog->LoadControls();
    EXPECT_EQ(upDown->value(), 60);
    EXPECT_EQ(dialog->PanelNewHeight()->height(), 66) << "filling the controls does not move the preview";

    // Range checks: the height box clamps to 30..400 and the snooze box to 0..100. Down at 0 stays
    // at 0 instead of wrapping.
    upDown->setValue(1000);
    EXPECT_EQ(upDown->value(), 400);
    upDown->setValue(0);
    EXPECT_EQ(upDown->value(), 30);
    dialog->UpDownSnooze()->setValue(101);
    EXPECT_EQ(dialog->UpDownSnooze()->value(), 100);
    dialog->UpDownSnooze()->setFocus();
    dialog->UpDownSnooze()->setValue(0);
    PressKey(*dialog, Qt::Key_Down);
    EXPECT_EQ(dialog->UpDownSnooze()->value(), 0);
}

// Colour previews update when a box is activated. LoadControls darkens colours that would be
// unreadable on their ground, keeping the hue (or greyness, for white) until the contrast reaches
// 4.5.
TEST_F(FormOptionsTest, ColourPreviewsFollowTheBoxesAtOnce)
{
    dialog->ColorBoxDLHighlight()->SetSelected(TColor(0x008000));
    // QComboBox emits activated only for a user's choice, so it is emitted by hand after
    // SetSelected to reach the previews.
    dialog->ColorBoxDLHighlight()->activated(dialog->ColorBoxDLHighlight()->currentIndex());
    EXPECT_EQ(dialog->LabelDLHLCap()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(dialog->LabelDLHLText()->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    TQvColorBox *back = dialog->ColorBoxHLBack();
    // Picks the named entry the way a user would; the check below expects 0, 0, 128 for it.
    back->setCurrentIndex(back->findText(QStringLiteral("Navy")));
    back->activated(back->currentIndex());
    EXPECT_EQ(dialog->PanelCaption()->palette().color(QPalette::Window), QColor(0, 0, 128));

    // As the last check shows, 0x00A5FF shows in the box as #FFA500, the colour 255, 165, 0 whose
    // hue is compared below; it is not a listed entry.
    app.Options()->Settings()->SetDeadlineHighlightColor(0x00A5FF);
    app.Options()->Settings()->SetHighlightColor(TColor(0xFFFFFF));
    dialog->LoadControls();
    // Colours too light for their ground show as the notes show them: darkened, same hue, until readable.
    const QColor deadline = dialog->LabelDeadline()->palette().color(QPalette::WindowText);
    EXPECT_GE(QvLook::Contrast(deadline, QvLook::NotePaper), 4.5) << deadline.name().toStdString();
    // A tolerance of 3 degrees allows for the small hue shift that rounding brings while
    // darkening.
    EXPECT_NEAR(deadline.hue(), QColor(255, 165, 0).hue(), 3) << deadline.name().toStdString();
    const QColor highlighted = dialog->LabelHLText()->palette().color(QPalette::WindowText);
    EXPECT_GE(QvLook::Contrast(highlighted, dialog->PanelCaption()->palette().color(QPalette::Window)), 4.5);
    // White keeps zero saturation when darkened, so it becomes a grey rather than picking up a
    // tint.
    EXPECT_EQ(highlighted.saturation(), 0) << highlighted.name().toStdString();
    EXPECT_EQ(dialog->ColorBoxDL()->currentText(), QStringLiteral("#FFA500")) << "an unlisted colour shows as custom";
}
