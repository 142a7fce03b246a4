/*
 * Draws one note as a single painted widget whose parts (panels, buttons, labels and pictures)
 * exist only as entries of m_parts, each with a rectangle, a visible and an enabled flag and an
 * image index. Layout places the parts lazily once m_layoutValid is cleared, and painting,
 * hit-testing, hints and editor placement all read that result. The same class is a row of the
 * notes list and the whole body of a note's desktop window. A list frame creates its desktop twin
 * and passes on to it its note, refreshes, selection, stops and the one-second check.
 * RefreshFromNote copies the note into cached fields, and commands change the note only through an
 * edited copy handed to the note manager, with failures reported in a dialog.
 */
#include "notes/framenote.h"

#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "notes/alarmtrayicon.h"
#include "notes/deadlineeditor.h"
#include "notes/deadlineformat.h"
#include "notes/desktopnotifications.h"
#include "notes/formnote.h"
#include "notes/framenoteaccessible.h"
#include "notes/noteicons.h"
#include "notes/notesframemanager.h"
#include "persistence/colors.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/controltag.h"
#include "windows/form.h"
#include "windows/formtexts.h"
#include "windows/guicolors.h"
#include "windows/guiutilities.h"
#include "windows/look.h"
#include "windows/popupmachine.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using Part = TFrameNote::Part;

// How a part is painted and hit: panels are painted as backgrounds by paintEvent itself and
// skipped by its part loop, buttons get a hover tint and an icon or a drawn mark, labels get
// single-line text, and images get a small icon.
enum class Kind { Panel, Button, Label, Image };

// One row of PartTable, found by the Part's numeric value through InfoOf.
struct PartInfo
{
    const char *name;
    // PartTag hands this out: 1 marks a control whose press keeps the current selection and never
    // starts a drag of the desktop window; ButtonSaveMeClick also writes it on the component it
    // makes for the part.
    int tag;
    Kind kind;
    // The designed tool tip; PartHint replaces it at run time for LabelCategory, SBExchangeFocus
    // and a shortened LabelDeadline.
    const char *hint;
};

// The design's components in the order of Part: name, Tag, kind and designed hint.
constexpr PartInfo PartTable[TFrameNote::PartCount] = {
    { "PanelBackground", 0, Kind::Panel, "" },
    { "PanelTopBack", 0, Kind::Panel, "" },
    { "PanelCaption", 0, Kind::Panel, "" },
    { "SBFold", 1, Kind::Button, "Fold / unfold the selected notes." },
    { "SBPriority", 1, Kind::Button, "Change the priority of the selected notes." },
    { "LabelCaption", -1, Kind::Label, "Double-click to edit the caption of this note." },
    { "LabelCategory", 1, Kind::Label, "Click to change the category of the selected notes." },
    { "SBDelete", 1, Kind::Button, "Delete the selected notes." },
    { "PanelFormControl", 0, Kind::Panel, "" },
    { "SBAutoHide", 1, Kind::Button, "Set whether the form should scroll out when at the edge of the screen." },
    { "SBFormPriority", 1, Kind::Button, "Set whether the form should be top most." },
    { "SBClose", 1, Kind::Button, "Hide this window." },
    { "PanelControls", 0, Kind::Panel, "" },
    { "SBHighlight", 1, Kind::Button, "Highlight / unhighlight the selected notes." },
    { "SBDesktop", 1, Kind::Button, "Change the visibility of the desktop windows of the selected notes." },
    { "SBFinished", 1, Kind::Button, "Change whether the selected notes are done or not." },
    { "SBExchangeFocus", 1, Kind::Button, "Switch to the corresponding note window on the desktop." },
    { "SBDelete_Desktop", 1, Kind::Button, "Delete the selected notes." },
    { "PanelContent", 0, Kind::Panel, "" },
    { "PanelStatus", 0, Kind::Panel, "" },
    { "LabelDLTitle", 0, Kind::Label, "" },
    { "LabelDeadline", 0, Kind::Label, "Click to edit the deadline and the actions when the deadline approaches." },
    { "ImageAlarm", 0, Kind::Image, "This note has an alarm when the deadline approaches." },
    { "ImageHighlight", 0, Kind::Image, "This note will be highlighted when the deadline approaches." },
    { "SBStopSnooze", 1, Kind::Button,
        "This alarm has been snoozed. Click this button to stop it from alarming again later." },
    { "SBSnooze", 1, Kind::Button, "Turn off the alarm and make it alarm again later." },
    { "SpeedButtonStopAlarm", 1, Kind::Button, "Stop the alarm." },
    { "PanelContentScroller", 0, Kind::Panel, "" },
    { "PanelScrollerBody", 0, Kind::Panel, "" },
    { "ImageAlarmBig", 0, Kind::Image, "" },
    { "LabelText", -1, Kind::Label, "Double-click to edit the detailed text of this note." },
    { "PanelScrollBar", 0, Kind::Panel, "" },
};

// Indexes the table by the enum's value, so Part::Count would read past its end; PartName, PartTag
// and PartHint test for Count before calling.
const PartInfo &InfoOf(Part part)
{
    return PartTable[int(part)];
}

// PartHint picks between these two by m_desktopVariant: the exchange button of a desktop frame
// leads back to the list, that of a list frame to the desktop window.
const char *const HintToList = "Switch to the corresponding note item in the main form.";
const char *const HintToDesktop = "Switch to the corresponding note window on the desktop.";
// Both painted by LabelDLTitle and measured in Layout for the title's width, so the two always
// agree.
const char *const DeadlineTitle = "Deadline: ";

// Geometry of the design, in device-independent pixels.
constexpr int BorderWidth = 2;
// The height of PanelTopBack; paintEvent also treats a PanelControls shorter than this as a folded
// frame.
constexpr int TopBarHeight = 22;
// Inset of the caption bar's controls inside PanelCaption on every side: a 22-pixel bar leaves 18
// pixels for them.
constexpr int CaptionBorder = 2;
// Holds the three 16-pixel window buttons side by side: 3 × 16 = 48.
constexpr int FormControlWidth = 48;
// The width of one column of the button column; Layout puts a further column this far to the right
// when the buttons wrap.
constexpr int ControlsWidth = 26;
// The side of the column buttons and the status line's buttons and pictures; rows of the column
// are ControlButton + 1 pixels apart.
constexpr int ControlButton = 20;
// PanelStatus and all its parts are laid out only when the content's inner height reaches this.
constexpr int StatusHeight = 26;
// Always taken off the body's width, whether or not the scroll bar is shown, so the text does not
// re-wrap when it appears.
constexpr int ScrollBarWidth = 16;
constexpr int ContentMarginSide = 4;
constexpr int ContentMarginTop = 2;
// Width of the category's colour strip on the left; when a category is set the caption bar's
// controls start this far further right.
constexpr int CategoryEdge = 3;
// The big alarm picture's largest side; Layout shrinks it to the body's width or height when these
// are smaller.
constexpr int BigAlarmSide = 64;
// What ListHeight gives for a stored in-list height of zero or less.
constexpr int DefaultListHeight = 120;
// Room a single-line label gets beyond its measured text, so that it is never elided by rounding.
constexpr int TextSlack = 4;
// The category's text keeps this distance from the label's right end.
constexpr int CategoryTextInset = 4;

// The palette of the program's look.
const QColor &PaperColor = QvLook::NotePaper;
const QColor &BarColor = QvLook::NoteBar;
const QColor &BodyColor = QvLook::Body;
const QColor &DividerColor = QvLook::Divider;
const QColor &PaperLineColor = QvLook::NoteLine;
const QColor &InkColor = QvLook::Text;
const QColor &SecondaryColor = QvLook::SecondaryText;
const QColor &AccentColor = QvLook::Accent;
const QColor &AlarmColor = QvLook::Alarm;

// The date range a time may have to be shown or to ring: years 1 to 9999.
constexpr TDateTime FirstDay = -693593.0;
// An exclusive bound: ValidTime takes times strictly below it.
constexpr TDateTime PastLastDay = 2958466.0;

// NaN and both infinities fail the isfinite test first, so RingTime's infinite "never" value is
// never taken for a valid time.
bool ValidTime(TDateTime time)
{
    return std::isfinite(time) && time >= FirstDay && time < PastLastDay;
}

// A deadline counts as set whenever it differs from NotSet; whether it lies in the usable range is
// checked apart with ValidTime.
bool HasDeadline(const TQvNote &note)
{
    return note.Deadline() != QvDateTime::NotSet;
}

// A colour of the settings or the category list on screen: system colours take the palette's roles.
QColor ColorOf(TColor color, const QColor &fallback)
{
    // When the conversion gives an invalid QColor, the look's fallback colour is used instead.
    const QColor shown = QvGuiColors::ToQColor(color);
    return shown.isValid() ? shown : fallback;
}

using QvLook::Readable;

// The pictures are drawn from vector files; each is made once.
const QIcon &CachedIcon(int set, int index)
{
    // Two sets of twelve: set 0 is the full-size image list and set 1 the small one; an icon is
    // built only on its first request.
    static std::array<std::array<QIcon, 12>, 2> lists;
    static std::array<std::array<bool, 12>, 2> made {};
    static const QIcon none;
    // Out-of-range requests, such as PartImage's -1 for Part::Count or a table's -1 for no
    // picture, get an empty icon that paints nothing.
    if (index < 0 || index >= 12 || set < 0 || set > 1)
        return none;
    // A separate flag per slot, because an icon not yet made and an empty one cannot be told apart
    // by the icon itself.
    if (!made[set][index]) {
        lists[set][index] = set == 0 ? QvNoteIcons::ImageList(index) : QvNoteIcons::ImageListSmall(index);
        made[set][index] = true;
    }
    return lists[set][index];
}

const QIcon &AlarmSmallIcon()
{
    // Built on the first call and kept for the rest of the program.
    static const QIcon icon = QvNoteIcons::AlarmSmall();
    return icon;
}

const QIcon &HighlightSmallIcon()
{
    static const QIcon icon = QvNoteIcons::HighlightSmall();
    return icon;
}

const QIcon &AlarmBigIcon()
{
    static const QIcon icon = QvNoteIcons::AlarmBig();
    return icon;
}

// One step larger and demi-bold: a 9 pt font becomes 10 pt.
QFont CaptionFont(const QFont &base)
{
    QFont font(base);
    font.setWeight(QFont::DemiBold);
    // A font set in pixels reports a point size of -1, so it is grown by one pixel instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    return font;
}

// One step smaller, but never below 6 pt or 8 px: 6.5 pt becomes 6 pt, and 8 px stays 8 px.
QFont SmallFont(const QFont &base)
{
    QFont font(base);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1));
    else
        font.setPixelSize(std::max(8, font.pixelSize() - 1));
    return font;
}

// The text of a note as lines to show: line breaks of any kind become one.
QString DisplayText(const QString &text)
{
    // Without a CR there is nothing to change: a lone LF already is the shown form.
    if (!text.contains(u'\r'))
        return text;
    QString lines = text;
    // CR LF pairs go first; replacing lone CRs first would turn each pair into two breaks.
    // Example: "a\r\nb\rc" becomes "a\nb\nc".
    lines.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

// A note text as the lines of a memo: the final line break starts no line of its own.
QString MemoText(const QString &text)
{
    // Example: "a\r\nb\r\n" becomes "a\nb"; without the chop the memo would open with an empty
    // line after the last one.
    QString lines = DisplayText(text);
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    return lines;
}

// The memo's lines, each followed by CR LF.
QString TextOfMemo(const QString &memo)
{
    // The reverse of MemoText: "a\nb" becomes "a\r\nb\r\n". An empty memo gives an empty text,
    // which EndEdit refuses to store.
    if (memo.isEmpty())
        return {};
    QString lines = memo;
    // A trailing break typed at the memo's end ends the last line instead of adding an empty one:
    // "a\n" gives "a\r\n", not "a\r\n\r\n".
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    QString text;
    for (const QStringView line : QStringView(lines).split(u'\n'))
        text += line.toString() + QLatin1StringView("\r\n");
    return text;
}

// Shows a failure of a user command in the message dialog.
void Report(TQvAppObj *app, const QString &message)
{
    // Without an application object there is no dialog to show, so the message goes to the
    // console.
    if (!app) {
        qWarning("%s", qPrintable(message));
        return;
    }
    try {
        app->MessageDialog(message, QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
    } catch (const std::exception &e) {
        // Not even the dialog could be shown: the developer reads it on the console.
        qWarning("%s / %s", qPrintable(message), e.what());
    }
}

// One row of ActionTable; BuildActions turns each into a QAction owned by the frame.
struct ActionInfo
{
    const char *name;
    const char *caption;
    const char *hint;
    // An index into image set 0, or -1 for an action without a picture.
    int image;
    // A combined key code, or 0 for none; Delete and Ctrl+A are also handled in keyPressEvent.
    int shortcut;
    void (TFrameNote::*handler)();
    // Whether the action has a checked state, which SyncActions and PMNotesPopup keep set.
    bool checkable;
};

// The frame's actions: name, caption, hint, image, shortcut key code, handler.
const ActionInfo ActionTable[] = {
    { "ActionDeleteSelf", "Delete", "Delete the selected notes.", 10, Qt::Key_Delete,
        &TFrameNote::ActionDeleteSelfExecute, false },
    { "ActionFold", "Fold", "Fold / unfold the selected notes.", -1, 0, &TFrameNote::ActionFoldExecute, false },
    { "ActionHighlight", "Highlight", "Highlight / unhighlight the selected notes.", 1, 0,
        &TFrameNote::ActionHighlightExecute, true },
    { "ActionDesktop", "Show On Desktop", "Change the visibility of the desktop windows of the selected notes.", 3,
        (Qt::CTRL | Qt::SHIFT | Qt::Key_D).toCombined(), &TFrameNote::ActionDesktopExecute, true },
    { "ActionFinished", "Done", "Change whether the selected notes are done or not.", 9, 0,
        &TFrameNote::ActionFinishedExecute, true },
    { "ActionSelectAll", "Select All", "Select all the notes.", -1, (Qt::CTRL | Qt::Key_A).toCombined(),
        &TFrameNote::ActionSelectAllExecute, false },
    { "ActionInvertSel", "Invert Selection", "Reverse which items are selected and which are not.", -1, 0,
        &TFrameNote::ActionInvertSelExecute, false },
    { "ActionFoldAll", "Fold All", "Fold all notes.", -1, 0, &TFrameNote::ActionFoldAllExecute, false },
    { "ActionFoldSel", "Fold Selected", "Fold the selected notes.", -1, 0, &TFrameNote::ActionFoldSelExecute, false },
    { "ActionUnfoldAll", "Unfold All", "Unfold all notes.", -1, 0, &TFrameNote::ActionUnfoldAllExecute, false },
    { "ActionUnfoldSel", "Unfold Selected", "Unfold the selected notes.", -1, 0, &TFrameNote::ActionUnfoldSelExecute,
        false },
    { "ActionHideSelf", "r", "", -1, 0, &TFrameNote::ActionHideSelfExecute, false },
    { "ActionStopAlarm", "Stop Alarm", "Stop the alarm.", -1, 0, &TFrameNote::ActionStopAlarmExecute, false },
    { "ActionFormPriority", "Stay On Top", "Set whether the form should be top most.", -1, 0,
        &TFrameNote::ActionFormPriorityExecute, true },
    { "ActionAutoHide", "Scroll Out At The Screen Edge",
        "Set whether the form should scroll out when at the edge of the screen.", -1, 0,
        &TFrameNote::ActionAutoHideExecute, true },
    { "ActionStopSnooze", "Stop Snoozing",
        "This alarm has been snoozed. Click this button to stop it from alarming again later.", -1, 0,
        &TFrameNote::ActionStopSnoozeExecute, false },
    { "ActionSnooze", "Snooze", "Turn off the alarm and make it alarm again later.", -1, 0,
        &TFrameNote::ActionSnoozeExecute, false },
    { "ActionFocusAnother", "", "", 11, 0, &TFrameNote::ActionFocusAnotherExecute, false },
    { "ActionToDesktop", "Switch to Desktop Window", HintToDesktop, 11, 0, &TFrameNote::ActionFocusAnotherExecute,
        false },
    { "ActionToList", "Switch to Note in List", HintToList, 11, 0, &TFrameNote::ActionFocusAnotherExecute, false },
};

// One item of the priority menus; its place in PriorityItems is the priority value, 0 to 3.
struct PriorityItem
{
    const char *name;
    const char *caption;
    const char *hint;
};

// Index is the priority; each item's picture is image priority + 4 of set 0, the same index that
// RefreshFromNote gives SBPriority.
const PriorityItem PriorityItems[] = {
    { "Low", "low", "Change priority to low." },
    { "Med", "medium", "Change priority to medium." },
    { "High", "high", "Change priority to high." },
    { "Urgent", "urgent", "Change priority to urgent." },
};
// The object names of the notes menu's priority items, in the same order as PriorityItems.
const char *const NotesPriorityNames[] = { "MI_Notes_Low", "MI_Notes_Medium", "MI_Notes_High", "MI_Notes_Urgent" };

// A menu item that stands for an action: it shows the action's state when synced and triggers it.
QAction *AddBoundItem(QMenu *menu, const char *name, QAction *action)
{
    // The menu gets a QAction of its own, so hiding or changing an item does not change the shared
    // action; the action is kept in a dynamic property for SyncBoundItem.
    auto *item = menu->addAction(action->icon(), action->text());
    item->setObjectName(QLatin1StringView(name));
    item->setProperty("qvBoundAction", QVariant::fromValue<QObject *>(action));
    // The action is the connection's context, so Qt drops this connection once the action is
    // destroyed.
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    return item;
}

void SyncBoundItem(QAction *item)
{
    // Headings, separators and submenu items carry no such property and are left as they are.
    auto *action = qobject_cast<QAction *>(item->property("qvBoundAction").value<QObject *>());
    if (!action)
        return;
    item->setText(action->text());
    item->setIcon(action->icon());
    item->setStatusTip(action->statusTip());
    item->setToolTip(action->toolTip());
    item->setShortcut(action->shortcut());
    // As on the actions themselves, the key is only shown in the menu; the frame's key handler
    // carries it.
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setEnabled(action->isEnabled());
}

// Made disabled and hidden; SetupForHost shows either MI_Notes_List or MI_Notes_OnDesktop once the
// host is known.
QAction *AddHeading(QMenu *menu, const char *name, const char *caption)
{
    auto *item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QLatin1StringView(name));
    item->setEnabled(false);
    item->setVisible(false);
    return item;
}

// Named separators are found again by name: PMNotesPopup toggles MI_Notes_LineButtons.
QAction *AddSeparator(QMenu *menu, const char *name = nullptr)
{
    QAction *separator = menu->addSeparator();
    if (name)
        separator->setObjectName(QLatin1StringView(name));
    // Tag -1 marks the separator, as the design's separators are marked.
    QvControlTag::Set(separator, -1);
    return separator;
}

}

// ---- Construction ----

TFrameNote::TFrameNote(QWidget *parent)
    : QWidget(parent)
{
    // Delivers mouse moves without a button held, which mouseMoveEvent turns into hover, cursor
    // and tool-tip changes.
    setMouseTracking(true);
    // SetupForHost raises this to StrongFocus for a desktop frame.
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent fills the whole rectangle before drawing anything else, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QvNoteAccessibility::EnsureInstalled();
    // Every part starts visible; the loop below hides those that only appear on demand.
    for (int i = 0; i < PartCount; ++i)
        m_parts[i].visible = true;
    // Hidden in the design, or shown only by SetupForHost, a refresh or a ringing alarm.
    for (Part part : { Part::SBDelete_Desktop, Part::PanelFormControl, Part::ImageAlarm, Part::ImageHighlight,
             Part::SBStopSnooze, Part::SBSnooze, Part::SpeedButtonStopAlarm, Part::ImageAlarmBig })
        m_parts[int(part)].visible = false;
    // These starting images are the ones RefreshFromNote sets for a note that is not highlighted,
    // not on the desktop, not done and of priority 1 (image 1 + 4 = 5).
    m_parts[int(Part::SBHighlight)].image = 1;
    m_parts[int(Part::SBDesktop)].image = 3;
    m_parts[int(Part::SBFinished)].image = 9;
    m_parts[int(Part::SBPriority)].image = 5;
    m_parts[int(Part::SBDelete)].image = 10;
    m_parts[int(Part::SBDelete_Desktop)].image = 10;
    m_parts[int(Part::SBExchangeFocus)].image = 11;
    // Enabled by RefreshFromNote only while the note is on the desktop, so that there is a window
    // to switch to.
    m_parts[int(Part::SBExchangeFocus)].enabled = false;
    m_parts[int(Part::SBAutoHide)].image = 2;
    m_parts[int(Part::SBFormPriority)].image = 0;
    // The design's hint stands until a refresh sets the category's description or clears it for a
    // note without one.
    m_categoryHint = QString::fromLatin1(InfoOf(Part::LabelCategory).hint);
}

// A desktop frame's m_desktopWindow is null, so only a list frame frees a window here.
TFrameNote::~TFrameNote()
{
    // The desktop window is a top-level window of its own; the list frame that made it frees it.
    delete m_desktopWindow.data();
}

TQvAppObj *TFrameNote::AppObj() const
{
    return m_appObj.data();
}

void TFrameNote::SetAppObj(TQvAppObj *appObj)
{
    m_appObj = appObj;
}

TQvNotesFrameManager *TFrameNote::Manager() const
{
    return m_manager.data();
}

void TFrameNote::SetManager(TQvNotesFrameManager *manager)
{
    m_manager = manager;
}

TQvNote *TFrameNote::Note() const
{
    return m_note.data();
}

TFormNote *TFrameNote::DesktopWindow() const
{
    return m_desktopWindow.data();
}

// The desktop twin gets the same note first, so the pair never shows two different notes.
void TFrameNote::SetNote(TQvNote *note)
{
    m_note = note;
    if (m_desktopWindow)
        m_desktopWindow->FrameNote()->SetNote(note);
    // A null note only detaches the frame: nothing is shown or resized.
    if (!note)
        return;
    // Sizes the frame, or the desktop window, to the fold state before the first refresh.
    ShowFoldState(note->Unfold());
    // A list frame makes its first full refresh now; a desktop frame's comes through its window's
    // PrepareLayout or its list frame's refresh.
    if (!InDesktopWindow())
        EnsureShown();
}

// The highlight colour applies only while the note is highlighted and the settings can be reached;
// otherwise the look's ink.
QColor TFrameNote::TextColor() const
{
    if (m_highlightedLook && m_appObj)
        return ColorOf(m_appObj->Options()->Settings()->HighlightColor(), InkColor);
    return InkColor;
}

QMenu *TFrameNote::CategoryMenu() const
{
    return m_categoryMenu.data();
}

// The manager's texts win over the application's translator; with neither, the key itself is
// shown.
QString TFrameNote::Translated(const QString &key) const
{
    if (m_manager)
        return m_manager->Text(key);
    if (m_appObj)
        return m_appObj->Translator()->Translate(key);
    return key;
}

// The form that holds this widget: a TFormNote for a desktop frame, the list's form otherwise.
TQvForm *TFrameNote::HostWindow() const
{
    return QvGuiUtilities::GetParentForm(const_cast<TFrameNote *>(this));
}

TFormNote *TFrameNote::DesktopHost() const
{
    return qobject_cast<TFormNote *>(HostWindow());
}

bool TFrameNote::InDesktopWindow() const
{
    return DesktopHost() != nullptr;
}

// ---- Host and state ----

void TFrameNote::SetupForHost()
{
    // Remembered apart from InDesktopWindow so that hints and ShowSelected can tell the variant
    // without walking up to the window.
    const bool desktop = InDesktopWindow();
    m_desktopVariant = desktop;
    // A frame in a desktop window is the twin itself and has no twin of its own.
    if (desktop)
        m_desktopWindow = nullptr;
    // A desktop frame shows the window buttons and its own delete button in the column; a list
    // frame keeps the delete button in the caption bar.
    SetVisiblePart(Part::PanelFormControl, desktop);
    SetVisiblePart(Part::SBDelete_Desktop, desktop);
    SetVisiblePart(Part::SBDelete, !desktop);
    // A desktop note is one note alone in its window: it takes the window's keys. A list frame's keys
    // come through its list.
    if (desktop)
        setFocusPolicy(Qt::StrongFocus);
    // Run again by PMNotes once the menu exists, which adds all four items before calling here, so
    // none of the look-ups comes back null.
    if (m_pmNotes) {
        m_pmNotes->findChild<QAction *>(QStringLiteral("MI_Notes_OnDesktop"))->setVisible(desktop);
        m_pmNotes->findChild<QAction *>(QStringLiteral("MI_Notes_List"))->setVisible(!desktop);
        m_pmNotes->findChild<QAction *>(QStringLiteral("MI_Notes_SwitchToDesktop"))->setVisible(!desktop);
        m_pmNotes->findChild<QAction *>(QStringLiteral("MI_Notes_SwitchToList"))->setVisible(desktop);
    }
}

// Only the first call refreshes; RefreshFromNote on a frame not yet shown comes here instead, so
// the first full refresh happens exactly once.
void TFrameNote::EnsureShown()
{
    if (m_shown)
        return;
    m_shown = true;
    RefreshFromNote(false);
}

void TFrameNote::RefreshFromNote(bool force)
{
    // A stopped frame keeps its last look: nothing further is read from the note.
    if (!m_note || m_stopped)
        return;
    if (!m_shown) {
        EnsureShown();
        return;
    }
    // Clears the first-refresh mark however this method ends, including by an exception, and only
    // after the accessibility test at its end, so the first refresh sends no change notice.
    const auto done = qScopeGuard([this] { m_firstRefresh = false; });
    const TQvNote &note = *m_note;
    // A forced or first refresh rewrites every cached value and every image, without comparing.
    const bool all = force || m_firstRefresh;

    if (all || m_caption != note.NoteCaption())
        m_caption = note.NoteCaption();
    // A new text needs re-wrapping and a new layout, since its height sets the scroll bar's range.
    if (all || m_text != note.NoteText()) {
        m_text = note.NoteText();
        m_wrapValid = false;
        m_layoutValid = false;
    }

    // A key with no category, or no application object, shows the translated no-category text in
    // the secondary colour, with no hint and no colour strip.
    const TQvCategoryManager *categories = m_appObj ? m_appObj->CategoryManager() : nullptr;
    const TQvCategory *category = categories ? categories->CategoryByKey(note.CategoryKey()) : nullptr;
    QString categoryText;
    if (category) {
        categoryText = category->Caption();
        if (all || m_categoryHint != category->Description())
            m_categoryHint = category->Description();
        m_categoryColor = ColorOf(category->Color(), InkColor);
    } else {
        categoryText = Translated(QString(QvKeys::S009));
        m_categoryHint.clear();
        m_categoryColor = SecondaryColor;
    }
    // Also moves the caption bar's controls right by CategoryEdge and paints the strip in
    // paintEvent.
    m_hasCategory = category != nullptr;
    // The category label's width follows its text, so only a changed text costs a new layout.
    if (categoryText != m_categoryText) {
        m_categoryText = categoryText;
        m_layoutValid = false;
    }

    // Run on every refresh, since the fold state may have changed without anything else changing.
    ShowFoldState(note.Unfold());
    RefreshDeadlineLine(all);

    if (all || m_finishedLook != note.Finished()) {
        m_finishedLook = note.Finished();
        // 8 is the done picture, 9 the open one.
        SetPartImage(Part::SBFinished, m_finishedLook ? 8 : 9);
    }
    if (all || m_highlightedLook != note.Highlighted()) {
        m_highlightedLook = note.Highlighted();
        SetPartImage(Part::SBHighlight, m_highlightedLook ? 0 : 1);
    }
    // 2 while the note is on the desktop, 3 otherwise; the priority's picture is priority + 4, so
    // priorities 0 to 3 use images 4 to 7.
    if (all || PartImage(Part::SBDesktop) != (note.ShowOnDesktop() ? 2 : 3))
        SetPartImage(Part::SBDesktop, note.ShowOnDesktop() ? 2 : 3);
    if (all || PartImage(Part::SBPriority) != note.Priority() + 4)
        SetPartImage(Part::SBPriority, note.Priority() + 4);

    // The tray icon's hint names the note, so it follows caption changes.
    if (m_trayAlarm)
        m_trayAlarm->SetHint(TrayHint());
    // Alarm state and caption colour are recomputed at the current time, because the edit may have
    // moved the alarm or the deadline.
    UpdateAlarmState();
    UpdateCaptionColor();

    // A list frame keeps its desktop twin in step: made when the note goes onto the desktop,
    // refreshed while it stays there, and shown or hidden to match the flag.
    const bool desktop = InDesktopWindow();
    if (!desktop) {
        if (note.ShowOnDesktop() && !m_desktopWindow)
            CreateDesktopWindow();
        if (note.ShowOnDesktop()) {
            m_desktopWindow->FrameNote()->RefreshFromNote(false);
            m_desktopWindow->SetCaption(note.NoteCaption());
        }
        if (m_desktopWindow) {
            // A hidden desktop window is not checked every second: it stops blinking until shown again.
            if (!note.ShowOnDesktop() && m_desktopWindow->FrameNote()->Alarming())
                m_desktopWindow->FrameNote()->SetAlarming(false);
            m_desktopWindow->setVisible(note.ShowOnDesktop());
        }
    }
    // Shown only in a desktop frame whose note is on the desktop; a list frame never shows them.
    SetVisiblePart(Part::PanelFormControl, desktop && note.ShowOnDesktop());
    // Shown whenever a snooze time is set, ringing or not.
    SetVisiblePart(Part::SBStopSnooze, note.SnoozeTime() != QvDateTime::NotSet);
    SetEnabledPart(Part::SBExchangeFocus, note.ShowOnDesktop());
    SyncActions();

    // Hidden frames are laid out later: event marks the layout stale on Show.
    if (isVisible())
        EnsureLayout();
    update();
    if (!m_firstRefresh)
        QvNoteAccessibility::NoteChanged(this);
}

// Runs only from RefreshFromNote, which has already checked that there is a note.
void TFrameNote::RefreshDeadlineLine(bool force)
{
    const TQvNote &note = *m_note;
    const bool deadline = HasDeadline(note);
    SetVisiblePart(Part::ImageAlarm, deadline && note.AlarmWhenDeadline());
    SetVisiblePart(Part::ImageHighlight, deadline && note.HighlightWhenDeadline());
    // Without a deadline the translated no-deadline text is shown, and the short form equals the
    // full one.
    const QString text = deadline ? FormatDeadlineTime(note.Deadline()) : Translated(QString(QvKeys::S016));
    if (text != m_deadlineText) {
        m_deadlineText = text;
        // The form without seconds, which Layout falls back to when the status line is narrow.
        m_deadlineShortText
            = deadline ? FormatDeadlineTime(note.Deadline(), DeadlineTimeLength::WithoutSeconds) : m_deadlineText;
        m_layoutValid = false;
    }
    // The editor, once made, is filled again at each refresh; force is handed on to it.
    if (m_deadlineEditor)
        m_deadlineEditor->FillFromNote(note, force);
}

// The translated S017 text with the caption as its single placeholder.
QString TFrameNote::TrayHint() const
{
    const QString caption = m_note ? m_note->NoteCaption() : QString();
    try {
        return TQvTranslator::FormatText(Translated(QString(QvKeys::S017)), { caption });
    } catch (const EQvError &) {
        // A language text with wrong placeholders: the caption alone still tells which note rings.
        return caption;
    }
}

// Repaints only when the fold state changed, but tells the manager of a layout change on every
// call.
void TFrameNote::ShowFoldState(bool unfold)
{
    if (m_unfoldShown != unfold) {
        m_unfoldShown = unfold;
        update();
    }
    if (TFormNote *window = DesktopHost()) {
        // A desktop window folds to its bar or goes back to its stored unfolded size; the frame
        // follows through its own resize.
        window->ApplyFoldState(unfold);
    } else {
        int height = FoldedHeight;
        // An unfolded list frame takes the in-list height of the settings, limited by ListHeight.
        if (unfold)
            height = ListHeight(m_appObj ? m_appObj->Options()->Settings()->InListNoteHeight() : 0);
        if (this->height() != height)
            resize(width(), height);
    }
    if (m_manager)
        m_manager->LayoutChanged();
}

// Example: 0 gives 120; any stored value above zero is clamped into MinListHeight to
// MaxListHeight.
int TFrameNote::ListHeight(int setting)
{
    // 0 is a setting that was never stored.
    if (setting <= 0)
        return DefaultListHeight;
    return std::clamp(setting, MinListHeight, MaxListHeight);
}

// The accessibility notice goes out only when the state changes; a repeated call only reaches the
// twin again.
void TFrameNote::ShowSelected()
{
    if (!m_selected) {
        m_selected = true;
        update();
        QvNoteAccessibility::SelectionChanged(this);
    }
    // Only a list frame forwards, and only to a twin that is shown; the twin's m_desktopVariant
    // stops it from forwarding further.
    if (m_desktopWindow && m_note && m_note->ShowOnDesktop() && !m_desktopVariant)
        m_desktopWindow->FrameNote()->ShowSelected();
}

void TFrameNote::ShowUnselected()
{
    if (m_selected) {
        m_selected = false;
        update();
        QvNoteAccessibility::SelectionChanged(this);
    }
    if (m_desktopWindow && m_note && m_note->ShowOnDesktop() && !m_desktopVariant)
        m_desktopWindow->FrameNote()->ShowUnselected();
}

// Selected: the settings' selection colour, or the accent without settings; unselected: the body
// colour.
QColor TFrameNote::BorderColor() const
{
    if (m_selected && m_appObj)
        return ColorOf(m_appObj->Options()->Settings()->SelectedColor(), AccentColor);
    return m_selected ? AccentColor : BodyColor;
}

// The twin stops first. m_stopped then blocks every later refresh, check and edit of this frame.
void TFrameNote::StopActivity()
{
    if (m_desktopWindow)
        m_desktopWindow->FrameNote()->StopActivity();
    m_stopped = true;
    if (m_timerAlarmSplash) {
        m_timerAlarmSplash->stop();
        m_timerAlarmSplash->deleteLater();
        m_timerAlarmSplash = nullptr;
    }
    if (m_trayAlarm)
        m_trayAlarm->Stop();
    // Gives back this frame's share of the application's alarm count once, as UpdateAlarmStateAt
    // does when the alarm stops.
    if (m_alarmShare) {
        m_alarmShare = false;
        if (m_appObj)
            m_appObj->Utilities()->ChangeAlarmCount(true);
    }
}

// True while the frame holds something it would lose if taken away: a desktop window, a ringing or
// counted alarm, a drag, a stop, a running tray icon, an open editor, the focus or a shown notes
// menu.
bool TFrameNote::MustStay() const
{
    if (m_desktopWindow || m_alarming || m_alarmShare || m_dragging || m_stopped)
        return true;
    if (m_trayAlarm && m_trayAlarm->Running())
        return true;
    // An editor that is up writes to this frame's note when it closes.
    if (m_editing)
        return true;
    // isAncestorOf is false for a null focus widget, so no focus anywhere counts as not here.
    return isAncestorOf(QApplication::focusWidget()) || (m_pmNotes && m_pmNotes->isVisible());
}

// Clears what belongs to the last note so that the frame can show another; m_firstRefresh makes
// the next refresh rewrite every value, and Part::Count in hover and pressed means none.
void TFrameNote::Recycle()
{
    m_note = nullptr;
    m_shown = false;
    m_firstRefresh = true;
    m_selected = false;
    m_currentLook = false;
    m_highlightedLook = false;
    m_alarmHighlighted = false;
    m_deadlinePassed = false;
    m_finishedLook = false;
    m_hover = Part::Count;
    m_pressed = Part::Count;
    m_caption.clear();
    m_text.clear();
    m_categoryText.clear();
    m_deadlineText.clear();
    // The next note's text starts at the top.
    if (m_scrollBarText)
        m_scrollBarText->setValue(0);
    m_textTop = 0;
    InvalidateLayout();
    m_wrapValid = false;
}

// Example: an alarm wanted at time 100 and a snooze until 90 ring at 90; with neither the result
// stays infinite, and RingsAt is never true.
TDateTime TFrameNote::RingTime(const TQvNote &note)
{
    // A time outside the representable range never comes, rather than failing every tick.
    TDateTime ring = std::numeric_limits<TDateTime>::infinity();
    // The alarm time counts only when the note has a deadline in range and asks for an alarm.
    if (HasDeadline(note) && ValidTime(note.Deadline()) && note.AlarmWhenDeadline() && ValidTime(note.AlarmDateTime()))
        ring = note.AlarmDateTime();
    if (note.SnoozeTime() != QvDateTime::NotSet && ValidTime(note.SnoozeTime()))
        ring = std::min(ring, note.SnoozeTime());
    return ring;
}

// Compared with the time of the check, so a ring time already past rings at once.
bool TFrameNote::RingsAt(const TQvNote &note, TDateTime now)
{
    return now >= RingTime(note);
}

// Only a list frame makes a twin, and only one.
void TFrameNote::CreateDesktopWindow()
{
    if (m_desktopWindow || m_desktopVariant)
        return;
    auto *window = new TFormNote(m_appObj);
    // The window's name is "FM" followed by this frame's object name.
    window->setObjectName(QStringLiteral("FM") + objectName());
    m_desktopWindow = window;
    TFrameNote *frame = window->FrameNote();
    frame->SetManager(m_manager);
    // Set up for its host before it gets the note, so SetNote already sees a desktop frame and its
    // buttons.
    frame->SetupForHost();
    frame->SetNote(m_note);
}

// ---- Parts ----

QString TFrameNote::PartName(Part part)
{
    // Part::Count, which stands for no part, has no name.
    if (part == Part::Count)
        return {};
    return QString::fromLatin1(InfoOf(part).name);
}

// An exact, case-sensitive match on the design's names; anything else gives nullopt.
std::optional<TFrameNote::Part> TFrameNote::PartByName(QStringView name)
{
    for (int i = 0; i < PartCount; ++i) {
        if (name == QLatin1StringView(PartTable[i].name))
            return Part(i);
    }
    return std::nullopt;
}

bool TFrameNote::PartVisible(Part part) const
{
    return part != Part::Count && m_parts[int(part)].visible;
}

bool TFrameNote::PartEnabled(Part part) const
{
    return part != Part::Count && m_parts[int(part)].enabled;
}

int TFrameNote::PartTag(Part part) const
{
    return part == Part::Count ? 0 : InfoOf(part).tag;
}

// LabelCategory shows the category's description, and SBExchangeFocus names the other window of
// the pair.
QString TFrameNote::PartHint(Part part) const
{
    switch (part) {
    case Part::Count:
        return {};
    case Part::LabelCategory:
        return m_categoryHint;
    case Part::SBExchangeFocus:
        return QString::fromLatin1(m_desktopVariant ? HintToList : HintToDesktop);
    case Part::LabelDeadline:
        // A shortened deadline shows whole in the tool tip.
        if (ShownPartText(part) != m_deadlineText)
            return m_deadlineText + QLatin1Char('\n') + QString::fromLatin1(InfoOf(part).hint);
        return QString::fromLatin1(InfoOf(part).hint);
    default:
        return QString::fromLatin1(InfoOf(part).hint);
    }
}

// Elided with the same font and width that painting uses, so the painted text and the hint's
// comparison agree.
QString TFrameNote::ShownPartText(Part part) const
{
    EnsureLayout();
    const QRect r = m_parts[int(part)].rect;
    QFont labelFont = font();
    int width = r.width();
    QString text = PartText(part);
    if (part == Part::LabelCaption) {
        labelFont = CaptionFont(font());
    } else if (part == Part::LabelCategory) {
        labelFont = SmallFont(font());
        width -= CategoryTextInset;
    } else if (part == Part::LabelDeadline) {
        // The deadline's text is the form Layout chose for the line's width, full or without
        // seconds.
        text = m_deadlineShown;
    }
    return QFontMetrics(labelFont).elidedText(text, Qt::ElideRight, width);
}

// The texts the parts stand for: painting draws shapes for SBFold and SBClose instead, and
// ButtonSaveMeClick writes these texts.
QString TFrameNote::PartText(Part part) const
{
    switch (part) {
    case Part::LabelCaption:
        return m_caption;
    case Part::LabelText:
        return m_text;
    case Part::LabelCategory:
        return m_categoryText;
    case Part::LabelDeadline:
        return m_deadlineText;
    case Part::LabelDLTitle:
        return QString::fromLatin1(DeadlineTitle);
    case Part::SBFold:
        return m_unfoldShown ? QStringLiteral("5") : QStringLiteral("6");
    case Part::SBClose:
        return QStringLiteral("r");
    default:
        return {};
    }
}

// Falls back to the look's colours when there are no settings.
QColor TFrameNote::PartColor(Part part) const
{
    const TQvSettings *settings = m_appObj ? m_appObj->Options()->Settings() : nullptr;
    switch (part) {
    case Part::LabelCaption:
    case Part::LabelText:
        // While the alarm highlight is on, caption and text take the settings' alarm-highlight
        // colour.
        if (m_alarmHighlighted && settings)
            return ColorOf(settings->AlarmHighlightColor(), AlarmColor);
        return TextColor();
    case Part::LabelCategory:
        return m_categoryColor.isValid() ? m_categoryColor : SecondaryColor;
    case Part::LabelDeadline:
        // Once the deadline has passed the deadline text takes the settings' deadline colour.
        if (m_deadlinePassed && settings)
            return ColorOf(settings->DeadlineHighlightColor(), AlarmColor);
        return InkColor;
    case Part::LabelDLTitle:
        return SecondaryColor;
    default:
        return InkColor;
    }
}

// Link parts look like links while hovered; the deadline also underlines under either picture,
// since ClickPart sends all three to the same editor.
bool TFrameNote::PartUnderlined(Part part) const
{
    if (part == Part::LabelCategory)
        return m_hover == Part::LabelCategory;
    if (part == Part::LabelDeadline)
        return m_hover == Part::LabelDeadline || m_hover == Part::ImageAlarm || m_hover == Part::ImageHighlight;
    return false;
}

bool TFrameNote::PartStruckOut(Part part) const
{
    // A done note has its caption and text struck out.
    return (part == Part::LabelCaption || part == Part::LabelText) && m_finishedLook;
}

// -1 for Part::Count, which CachedIcon answers with an empty icon.
int TFrameNote::PartImage(Part part) const
{
    return part == Part::Count ? -1 : m_parts[int(part)].image;
}

// Repaints only when the image actually changes.
void TFrameNote::SetPartImage(Part part, int image)
{
    if (part == Part::Count || m_parts[int(part)].image == image)
        return;
    m_parts[int(part)].image = image;
    update();
}

// Takes only real parts, not Part::Count. Visibility moves other parts, so a change marks the
// layout stale.
void TFrameNote::SetVisiblePart(Part part, bool visible)
{
    PartState &state = m_parts[int(part)];
    if (state.visible == visible)
        return;
    state.visible = visible;
    m_layoutValid = false;
    update();
}

// Enabled state only changes the look and the clickability, not the layout.
void TFrameNote::SetEnabledPart(Part part, bool enabled)
{
    PartState &state = m_parts[int(part)];
    if (state.enabled == enabled)
        return;
    state.enabled = enabled;
    update();
}

// A hidden part gives an empty rectangle without laying anything out.
QRect TFrameNote::PartRect(Part part) const
{
    if (part == Part::Count || !m_parts[int(part)].visible)
        return {};
    EnsureLayout();
    return m_parts[int(part)].rect;
}

int TFrameNote::TextTop() const
{
    EnsureLayout();
    return m_textTop;
}

int TFrameNote::TextHeight() const
{
    EnsureLayout();
    return m_textHeight;
}

// A point outside the widget is no part; a point inside that meets no other part is
// PanelBackground.
TFrameNote::Part TFrameNote::PartAt(const QPoint &pos) const
{
    EnsureLayout();
    if (!rect().contains(pos))
        return Part::Count;
    // Controls first, then the panels from the innermost out.
    static constexpr Part Controls[] = { Part::SBFold, Part::SBPriority, Part::LabelCategory, Part::SBDelete,
        Part::LabelCaption, Part::SBAutoHide, Part::SBFormPriority, Part::SBClose, Part::SBHighlight, Part::SBDesktop,
        Part::SBFinished, Part::SBExchangeFocus, Part::SBDelete_Desktop, Part::SBSnooze, Part::SpeedButtonStopAlarm,
        Part::LabelDLTitle, Part::LabelDeadline, Part::ImageAlarm, Part::ImageHighlight, Part::SBStopSnooze,
        Part::LabelText, Part::ImageAlarmBig };
    static constexpr Part Panels[]
        = { Part::PanelFormControl, Part::PanelCaption, Part::PanelTopBack, Part::PanelControls, Part::PanelStatus,
              Part::PanelScrollBar, Part::PanelScrollerBody, Part::PanelContentScroller, Part::PanelContent };
    // A folded frame shows only its bar: what lies below it is out of reach.
    const bool inBar = pos.y() <= m_parts[int(Part::PanelTopBack)].rect.bottom();
    const auto hit = [this, &pos, inBar](Part part) {
        const PartState &state = m_parts[int(part)];
        return state.visible && InBar(part) == inBar && state.rect.contains(pos);
    };
    // Controls come first, so a button wins over the panel it sits on.
    for (Part part : Controls) {
        if (hit(part))
            return part;
    }
    for (Part part : Panels) {
        if (hit(part))
            return part;
    }
    return Part::PanelBackground;
}

// Bar parts are painted without clipping and hit only at or above the bar's bottom line.
bool TFrameNote::InBar(Part part)
{
    switch (part) {
    case Part::PanelTopBack:
    case Part::PanelCaption:
    case Part::SBFold:
    case Part::SBPriority:
    case Part::LabelCaption:
    case Part::LabelCategory:
    case Part::SBDelete:
    case Part::PanelFormControl:
    case Part::SBAutoHide:
    case Part::SBFormPriority:
    case Part::SBClose:
        return true;
    default:
        return false;
    }
}

// ---- Layout ----

void TFrameNote::InvalidateLayout()
{
    m_layoutValid = false;
    update();
}

// const so that queries and hit tests can lay out on demand; Layout writes only cached rectangles
// and sizes.
void TFrameNote::EnsureLayout() const
{
    if (!m_layoutValid)
        const_cast<TFrameNote *>(this)->Layout();
}

void TFrameNote::Layout()
{
    // Marked valid first, so anything reached from here that asks for the layout does not start it
    // again.
    m_layoutValid = true;
    const auto place = [this](Part part, const QRect &rect) { m_parts[int(part)].rect = rect; };
    // Example: a 240 × 160 frame has the inner rectangle 236 × 156 at (2, 2), whose right edge is
    // x = 237.
    const QRect inner = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    place(Part::PanelBackground, inner);

    const QRect top(inner.left(), inner.top(), inner.width(), TopBarHeight);
    place(Part::PanelTopBack, top);
    const bool formControl = PartVisible(Part::PanelFormControl);
    // Example: the inner right edge at 237 puts the 48-pixel window buttons' panel at x = 190,
    // leaving the caption 188 pixels.
    const QRect control(top.right() - FormControlWidth + 1, top.top(), FormControlWidth, TopBarHeight);
    place(Part::PanelFormControl, formControl ? control : QRect());
    const QRect caption(top.left(), top.top(), top.width() - (formControl ? FormControlWidth : 0), TopBarHeight);
    place(Part::PanelCaption, caption);

    // The caption bar, left to right and right to left.
    const QRect bar = caption.adjusted(CaptionBorder, CaptionBorder, -CaptionBorder, -CaptionBorder);
    // Centres the 16-pixel buttons in the 18-pixel bar: a bar top of 4 gives a button top of 5.
    const int buttonTop = bar.top() + (bar.height() - 16) / 2;
    int left = bar.left() + (m_hasCategory ? CategoryEdge : 0);
    place(Part::SBFold, QRect(left, buttonTop, 16, 16));
    left += 16;
    place(Part::SBPriority, QRect(left, buttonTop, 20, 16));
    left += 20 + 2;
    // Exclusive right end, so subtracting a width gives the next left edge.
    int right = bar.right() + 1;
    if (PartVisible(Part::SBDelete)) {
        right -= 16;
        place(Part::SBDelete, QRect(right, buttonTop, 16, 16));
    }
    const QFontMetrics small(SmallFont(font()));
    // The caption keeps at least two thirds of the bar.
    const int categoryWidth = std::min(small.horizontalAdvance(m_categoryText) + 8, std::max(0, (right - left) / 3));
    right -= categoryWidth;
    place(Part::LabelCategory, QRect(right, bar.top(), categoryWidth, bar.height()));
    // The caption takes what is left, less a 2-pixel gap before the category.
    place(Part::LabelCaption, QRect(left, bar.top(), std::max(0, right - left - 2), bar.height()));
    for (int i = 0; i < 3; ++i) {
        static constexpr Part Buttons[] = { Part::SBAutoHide, Part::SBFormPriority, Part::SBClose };
        // The three window buttons sit 16 pixels apart across the 48-pixel panel, one pixel below
        // its top; without the panel they get empty rectangles.
        place(Buttons[i], formControl ? QRect(control.left() + i * 16, control.top() + 1, 16, 20) : QRect());
    }

    // Below the bar: the button column and the content. A short frame gives up its room in this
    // order: the text area, then the status line, and the column's buttons wrap into further columns;
    // what does not fit whole is left out, so nothing is drawn cut. Below the height of one button
    // the frame shows its bar alone.
    const QRect below(inner.left(), top.bottom() + 1, inner.width(), std::max(0, inner.bottom() - top.bottom()));
    static constexpr Part ColumnButtons[]
        = { Part::SBHighlight, Part::SBDesktop, Part::SBFinished, Part::SBExchangeFocus, Part::SBDelete_Desktop };
    // Each row takes ControlButton + 1 pixels after one pixel at the top: a height of 134 gives
    // (133) / 21 = 6 rows, and a folded frame gives 0.
    const int rows = std::max(0, (below.height() - 1) / (ControlButton + 1));
    const auto columnButtons = std::count_if(
        std::begin(ColumnButtons), std::end(ColumnButtons), [this](Part part) { return PartVisible(part); });
    // The ceiling of the visible buttons over the rows: 4 buttons in 3 rows need (4 + 2) / 3 = 2
    // columns. With no rows one column stays reserved.
    const int columns = rows > 0 ? std::max(1, int(columnButtons + rows - 1) / rows) : 1;
    const QRect controls(below.left(), below.top(), ControlsWidth * columns, below.height());
    place(Part::PanelControls, controls);
    int index = 0;
    for (Part part : ColumnButtons) {
        if (!PartVisible(part))
            continue;
        // Buttons fill a column top to bottom before the next: index / rows picks the column and
        // index % rows the row, 3 pixels in and 2 down.
        const QPoint at(controls.left() + 3 + index / std::max(1, rows) * ControlsWidth,
            controls.top() + 2 + index % std::max(1, rows) * (ControlButton + 1));
        // With no row to put them in, the buttons get empty rectangles and are neither painted nor
        // hit.
        place(part, rows > 0 ? QRect(at, QSize(ControlButton, ControlButton)) : QRect());
        ++index;
    }
    const QRect content(
        controls.right() + 1, below.top(), std::max(0, below.right() - controls.right()), below.height());
    place(Part::PanelContent, content);
    const QRect contentInner = content.adjusted(ContentMarginSide, ContentMarginTop, -ContentMarginSide, 0);
    // Without room for the status line there is no text area either: the scroller's height below
    // is then 0.
    const bool statusFits = contentInner.height() >= StatusHeight;
    const QRect status = statusFits
        ? QRect(contentInner.left(), contentInner.bottom() - StatusHeight + 1, contentInner.width(), StatusHeight)
        : QRect();
    place(Part::PanelStatus, status);
    // The text area shows at least one line, or nothing.
    int scrollerHeight = statusFits ? status.top() - contentInner.top() : 0;
    // Example: with a 15-pixel font line the text area needs 17 pixels, or it is dropped.
    if (scrollerHeight < QFontMetrics(font()).height() + 2)
        scrollerHeight = 0;
    const QRect scroller(contentInner.left(), contentInner.top(), contentInner.width(), scrollerHeight);
    place(Part::PanelContentScroller, scroller);
    // The scroll bar's strip is reserved at the scroller's right whether or not the bar is shown.
    const QRect scrollBar(scroller.right() - ScrollBarWidth + 1, scroller.top(), ScrollBarWidth, scroller.height());
    place(Part::PanelScrollBar, scrollBar);
    const QRect body(
        scroller.left(), scroller.top(), std::max(0, scroller.width() - ScrollBarWidth), scroller.height());
    place(Part::PanelScrollerBody, body);
    // Example: a 120 × 40 body gives a 40-pixel picture centred in it.
    const int side = std::min({ BigAlarmSide, body.width(), body.height() });
    place(Part::ImageAlarmBig, QRect(body.center().x() - side / 2, body.center().y() - side / 2, side, side));

    // The status line: title, deadline, the two pictures and the snooze mark; the alarm buttons right.
    const QRect line = status.adjusted(2, 3, -2, -2);
    // Centres the 20-pixel buttons and pictures in the status line.
    const int itemTop = line.top() + (line.height() - ControlButton) / 2;
    const QFontMetrics metrics(font());
    const int titleWidth = metrics.horizontalAdvance(QString::fromLatin1(DeadlineTitle)) + TextSlack;
    int lineRight = line.right() + 1;
    // Stop alarm takes the right end and snooze goes left of it, each 20 pixels wide with a
    // 2-pixel gap.
    for (Part part : { Part::SpeedButtonStopAlarm, Part::SBSnooze }) {
        if (!PartVisible(part))
            continue;
        lineRight -= ControlButton;
        place(part, QRect(lineRight, itemTop, ControlButton, ControlButton));
        lineRight -= 2;
    }
    // While the alarm rings its small mark gives its place to the stop and snooze buttons: the big
    // picture says it louder.
    const auto inLine = [this](Part part) { return PartVisible(part) && !(part == Part::ImageAlarm && m_alarming); };
    int pictures = 0;
    for (Part part : { Part::ImageAlarm, Part::ImageHighlight, Part::SBStopSnooze })
        pictures += inLine(part) ? ControlButton + 1 : 0;
    // A narrow line (a ringing note adds two buttons) drops the seconds, then the title, and only
    // then cuts the deadline, rather than stacking the pictures on the buttons.
    const int room = std::max(0, lineRight - line.left() - pictures - 2);
    const auto fits
        = [&metrics](const QString &text, int width) { return metrics.horizontalAdvance(text) + TextSlack <= width; };
    bool title = true;
    // Example: room 150 and a title of 60 leave 90; a full deadline needing 120 does not fit, a
    // short one needing 84 does, so the short one shows with its title.
    if (fits(m_deadlineText, room - titleWidth)) {
        m_deadlineShown = m_deadlineText;
    } else if (fits(m_deadlineShortText, room - titleWidth)) {
        m_deadlineShown = m_deadlineShortText;
    } else {
        title = false;
        // Without the title the full text gets a second chance in the whole room before the short
        // one is taken.
        m_deadlineShown = fits(m_deadlineText, room) ? m_deadlineText : m_deadlineShortText;
    }
    int x = line.left();
    place(Part::LabelDLTitle, title ? QRect(x, line.top(), titleWidth, line.height()) : QRect());
    x += title ? titleWidth : 0;
    // The deadline takes its text's width, but no more than the room left after the title.
    const int deadlineWidth
        = std::min(metrics.horizontalAdvance(m_deadlineShown) + TextSlack, std::max(0, room - (x - line.left())));
    place(Part::LabelDeadline, QRect(x, line.top(), deadlineWidth, line.height()));
    x += deadlineWidth + 2;
    for (Part part : { Part::ImageAlarm, Part::ImageHighlight, Part::SBStopSnooze }) {
        if (!inLine(part)) {
            place(part, QRect());
            continue;
        }
        place(part, QRect(x, itemTop, ControlButton, ControlButton));
        x += ControlButton + 1;
    }

    // Without a status line none of its parts may be painted or hit, so they all lose their
    // rectangles.
    if (!statusFits) {
        for (Part part : { Part::LabelDLTitle, Part::LabelDeadline, Part::ImageAlarm, Part::ImageHighlight,
                 Part::SBStopSnooze, Part::SBSnooze, Part::SpeedButtonStopAlarm })
            place(part, QRect());
    }

    // The text wraps to the body less one pixel on each side; a change of that width needs a new
    // wrap.
    if (body.width() - 2 != m_wrapWidth)
        m_wrapValid = false;
    if (!m_wrapValid)
        RewrapText();
    ApplyTextScrollBar();
}

// Measures the wrapped text's height at the current body width; the 1 << 20 pixel tall box keeps
// the height from limiting the measurement.
void TFrameNote::RewrapText()
{
    m_wrapValid = true;
    const QRect body = m_parts[int(Part::PanelScrollerBody)].rect;
    m_wrapWidth = body.width() - 2;
    // With no text or no width there is nothing to scroll: the height is 0.
    if (m_text.isEmpty() || m_wrapWidth <= 0) {
        m_textHeight = 0;
        return;
    }
    const QFontMetrics metrics(font());
    m_textHeight
        = metrics.boundingRect(QRect(0, 0, m_wrapWidth, 1 << 20), Qt::TextWordWrap, DisplayText(m_text)).height();
}

// For callers outside the layout: brings the layout up to date first, then the scroll bar.
void TFrameNote::UpdateTextScrollBar()
{
    EnsureLayout();
    ApplyTextScrollBar();
}

void TFrameNote::ApplyTextScrollBar()
{
    const QRect body = m_parts[int(Part::PanelScrollerBody)].rect;
    // LabelText sits one pixel into the body.
    const int labelHeight = m_textHeight + 1;
    // Example: a 300-pixel text gives a 301-pixel label; in a 100-pixel body the bar gets a page
    // of 100 and a maximum of 201.
    const bool taller = labelHeight > body.height();
    // Made on the first overflow and kept afterwards, hidden when there is nothing to scroll.
    if (taller && !m_scrollBarText) {
        m_scrollBarText = new QScrollBar(Qt::Vertical, this);
        m_scrollBarText->setObjectName(QStringLiteral("ScrollBarText"));
        m_scrollBarText->setSingleStep(5);
        m_scrollBarText->setFocusPolicy(Qt::NoFocus);
        connect(m_scrollBarText, &QScrollBar::valueChanged, this, &TFrameNote::TextScrolled);
    }
    if (m_scrollBarText) {
        // Range and value changes made here must not reach TextScrolled: m_textTop is set directly
        // below.
        const QSignalBlocker blocker(m_scrollBarText);
        if (taller) {
            // The position runs from 0 to the label's height less one page.
            m_scrollBarText->setPageStep(std::max(1, body.height()));
            m_scrollBarText->setMaximum(labelHeight - body.height());
        } else {
            m_scrollBarText->setValue(0);
            m_scrollBarText->setPageStep(1);
            m_scrollBarText->setMaximum(0);
        }
        m_scrollBarText->setGeometry(m_parts[int(Part::PanelScrollBar)].rect);
        // Shown only when the text overflows and the body has a height at all.
        m_scrollBarText->setVisible(taller && body.height() > 0);
        m_textTop = -m_scrollBarText->value();
    } else {
        m_textTop = 0;
    }
    PlaceLabelText();
}

void TFrameNote::PlaceLabelText()
{
    const QRect body = m_parts[int(Part::PanelScrollerBody)].rect;
    // The label sits one pixel into the body, moved up by the scroll position.
    const QRect label(body.left() + 1, body.top() + 1 + m_textTop, std::max(0, m_wrapWidth), m_textHeight);
    // Cut to the body, so hit tests on LabelText only find its shown part.
    m_parts[int(Part::LabelText)].rect = label & body;
}

QScrollBar *TFrameNote::ScrollBarText() const
{
    EnsureLayout();
    return m_scrollBarText;
}

// Moving the text touches only the body, so only the body is repainted.
void TFrameNote::TextScrolled(int position)
{
    m_textTop = -position;
    PlaceLabelText();
    update(m_parts[int(Part::PanelScrollerBody)].rect);
}

// ---- Painting ----

void TFrameNote::paintEvent(QPaintEvent *)
{
    EnsureLayout();
    QPainter painter(this);
    const QRect inner = m_parts[int(Part::PanelBackground)].rect;
    // Over everything else, whichever way the painting ends.
    const auto ring = qScopeGuard([this, &painter] {
        if (FocusRingShown())
            PaintFocusRing(painter);
    });

    // PanelBorder: its colour is the selection look.
    painter.fillRect(rect(), BorderColor());
    painter.fillRect(inner, PaperColor);
    // A selected frame's border already shows its colour; the divider line is drawn only for an
    // unselected one.
    if (!m_selected) {
        painter.setPen(DividerColor);
        painter.drawRect(inner.adjusted(-1, -1, 0, 0));
    }

    const TQvSettings *settings = m_appObj ? m_appObj->Options()->Settings() : nullptr;
    const QRect top = m_parts[int(Part::PanelTopBack)].rect;
    // A highlighted note's bar takes the settings' highlight background.
    const QColor barColor
        = m_highlightedLook && settings ? ColorOf(settings->HighlightBackground(), BarColor) : BarColor;
    painter.fillRect(top, barColor);
    painter.setPen(PaperLineColor);
    // Example: a folded frame leaves a PanelControls a few pixels high at most, below the 22-pixel
    // bar height.
    const bool folded = m_parts[int(Part::PanelControls)].rect.height() < TopBarHeight;
    if (!folded)
        painter.drawLine(top.bottomLeft(), top.bottomRight());
    if (PartVisible(Part::PanelFormControl)) {
        const QRect control = m_parts[int(Part::PanelFormControl)].rect;
        painter.drawLine(control.topLeft(), control.bottomLeft());
    }
    const QRect controls = m_parts[int(Part::PanelControls)].rect;
    // Folded, the little room under the bar takes the bar's colour: the note reads as one bar.
    if (folded)
        painter.fillRect(controls.united(m_parts[int(Part::PanelContent)].rect), barColor);
    else
        painter.drawLine(controls.topRight(), controls.bottomRight());
    const QRect status = m_parts[int(Part::PanelStatus)].rect;
    // The status divider is drawn only when the status line lies lower than the content's top
    // margin, so it is not drawn over the bar's line.
    if (status.top() > top.bottom() + ContentMarginTop)
        painter.drawLine(status.topLeft(), status.topRight());
    if (m_hasCategory)
        painter.fillRect(QRect(inner.left(), inner.top(), CategoryEdge, inner.height()), m_categoryColor);

    // Below the bar everything is clipped to the frame's lower area, which a folded frame lacks.
    const QRect lower(inner.left(), top.bottom() + 1, inner.width(), std::max(0, inner.bottom() - top.bottom()));
    // Panels are painted above; LabelText and ImageAlarmBig are painted in the body at the end.
    for (int i = 0; i < PartCount; ++i) {
        const Part part = Part(i);
        if (!m_parts[i].visible || InfoOf(part).kind == Kind::Panel || part == Part::LabelText
            || part == Part::ImageAlarmBig)
            continue;
        if (InBar(part)) {
            PaintPart(painter, part);
        } else if (lower.intersects(m_parts[i].rect)) {
            painter.save();
            painter.setClipRect(lower);
            PaintPart(painter, part);
            painter.restore();
        }
    }

    // The body: the big alarm picture beneath the text.
    const QRect body = m_parts[int(Part::PanelScrollerBody)].rect;
    // With no text area there is neither text nor big picture; the focus ring still comes from the
    // guard.
    if (body.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(body);
    // The picture first, so the text stays readable over it.
    if (PartVisible(Part::ImageAlarmBig))
        AlarmBigIcon().paint(&painter, m_parts[int(Part::ImageAlarmBig)].rect);
    if (!m_text.isEmpty()) {
        QFont textFont = font();
        // A done note's text is struck out, as its caption is.
        textFont.setStrikeOut(m_finishedLook);
        painter.setFont(textFont);
        painter.setPen(Readable(PartColor(Part::LabelText), PaperColor));
        // The same rectangle that RewrapText measured and PlaceLabelText placed, so painting and
        // hit tests agree.
        painter.drawText(QRect(body.left() + 1, body.top() + 1 + m_textTop, m_wrapWidth, m_textHeight),
            Qt::TextWordWrap, DisplayText(m_text));
    }
    painter.restore();
}

void TFrameNote::PaintPart(QPainter &painter, Part part) const
{
    const QRect r = m_parts[int(part)].rect;
    // An empty rectangle is a part the layout left out.
    if (r.isEmpty())
        return;
    const Kind kind = InfoOf(part).kind;
    if (kind == Kind::Button) {
        PaintButton(painter, part);
        return;
    }
    if (kind == Kind::Image) {
        // ImageAlarmBig never gets here, since paintEvent paints it in the body; any other picture
        // is the alarm or the highlight mark.
        const QIcon &icon = part == Part::ImageAlarm ? AlarmSmallIcon() : HighlightSmallIcon();
        icon.paint(&painter, r.adjusted(2, 2, -2, -2));
        return;
    }
    const TQvSettings *settings = m_appObj ? m_appObj->Options()->Settings() : nullptr;
    // Bar labels sit on the bar's colour, others on paper; the text colour is made readable
    // against that.
    const QColor background = part == Part::LabelCaption || part == Part::LabelCategory
        ? (m_highlightedLook && settings ? ColorOf(settings->HighlightBackground(), BarColor) : BarColor)
        : PaperColor;
    QFont labelFont = font();
    int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    if (part == Part::LabelCaption) {
        labelFont = CaptionFont(font());
        labelFont.setStrikeOut(m_finishedLook);
    } else if (part == Part::LabelCategory) {
        labelFont = SmallFont(font());
        // The category is right-aligned, and its rectangle loses CategoryTextInset at the right
        // when drawn.
        flags = Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine;
    }
    labelFont.setUnderline(PartUnderlined(part));
    painter.setFont(labelFont);
    painter.setPen(Readable(PartColor(part), background));
    painter.drawText(
        part == Part::LabelCategory ? r.adjusted(0, 0, -CategoryTextInset, 0) : r, flags, ShownPartText(part));
}

void TFrameNote::PaintButton(QPainter &painter, Part part) const
{
    const PartState &state = m_parts[int(part)];
    const QRect r = state.rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled buttons get no tint; a pressed button gets a stronger one than a hovered one.
    if (state.enabled && (m_hover == part || m_pressed == part)) {
        QColor tint = AccentColor;
        tint.setAlphaF(m_pressed == part ? 0.28 : 0.14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // Drawn shapes ignore this; only the icons take the disabled mode.
    const QIcon::Mode mode = state.enabled ? QIcon::Normal : QIcon::Disabled;
    const QPointF c = QRectF(r).center();
    switch (part) {
    case Part::SBFold: {
        // The fold triangles: up while unfolded ("5"), down while folded ("6").
        QPainterPath triangle;
        const double w = 4.5;
        const double h = 3.0;
        if (m_unfoldShown) {
            triangle.moveTo(c.x() - w, c.y() + h);
            triangle.lineTo(c.x() + w, c.y() + h);
            triangle.lineTo(c.x(), c.y() - h);
        } else {
            triangle.moveTo(c.x() - w, c.y() - h);
            triangle.lineTo(c.x() + w, c.y() - h);
            triangle.lineTo(c.x(), c.y() + h);
        }
        triangle.closeSubpath();
        painter.fillPath(triangle, InkColor);
        break;
    }
    case Part::SBClose: {
        // The close mark: a cross 7 pixels wide.
        painter.setPen(QPen(SecondaryColor, 1.5, Qt::SolidLine, Qt::RoundCap));
        const double s = 3.5;
        painter.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
        painter.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
        break;
    }
    // The stop mark: a 10-pixel filled square in the alarm colour.
    case Part::SpeedButtonStopAlarm: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AlarmColor);
        painter.drawRoundedRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), 2, 2);
        break;
    }
    case Part::SBSnooze:
    case Part::SBStopSnooze: {
        // A small "z" path: the snooze mark, struck through on the button that ends a snooze.
        const QColor color = part == Part::SBSnooze ? AccentColor : SecondaryColor;
        painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath z;
        z.moveTo(c.x() - 4, c.y() - 4);
        z.lineTo(c.x() + 4, c.y() - 4);
        z.lineTo(c.x() - 4, c.y() + 4);
        z.lineTo(c.x() + 4, c.y() + 4);
        painter.drawPath(z);
        if (part == Part::SBStopSnooze) {
            painter.setPen(QPen(AlarmColor, 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(c.x() - 6, c.y() + 6), QPointF(c.x() + 6, c.y() - 6));
        }
        break;
    }
    case Part::SBAutoHide:
    case Part::SBFormPriority: {
        // The window buttons use 12-pixel icons from the small set.
        const QRect icon(int(c.x()) - 6, int(c.y()) - 6, 12, 12);
        CachedIcon(1, state.image).paint(&painter, icon, Qt::AlignCenter, mode);
        break;
    }
    default: {
        // Other buttons use the full set, 4 pixels smaller than their rectangle: a 20-pixel button
        // gets a 16-pixel icon, centred.
        const int side = std::min(r.width(), r.height()) - 4;
        const QRect icon(int(c.x() - side / 2.0 + 0.5), int(c.y() - side / 2.0 + 0.5), side, side);
        CachedIcon(0, state.image).paint(&painter, icon, Qt::AlignCenter, mode);
        break;
    }
    }
    painter.restore();
}

// ---- Events ----

bool TFrameNote::event(QEvent *event)
{
    // The layout depends on font metrics, which can change when the widget is polished; a shown
    // frame may also have missed layouts while hidden.
    if (event->type() == QEvent::Show || event->type() == QEvent::Polish)
        m_layoutValid = false;
    return QWidget::event(event);
}

void TFrameNote::resizeEvent(QResizeEvent *event)
{
    // Laid out at once rather than lazily, so the wrap and the scroll bar follow the new size
    // before the next paint.
    QWidget::resizeEvent(event);
    // Re-wraps the text to the body's new width (PanelScrollerBodyResize).
    Layout();
}

void TFrameNote::mousePressEvent(QMouseEvent *event)
{
    const Part part = PartAt(event->position().toPoint());
    // Only a left press on a clickable part is remembered; the click itself waits for the release.
    m_pressed = (event->button() == Qt::LeftButton && Clickable(part)) ? part : Part::Count;
    if (m_pressed != Part::Count)
        update(PartRect(part));
    // Selection and the desktop window's drag start with every press, whatever the part.
    CaptionBarMouseDown(part, event->button(), event->modifiers(), event->globalPosition().toPoint());
}

void TFrameNote::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the caption edits the caption; on the text, its empty body or the big
    // alarm picture, the text.
    const Part part = PartAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (part == Part::LabelCaption) {
            BeginEdit(Part::LabelCaption);
            return;
        }
        if (part == Part::LabelText || part == Part::PanelScrollerBody || part == Part::ImageAlarmBig) {
            BeginEdit(Part::LabelText);
            return;
        }
    }
    // A quick second press on anything else counts as a press.
    mousePressEvent(event);
}

void TFrameNote::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Without a button held the move only updates the hover state.
    if (event->buttons() == Qt::NoButton) {
        SetHover(PartAt(pos));
        return;
    }
    // Dragging a desktop note from anywhere but its buttons and category label.
    if (m_dragging) {
        if (TFormNote *window = DesktopHost())
            window->CaptionBarMouseMove(event->globalPosition().toPoint(), event->buttons());
    }
}

void TFrameNote::mouseReleaseEvent(QMouseEvent *event)
{
    // Every release ends a drag.
    m_dragging = false;
    const Part pressed = m_pressed;
    m_pressed = Part::Count;
    if (pressed == Part::Count || event->button() != Qt::LeftButton)
        return;
    update(PartRect(pressed));
    // Clicks only when released over the same part, and only if that part is still clickable after
    // the press.
    if (PartAt(event->position().toPoint()) == pressed && Clickable(pressed))
        ClickPart(pressed);
}

void TFrameNote::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    SetHover(Part::Count);
}

void TFrameNote::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is built on first use.
    PMNotes()->popup(event->globalPos());
}

void TFrameNote::keyPressEvent(QKeyEvent *event)
{
    // The actions' shortcuts are limited to their own widget, so the keys they show are handled
    // here.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        ActionDeleteSelfExecute();
        return;
    }
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        ActionSelectAllExecute();
        return;
    }
    if (NoteKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void TFrameNote::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the text only while its scroll bar is shown.
    if (m_scrollBarText && m_scrollBarText->isVisible()) {
        QCoreApplication::sendEvent(m_scrollBarText, event);
        return;
    }
    QWidget::wheelEvent(event);
}

// Link parts show a pointing hand; the cursor is unset only when this widget set one itself.
void TFrameNote::SetHover(Part part)
{
    if (part == m_hover)
        return;
    const auto link = [](Part p) {
        return p == Part::LabelCategory || p == Part::LabelDeadline || p == Part::ImageAlarm
            || p == Part::ImageHighlight;
    };
    m_hover = part;
    if (link(part))
        setCursor(Qt::PointingHandCursor);
    else if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    // The hint line and tool tip follow the part under the cursor.
    setToolTip(PartHint(part));
    // Tells the form that the hint changed, so its hint line can show the new one.
    if (auto *form = qobject_cast<TQvForm *>(window()))
        form->ControlHintChanged(this);
    update();
}

// Buttons, the category label, the deadline label and its two pictures; and only while visible and
// enabled.
bool TFrameNote::Clickable(Part part) const
{
    if (part == Part::Count || !PartVisible(part) || !PartEnabled(part))
        return false;
    const Kind kind = InfoOf(part).kind;
    return kind == Kind::Button || part == Part::LabelCategory || part == Part::LabelDeadline
        || part == Part::ImageAlarm || part == Part::ImageHighlight;
}

void TFrameNote::ClickPart(Part part)
{
    switch (part) {
    case Part::SBFold:
        ActionFoldExecute();
        break;
    case Part::SBPriority:
        SBPriorityClick();
        break;
    case Part::LabelCategory:
        CategoryChangeClick();
        break;
    case Part::SBDelete:
    case Part::SBDelete_Desktop:
        ActionDeleteSelfExecute();
        break;
    case Part::SBAutoHide:
        ActionAutoHideExecute();
        break;
    case Part::SBFormPriority:
        ActionFormPriorityExecute();
        break;
    case Part::SBClose:
        ActionHideSelfExecute();
        break;
    case Part::SBHighlight:
        ActionHighlightExecute();
        break;
    case Part::SBDesktop:
        ActionDesktopExecute();
        break;
    case Part::SBFinished:
        ActionFinishedExecute();
        break;
    case Part::SBExchangeFocus:
        ActionFocusAnotherExecute();
        break;
    case Part::LabelDeadline:
    case Part::ImageAlarm:
    case Part::ImageHighlight:
        LabelDeadlineClick();
        break;
    case Part::SBStopSnooze:
        ActionStopSnoozeExecute();
        break;
    case Part::SBSnooze:
        ActionSnoozeExecute();
        break;
    case Part::SpeedButtonStopAlarm:
        ActionStopAlarmExecute();
        break;
    default:
        break;
    }
}

// Caption and text are pressable while visible, for editing; everything else when clickable.
bool TFrameNote::PartPressable(Part part) const
{
    return part == Part::LabelCaption || part == Part::LabelText ? PartVisible(part) : Clickable(part);
}

// A click without the mouse: caption and text begin editing, and other parts first make the same
// selection step a press would.
void TFrameNote::PressPart(Part part)
{
    if (!PartPressable(part))
        return;
    if (part == Part::LabelCaption || part == Part::LabelText) {
        BeginEdit(part);
        return;
    }
    // The selection step of a click: a button acts on the selection it belongs to, or on its note alone.
    if (m_manager && m_note) {
        // Controls tagged 1 keep the current selection, as they do under the mouse.
        m_manager->ClickLine(m_manager->IndexOfKey(m_note->Key()), false, false, PartTag(part) == 1);
    }
    ClickPart(part);
}

// Gives an empty caption for a priority outside 0 to 3.
QString TFrameNote::PriorityCaption(int priority)
{
    if (priority < 0 || priority >= int(std::size(PriorityItems)))
        return {};
    return QString::fromLatin1(PriorityItems[priority].caption);
}

void TFrameNote::CaptionBarMouseDown(
    Part sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint globalPos)
{
    const bool desktop = InDesktopWindow();
    const int tag = PartTag(sender);
    // On a desktop window a left press on anything but a tag-1 control starts moving the window.
    if (desktop && tag != 1 && button == Qt::LeftButton) {
        if (TFormNote *window = DesktopHost()) {
            window->CaptionBarMouseDown(globalPos);
            m_dragging = true;
        }
    }
    // Desktop windows have no order, so Shift toggles there as Ctrl does.
    bool toggle = modifiers.testFlag(Qt::ControlModifier);
    bool extend = modifiers.testFlag(Qt::ShiftModifier);
    if (desktop && extend) {
        toggle = true;
        extend = false;
    }
    // Tag-1 controls and the right button keep the selection, so the command or the context menu
    // acts on what is selected.
    const bool keepSelection = tag == 1 || button == Qt::RightButton;
    // Without a manager or a note there is no selection step, though a drag may already have
    // begun.
    if (!m_manager || !m_note)
        return;
    m_manager->ClickLine(m_manager->IndexOfKey(m_note->Key()), toggle, extend, keepSelection);
}

// ---- Menus and actions ----

void TFrameNote::BuildActions()
{
    // Made once; the actions are children of the frame and found again by object name.
    if (m_actionsBuilt)
        return;
    m_actionsBuilt = true;
    for (const ActionInfo &info : ActionTable) {
        auto *action = new QAction(QString::fromLatin1(info.caption), this);
        action->setObjectName(QLatin1StringView(info.name));
        action->setStatusTip(QString::fromLatin1(info.hint));
        action->setToolTip(QString::fromLatin1(info.hint));
        if (info.image >= 0)
            action->setIcon(CachedIcon(0, info.image));
        if (info.shortcut != 0) {
            action->setShortcut(QKeySequence(info.shortcut));
            // The frame's key handler carries the shortcuts; the menus only show them.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setCheckable(info.checkable);
        connect(action, &QAction::triggered, this, info.handler);
    }
    // Gives the new actions the current note's states at once.
    SyncActions();
}

// Builds the actions first if needed, then searches only the frame's direct children by name.
QAction *TFrameNote::Action(QStringView name)
{
    BuildActions();
    for (QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void TFrameNote::SyncActions()
{
    // Needs both actions and a note; until then there is nothing to sync.
    if (!m_actionsBuilt || !m_note)
        return;
    const auto find = [this](const char *name) {
        return findChild<QAction *>(QLatin1StringView(name), Qt::FindDirectChildrenOnly);
    };
    // Every name looked up here is in ActionTable, so each look-up finds its action.
    QAction *finished = find("ActionFinished");
    finished->setIcon(CachedIcon(0, PartImage(Part::SBFinished)));
    finished->setChecked(m_finishedLook);
    QAction *highlight = find("ActionHighlight");
    highlight->setIcon(CachedIcon(0, PartImage(Part::SBHighlight)));
    highlight->setChecked(m_highlightedLook);
    QAction *desktop = find("ActionDesktop");
    desktop->setIcon(CachedIcon(0, PartImage(Part::SBDesktop)));
    desktop->setChecked(m_note->ShowOnDesktop());
    // The switch actions work only while the note has a desktop window.
    for (const char *name : { "ActionFocusAnother", "ActionToDesktop", "ActionToList" })
        find(name)->setEnabled(m_note->ShowOnDesktop());
    if (m_pmNotes) {
        // The priority item's picture follows the note's priority.
        if (QAction *priority = m_pmNotes->findChild<QAction *>(QStringLiteral("MI_Notes_Priority")))
            priority->setIcon(CachedIcon(0, PartImage(Part::SBPriority)));
    }
}

QMenu *TFrameNote::PMPriority()
{
    if (m_pmPriority)
        return m_pmPriority;
    // Made once; its items carry their priority as Tag and call PriorityMenuItemClick with it.
    m_pmPriority = new QMenu(this);
    m_pmPriority->setObjectName(QStringLiteral("PMPriority"));
    m_pmPriority->setToolTipsVisible(true);
    for (int priority = 0; priority < 4; ++priority) {
        const PriorityItem &info = PriorityItems[priority];
        QAction *item = m_pmPriority->addAction(CachedIcon(0, priority + 4), QString::fromLatin1(info.caption));
        item->setObjectName(QStringLiteral("MI_Priority_") + QLatin1StringView(info.name));
        item->setStatusTip(QString::fromLatin1(info.hint));
        item->setToolTip(QString::fromLatin1(info.hint));
        QvControlTag::Set(item, priority);
        connect(item, &QAction::triggered, this, [this, priority] { PriorityMenuItemClick(priority); });
    }
    return m_pmPriority;
}

QMenu *TFrameNote::PMNotes()
{
    if (m_pmNotes)
        return m_pmNotes;
    BuildActions();
    // The actions' names all come from ActionTable.
    const auto action = [this](const char *name) {
        return findChild<QAction *>(QLatin1StringView(name), Qt::FindDirectChildrenOnly);
    };
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PMNotes"));
    menu->setToolTipsVisible(true);
    AddHeading(menu, "MI_Notes_List", "For All Notes In List:");
    AddHeading(menu, "MI_Notes_OnDesktop", "Only For Notes On Desktop:");
    AddSeparator(menu, "MI_Notes_LineZ");
    // What the alarm's and the desktop window's buttons do, for the keyboard; shown where they apply.
    static constexpr std::pair<const char *, const char *> ButtonItems[]
        = { { "MI_Notes_StopAlarm", "ActionStopAlarm" }, { "MI_Notes_Snooze", "ActionSnooze" },
              { "MI_Notes_StopSnooze", "ActionStopSnooze" }, { "MI_Notes_StayOnTop", "ActionFormPriority" },
              { "MI_Notes_AutoHide", "ActionAutoHide" } };
    for (const auto &[item, name] : ButtonItems)
        AddBoundItem(menu, item, action(name));
    AddSeparator(menu, "MI_Notes_LineButtons");
    // The new-note item appears only when the manager offers an action for it.
    if (QAction *newNote = m_manager ? m_manager->NewNoteAction() : nullptr)
        AddBoundItem(menu, "MI_Notes_New", newNote);
    AddSeparator(menu);
    AddBoundItem(menu, "MI_Notes_SelAll", action("ActionSelectAll"));
    AddBoundItem(menu, "MI_Notes_InvertSel", action("ActionInvertSel"));
    AddSeparator(menu);
    AddBoundItem(menu, "MI_Notes_FoldAll", action("ActionFoldAll"));
    AddBoundItem(menu, "MI_Notes_FoldSel", action("ActionFoldSel"));
    AddBoundItem(menu, "MI_Notes_UnfoldAll", action("ActionUnfoldAll"));
    AddBoundItem(menu, "MI_Notes_UnfoldSel", action("ActionUnfoldSel"));
    AddSeparator(menu);

    // Filled again at every showing by PMNotesPopup.
    m_moveToMenu = menu->addMenu(QStringLiteral("Move Selected To"));
    m_moveToMenu->setObjectName(QStringLiteral("MI_Notes_MoveToMenu"));
    m_moveToMenu->setToolTipsVisible(true);
    QAction *moveTo = m_moveToMenu->menuAction();
    moveTo->setObjectName(QStringLiteral("MI_Notes_MoveTo"));
    moveTo->setStatusTip(QStringLiteral("Move selected to another category."));
    moveTo->setToolTip(moveTo->statusTip());

    QMenu *priorities = menu->addMenu(QStringLiteral("Priority"));
    priorities->setObjectName(QStringLiteral("MI_Notes_PriorityMenu"));
    priorities->setToolTipsVisible(true);
    QAction *priority = priorities->menuAction();
    priority->setObjectName(QStringLiteral("MI_Notes_Priority"));
    priority->setStatusTip(QStringLiteral("Change the priority of selected notes."));
    priority->setToolTip(priority->statusTip());
    priority->setIcon(CachedIcon(0, PartImage(Part::SBPriority)));
    for (int p = 0; p < 4; ++p) {
        const PriorityItem &info = PriorityItems[p];
        QAction *item = priorities->addAction(CachedIcon(0, p + 4), QString::fromLatin1(info.caption));
        item->setObjectName(QLatin1StringView(NotesPriorityNames[p]));
        item->setStatusTip(QString::fromLatin1(info.hint));
        item->setToolTip(item->statusTip());
        QvControlTag::Set(item, p);
        connect(item, &QAction::triggered, this, [this, p] { PriorityMenuItemClick(p); });
    }

    AddBoundItem(menu, "MI_Notes_Highlight", action("ActionHighlight"));
    AddBoundItem(menu, "MI_Notes_Desktop", action("ActionDesktop"));
    AddBoundItem(menu, "MI_Notes_Done", action("ActionFinished"));
    AddBoundItem(menu, "MI_Notes_SwitchToList", action("ActionToList"));
    AddBoundItem(menu, "MI_Notes_SwitchToDesktop", action("ActionToDesktop"));
    AddSeparator(menu, "MI_Notes_Line2");
    AddBoundItem(menu, "MI_Notes_Delete", action("ActionDeleteSelf"));
    connect(menu, &QMenu::aboutToShow, this, &TFrameNote::PMNotesPopup);
    // Stored before the calls below: SetupForHost and PMNotesPopup read m_pmNotes, and
    // PMNotesPopup calls PMNotes, which would otherwise build a second menu.
    m_pmNotes = menu;
    SetupForHost();
    SyncActions();
    // The first state is set before the menu is ever shown, not only at its showing.
    PMNotesPopup();
    return m_pmNotes;
}

void TFrameNote::PMNotesPopup()
{
    QMenu *menu = PMNotes();
    const TFormNote *window = DesktopHost();
    if (window) {
        // A form priority of 1 shows as not on top; any other as on top.
        Action(u"ActionFormPriority")->setChecked(window->FormPriority() != 1);
        Action(u"ActionAutoHide")->setChecked(window->AutoHide());
    }
    // Items copy their actions' texts, icons, checks and enabled states.
    for (QAction *item : menu->actions())
        SyncBoundItem(item);
    const bool snoozed = m_note && m_note->SnoozeTime() != QvDateTime::NotSet;
    // The alarm items only while ringing, stop-snooze while a snooze is set, the window items only
    // on a desktop window, and their separator when any of these shows.
    const std::pair<const char *, bool> shown[]
        = { { "MI_Notes_StopAlarm", m_alarming }, { "MI_Notes_Snooze", m_alarming }, { "MI_Notes_StopSnooze", snoozed },
              { "MI_Notes_StayOnTop", window != nullptr }, { "MI_Notes_AutoHide", window != nullptr },
              { "MI_Notes_LineButtons", m_alarming || snoozed || window } };
    for (const auto &[name, visible] : shown)
        menu->findChild<QAction *>(QLatin1StringView(name))->setVisible(visible);
    // Rebuilt at every showing, since categories and the note's category can change between
    // showings.
    m_moveToMenu->clear();
    FillCategoryMenu(m_moveToMenu);
}

// Does nothing without an application object or a note.
void TFrameNote::FillCategoryMenu(QMenu *menu)
{
    if (!m_appObj || !m_note)
        return;
    using Kind = TQvCategoryMenuEntry::Kind;
    // The entries come from the category manager for this note's category, which it marks as
    // checked.
    for (const TQvCategoryMenuEntry &entry : m_appObj->CategoryManager()->CategoryMenuEntries(m_note->CategoryKey())) {
        switch (entry.kind) {
        case Kind::Category:
        case Kind::NoCategory: {
            QAction *item = menu->addAction(entry.caption);
            item->setStatusTip(entry.hint);
            item->setToolTip(entry.hint);
            item->setCheckable(true);
            item->setChecked(entry.checked);
            // The category's key is kept as the item's Tag and passed to CategoryItemClick.
            QvControlTag::Set(item, entry.tag);
            const int key = entry.tag;
            connect(item, &QAction::triggered, this, [this, key] { CategoryItemClick(key); });
            break;
        }
        case Kind::Separator:
            AddSeparator(menu);
            break;
        case Kind::EditCategories: {
            // Enabled only when the manager offers a categories editor.
            QAction *editor = m_manager ? m_manager->EditCategoriesAction() : nullptr;
            QAction *item = menu->addAction(entry.caption);
            item->setObjectName(QStringLiteral("MI_Categories"));
            item->setEnabled(editor != nullptr);
            if (editor)
                connect(item, &QAction::triggered, editor, [editor] { editor->trigger(); });
            break;
        }
        }
    }
}

void TFrameNote::PopupMenuAtPart(QMenu *menu, Part part, int flags)
{
    const QRect r = PartRect(part);
    // The placement is worked out relative to the part, from the cursor's position within it.
    const TQvMenuPlacement placement
        = QvGuiUtilities::MenuPlacement(mapFromGlobal(QCursor::pos()) - r.topLeft(), r.size(), flags);
    QPoint at = mapToGlobal(r.topLeft() + placement.point);
    // Right alignment moves the menu left by its own width, so its right edge meets the point.
    if (placement.alignRight)
        at.rx() -= menu->sizeHint().width();
    menu->popup(at);
}

void TFrameNote::SBPriorityClick()
{
    // The priority menu is kept and shown again at each click.
    PopupMenuAtPart(PMPriority(), Part::SBPriority, QvGuiUtilities::MenuAtLeft | QvGuiUtilities::MenuAtBottom);
}

void TFrameNote::CategoryChangeClick()
{
    // A new menu for every click, filled with the categories of the moment; the old one is deleted
    // later rather than at once.
    if (m_categoryMenu)
        m_categoryMenu->deleteLater();
    m_categoryMenu = new QMenu(this);
    m_categoryMenu->setObjectName(QStringLiteral("CategoryMenu"));
    m_categoryMenu->setToolTipsVisible(true);
    FillCategoryMenu(m_categoryMenu);
    PopupMenuAtPart(m_categoryMenu, Part::LabelCategory, QvGuiUtilities::MenuAtRight | QvGuiUtilities::MenuAtBottom);
}

// ---- Commands ----

void TFrameNote::RunCommand(const std::function<void()> &command)
{
    // The command may free this frame's note or ask for the frame to go: only locals after it.
    const QPointer<TQvAppObj> app = m_appObj;
    // The program's own errors are tried first for their message, then any standard exception;
    // anything else passes on.
    try {
        command();
    } catch (const EQvError &e) {
        Report(app, e.Message());
    } catch (const std::exception &e) {
        Report(app, QString::fromUtf8(e.what()));
    }
}

// The change is made on a copy given to the manager; the unique_ptr frees the copy even when
// Update throws.
void TFrameNote::UpdateNote(const std::function<void(TQvNote &copy)> &change)
{
    // Without a note or an application object nothing changes.
    if (!m_note || !m_appObj)
        return;
    TQvNoteManager *notes = m_appObj->NoteManager();
    const std::unique_ptr<TQvNote> copy(new TQvNote(notes));
    copy->Assign(*m_note);
    change(*copy);
    notes->Update(copy.get());
}

void TFrameNote::ActionHighlightExecute()
{
    RunCommand([this] {
        // The new state is the opposite of this frame's note; the manager applies it.
        if (m_manager && m_note)
            m_manager->ApplyHighlighted(!m_note->Highlighted(), false, false);
    });
}

void TFrameNote::ActionDesktopExecute()
{
    RunCommand([this] {
        if (m_manager && m_note)
            m_manager->ApplyShowOnDesktop(!m_note->ShowOnDesktop(), false, false);
    });
}

void TFrameNote::ActionFinishedExecute()
{
    RunCommand([this] {
        if (m_manager && m_note)
            m_manager->ApplyFinished(!m_note->Finished(), false, false);
    });
}

void TFrameNote::PriorityMenuItemClick(int priority)
{
    RunCommand([this, priority] {
        // The third flag passed is whether this frame is in a desktop window.
        if (m_manager)
            m_manager->ApplyPriority(priority, false, InDesktopWindow());
    });
}

void TFrameNote::CategoryItemClick(int categoryKey)
{
    RunCommand([this, categoryKey] {
        if (m_manager)
            m_manager->ApplyCategory(categoryKey, false, false);
    });
}

void TFrameNote::ActionFoldExecute()
{
    // SBFold shows "6" while folded: a folded note unfolds, an unfolded one folds, the selection follows.
    const bool unfold = !m_unfoldShown;
    RunCommand([this, unfold] {
        // The manager applies the new fold state, told whether this frame is in a desktop window.
        if (m_manager)
            m_manager->ApplyUnfold(unfold, false, InDesktopWindow());
    });
}

void TFrameNote::ActionFoldAllExecute()
{
    // These four differ only in the two flags: fold or unfold, and all notes or the selection.
    RunCommand([this] {
        if (m_manager)
            m_manager->ApplyUnfold(false, true, InDesktopWindow());
    });
}

void TFrameNote::ActionUnfoldAllExecute()
{
    RunCommand([this] {
        if (m_manager)
            m_manager->ApplyUnfold(true, true, InDesktopWindow());
    });
}

void TFrameNote::ActionFoldSelExecute()
{
    RunCommand([this] {
        if (m_manager)
            m_manager->ApplyUnfold(false, false, InDesktopWindow());
    });
}

void TFrameNote::ActionUnfoldSelExecute()
{
    RunCommand([this] {
        if (m_manager)
            m_manager->ApplyUnfold(true, false, InDesktopWindow());
    });
}

void TFrameNote::ActionSelectAllExecute()
{
    // Selection commands go straight to the manager, which is told whether they come from a
    // desktop window.
    if (m_manager)
        m_manager->SelectAll(InDesktopWindow());
}

void TFrameNote::ActionInvertSelExecute()
{
    if (m_manager)
        m_manager->InvertSelection(InDesktopWindow());
}

void TFrameNote::ActionHideSelfExecute()
{
    // On a desktop window the close takes the note off the desktop through TFormNote::closeEvent.
    if (TQvForm *window = HostWindow())
        window->close();
}

void TFrameNote::ActionFormPriorityExecute()
{
    // Toggles between 1 and 2; any other value becomes 1.
    if (TFormNote *window = DesktopHost())
        window->SetFormPriority(window->FormPriority() == 1 ? 2 : 1);
}

void TFrameNote::ActionAutoHideExecute()
{
    if (TFormNote *window = DesktopHost())
        window->SetAutoHide(!window->AutoHide());
}

void TFrameNote::ActionDeleteSelfExecute()
{
    // Kept as guarded copies, since a deletion may remove this frame before the command ends.
    const QPointer<TQvAppObj> app = m_appObj;
    const QPointer<TQvNotesFrameManager> manager = m_manager;
    if (!app || !manager)
        return;
    RunCommand([this, app, manager] {
        const QPointer<TQvForm> window = HostWindow();
        // The window must not scroll out while the question is open.
        if (window)
            window->LockAutoHide();
        int answer = QvDialog::IdNo;
        {
            // Unlocks whether the dialog returns or throws, before the deletion can take the
            // window away.
            const auto unlock = qScopeGuard([&window] {
                if (window)
                    window->UnlockAutoHide();
            });
            answer = app->MessageDialog(Translated(QString(QvKeys::S015)), QvDialog::ButtonsYesNo,
                QvDialog::IconQuestion, Translated(QString(QvKeys::S011)), 2, nullptr);
        }
        // Only an explicit Yes deletes; No is the default answer.
        if (answer != QvDialog::IdYes)
            return;
        // Collected first: every deletion removes a view (perhaps this one) through the notices.
        QList<int> keys;
        for (int i = 0; i < manager->Count(); ++i) {
            const TQvNote *note = manager->IsSelected(i) ? manager->NoteAt(i) : nullptr;
            if (note)
                keys.append(note->Key());
        }
        manager->DeleteNotes(keys);
    });
}

void TFrameNote::ActionFocusAnotherExecute()
{
    // Switching makes sense only while the note has a desktop window.
    if (!m_note || !m_note->ShowOnDesktop())
        return;
    // From a desktop window: the main window comes forward, the note's list frame is scrolled into
    // view, selected and its window activated.
    if (InDesktopWindow()) {
        if (!m_manager)
            return;
        m_manager->ShowMainWindow();
        if (TFrameNote *view = m_manager->FrameByKey(m_note->Key())) {
            m_manager->MakeFrameVisible(view);
            m_manager->ClickView(view, false, false, false);
            view->window()->activateWindow();
        }
        return;
    }
    // From the list: the desktop window comes forward.
    if (TFormNote *window = m_desktopWindow)
        ShowDesktopWindow(window);
}

void TFrameNote::ButtonSaveMeClick()
{
    if (!m_appObj)
        return;
    // The painted parts are written as the components they stand for, with their texts and Tags.
    BuildActions();
    PMNotes();
    PMPriority();
    if (!m_deadlineEditor) {
        m_deadlineEditor = new TDeadlineEditor(this);
        m_deadlineEditor->hide();
        if (m_note)
            m_deadlineEditor->FillFromNote(*m_note, true);
    }
    // A hidden local widget holds the part components, so they all go when it is destroyed at the
    // end of this method.
    QWidget stand(this);
    stand.hide();
    for (int i = 0; i < PartCount; ++i) {
        const Part part = Part(i);
        const Kind kind = InfoOf(part).kind;
        QWidget *component = nullptr;
        if (kind == Kind::Label) {
            component = new QLabel(PartText(part), &stand);
        } else if (kind == Kind::Button) {
            auto *button = new QToolButton(&stand);
            button->setText(PartText(part));
            component = button;
        } else if (kind == Kind::Image) {
            component = new QLabel(&stand);
        } else {
            component = new QFrame(&stand);
        }
        component->setObjectName(PartName(part));
        component->setToolTip(PartHint(part));
        QvControlTag::Set(component, PartTag(part));
    }
    // Writes the texts to the writable language file; a failure is reported like any command's.
    RunCommand([this] { QvFormTexts::SaveFormTexts(this, m_appObj->WritableLanguageFilePath()); });
}

// ---- Editing in place ----

void TFrameNote::LockHostWindow(TQvForm *window)
{
    // Keeps the window in place and on top while an editor pops up from it: no scroll-out, no
    // moving, a pushed form priority of 2.
    if (!window)
        return;
    window->LockAutoHide();
    window->SetEnableMove(false);
    window->PushFormPriority(2);
    window->raise();
}

// Undoes LockHostWindow; the pushed form priority is popped again.
void TFrameNote::UnlockHostWindow(TQvForm *window)
{
    if (!window)
        return;
    window->UnlockAutoHide();
    window->SetEnableMove(true);
    window->PopFormPriority();
}

void TFrameNote::BeginEditCaption()
{
    // Only a list frame starts this; a desktop frame ignores it.
    if (InDesktopWindow() || !m_note)
        return;
    // When the note's desktop window exists and is shown, the caption is edited there.
    if (m_note->ShowOnDesktop() && m_desktopWindow)
        m_desktopWindow->FrameNote()->BeginEdit(Part::LabelCaption);
    else
        BeginEdit(Part::LabelCaption);
}

void TFrameNote::BeginEdit(Part label)
{
    // Only the caption and the text can be edited, and only on a live frame with a note and an
    // application object.
    if (!m_note || !m_appObj || m_stopped || (label != Part::LabelCaption && label != Part::LabelText))
        return;
    EnsureLayout();
    const QPointer<TQvForm> window = HostWindow();
    LockHostWindow(window);
    QWidget *editor = nullptr;
    QPoint at;
    if (label == Part::LabelCaption) {
        auto *edit = new QLineEdit(this);
        edit->setFrame(false);
        // The editor shows the cached caption, the one painted.
        edit->setText(m_caption);
        // Typing replaces the caption, as it does in any single-line box entered by the keyboard:
        // a new note's caption is typed straight over its default one.
        edit->selectAll();
        edit->setFont(CaptionFont(font()));
        const QRect r = m_parts[int(Part::LabelCaption)].rect;
        // The line edit takes the caption label's place and size.
        edit->resize(r.size());
        at = mapToGlobal(r.topLeft());
        editor = edit;
    } else {
        auto *memo = new QPlainTextEdit(this);
        memo->setFrameShape(QFrame::NoFrame);
        memo->setPlainText(MemoText(m_text));
        memo->setFont(font());
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Asks for the text area's place, with a size of four text lines plus 4 pixels as the
        // second argument.
        const QRect r = EditorPlace(Part::PanelContentScroller, 4 * QFontMetrics(font()).lineSpacing() + 4);
        memo->resize(r.size());
        at = mapToGlobal(r.topLeft());
        editor = memo;
    }
    editor->hide();
    // The name is the part's name plus "E"; EndEdit chops that letter off to tell which text was
    // edited.
    editor->setObjectName(PartName(label) + QLatin1Char('E'));
    const QPointer<TFrameNote> self(this);
    m_editing = true;
    try {
        // The frame may be gone when the editor closes: the window is then still unlocked, through
        // the guarded pointers.
        QvGuiUtilities::PopupControl(m_appObj, editor, at, false, [self, window](QWidget *closed) {
            if (self)
                self->EndEdit(closed);
            else
                UnlockHostWindow(window);
        });
    } catch (...) {
        // On failure the edit state, the window lock and the editor are all undone before the
        // exception passes on.
        m_editing = false;
        UnlockHostWindow(window);
        delete editor;
        throw;
    }
}

void TFrameNote::EndEdit(QWidget *editor)
{
    m_editing = false;
    const QPointer<TQvForm> window = HostWindow();
    // Unlocks the window and frees the editor however this method ends.
    const auto restore = qScopeGuard([window, editor] {
        UnlockHostWindow(window);
        if (editor)
            editor->deleteLater();
    });
    if (window) {
        window->raise();
        window->activateWindow();
    }
    // A cancelled editor changes nothing.
    if (!editor || QvControlTag::Of(editor) == TQvPopupMachine::PopupCancelledTag)
        return;
    const QString name = editor->objectName().chopped(1);
    QString text;
    if (const auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    else if (const auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        text = TextOfMemo(memo->toPlainText());
    // Caption and text can be changed this way but not emptied.
    if (text.isEmpty())
        return;
    const bool caption = name == PartName(Part::LabelCaption);
    // The text is captured by reference, which holds since RunCommand runs the command before
    // returning.
    RunCommand([this, &text, caption] {
        UpdateNote([&text, caption](TQvNote &copy) {
            if (caption)
                copy.SetNoteCaption(text);
            else
                copy.SetNoteText(text);
        });
    });
}

// ---- Deadline and alarm ----

void TFrameNote::LabelDeadlineClick()
{
    // Does nothing on a stopped frame or without a note and an application object.
    if (!m_note || !m_appObj || m_stopped)
        return;
    EnsureLayout();
    const QPointer<TQvForm> window = HostWindow();
    LockHostWindow(window);
    // The editor is kept across openings and filled from the note once, when made; refreshes keep
    // it filled after that.
    if (!m_deadlineEditor) {
        m_deadlineEditor = new TDeadlineEditor(this);
        m_deadlineEditor->hide();
        m_deadlineEditor->FillFromNote(*m_note, true);
    }
    // A cancel mark of an earlier opening must not count for this one.
    QvControlTag::Set(m_deadlineEditor, 0);
    const QRect line = EditorPlace(Part::LabelDeadline, 1);
    // The editor opens just below the deadline line's place.
    const QPoint at = mapToGlobal(QPoint(line.left(), line.bottom() + 1));
    const QPointer<TFrameNote> self(this);
    m_editing = true;
    try {
        QvGuiUtilities::PopupControl(m_appObj, m_deadlineEditor, at, true, [self, window](QWidget *closed) {
            if (self)
                self->EndEditDeadline(closed);
            else
                UnlockHostWindow(window);
        });
    } catch (...) {
        // Unlike BeginEdit, the editor is kept on failure: it belongs to the frame.
        m_editing = false;
        UnlockHostWindow(window);
        throw;
    }
}

void TFrameNote::EndEditDeadline(QWidget *editor)
{
    m_editing = false;
    const QPointer<TQvForm> window = HostWindow();
    // Unlocks the window however this method ends.
    const auto restore = qScopeGuard([window] { UnlockHostWindow(window); });
    if (window) {
        window->raise();
        window->activateWindow();
    }
    if (!editor || !m_deadlineEditor)
        return;
    if (QvControlTag::Of(editor) == TQvPopupMachine::PopupCancelledTag) {
        // Esc: the editor shows the note's values again.
        RunCommand([this] { RefreshFromNote(false); });
        return;
    }
    // The editor writes its values into a copy of the note, which the manager stores.
    RunCommand([this] { UpdateNote([this](TQvNote &copy) { m_deadlineEditor->ApplyToNote(copy); }); });
}

// All three checks use the same time, so they cannot disagree about a moment that passes between
// them.
void TFrameNote::OneSecondCheck(TDateTime now)
{
    if (!m_note || m_stopped)
        return;
    try {
        UpdateAlarmStateAt(now);
        UpdateCaptionColorAt(now);
        UpdateDeadlineColorAt(now);
    } catch (...) {
        // Swallowed on purpose: a failing check must not stop the tick; the next one tries again.
    }
    // Only a shown desktop window is checked; its list frame stops its blinking when it is hidden.
    if (m_desktopWindow && m_desktopWindow->isVisible())
        m_desktopWindow->FrameNote()->OneSecondCheck(now);
}

// These three check at the current time, for refreshes outside the one-second tick.
void TFrameNote::UpdateAlarmState()
{
    UpdateAlarmStateAt(QvDateTime::Now());
}

void TFrameNote::UpdateCaptionColor()
{
    UpdateCaptionColorAt(QvDateTime::Now());
}

void TFrameNote::UpdateDeadlineColor()
{
    UpdateDeadlineColorAt(QvDateTime::Now());
}

void TFrameNote::UpdateAlarmStateAt(TDateTime now)
{
    if (!m_note || m_stopped)
        return;
    const TQvNote &note = *m_note;
    // Acts only when the ringing state changes, so each tick during a ring costs one comparison.
    const bool ringing = RingsAt(note, now);
    if (ringing == m_alarming)
        return;
    // The list frame alone counts the alarm and owns the tray icon and the notification; a desktop
    // frame only shows and blinks.
    const bool listFrame = !InDesktopWindow();
    if (ringing) {
        // Counted first, so that a failure further on cannot count the same note twice.
        if (listFrame && !m_alarmShare && m_appObj) {
            m_alarmShare = true;
            m_appObj->Utilities()->ChangeAlarmCount(false);
        }
        SetAlarming(true);
        if (listFrame && m_appObj) {
            // The tray icon is made once; its hint and notice are set again at every start, since
            // caption and text may have changed.
            if (!m_trayAlarm) {
                m_trayAlarm = new TQvAlarmTrayIcon(this, TQvDesktopNotifications::Of(m_appObj));
                connect(m_trayAlarm, &TQvAlarmTrayIcon::Clicked, this, &TFrameNote::TrayAlarmClick);
                // The notification's actions are the note's buttons.
                connect(m_trayAlarm, &TQvAlarmTrayIcon::StopRequested, this, &TFrameNote::ActionStopAlarmExecute);
                connect(m_trayAlarm, &TQvAlarmTrayIcon::SnoozeRequested, this, &TFrameNote::ActionSnoozeExecute);
            }
            m_trayAlarm->SetHint(TrayHint());
            m_trayAlarm->SetNotice(note.NoteCaption(), note.NoteText(), Translated(QString(QvKeys::S051)),
                Translated(QString(QvKeys::S052)));
            m_trayAlarm->Start();
            TQvSettings *settings = m_appObj->Options()->Settings();
            if (!settings->AlarmShown()) {
                // Once per installation: marked before saving, so a failing save does not repeat it.
                settings->SetAlarmShown(true);
                m_trayAlarm->ShowBalloon(Translated(QString(QvKeys::S024)), Translated(QString(QvKeys::S025)));
                m_appObj->Options()->Save();
            }
        }
        return;
    }
    // Stopping: the tray icon stops, and this frame's share of the alarm count is given back once.
    if (listFrame) {
        if (m_trayAlarm)
            m_trayAlarm->Stop();
        if (m_alarmShare && m_appObj) {
            m_alarmShare = false;
            m_appObj->Utilities()->ChangeAlarmCount(true);
        }
    }
    SetAlarming(false);
}

void TFrameNote::UpdateCaptionColorAt(TDateTime now)
{
    if (!m_note)
        return;
    // The highlight counts only with a deadline and a highlight time in range.
    const bool highlighted
        = m_note->IsAlarmHighlighted(now) && ValidTime(m_note->Deadline()) && ValidTime(m_note->HighlightDateTime());
    if (highlighted != m_alarmHighlighted) {
        m_alarmHighlighted = highlighted;
        update();
    }
}

void TFrameNote::UpdateDeadlineColorAt(TDateTime now)
{
    if (!m_note)
        return;
    // Example: a deadline at 100 turns red from time 100 on, and goes back if the deadline moves
    // past the current time.
    const bool passed = HasDeadline(*m_note) && ValidTime(m_note->Deadline()) && now >= m_note->Deadline();
    if (passed != m_deadlinePassed) {
        m_deadlinePassed = passed;
        update();
    }
}

void TFrameNote::SetAlarming(bool value)
{
    // The blink timer runs only while ringing: made on the first call with true, freed on the
    // first with false.
    if (value && !m_timerAlarmSplash) {
        m_timerAlarmSplash = new QTimer(this);
        m_timerAlarmSplash->setObjectName(QStringLiteral("TimerAlarmSplash"));
        m_timerAlarmSplash->setInterval(BlinkInterval);
        connect(m_timerAlarmSplash, &QTimer::timeout, this, &TFrameNote::BlinkTick);
        m_timerAlarmSplash->start();
    } else if (!value && m_timerAlarmSplash) {
        m_timerAlarmSplash->stop();
        m_timerAlarmSplash->deleteLater();
        m_timerAlarmSplash = nullptr;
    }
    // Stop, snooze and the big picture appear with the alarm and go with it.
    SetVisiblePart(Part::SpeedButtonStopAlarm, value);
    SetVisiblePart(Part::ImageAlarmBig, value);
    SetVisiblePart(Part::SBSnooze, value);
    const bool changed = m_alarming != value;
    m_alarming = value;
    if (changed)
        QvNoteAccessibility::AlarmChanged(this);
}

bool TFrameNote::BlinkTimerRunning() const
{
    return m_timerAlarmSplash && m_timerAlarmSplash->isActive();
}

// Toggles the big picture's visibility directly; its rectangle stays, so no new layout is needed
// and only that rectangle is repainted.
void TFrameNote::BlinkTick()
{
    try {
        PartState &big = m_parts[int(Part::ImageAlarmBig)];
        big.visible = !big.visible;
        update(big.rect);
    } catch (...) {
        // Swallowed on purpose: the next blink tries again.
    }
}

// The note itself is changed; the alarm then stops through the next refresh's UpdateAlarmState.
void TFrameNote::StopAlarm()
{
    UpdateNote([](TQvNote &copy) { copy.StopAlarm(); });
}

void TFrameNote::ActionStopAlarmExecute()
{
    // Only while ringing, so a late click on the notification or an old menu does nothing.
    if (m_alarming)
        RunCommand([this] { StopAlarm(); });
}

void TFrameNote::ActionSnoozeExecute()
{
    if (!m_alarming || !m_appObj)
        return;
    // The snooze length is read from the settings now, and the time is taken when the command
    // runs.
    const TQvSettings *settings = m_appObj->Options()->Settings();
    const int unit = settings->SnoozeUnit();
    const int amount = settings->SnoozeAmout();
    RunCommand([this, unit, amount] {
        UpdateNote([unit, amount](TQvNote &copy) { copy.SnoozeAlarm(unit, amount, QvDateTime::Now()); });
    });
}

void TFrameNote::ActionStopSnoozeExecute()
{
    RunCommand([this] { UpdateNote([](TQvNote &copy) { copy.CancelSnooze(); }); });
}

// Only a list frame, which owns the tray icon, takes the click.
void TFrameNote::TrayAlarmClick()
{
    if (InDesktopWindow() || !m_note || !m_manager)
        return;
    RunCommand([this] {
        // The desktop window comes forward when the note is on the desktop and stops its
        // scroll-out; otherwise the main window is shown.
        TFormNote *window = m_note->ShowOnDesktop() ? m_desktopWindow.data() : nullptr;
        if (window) {
            window->raise();
            window->SetScrollOutArmed(false);
        } else {
            m_manager->ShowMainWindow();
        }
        m_manager->MakeFrameVisible(this);
        m_manager->ClickView(this, false, false, false);
        // A folded note is unfolded so that its alarm can be seen.
        if (!m_note->Unfold())
            m_manager->ApplyUnfold(true, false, m_note->ShowOnDesktop());
        (window ? static_cast<QWidget *>(window) : this->window())->activateWindow();
    });
}
