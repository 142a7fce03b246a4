/*
 * The preferences dialog: a General tab, a Colors tab, a hint column with two problem labels, and
 * five bottom buttons. InitDefaults points both m_options and m_referenced at the application's
 * live options. LoadControls copies settings from m_referenced into the controls, and
 * StoreControls writes the controls back into m_options. Default and Restore fill a scratch
 * options object and point m_referenced at it only while the controls load, so nothing live
 * changes until Apply. Apply stores the controls, saves the options, updates the autostart entry,
 * then pushes the colour scheme and notifies the form manager; each failure is reported in the
 * problem label.
 */
#include "dialogs/formoptions.h"

#include "dialogs/colorbox.h"
#include "dialogs/dialogstyle.h"
#include "dialogs/headerbar.h"
#include "dialogs/hintpanel.h"
#include "dialogs/roundhalfeven.h"
#include "dialogs/systemdialog.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/error.h"
#include "platform/autostart.h"
#include "windows/colorscheme.h"
#include "windows/controlhint.h"
#include "windows/formmanager.h"
#include "windows/guicolors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Size handed to the base dialog in the constructor; the bottom buttons and the hint column keep
// the fixed sizes below inside it.
constexpr QSize WindowSize(500, 400);
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int HintPanelWidth = 132;
// The two height panels sit side by side in the preview: the current one at x 0, the new one at x
// 150 + 8 = 158; the new one is resized in height only.
constexpr QSize HeightPanelSize(150, 33);
// The new-height preview may grow to 400 / 30 times the current one; the area shows what fits.
constexpr int HeightPreviewArea = 96;

// Numbers change only through the arrows (buttons, keys, wheel): the text cannot be typed into.
class TQvUpDown final : public QSpinBox
{
public:
    // setRange bounds the value, so a later setValue outside it is clamped: a stored note height
    // of 20 shows as 30.
    TQvUpDown(int minimum, int maximum, QWidget *parent)
        : QSpinBox(parent)
    {
        setRange(minimum, maximum);
        lineEdit()->setReadOnly(true);
    }
};

// The object name goes through QLatin1StringView, so it must be plain Latin-1 text; the fixed size
// keeps the buttons from stretching with the row.
QPushButton *BottomButton(const QString &caption, const char *name, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setToolTip(hint);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    return button;
}

// The layout is installed on the panel itself, so this is called once per panel; the label fills
// it between 2-pixel side margins and stays centred when the panel's height changes.
QLabel *PreviewPanelLabel(const QString &text, QFrame *panel)
{
    auto *label = new QLabel(text, panel);
    label->setAlignment(Qt::AlignCenter);
    auto *fill = new QVBoxLayout(panel);
    fill->setContentsMargins(2, 0, 2, 0);
    fill->addWidget(label);
    return label;
}

// A user colour as the notes show it on that background: moved just far enough to be read.
void SetTextColor(QLabel *label, TColor color, const QColor &background)
{
    const QColor shown = QvGuiColors::ToQColor(color);
    QPalette palette = label->palette();
    // An invalid colour, as a user colour that does not convert, falls back to the theme text
    // colour before being moved to a readable one.
    palette.setColor(QPalette::WindowText, QvLook::Readable(shown.isValid() ? shown : QvLook::Text, background));
    label->setPalette(palette);
}

// Holds the system's autostart entry still while a scratch options object is filled: only the
// application's own settings speak for the system.
class TAutoStartHold
{
public:
    // Remembers the earlier state and restores it on destruction, so nested holds unwind correctly
    // and a throw inside the held block still lifts the hold.
    TAutoStartHold()
        : m_before(QvAutoStart::Suppressed())
    {
        QvAutoStart::SetSuppressed(true);
    }
    ~TAutoStartHold() { QvAutoStart::SetSuppressed(m_before); }
    Q_DISABLE_COPY_MOVE(TAutoStartHold)

private:
    // Suppression state found on construction and put back by the destructor.
    bool m_before;
};

// Empty when the system's entry agrees with the setting, else why not.
QString AutoStartMismatch(bool enabled)
{
#ifdef Q_OS_WIN
    // The check is not made on Windows; the mismatch is always empty there.
    Q_UNUSED(enabled);
    return {};
#else
    // Nothing to compare while suppressed or without an installed program: the entry is not
    // written in either case.
    if (QvAutoStart::Suppressed() || QvAutoStart::InstalledProgram().isEmpty())
        return {};
    const QString entry = QvAutoStart::EntryPath();
    // Agreement means the entry file exists exactly when autostart is enabled; enabled with no
    // file, or disabled with a file left over, both name the entry's folder.
    if (QFileInfo::exists(entry) == enabled)
        return {};
    return QStringLiteral("the folder %1 cannot be written")
        .arg(QDir::toNativeSeparators(QFileInfo(entry).absolutePath()));
#endif
}

// A narrow label wraps only between words: paths get a break opportunity after every separator.
QString Breakable(QString text)
{
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    return text;
}

}

// Only the widgets are built here; values are loaded later by PrepareLayout through LoadControls.
TFormOptions::TFormOptions(TQvAppObj *appObj)
    : TQvDialogForm(appObj, WindowSize)
{
    setObjectName(QStringLiteral("FormOptions"));
    BuildDesign();
}

TFormOptions::~TFormOptions()
{
    FormDestroy();
}

// Builds the whole widget tree once. Both pages must be built before SetTabChain at the end,
// because the pages assign the control pointers it lists.
void TFormOptions::BuildDesign()
{
    SetCaption(QStringLiteral("Preferences"));
    SetSubTitle(QStringLiteral("Change your settings and preferences."));
    QPalette namePalette = LabelAppName()->palette();
    // The application name in the header is drawn in a fixed light grey, whatever the scheme.
    namePalette.setColor(QPalette::WindowText, QColor(192, 192, 192));
    LabelAppName()->setPalette(namePalette);

    QFrame *client = PanelClient();
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    // Stretch 1 gives all extra height to the tabs and hint column; the button row keeps its own
    // height.
    column->addLayout(top, 1);

    m_pageControl = new QTabWidget(client);
    m_pageControl->setObjectName(QStringLiteral("PageControlSettings"));
    m_pageControl->addTab(BuildGeneralPage(), QStringLiteral("&General"));
    m_pageControl->addTab(BuildColorsPage(), QStringLiteral("Co&lors"));
    top->addWidget(m_pageControl, 1);

    auto *hintPanel = new TQvHintPanel(client);
    hintPanel->setFixedWidth(HintPanelWidth);
    m_labelHint = hintPanel->LabelHint();
    // What could not be applied shows below the hints, in sight from both pages.
    auto *rightColumn = new QVBoxLayout;
    rightColumn->setSpacing(6);
    rightColumn->addWidget(hintPanel, 1);
    // The alarm-file problem comes first and the apply problem below it; each label is hidden
    // while its text is empty, see ShowAlarmFileState and ShowApplyProblem.
    m_labelAlarmProblem = new QLabel(client);
    m_labelAlarmProblem->setObjectName(QStringLiteral("LabelAlarmProblem"));
    m_labelAlarmProblem->setFixedWidth(HintPanelWidth);
    QvDialogStyle::MakeProblemLabel(m_labelAlarmProblem);
    rightColumn->addWidget(m_labelAlarmProblem);
    m_labelApplyProblem = new QLabel(client);
    m_labelApplyProblem->setObjectName(QStringLiteral("LabelApplyProblem"));
    m_labelApplyProblem->setFixedWidth(HintPanelWidth);
    QvDialogStyle::MakeProblemLabel(m_labelApplyProblem);
    rightColumn->addWidget(m_labelApplyProblem);
    top->addLayout(rightColumn);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_btnDefault = BottomButton(
        QStringLiteral("&Default"), "BitBtnDefault", QStringLiteral("Load the default settings."), client);
    m_btnRestore = BottomButton(
        QStringLiteral("&Restore"), "BitBtnRestore", QStringLiteral("Restore to last saved settings."), client);
    m_btnApply
        = BottomButton(QStringLiteral("&Apply"), "BitBtnApply", QStringLiteral("Save and apply the settings."), client);
    m_btnOK = BottomButton(
        QStringLiteral("&OK"), "BitBtnOK", QStringLiteral("Save, apply the settings and close this dialog."), client);
    m_btnClose = BottomButton(
        QStringLiteral("&Cancel"), "BitBtnClose", QStringLiteral("Close this dialog, discarding all changes."), client);
    buttons->addWidget(m_btnDefault);
    buttons->addWidget(m_btnRestore);
    // The stretch keeps Default and Restore at the left and Apply, OK and Cancel at the right.
    buttons->addStretch(1);
    buttons->addWidget(m_btnApply);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnClose);
    column->addLayout(buttons);

    connect(m_btnDefault, &QPushButton::clicked, this, &TFormOptions::BitBtnDefaultClick);
    connect(m_btnRestore, &QPushButton::clicked, this, &TFormOptions::BitBtnRestoreClick);
    connect(m_btnApply, &QPushButton::clicked, this, &TFormOptions::BitBtnApplyClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TFormOptions::BitBtnOKClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TFormOptions::BitBtnCloseClick);
    SetDefaultButton(m_btnOK);
    SetCancelButton(m_btnClose);

    // Tab order: the tabs, the General controls top to bottom, the Colors controls, then the
    // buttons left to right.
    SetTabChain({ m_pageControl, m_editAlarmFile, m_browseAlarmFile, m_comboNewNote, m_upDownSnooze, m_comboUnitSnooze,
        m_upDownHeight, m_checkAutoStart, m_comboColorScheme, m_colorDLHighlight, m_colorDL, m_colorHLBack,
        m_colorHLFore, m_btnDefault, m_btnRestore, m_btnApply, m_btnOK, m_btnClose });
}

// A three-column grid: caption, main control, and a second control such as the snooze unit. Each
// row is placed by adding its widgets at row and advancing with row++ on the last one. The page
// has no parent until addTab takes it.
QWidget *TFormOptions::BuildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetGeneral"));
    auto *form = new QGridLayout(page);
    form->setContentsMargins(10, 10, 10, 8);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    int row = 0;
    // The buddy lets a caption's & mnemonic move focus to its control.
    const auto caption = [page](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, page);
        label->setBuddy(buddy);
        return label;
    };

    const QString alarmHint = QStringLiteral("Click the browse button to change the sound played when an alarm is on.");
    m_editAlarmFile = new QLineEdit(page);
    m_editAlarmFile->setObjectName(QStringLiteral("EditAlarmFile"));
    // The path changes only through the browse button or when Default and Restore load other
    // settings.
    m_editAlarmFile->setReadOnly(true);
    m_editAlarmFile->setToolTip(alarmHint);
    m_browseAlarmFile = new QToolButton(page);
    m_browseAlarmFile->setObjectName(QStringLiteral("SBBrowseForAlarmFile"));
    m_browseAlarmFile->setText(QStringLiteral("..."));
    QvControlHint::Set(m_browseAlarmFile, QStringLiteral("Browse for alarm sound file."));
    // Strong focus lets the tool button take focus by Tab and by click, as its place in the tab
    // chain expects.
    m_browseAlarmFile->setFocusPolicy(Qt::StrongFocus);
    connect(m_browseAlarmFile, &QToolButton::clicked, this, &TFormOptions::SBBrowseForAlarmFileClick);
    auto *alarmRow = new QHBoxLayout;
    alarmRow->setSpacing(4);
    alarmRow->addWidget(m_editAlarmFile, 1);
    alarmRow->addWidget(m_browseAlarmFile);
    form->addWidget(caption(QStringLiteral("Alarm &sound:"), m_editAlarmFile), row, 0);
    form->addLayout(alarmRow, row++, 1, 1, 2);

    m_comboNewNote = new QComboBox(page);
    m_comboNewNote->setObjectName(QStringLiteral("ComboBoxNewNoteOption"));
    // Index 0 is automatic and 1 always visible: LoadControls maps NoteDefaultOnDesktop true to 1
    // and StoreControls saves index == 1, so this order is fixed.
    m_comboNewNote->addItems({ QStringLiteral("automatic"), QStringLiteral("always visible") });
    m_comboNewNote->setToolTip(QStringLiteral(
        "When set to automatic, if the Main Window is visible (not hidden, not scrolled out), the desktop window of "
        "the new note will be invisible, otherwise it will be visible."));
    form->addWidget(caption(QStringLiteral("&New note windows:"), m_comboNewNote), row, 0);
    form->addWidget(m_comboNewNote, row++, 1, 1, 2);

    const QString snoozeHint
        = QStringLiteral("Change the time period that when an alarm is snoozed, how long it should alarm again.");
    m_upDownSnooze = new TQvUpDown(0, 100, page);
    m_upDownSnooze->setObjectName(QStringLiteral("UpDownSnooze"));
    m_upDownSnooze->setToolTip(snoozeHint);
    m_comboUnitSnooze = new QComboBox(page);
    m_comboUnitSnooze->setObjectName(QStringLiteral("ComboBoxUnitSnooze"));
    // StoreControls saves the index as the snooze unit, so reordering these items changes what
    // saved values mean.
    m_comboUnitSnooze->addItems({ QStringLiteral("minutes"), QStringLiteral("hours"), QStringLiteral("days"),
        QStringLiteral("weeks"), QStringLiteral("months") });
    m_comboUnitSnooze->setToolTip(snoozeHint);
    QLabel *snoozeCaption = caption(QStringLiteral("Snoo&ze for:"), m_upDownSnooze);
    snoozeCaption->setToolTip(snoozeHint);
    form->addWidget(snoozeCaption, row, 0);
    form->addWidget(m_upDownSnooze, row, 1);
    form->addWidget(m_comboUnitSnooze, row++, 2);

    const QString heightHint = QStringLiteral("Change the height of the note items in the list of the main form.");
    m_upDownHeight = new TQvUpDown(30, 400, page);
    m_upDownHeight->setObjectName(QStringLiteral("UpDownHeight"));
    m_upDownHeight->setToolTip(heightHint);
    m_upDownHeight->setSuffix(QStringLiteral(" pixels"));
    // Every change resizes the new-height preview, except while LoadControls runs with m_loading
    // set.
    connect(m_upDownHeight, &QSpinBox::valueChanged, this, &TFormOptions::UpDownHeightChangingEx);
    QLabel *heightCaption = caption(QStringLiteral("Note &height:"), m_upDownHeight);
    heightCaption->setToolTip(heightHint);
    form->addWidget(heightCaption, row, 0);
    form->addWidget(m_upDownHeight, row++, 1);

    auto *preview = new QWidget(page);
    preview->setObjectName(QStringLiteral("PanelHeightPreview"));
    preview->setFixedHeight(HeightPreviewArea);
    preview->setToolTip(heightHint);
    // The panels are placed by geometry with no layout in the preview, so the height set by
    // UpDownHeightChangingEx is not undone by a layout pass.
    const auto heightPanel = [preview](const char *name, const QString &text, int left) {
        auto *panel = new QFrame(preview);
        panel->setObjectName(QLatin1StringView(name));
        panel->setGeometry(QRect(QPoint(left, 0), HeightPanelSize));
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, QvLook::NotePaper);
        palette.setColor(QPalette::WindowText, QvLook::NoteEdge);
        panel->setPalette(palette);
        QLabel *label = PreviewPanelLabel(text, panel);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, QvDialogStyle::Text);
        label->setPalette(labelPalette);
        return panel;
    };
    m_panelCurrentHeight = heightPanel("PanelCurrentHeight", QStringLiteral("Current Note Height"), 0);
    m_panelNewHeight = heightPanel("PanelNewHeight", QStringLiteral("New Note Height"), HeightPanelSize.width() + 8);
    form->addWidget(preview, row++, 0, 1, 3);

    m_checkAutoStart = new QCheckBox(QStringLiteral("Start Orvella when I &log in."), page);
    m_checkAutoStart->setObjectName(QStringLiteral("CheckBoxAutoStart"));
    m_checkAutoStart->setToolTip(
        QStringLiteral("Check this box if you would like Orvella to start when you log in to your desktop."));
    form->addWidget(m_checkAutoStart, row++, 0, 1, 3);
    // Only an installed program may start with the session; a trial copy says why the box is off.
    if (QvAutoStart::InstalledProgram().isEmpty()) {
        // Disabled, the box loads unchecked and StoreControls leaves the stored autostart setting
        // as it was.
        m_checkAutoStart->setEnabled(false);
        auto *reason = new QLabel(
            QStringLiteral("Only an installed Orvella can start when you log in: this copy runs from a build or "
                           "trial folder."),
            page);
        reason->setObjectName(QStringLiteral("LabelAutoStartReason"));
        reason->setWordWrap(true);
        // The box's tooltip carries the same reason as the label below it.
        m_checkAutoStart->setToolTip(reason->text());
        form->addWidget(reason, row++, 0, 1, 3);
    }
    // The stretch row below the last control keeps the rows at the top; column 2 takes the spare
    // width.
    form->setRowStretch(row, 1);
    form->setColumnStretch(2, 1);
    return page;
}

// A form of the scheme combo and four colour boxes, then a miniature note. Each box's
// SelectedChanged repaints that note through ApplyColorPreviews.
QWidget *TFormOptions::BuildColorsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetColors"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(10, 10, 10, 8);
    column->setSpacing(8);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    column->addLayout(form);

    const QString schemeHint = QStringLiteral(
        "The colors of Orvella's windows: the light or the dark ones as the desktop uses, or always the same.");
    m_comboColorScheme = new QComboBox(page);
    m_comboColorScheme->setObjectName(QStringLiteral("ComboBoxColorScheme"));
    // StoreControls saves the index and LoadControls sets it from int(ChoiceOf(...)), so these
    // items must stay in the order of that mapping.
    m_comboColorScheme->addItems({ QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark") });
    m_comboColorScheme->setToolTip(schemeHint);
    auto *schemeCaption = new QLabel(QStringLiteral("Color &scheme:"), page);
    schemeCaption->setBuddy(m_comboColorScheme);
    schemeCaption->setToolTip(schemeHint);
    form->addRow(schemeCaption, m_comboColorScheme);

    // Rows are added in call order. Every box is wired to ApplyColorPreviews, so a new colour
    // shows at once, before anything is stored.
    const auto colorBox = [this, page, form](const char *name, const QString &label, const QString &hint) {
        auto *box = new TQvColorBox(page);
        box->setObjectName(QLatin1StringView(name));
        box->setToolTip(hint);
        auto *caption = new QLabel(label, page);
        caption->setBuddy(box);
        caption->setToolTip(hint);
        form->addRow(caption, box);
        connect(box, &TQvColorBox::SelectedChanged, this, &TFormOptions::ApplyColorPreviews);
        return box;
    };
    // Near deadline paints the note's caption and text, passed deadline the date line, and
    // highlight background and text the title bar and its label.
    m_colorDLHighlight = colorBox("ColorBoxDLHighlight", QStringLiteral("&Near deadline:"),
        QStringLiteral(
            "When you enable 'highlight the note when the deadline approaches', this will be the highlight color."));
    m_colorDL = colorBox("ColorBoxDL", QStringLiteral("&Passed deadline:"),
        QStringLiteral("This is the color when deadline has passed."));
    m_colorHLBack = colorBox("ColorBoxHLBack", QStringLiteral("Highlight &background:"),
        QStringLiteral("This is the background color of the title bar of the manually highlighted notes."));
    m_colorHLFore = colorBox("ColorBoxHLFore", QStringLiteral("Highlight &text:"),
        QStringLiteral("This is the text color of the manually highlighted notes."));

    // A note in miniature whose texts take the colours at once.
    auto *note = new QFrame(page);
    note->setObjectName(QStringLiteral("PanelNotePreview"));
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->setAutoFillBackground(true);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::Window, QvLook::NotePaper);
    notePalette.setColor(QPalette::WindowText, QvLook::NoteEdge);
    note->setPalette(notePalette);
    auto *noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(1, 1, 1, 6);
    noteColumn->setSpacing(3);
    m_panelCaption = new QFrame(note);
    m_panelCaption->setObjectName(QStringLiteral("PanelCaption"));
    m_panelCaption->setAutoFillBackground(true);
    // A fixed bar height, so the bar does not change with the label's bold font.
    m_panelCaption->setFixedHeight(24);
    auto *captionRow = new QHBoxLayout(m_panelCaption);
    captionRow->setContentsMargins(8, 0, 8, 0);
    m_labelHLText = new QLabel(QStringLiteral("Highlighted Notes"), m_panelCaption);
    m_labelHLText->setObjectName(QStringLiteral("LabelHLText"));
    QvDialogStyle::MakeBold(m_labelHLText);
    captionRow->addWidget(m_labelHLText);
    noteColumn->addWidget(m_panelCaption);

    const auto noteLabel = [note, noteColumn](const char *name, const QString &text) {
        auto *label = new QLabel(text, note);
        label->setObjectName(QLatin1StringView(name));
        label->setContentsMargins(8, 0, 8, 0);
        noteColumn->addWidget(label);
        return label;
    };
    m_labelDLHLCap = noteLabel("LabelDLHLCap", QStringLiteral("Highlight due deadline"));
    QvDialogStyle::MakeBold(m_labelDLHLCap);
    m_labelDLHLText = noteLabel("LabelDLHLText", QStringLiteral("Highlight when deadline approaches."));
    // A fixed sample time keeps the preview the same on every run; only the locale's short date
    // and time formats vary.
    const QDateTime sample(QDate(2024, 5, 17), QTime(9, 30));
    m_labelDeadline = noteLabel("LabelDeadline",
        QLocale().toString(sample.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + QLocale().toString(sample.time(), QLocale::ShortFormat));
    m_labelDeadline->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(note);
    column->addStretch(1);
    return page;
}

// Without an application object both pointers stay null, and loading, storing and saving then do
// nothing.
void TFormOptions::InitDefaults()
{
    TQvDialogForm::InitDefaults();
    m_options = AppObj() ? AppObj()->Options() : nullptr;
    m_referenced = m_options;
}

// Hints go to the hint panel before the controls are filled; OK gets the first focus.
void TFormOptions::PrepareLayout()
{
    TQvDialogForm::PrepareLayout();
    ShowHintsIn(m_labelHint);
    LoadControls();
    m_btnOK->setFocus();
}

// Reads from m_referenced, which is the live options or, during Default and Restore, a scratch
// object. m_loading stops the height spin box from resizing the preview on each setValue; the
// colour and alarm previews are refreshed once at the end.
void TFormOptions::LoadControls()
{
    EnsureInitialized();
    if (!m_referenced)
        return;
    const TQvSettings &s = *m_referenced->Settings();
    m_loading = true;
    m_editAlarmFile->setText(s.AlarmFile());
    m_comboNewNote->setCurrentIndex(s.NoteDefaultOnDesktop() ? 1 : 0);
    m_upDownSnooze->setValue(s.SnoozeAmout());
    // An index outside the list leaves the combo with no entry; StoreControls then keeps the
    // stored unit.
    m_comboUnitSnooze->setCurrentIndex(s.SnoozeUnit());
    m_upDownHeight->setValue(s.InListNoteHeight());
    // A copy that cannot start with the session does not claim to: the setting waits for an installed one.
    m_checkAutoStart->setChecked(s.StartAtWinStartup() && m_checkAutoStart->isEnabled());
    m_comboColorScheme->setCurrentIndex(int(TQvColorScheme::ChoiceOf(s.ColorScheme())));
    m_colorDLHighlight->SetSelected(s.AlarmHighlightColor());
    m_colorDL->SetSelected(s.DeadlineHighlightColor());
    m_colorHLBack->SetSelected(s.HighlightBackground());
    m_colorHLFore->SetSelected(s.HighlightColor());
    m_loading = false;
    ApplyColorPreviews();
    ShowAlarmFileState();
}

// Writes only to m_options, never to the scratch object, and does not save; Apply saves
// afterwards.
void TFormOptions::StoreControls()
{
    EnsureInitialized();
    if (!m_options)
        return;
    TQvSettings &s = *m_options->Settings();
    s.SetAlarmFile(m_editAlarmFile->text());
    s.SetNoteDefaultOnDesktop(m_comboNewNote->currentIndex() == 1);
    s.SetSnoozeAmout(m_upDownSnooze->value());
    // A unit the list does not know (from a damaged file) shows no entry; it is kept as it is.
    if (m_comboUnitSnooze->currentIndex() >= 0)
        s.SetSnoozeUnit(m_comboUnitSnooze->currentIndex());
    s.SetInListNoteHeight(m_upDownHeight->value());
    s.SetAlarmHighlightColor(m_colorDLHighlight->Selected());
    s.SetDeadlineHighlightColor(m_colorDL->Selected());
    s.SetHighlightBackground(m_colorHLBack->Selected());
    s.SetHighlightColor(m_colorHLFore->Selected());
    // A disabled box says nothing about the user's choice, so the stored value stays.
    if (m_checkAutoStart->isEnabled())
        s.SetStartAtWinStartup(m_checkAutoStart->isChecked());
    s.SetColorScheme(m_comboColorScheme->currentIndex());
}

// The colour scheme object is looked for only among the application object's direct children and
// is updated only with live options present. The previews are then repainted, and open forms are
// notified whether or not a scheme was found.
void TFormOptions::ApplySettings()
{
    if (TQvAppObj *app = AppObj()) {
        if (auto *scheme = app->findChild<TQvColorScheme *>(QString(), Qt::FindDirectChildrenOnly);
            scheme && m_options) {
            scheme->SetChoice(TQvColorScheme::ChoiceOf(m_options->Settings()->ColorScheme()));
            ApplyColorPreviews();
        }
        if (TQvFormManager *manager = TQvFormManager::Of(app))
            manager->NotifySettingsChanged();
    }
}

// fill runs under an autostart hold, so loading defaults or a file cannot touch the system's
// entry. m_referenced is set only after fill, so a throw from fill never leaves it pointing at the
// stack object; after loading it goes back to the live options.
void TFormOptions::LoadControlsFromScratch(const std::function<void(TQvOptions &)> &fill)
{
    EnsureInitialized();
    TAutoStartHold hold;
    // Owned by the application object like the live options, so that it finds the program folder.
    TQvOptions scratch(AppObj());
    fill(scratch);
    m_referenced = &scratch;
    LoadControls();
    m_referenced = m_options;
}

// The controls show the defaults; the live options change only on Apply or OK. Any earlier apply
// problem is cleared.
void TFormOptions::BitBtnDefaultClick()
{
    LoadControlsFromScratch([](TQvOptions &scratch) { scratch.LoadDefaults(); });
    ShowApplyProblem({});
}

// Reads the live options' own file, or the scratch object's file name when there are no live
// options. A read error is shown with its message made breakable, and m_referenced is put back to
// the live options.
void TFormOptions::BitBtnRestoreClick()
{
    try {
        LoadControlsFromScratch([this](TQvOptions &scratch) {
            scratch.LoadFromFile(m_options ? m_options->GetFileName() : scratch.GetFileName());
        });
        ShowApplyProblem({});
    } catch (const EQvError &e) {
        m_referenced = m_options;
        ShowApplyProblem(Translated(QvKeys::S036, { Breakable(e.Message()) }));
    }
}

// Returns true only when nothing failed. Saving runs under a hold so the system's entry is left to
// UpdateAutoStart alone. Then the entry is checked against the setting, so a write that failed
// without throwing is also caught. ApplySettings runs even after a failure, and the problems show
// one per line.
bool TFormOptions::BitBtnApplyClick()
{
    QStringList problems;
    StoreControls();
    if (m_options) {
        // The options file and the system's entry fail for different reasons: each is told apart.
        try {
            TAutoStartHold hold;
            m_options->Save();
        } catch (const EQvError &e) {
            problems.append(Translated(QvKeys::S035, { Breakable(e.Message()) }));
        }
        // Read after StoreControls, so this is the value the user left in the box, or the stored
        // one when the box is disabled.
        const bool autoStart = m_options->Settings()->StartAtWinStartup();
        QString reason;
        try {
            m_options->Settings()->UpdateAutoStart();
            reason = AutoStartMismatch(autoStart);
        } catch (const EQvError &e) {
            reason = e.Message();
        }
        if (!reason.isEmpty())
            problems.append(Translated(QvKeys::S034, { Breakable(reason) }));
    }
    ApplySettings();
    ShowApplyProblem(problems.join(QLatin1Char('\n')));
    return problems.isEmpty();
}

void TFormOptions::BitBtnOKClick()
{
    // When something could not be applied the dialog stays, so that the user reads why.
    if (BitBtnApplyClick())
        SetModalResult(QvDialog::IdOk);
}

// Nothing is stored, so the live options keep their values; changes already applied with Apply
// stay.
void TFormOptions::BitBtnCloseClick()
{
    SetModalResult(QvDialog::IdCancel);
}

// m_chooseAlarmFile, when set, replaces the file dialog and gets the current path. An empty result
// means nothing was chosen and the field stays; a choice is stored as an absolute path and checked
// at once.
void TFormOptions::SBBrowseForAlarmFileClick()
{
    const QString current = m_editAlarmFile->text();
    QString chosen;
    if (m_chooseAlarmFile) {
        chosen = m_chooseAlarmFile(current);
    } else {
        QvSystemDialog::Run(this, [this, &current, &chosen] {
            QFileDialog dialog(this, QStringLiteral("Alarm Sound"), current, QStringLiteral("Wave Files (*.wav)"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            if (QvSystemDialog::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                chosen = dialog.selectedFiles().constFirst();
        });
    }
    if (chosen.isEmpty())
        return;
    m_editAlarmFile->setText(QFileInfo(chosen).absoluteFilePath());
    ShowAlarmFileState();
}

// Missing when the path is empty or not a regular file. NotWav when it cannot be opened, is
// shorter than 12 bytes, or lacks "RIFF" at offset 0 and "WAVE" at offset 8. So a 10-byte file, or
// an unreadable one, is NotWav rather than Missing.
TFormOptions::AlarmFileState TFormOptions::CheckAlarmFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return AlarmFileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return AlarmFileState::NotWav;
    const QByteArray head = file.read(12);
    const bool wave = head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
    return wave ? AlarmFileState::Usable : AlarmFileState::NotWav;
}

// Scales the current panel height by pending / stored, multiplying in 64 bits, with RoundHalfEven
// settling the division. Example: pending 45, stored 30, current 33 gives 1485 / 30 = 49.5, which
// rounds to the even 50. A stored height of zero or less returns the current height unchanged
// instead of dividing.
int TFormOptions::PreviewHeight(int pending, int stored, int currentHeight)
{
    if (stored <= 0)
        return currentHeight;
    return int(QvMath::RoundHalfEven(qint64(pending) * currentHeight, stored));
}

// Compared against the live stored height, not a scratch one loaded by Default or Restore; only
// the new panel's height changes.
void TFormOptions::UpDownHeightChangingEx(int value)
{
    if (m_loading || !m_options)
        return;
    const int height = PreviewHeight(value, m_options->Settings()->InListNoteHeight(), m_panelCurrentHeight->height());
    m_panelNewHeight->resize(m_panelNewHeight->width(), height);
}

// Runs after loading and after each browse; the label is hidden while the file is usable.
void TFormOptions::ShowAlarmFileState()
{
    const QString path = m_editAlarmFile->text();
    QString problem;
    switch (CheckAlarmFile(path)) {
    case AlarmFileState::Usable:
        break;
    case AlarmFileState::Missing:
        problem = Translated(QvKeys::S032);
        break;
    case AlarmFileState::NotWav:
        problem = Translated(QvKeys::S033);
        break;
    }
    m_labelAlarmProblem->setText(problem);
    m_labelAlarmProblem->setVisible(!problem.isEmpty());
}

// An empty text hides the label, which is how Default and successful applies clear it.
void TFormOptions::ShowApplyProblem(const QString &problem)
{
    m_labelApplyProblem->setText(problem);
    m_labelApplyProblem->setVisible(!problem.isEmpty());
}

// The highlight text is made readable against the bar's colour as actually set, the chosen
// background or NoteBar when that is invalid. So the bar colour must be set before the text.
void TFormOptions::ApplyColorPreviews()
{
    SetTextColor(m_labelDLHLCap, m_colorDLHighlight->Selected(), QvLook::NotePaper);
    SetTextColor(m_labelDLHLText, m_colorDLHighlight->Selected(), QvLook::NotePaper);
    SetTextColor(m_labelDeadline, m_colorDL->Selected(), QvLook::NotePaper);
    const QColor back = QvGuiColors::ToQColor(m_colorHLBack->Selected());
    QPalette caption = m_panelCaption->palette();
    caption.setColor(QPalette::Window, back.isValid() ? back : QvLook::NoteBar);
    m_panelCaption->setPalette(caption);
    SetTextColor(m_labelHLText, m_colorHLFore->Selected(), caption.color(QPalette::Window));
}
