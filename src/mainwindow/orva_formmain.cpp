#include "mainwindow/orva_formmain.h"

#include "app/formworking.h"
#include "app/shutdown.h"
#include "app/singleinstance.h"
#include "clock/clockimage.h"
#include "clock/clockrender.h"
#include "clock/secondtimer.h"
#include "clock/theme/cclock.h"
#include "clock/theme/cclockinfo.h"
#include "dialogs/dialogicons.h"
#include "dialogs/formabout.h"
#include "dialogs/formcategory.h"
#include "dialogs/formfirststart.h"
#include "dialogs/formoptions.h"
#include "dialogs/systemdialog.h"
#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "mainwindow/plainmenu.h"
#include "model/appobj.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "notes/deadlineformat.h"
#include "notes/framenote.h"
#include "notes/noteicons.h"
#include "notes/notesframemanager.h"
#include "persistence/colors.h"
#include "persistence/datetime.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/captionart.h"
#include "windows/controlhint.h"
#include "windows/controltag.h"
#include "windows/focusring.h"
#include "windows/glyphlabel.h"
#include "windows/guicolors.h"
#include "windows/guiutilities.h"
#include "windows/help.h"
#include "windows/look.h"
#include "windows/traywatch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr QSize DesignSize(300, 530);
// The selection count's box in the status bar; it widens for counts that need more.
constexpr int SelectBoxWidth = 70;
constexpr QSize MinimumSize(250, 400);
constexpr int FirstStartRightMargin = 40;

constexpr int ListMargin = 6;
constexpr int ScrollBarWidth = 17;
constexpr int QuickLocateHeight = 24;
constexpr int WheelStep = 10;

// The sort keys in menu order; the index is the value of SortBy.
const char *const SortKeyCaptions[] = { "(none)", "caption", "priority", "category", "done or not",
    "desktop note visibility", "highlighted or not", "deadline", "folded or not" };
// Their pictures in the standard image list, -1 for none.
constexpr int SortKeyImages[] = { -1, -1, 2, -1, 4, 3, 5, -1, -1 };
static_assert(std::size(SortKeyImages) == std::size(SortKeyCaptions));

QAction *MakeAction(QObject *owner, const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1StringView(name));
    if (!hint.isEmpty())
        QvControlHint::Set(action, hint);
    return action;
}

// A tool button that shows the keyboard's focus as the note list does.
class TFocusToolButton final : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QvFocusRing::Paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

QToolButton *MakeToolButton(QWidget *parent, const char *name, const QString &glyph, const QString &hint)
{
    auto *button = new TFocusToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setAutoRaise(true);
    // Reached by Tab; a click leaves the focus with the list.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(24, 24);
    button->setText(glyph);
    // Glyphs drawn as text take the colour of the pictures beside them.
    QPalette colours = button->palette();
    colours.setColor(QPalette::Active, QPalette::ButtonText, QvLook::Link);
    colours.setColor(QPalette::Inactive, QPalette::ButtonText, QvLook::Link);
    button->setPalette(colours);
    QvControlHint::Set(button, hint);
    return button;
}

// The busy window of export and import, titled.
TFormWorking *MakeBusyWindow(TQvAppObj *appObj, const QString &title)
{
    auto *busy = new TFormWorking(appObj);
    busy->SetTitle(title);
    return busy;
}

// A small magnifier in front of the quick-locate box.
QPixmap SearchPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QvLook::SecondaryText, 1.6));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    painter.setPen(QPen(QvLook::SecondaryText, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return picture;
}

}

TORVA_FormMain::TORVA_FormMain(TQvAppObj *appObj)
    : TQvForm(appObj)
    , m_trayIcon(new QSystemTrayIcon(this))
    , m_trayWatch(new TQvTrayWatch(this))
    // No child of the window: the window is disabled under a dialog, and the tray's menu must still
    // open then. Freed with the window.
    , m_trayMenu(new QMenu)
    , m_actionShowMainWindow(new QAction(QStringLiteral("Show Main Window"), this))
    , m_actionExitProgram(new QAction(QStringLiteral("Shut Down Orvella"), this))
    , m_instancePort(new TQvInstancePort(this))
{
    setObjectName(QStringLiteral("ORVA_FormMain"));
    // The clock takes the icon's place; the caption and the date line stand to its right.
    ImageIcon()->hide();
    LabelCaption()->move(99, 8);
    LabelSubTitle()->move(99, 30);
    SetCaption(QStringLiteral("Welcome!"));
    resize(DesignSize);
    setMinimumSize(MinimumSize);

    m_actionShowMainWindow->setObjectName(QStringLiteral("ActionShowMainWindow"));
    m_actionShowMainWindow->setCheckable(true);
    m_actionShowMainWindow->setChecked(true);
    QvControlHint::Set(m_actionShowMainWindow, QStringLiteral("Change the visibility of the main window."));
    connect(m_actionShowMainWindow, &QAction::triggered, this, &TORVA_FormMain::ShowMainWindowToggled);
    m_actionExitProgram->setObjectName(QStringLiteral("ActionExitProgram"));
    QvControlHint::Set(m_actionExitProgram, QStringLiteral("Shut down Orvella."));
    // The shut-down frees the menu whose click triggered it: it runs once that click is handled.
    connect(m_actionExitProgram, &QAction::triggered, this,
        [this] { QTimer::singleShot(0, this, &TORVA_FormMain::ShutDown); });

    m_trayMenu->setObjectName(QStringLiteral("PMTray"));

    m_trayIcon->setObjectName(QStringLiteral("TrayIconMain"));
    // The icon theme's picture where the program's icon is installed, its own pictures elsewhere.
    m_trayIcon->setIcon(QIcon::fromTheme(QStringLiteral("orvella"), QIcon(QvCaptionArt::IconPicture(32))));
    m_trayIcon->setToolTip(QStringLiteral("Orvella"));
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TORVA_FormMain::TrayIconActivated);
    // Without a system tray the program still runs, and its window stays in the task bar.
    m_trayIcon->show();
    connect(m_trayWatch, &TQvTrayWatch::AvailableChanged, this, &TORVA_FormMain::TrayAvailabilityChanged);
    UseTaskBar(!m_trayWatch->Available());

    connect(m_instancePort, &TQvInstancePort::ComeForward, this, &TORVA_FormMain::BringForward);
    connect(m_instancePort, &TQvInstancePort::NewNoteRequested, this,
        [this] { WindowMessage(QvSingleInstance::NewNoteMessage, 0, 0); });
    connect(m_instancePort, &TQvInstancePort::QuitRequested, this,
        [this] { WindowMessage(QvSingleInstance::QuitMessage, 0, 0); });
    m_instancePort->Listen();

    m_imageClock = new TQvClockImage(PanelBackground());
    m_imageClock->setObjectName(QStringLiteral("ImageClock"));
    m_imageClock->setGeometry(20, 8, 70, 70);
    m_imageClock->raise();
    // The clock moves the window and maximises it on a double click, as the caption bar does.
    connect(m_imageClock, &TQvClockImage::MouseInput, this,
        [this](QMouseEvent *event) { CaptionBarInput(m_imageClock, event); });
    // After a resize the clock takes a new snapshot of what lies under it.
    connect(this, &TQvForm::ResizeUp, this, [this] { m_imageClock->SetTag(0); });

    CreateList();
    CreateExchange();
    CreateMenus();
    CreateKeys();
}

void TORVA_FormMain::CreateMenus()
{
    m_actionEditCategories = MakeAction(this, "ActionEditCategories", QStringLiteral("Categories..."),
        QStringLiteral("Open the Categories dialog and edit the categories."));
    connect(m_actionEditCategories, &QAction::triggered, this, &TORVA_FormMain::EditCategories);
    m_actionOptions = MakeAction(this, "ActionOptions", QStringLiteral("Preferences..."),
        QStringLiteral("Open the Preferences dialog and change your settings."));
    connect(m_actionOptions, &QAction::triggered, this, [this] { RunDialog<TFormOptions>(); });
    m_actionTour = MakeAction(this, "ActionTour", QStringLiteral("Getting Started Tour..."),
        QStringLiteral("Start the getting started tour."));
    connect(m_actionTour, &QAction::triggered, this, [this] { RunDialog<TFormFirstStart>(); });
    m_actionShowAbout = MakeAction(
        this, "ActionShowAbout", QStringLiteral("About Orvella..."), QStringLiteral("Open the About dialog."));
    connect(m_actionShowAbout, &QAction::triggered, this, [this] { RunDialog<TFormAbout>(); });
    m_actionHelp = MakeAction(
        this, "ActionHelp", QStringLiteral("Orvella Help..."), QStringLiteral("Open the help document of Orvella."));
    connect(m_actionHelp, &QAction::triggered, this, &TORVA_FormMain::ShowHelp);

    // The caption's menu and the tray's menu hold the same commands; only the caption's menu exchanges
    // libraries. Neither draws the images, which the export menu and the tool buttons show.
    m_mainMenu = new TQvPlainMenu(this);
    m_mainMenu->setObjectName(QStringLiteral("PMMain"));
    connect(m_mainMenu, &QMenu::aboutToShow, this, &TORVA_FormMain::UpdateExchangeActions);
    for (QMenu *menu : { m_mainMenu, m_trayMenu })
        connect(menu, &QMenu::aboutToShow, this, &TORVA_FormMain::UpdateDialogActions);
    for (QMenu *menu : { m_mainMenu, m_trayMenu }) {
        menu->addActions({ m_actionEditCategories, m_actionNewNoteInList });
        menu->addSeparator();
        if (menu == m_mainMenu) {
            menu->addActions({ m_actionExportBin, m_actionExportBinAll, m_actionImportBin });
            menu->addSeparator();
        }
        menu->addActions({ m_actionShowMainWindow, m_actionOptions });
        menu->addSeparator();
        menu->addActions({ m_actionTour, m_actionHelp, m_actionShowAbout });
        menu->addSeparator();
        menu->addAction(m_actionExitProgram);
    }

    // A small triangle left of the clock, which opens the main menu.
    m_labelMenu = new TQvGlyphLabel(QStringLiteral("6"), PanelTop());
    m_labelMenu->setObjectName(QStringLiteral("LabelMenu"));
    m_labelMenu->setGeometry(0, 0, 16, 16);
    m_labelMenu->setAttribute(Qt::WA_TranslucentBackground);
    QPalette menuColours = m_labelMenu->palette();
    menuColours.setColor(QPalette::WindowText, QvLook::CaptionText);
    m_labelMenu->setPalette(menuColours);
    QvControlHint::Set(m_labelMenu, QStringLiteral("Click to bring up the main menu of Orvella."));
    m_labelMenu->installEventFilter(this);
    m_labelMenu->raise();
    connect(m_mainMenu, &QMenu::aboutToHide, m_labelMenu, [this] { m_labelMenu->move(0, 0); });
}

template <class T> void TORVA_FormMain::RunDialog(const std::function<void(T &)> &setup)
{
    TQvAppObj *app = AppObj();
    if (!app)
        return;
    LockAutoHide();
    const auto unlock = qScopeGuard([this] { UnlockAutoHide(); });
    TQvDialogForm::Execute<T>(app, setup);
}

void TORVA_FormMain::EditCategories()
{
    RunDialog<TFormCategory>([this](TFormCategory &dialog) {
        // Its "Import" is this window's import, which the dialog follows through the change notices.
        dialog.SetImportCommand([this] { m_actionImportBin->trigger(); });
        dialog.SetBusyWindowFactory(
            [app = AppObj()](const QString &title) -> QWidget * { return MakeBusyWindow(app, title); });
    });
}

bool TORVA_FormMain::LabelMenuEvent(QEvent *event)
{
    // The caption buttons' hover and press effects.
    const auto colour = [this](const QColor &c) {
        QPalette colours = m_labelMenu->palette();
        colours.setColor(QPalette::WindowText, c);
        m_labelMenu->setPalette(colours);
    };
    switch (event->type()) {
    case QEvent::Enter:
        colour(QvLook::CaptionButtonHover);
        return false;
    case QEvent::Leave:
        colour(QvLook::CaptionText);
        return false;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Pressed in while its menu is open.
            m_labelMenu->move(1, 1);
            QvGuiUtilities::PopupMenuAt(
                m_mainMenu, m_labelMenu, QvGuiUtilities::MenuAtLeft | QvGuiUtilities::MenuAtBottom);
        }
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

void TORVA_FormMain::contextMenuEvent(QContextMenuEvent *event)
{
    // Right clicks that no control takes.
    m_mainMenu->popup(event->globalPos());
    event->accept();
}

void TORVA_FormMain::FormActivate()
{
    TQvForm::FormActivate();
    // The list's keys (the menu key, Delete, Ctrl+A) need a focus inside the window; a popup menu
    // closed meanwhile or a modal dialog may have left the focus nowhere or with itself.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || focus->window() != this)
        m_panelNotesScroll->setFocus(Qt::ActiveWindowFocusReason);
}

void TORVA_FormMain::changeEvent(QEvent *event)
{
    TQvForm::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // Disabled under a modal dialog the caption behind the clock is drawn grey: the clock's picture
    // of what lies under it is taken again, once the caption has its new look.
    QTimer::singleShot(0, this, [this] {
        m_imageClock->SetTag(0);
        ClockTick();
    });
}

void TORVA_FormMain::AfterShow()
{
    TQvForm::AfterShow();
    TQvAppObj *app = AppObj();
    if (!app || !app->Options()->Settings()->FirstStart())
        return;
    // Once: the tour is not shown again, also when it is closed at once.
    app->Options()->Settings()->SetFirstStart(false);
    SaveOptions();
    m_actionTour->trigger();
}

void TORVA_FormMain::CreateList()
{
    m_actionNewNoteInList
        = MakeAction(this, "ActionNewNoteInList", QStringLiteral("New Note"), QStringLiteral("Create a new note."));
    connect(m_actionNewNoteInList, &QAction::triggered, this, &TORVA_FormMain::NewNote);
    // The list keys work anywhere in the window.
    m_actionDelete = MakeAction(this, "ActionDelete", QStringLiteral("Delete"), QString());
    m_actionDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(m_actionDelete, &QAction::triggered, this, &TORVA_FormMain::DeleteSelected);
    m_actionSelAll = MakeAction(this, "ActionSelAll", QStringLiteral("Select All"), QString());
    m_actionSelAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(m_actionSelAll, &QAction::triggered, this, &TORVA_FormMain::SelectAll);
    m_actionCancel = MakeAction(this, "ActionCancel", QStringLiteral("Cancel"), QString());
    m_actionCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_actionCancel, &QAction::triggered, this, &TORVA_FormMain::CancelClick);
    m_actionMoveUp = MakeAction(
        this, "ActionMoveUp", QStringLiteral("Move Up"), QStringLiteral("Move the selected note up by one."));
    connect(m_actionMoveUp, &QAction::triggered, this, [this] { MoveSelected(-1); });
    m_actionMoveDown = MakeAction(
        this, "ActionMoveDown", QStringLiteral("Move Down"), QStringLiteral("Move the selected note down by one."));
    connect(m_actionMoveDown, &QAction::triggered, this, [this] { MoveSelected(1); });
    addActions({ m_actionDelete, m_actionSelAll, m_actionCancel });

    m_sortMenu = new QMenu(this);
    m_sortMenu->setObjectName(QStringLiteral("PMSort"));
    m_sortMenu->addAction(QStringLiteral("Sort by:"))->setEnabled(false);
    m_sortMenu->addSeparator();
    m_sortKeys = new QActionGroup(this);
    for (int tag = 0; tag < int(std::size(SortKeyCaptions)); ++tag) {
        QAction *item = m_sortMenu->addAction(QLatin1StringView(SortKeyCaptions[tag]));
        if (SortKeyImages[tag] >= 0)
            item->setIcon(QvNoteIcons::ImageListStandard(SortKeyImages[tag]));
        item->setCheckable(true);
        item->setData(tag);
        m_sortKeys->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { SortChosen(false, tag); });
    }
    m_sortMenu->addSeparator();
    m_sortMenu->addAction(QStringLiteral("Sort direction:"))->setEnabled(false);
    m_sortMenu->addSeparator();
    m_sortDirections = new QActionGroup(this);
    const QString directions[] = { QStringLiteral("ascending"), QStringLiteral("descending") };
    for (int tag = 0; tag < 2; ++tag) {
        QAction *item = m_sortMenu->addAction(directions[tag]);
        // Ascending and descending are images 0 and 1.
        item->setIcon(QvNoteIcons::ImageListStandard(tag));
        item->setCheckable(true);
        item->setData(tag);
        m_sortDirections->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { SortChosen(true, tag); });
    }
    connect(m_sortMenu, &QMenu::aboutToShow, this, &TORVA_FormMain::SortMenuShown);

    auto *client = new QVBoxLayout(PanelClient());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);

    m_toolBarTop = new QWidget(PanelClient());
    m_toolBarTop->setObjectName(QStringLiteral("ToolBarTopBack"));
    m_toolBarTop->setFixedHeight(38);
    m_sbAddNote = MakeToolButton(m_toolBarTop, "SBAddNote", QStringLiteral("+"), QStringLiteral("Create a new note."));
    connect(m_sbAddNote, &QToolButton::clicked, m_actionNewNoteInList, &QAction::trigger);
    m_sbSort = MakeToolButton(
        m_toolBarTop, "SBSort", QStringLiteral("\u21c5"), QStringLiteral("Change the sorting attributes."));
    connect(m_sbSort, &QToolButton::clicked, this, [this] {
        QvGuiUtilities::PopupMenuAt(m_sortMenu, m_sbSort, QvGuiUtilities::MenuAtLeft | QvGuiUtilities::MenuAtBottom);
    });
    m_sbMoveUp = MakeToolButton(m_toolBarTop, "SBMoveUp", QStringLiteral("\u25b2"), QvControlHint::Of(m_actionMoveUp));
    m_sbMoveDown
        = MakeToolButton(m_toolBarTop, "SBMoveDown", QStringLiteral("\u25bc"), QvControlHint::Of(m_actionMoveDown));
    // The buttons keep their glyphs and follow their actions' enabling.
    for (auto [button, action] :
        { std::pair { m_sbMoveUp, m_actionMoveUp }, std::pair { m_sbMoveDown, m_actionMoveDown } }) {
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QToolButton::setEnabled);
    }
    m_sbAddNote->move(96, 6);
    m_sbSort->move(186, 6);
    m_sbMoveUp->move(216, 6);
    m_sbMoveDown->move(246, 6);
    client->addWidget(m_toolBarTop);

    m_panelClientBack = new QWidget(PanelClient());
    m_panelClientBack->setObjectName(QStringLiteral("PanelClientBack"));
    m_panelClientBack->installEventFilter(this);
    client->addWidget(m_panelClientBack, 1);

    m_panelNotesScroll = new QWidget(m_panelClientBack);
    m_panelNotesScroll->setObjectName(QStringLiteral("PanelNotesScroll"));
    m_panelNotesScroll->setFocusPolicy(Qt::ClickFocus);
    m_panelNotesScroll->installEventFilter(this);
    m_panelNote = new QWidget(m_panelNotesScroll);
    m_panelNote->setObjectName(QStringLiteral("PanelNote"));
    // The window onto the list: it holds the frames in sight, each placed relative to the scroll
    // position, so it is never higher than PanelNotesScroll however long the list is; below a short
    // list lies the empty part of PanelNotesScroll.
    m_panelNote->setGeometry(0, 0, 0, 0);

    m_panelScrollBar = new QWidget(m_panelClientBack);
    m_panelScrollBar->setObjectName(QStringLiteral("PanelScrollBar"));
    m_scrollBarDisabled = new QScrollBar(Qt::Vertical, m_panelScrollBar);
    m_scrollBarDisabled->setObjectName(QStringLiteral("ScrollBarDisabled"));
    m_scrollBarDisabled->setEnabled(false);
    // Seen only when nothing is to scroll: a bar without a thumb.
    m_scrollBarDisabled->setRange(0, 0);
    m_scrollBarNotes = new QScrollBar(Qt::Vertical, m_panelScrollBar);
    m_scrollBarNotes->setObjectName(QStringLiteral("ScrollBarNotes"));
    m_scrollBarNotes->setSingleStep(WheelStep);
    m_scrollBarNotes->setFocusPolicy(Qt::NoFocus);
    m_scrollBarNotes->setRange(0, 0);
    m_scrollBarNotes->hide();
    connect(m_scrollBarNotes, &QScrollBar::valueChanged, this, [this] { ShowSight(); });

    m_panelQuickLocate = new QWidget(m_panelClientBack);
    m_panelQuickLocate->setObjectName(QStringLiteral("PanelQuickLocate"));
    m_panelQuickLocate->setAutoFillBackground(true);
    m_panelQuickLocate->setBackgroundRole(QPalette::Base);
    auto *locate = new QHBoxLayout(m_panelQuickLocate);
    locate->setContentsMargins(3, 3, 3, 3);
    locate->setSpacing(4);
    m_imageIconSearch = new QLabel(m_panelQuickLocate);
    m_imageIconSearch->setObjectName(QStringLiteral("ImageIconSearch"));
    m_imageIconSearch->setPixmap(SearchPicture());
    m_editQuickSearch = new QLineEdit(m_panelQuickLocate);
    m_editQuickSearch->setObjectName(QStringLiteral("EditQuickSearch"));
    m_editQuickSearch->setFrame(false);
    m_editQuickSearch->setFocusPolicy(Qt::ClickFocus);
    // The hint doubles as the placeholder: the box shows it while it holds no search text.
    const QString searchHint = QStringLiteral("Enter the capital letters to locate the note.");
    m_editQuickSearch->setPlaceholderText(searchHint);
    QvControlHint::Set(m_editQuickSearch, searchHint);
    QFont searchFont = m_editQuickSearch->font();
    searchFont.setPixelSize(11);
    m_editQuickSearch->setFont(searchFont);
    SetQuickSearchColor(palette().color(QPalette::WindowText));
    m_editQuickSearch->installEventFilter(this);
    connect(m_editQuickSearch, &QLineEdit::textChanged, this, &TORVA_FormMain::QuickSearchEdited);
    m_imageLocateNext = new QToolButton(m_panelQuickLocate);
    m_imageLocateNext->setObjectName(QStringLiteral("ImageLocateNext"));
    m_imageLocateNext->setAutoRaise(true);
    m_imageLocateNext->setFocusPolicy(Qt::NoFocus);
    m_imageLocateNext->setArrowType(Qt::DownArrow);
    m_imageLocateNext->setFixedSize(16, 16);
    m_imageLocateNext->setCursor(Qt::PointingHandCursor);
    QvControlHint::Set(m_imageLocateNext, QStringLiteral("Find next suitable note."));
    connect(m_imageLocateNext, &QToolButton::clicked, this, [this] {
        if (!m_editQuickSearch->text().isEmpty())
            LocateNext();
    });
    locate->addWidget(m_imageIconSearch);
    locate->addWidget(m_editQuickSearch, 1);
    locate->addWidget(m_imageLocateNext);

    m_toolBarBottom = new QWidget(PanelClient());
    m_toolBarBottom->setObjectName(QStringLiteral("ToolBarBottom"));
    m_toolBarBottom->setFixedHeight(34);
    m_toolBarBottom->installEventFilter(this);
    auto *bottom = new QHBoxLayout(m_toolBarBottom);
    bottom->setContentsMargins(4, 0, 20, 0);
    m_labelHint = new QLabel(m_toolBarBottom);
    m_labelHint->setObjectName(QStringLiteral("LabelHint"));
    m_labelHint->setWordWrap(true);
    // The longest hints take two lines of the bar, not three.
    QFont hintFont = m_labelHint->font();
    hintFont.setPixelSize(11);
    m_labelHint->setFont(hintFont);
    m_labelSelect = new QLabel(m_toolBarBottom);
    m_labelSelect->setObjectName(QStringLiteral("LabelSelect"));
    m_labelSelect->setFixedWidth(SelectBoxWidth);
    m_labelSelect->setAlignment(Qt::AlignCenter);
    m_labelSelect->setWordWrap(true);
    bottom->addWidget(m_labelHint, 1);
    bottom->addWidget(m_labelSelect);
    client->addWidget(m_toolBarBottom);
}

TORVA_FormMain::~TORVA_FormMain()
{
    FormDestroy();
    delete m_trayMenu;
}

void TORVA_FormMain::InitDefaults()
{
    TQvForm::InitDefaults();
    SetAutoHide(true);
    SetFormPriority(2);
}

void TORVA_FormMain::InitOnce()
{
    // The stored placement, read next, keeps this position only when it has none.
    if (const QRect screen = PrimaryScreenRect(); screen.isValid())
        move(FirstPlacement(size(), screen));
    TQvForm::InitOnce();
    UpdateScrollBar();

    m_notesManager = new TQvNotesFrameManager(AppObj(), this);
    m_notesManager->SetViewParent(m_panelNote);
    m_notesManager->SetOnViewCreated([this](QObject *sender) { PlaceFrame(static_cast<QWidget *>(sender)); });
    m_notesManager->SetOnChanged([this](QObject *) { FramesChanged(); });
    m_notesManager->SetOnSelectionChanged([this](QObject *) { UpdateSelectCount(); });
    m_notesManager->SetShowMainWindowHook([this] { BringForward(); });
    m_notesManager->SetMakeFrameVisibleHook([this](TFrameNote *frame) { MakeFrameVisible(frame); });
    m_notesManager->SetNewNoteAction(m_actionNewNoteInList);
    m_notesManager->SetEditCategoriesAction(m_actionEditCategories);
    m_notesManager->SetShutDownAction(m_actionExitProgram);
    m_notesManager->SetBusyWindowFactory(
        [](TQvAppObj *appObj, const QString &title) -> TQvForm * { return MakeBusyWindow(appObj, title); });
    // A virtual list: frames only for the notes in sight and for those that need one (on the
    // desktop), made once the lines are laid out.
    m_notesManager->ShowRange(0, m_panelNotesScroll->height());
    m_notesManager->RebuildViews();
    FramesChanged();

    if (TQvClockRender *render = TQvClockRender::Of(AppObj())) {
        render->RegisterImage(m_imageClock);
        if (const TQvCClock *theme = render->DefaultClockTheme())
            m_refreshFrequency = theme->ClockInfo()->RefreshFrequency();
    }
    // The sound follows the ringing alarms also while the window, and with it the clock, is hidden.
    connect(AppObj()->Utilities(), &TQvUtilities::AlarmCountChanged, this, &TORVA_FormMain::UpdateAlarmSound);

    SetHintLabel(m_labelHint);
    if (!TrayAvailable())
        TellNoTray();
    ClockTick();
    ArmClock();
    UpdateSelectCount();
}

int TORVA_FormMain::MsToNextClockTick(qint64 msSinceEpoch, int refreshFrequency)
{
    if (refreshFrequency <= 0)
        return -1;
    // A faster refresh would draw the same whole second again.
    const qint64 period = qMax<qint64>(1, (refreshFrequency + 999) / 1000) * 1000;
    const qint64 intoPeriod = ((msSinceEpoch % period) + period) % period;
    return int(period - intoPeriod);
}

void TORVA_FormMain::ArmClock()
{
    // Set for each second anew, on the timer the list's tick shares: a repeating timer drifts off the
    // second, and a coarse one may wake just before it and draw the second that has passed.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const int due = MsToNextClockTick(now, m_refreshFrequency);
    if (due < 0 || !InSight()) {
        TQvSecondTimer::Shared()->Disarm(this);
        return;
    }
    TQvSecondTimer::Shared()->Arm(this, now + due, [this] {
        ClockTick();
        ArmClock();
    });
}

void TORVA_FormMain::ClockTick()
{
    TQvAppObj *app = AppObj();
    if (!app)
        return;
    try {
        // The second that has begun, for the hands, the date line and the hint alike.
        QDateTime now = QvDateTime::ToQDateTime(QvDateTime::Now());
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        const QLocale locale;
        const QString subTitle = TQvTranslator::FormatText(
            app->Translate(QString(QvKeys::S001)), { locale.toString(now.date(), QLocale::ShortFormat) });
        // The date changes once a day; the label is not laid out again on every tick.
        if (SubTitle() != subTitle)
            SetSubTitle(subTitle);
        if (TQvClockRender *render = TQvClockRender::Of(app))
            render->RenderAllAt(QvDateTime::FromQDateTime(now));
        QvControlHint::Set(
            m_imageClock, locale.toString(now.time(), DeadlineTimeFormat(locale, DeadlineTimeLength::WithSeconds)));
        UpdateAlarmSound();
    } catch (const EQvError &) {
        // A theme that cannot be drawn fails every tick; the window goes on without its clock.
    }
}

void TORVA_FormMain::UpdateAlarmSound()
{
    TQvAppObj *app = AppObj();
    IQvLoopSoundPlayer *player = app ? app->Utilities()->SoundPlayer() : nullptr;
    if (!player)
        return;
    if (app->Utilities()->AlarmCount() <= 0)
        player->Stop();
    else if (!player->Playing())
        player->Play(app->Options()->Settings()->AlarmFile());
}

void TORVA_FormMain::InSightChanged(bool inSight)
{
    TQvForm::InSightChanged(inSight);
    // The clock runs only while it can be seen: not while the window is hidden or slid out to its
    // strip. The selection count follows the changes.
    if (!inSight) {
        TQvSecondTimer::Shared()->Disarm(this);
        return;
    }
    if (!Initialized())
        return;
    if (m_refreshFrequency > 0) {
        ClockTick();
        ArmClock();
    }
}

QPoint TORVA_FormMain::FirstPlacement(const QSize &window, const QRect &screen)
{
    const int left = screen.left() + screen.width() - FirstStartRightMargin - window.width();
    const int top = screen.top() + (screen.height() - window.height()) / 2;
    return { qMax(screen.left() + 1, left), qMax(screen.top() + 1, top) };
}

qint64 TORVA_FormMain::WindowMessage(quint32 message, qint64 wParam, qint64 lParam)
{
    if (message == QvMessages::InstanceQuery)
        return QvSingleInstance::RecognitionValue;
    if (message == QvMessages::InstanceComeForward) {
        BringForward();
        return 0;
    }
    if (message == QvSingleInstance::NewNoteMessage) {
        // As from the tray's menu, which holds the command back while a dialog waits: the dialog is
        // then what comes forward.
        if (QApplication::activeModalWidget())
            BringForward();
        else
            m_actionNewNoteInList->trigger();
        return 0;
    }
    if (message == QvSingleInstance::QuitMessage) {
        m_actionExitProgram->trigger();
        return 0;
    }
    if (m_notesManager && message == QvMessages::NotesChanged)
        HandleNotesChanged(int(wParam), int(lParam));
    else if (m_notesManager && message == QvMessages::CategoriesChanged)
        m_notesManager->CategoriesChanged(int(wParam), int(lParam));
    return TQvForm::WindowMessage(message, wParam, lParam);
}

void TORVA_FormMain::SettingsChanged()
{
    TQvForm::SettingsChanged();
    if (!m_notesManager)
        return;
    // The preferences may change what a frame shows and so its height.
    for (QWidget *view : m_notesManager->ExistingViews())
        static_cast<TFrameNote *>(view)->RefreshFromNote(true);
    m_notesManager->HeightsChanged();
    FramesChanged();
}

void TORVA_FormMain::HandleNotesChanged(int key, int code)
{
    m_notesManager->NotesChanged(key, code);
    if (code == QvChange::Added && m_newNoteKey >= 0) {
        m_newNoteKey = -1;
        const int index = m_notesManager->IndexOfKey(key);
        if (index < 0)
            return;
        MakeIndexVisible(index);
        m_notesManager->MoveCurrentTo(index, TQvNotesContainerManager::KeyMove::Select);
        if (auto *frame = static_cast<TFrameNote *>(m_notesManager->EnsureView(index)))
            frame->BeginEditCaption();
    } else if (code == QvChange::Moved) {
        const int index = m_notesManager->IndexOfKey(key);
        if (index >= 0 && m_notesManager->IsSelected(index))
            MakeIndexVisible(index);
    }
}

void TORVA_FormMain::PlaceFrame(QWidget *frame)
{
    const int index = QvControlTag::Of(frame);
    const int top = m_notesManager->SumHeights(0, index - 1) - m_notesManager->SightTop();
    frame->setGeometry(0, top, m_panelNotesScroll->width(), frame->height());
    // The list takes the keys for its frames, also when a click or a closed editor focuses a frame.
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setFocusProxy(m_panelNotesScroll);
}

void TORVA_FormMain::FramesChanged()
{
    if (m_layoutSuspended)
        return;
    UpdateScrollBar();
    ShowSight();
    // The count of notes may have changed.
    UpdateSelectCount();
}

void TORVA_FormMain::ShowSight()
{
    const int view = m_panelNotesScroll->height();
    const int position = m_scrollBarNotes->value();
    m_panelNote->setGeometry(0, 0, m_panelNotesScroll->width(), std::clamp(ListHeight() - position, 0, view));
    if (m_notesManager)
        m_notesManager->ShowRange(position, view);
}

int TORVA_FormMain::ListHeight() const
{
    return m_notesManager ? m_notesManager->SumHeights(0, m_notesManager->Count() - 1) : 0;
}

void TORVA_FormMain::UpdateScrollBar()
{
    const int view = m_panelNotesScroll->height();
    const int total = ListHeight();
    const bool overflow = view < total;
    if (overflow) {
        // The bar runs from 0 to the list's height less the visible part; Qt keeps the position inside.
        m_scrollBarNotes->setPageStep(view);
        m_scrollBarNotes->setRange(0, total - view);
    } else {
        m_scrollBarNotes->setRange(0, 0);
        m_scrollBarNotes->setPageStep(1);
    }
    m_scrollBarNotes->setVisible(overflow);
}

void TORVA_FormMain::ScrollToIndex(int index)
{
    if (!m_scrollBarNotes->isVisible())
        return;
    m_scrollBarNotes->setValue(m_notesManager->SumHeights(0, index - 1));
}

void TORVA_FormMain::MakeIndexVisible(int index)
{
    if (index < 0 || index >= m_notesManager->Count())
        return;
    const int top = m_notesManager->SumHeights(0, index - 1);
    const int bottom = top + m_notesManager->LineHeight(index);
    const int offset = -m_scrollBarNotes->value();
    const int view = m_panelNotesScroll->height();
    if (top + offset < 0)
        m_scrollBarNotes->setValue(m_scrollBarNotes->value() + top + offset);
    else if (bottom + offset > view)
        m_scrollBarNotes->setValue(m_scrollBarNotes->value() + bottom + offset - view);
}

void TORVA_FormMain::MakeFrameVisible(TFrameNote *frame)
{
    if (m_notesManager)
        MakeIndexVisible(m_notesManager->IndexOfView(frame));
}

void TORVA_FormMain::WheelScroll(int delta)
{
    if (!m_scrollBarNotes->isVisible() || delta == 0)
        return;
    m_scrollBarNotes->setValue(m_scrollBarNotes->value() + (delta < 0 ? WheelStep : -WheelStep));
}

void TORVA_FormMain::wheelEvent(QWheelEvent *event)
{
    WheelScroll(event->angleDelta().y());
    event->accept();
}

void TORVA_FormMain::LayOutClientBack()
{
    const QRect back = m_panelClientBack->rect();
    const int listHeight = back.height() - QuickLocateHeight;
    m_panelQuickLocate->setGeometry(0, listHeight, back.width(), QuickLocateHeight);
    m_panelScrollBar->setGeometry(back.width() - ScrollBarWidth, 0, ScrollBarWidth, listHeight);
    m_scrollBarDisabled->setGeometry(m_panelScrollBar->rect());
    m_scrollBarNotes->setGeometry(m_panelScrollBar->rect());
    m_panelNotesScroll->setGeometry(
        ListMargin, ListMargin, back.width() - ScrollBarWidth - 2 * ListMargin, listHeight - 2 * ListMargin);
}

void TORVA_FormMain::PanelNotesScrollResized()
{
    if (!m_notesManager)
        return;
    UpdateScrollBar();
    const int width = m_panelNotesScroll->width();
    for (QWidget *frame : m_notesManager->ExistingViews()) {
        if (frame->width() != width)
            frame->resize(width, frame->height());
    }
    ShowSight();
}

bool TORVA_FormMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_labelMenu)
        return LabelMenuEvent(event);
    if (type == QEvent::KeyPress && watched->parent() == m_toolBarTop) {
        // Return presses a tool button as Space does.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QToolButton *>(watched)->click();
            return true;
        }
    }
    if (watched == m_panelClientBack && type == QEvent::Resize) {
        LayOutClientBack();
    } else if (watched == m_toolBarBottom && type == QEvent::Resize) {
        // The count was fitted to the bar as it was; before the first layout that was no bar at all.
        m_labelSelect->clear();
        m_labelSelect->setToolTip({});
        UpdateSelectCount();
    } else if (watched == m_panelNotesScroll && type == QEvent::Resize) {
        PanelNotesScrollResized();
    } else if (watched == m_panelNotesScroll && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        if (m_notesManager)
            m_notesManager->SetRingShown(type == QEvent::FocusIn);
    } else if (watched == m_panelNotesScroll && type == QEvent::KeyPress) {
        if (ListKeyPress(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == m_panelNotesScroll && type == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the current note's menu; in an empty list the main menu's.
        if (TFrameNote *frame = m_notesManager ? CurrentFrame() : nullptr) {
            frame->PopupNoteMenu();
            return true;
        }
    } else if (watched == m_panelNotesScroll && type == QEvent::MouseButtonPress) {
        // A press on the empty part of the list; the right button keeps the selection for a menu.
        if (m_notesManager && !(static_cast<QMouseEvent *>(event)->buttons() & Qt::RightButton))
            m_notesManager->UnselectAll();
    } else if (watched == m_editQuickSearch) {
        if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            // Delete in the box is the window's command, which empties the box.
            event->ignore();
            return true;
        }
        if (type == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return finds the next match, as the arrow beside the box does.
                if (!m_editQuickSearch->text().isEmpty())
                    LocateNext();
                return true;
            }
        }
        if (type == QEvent::Enter)
            m_editQuickSearch->setFocus();
        else if (type == QEvent::Leave)
            m_panelNotesScroll->setFocus();
        else if (type == QEvent::FocusOut && m_editQuickSearch->text().isEmpty())
            SetQuickSearchColor(Qt::gray);
    }
    return TQvForm::eventFilter(watched, event);
}

void TORVA_FormMain::SetMainWindowVisible(bool visible)
{
    m_actionShowMainWindow->setChecked(!visible);
    m_actionShowMainWindow->trigger();
}

void TORVA_FormMain::ShowMainWindowToggled(bool visible)
{
    if (!visible && !TrayAvailable()) {
        // Hidden, the window could not come back: it goes to the task bar, still shown.
        m_actionShowMainWindow->setChecked(true);
        MinimizeToTaskBar();
        return;
    }
    if (visible && isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    setVisible(visible);
    StoreVisibility(visible);
}

void TORVA_FormMain::StoreVisibility(bool visible)
{
    TQvAppObj *app = AppObj();
    if (!app)
        return;
    app->Options()->Settings()->SetShowMainWindow(visible);
    SaveOptions();
}

void TORVA_FormMain::UpdateDialogActions()
{
    // One dialog at a time: while one waits for the user, the commands that open another (or that
    // need the disabled list) wait too; showing the window, help and shutting down still run.
    const bool free = QApplication::activeModalWidget() == nullptr;
    for (QAction *action :
        { m_actionEditCategories, m_actionNewNoteInList, m_actionOptions, m_actionTour, m_actionShowAbout })
        action->setEnabled(free);
}

void TORVA_FormMain::BringForward()
{
    // Under a dialog the dialog is what the user is looking for.
    if (QWidget *dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    SetMainWindowVisible(true);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    // A window parked at a screen edge slides back in.
    SetScrollOutArmed(false);
}

void TORVA_FormMain::ShutDown()
{
    // Under a dialog, a file dialog, a message box or a menu that waits, freeing the windows would
    // pull them from under the code that waits for them: they are cancelled first, and the shut-down
    // runs again once the main loop has ended.
    if (QvShutdown::InNestedLoop()) {
        QvShutdown::EndAllLoops();
        return;
    }
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    hide();
    m_trayIcon->hide();
    if (m_notesManager) {
        // Frees the frames and closes the desktop note windows.
        WithOneLayout([this] { m_notesManager->RemoveAllViews(); });
    }
    QvShutdown::Shutdown(AppObj());
}

void TORVA_FormMain::SaveOptions()
{
    TQvAppObj *app = AppObj();
    try {
        app->Options()->Save();
    } catch (const EQvError &e) {
        app->MessageDialog(e.Message(), QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
    }
}

void TORVA_FormMain::NewNote()
{
    TQvAppObj *app = AppObj();
    if (!app || !m_notesManager)
        return;
    TQvNoteManager *notes = app->NoteManager();
    TQvNote *note = notes->NewNote();
    // From the tray, or while the window is out of the way, the note goes where it can be seen.
    note->SetShowOnDesktop(!isActiveWindow() || Snapped() || app->Options()->Settings()->NoteDefaultOnDesktop());
    m_newNoteKey = note->Key();
    try {
        notes->Add(note);
    } catch (...) {
        // A note the list refused stays ours.
        m_newNoteKey = -1;
        delete note;
        throw;
    }
}

void TORVA_FormMain::DeleteSelected()
{
    if (m_editQuickSearch->hasFocus()) {
        m_editQuickSearch->clear();
        return;
    }
    TQvAppObj *app = AppObj();
    if (!app || !m_notesManager)
        return;
    LockAutoHide();
    const int answer = app->MessageDialog(app->Translate(QString(QvKeys::S015)), QvDialog::ButtonsYesNo,
        QvDialog::IconQuestion, app->Translate(QString(QvKeys::S011)), 2, nullptr);
    UnlockAutoHide();
    if (answer != QvDialog::IdYes)
        return;
    // Every deletion removes a frame: the keys are collected before the first one.
    QList<int> keys;
    for (const TQvNote *note : m_notesManager->GetNotes(false))
        keys.append(note->Key());
    WithOneLayout([&] { m_notesManager->DeleteNotes(keys); });
}

void TORVA_FormMain::WithOneLayout(const std::function<void()> &work)
{
    // Removing many frames one by one would move every frame below each of them.
    const bool outer = !m_layoutSuspended;
    m_layoutSuspended = true;
    try {
        work();
    } catch (...) {
        if (outer) {
            m_layoutSuspended = false;
            FramesChanged();
        }
        throw;
    }
    if (outer) {
        m_layoutSuspended = false;
        FramesChanged();
    }
}

void TORVA_FormMain::SelectAll()
{
    if (m_notesManager)
        m_notesManager->SelectAll(false);
}

void TORVA_FormMain::CancelClick()
{
    if (m_editQuickSearch->hasFocus()) {
        m_editQuickSearch->clear();
        m_panelNotesScroll->setFocus();
        SetQuickSearchColor(Qt::gray);
    } else if (m_notesManager) {
        m_notesManager->UnselectAll();
    }
}

void TORVA_FormMain::MoveSelected(int delta)
{
    TQvAppObj *app = AppObj();
    if (!app || !m_notesManager || m_notesManager->SelectedCount() != 1)
        return;
    TQvNote *note = m_notesManager->NoteAt(m_notesManager->FirstSelectedIndex());
    if (!note)
        return;
    app->NoteManager()->MoveBy(note, delta);
    // An order made by hand is kept: sorting is off from now on.
    app->Options()->Settings()->SetSortBy(0);
    SaveOptions();
    UpdateMoveActions();
}

void TORVA_FormMain::UpdateMoveActions()
{
    EnableMoveActions(m_notesManager ? m_notesManager->SelectedCount() : 0);
}

void TORVA_FormMain::EnableMoveActions(int selected)
{
    bool up = false;
    bool down = false;
    if (m_notesManager && selected == 1) {
        const int index = m_notesManager->FirstSelectedIndex();
        up = index > 0;
        down = index >= 0 && index < m_notesManager->Count() - 1;
    }
    m_actionMoveUp->setEnabled(up);
    m_actionMoveDown->setEnabled(down);
}

void TORVA_FormMain::SortMenuShown()
{
    const TQvSettings *settings = AppObj()->Options()->Settings();
    for (QAction *item : m_sortKeys->actions())
        item->setChecked(item->data().toInt() == settings->SortBy());
    for (QAction *item : m_sortDirections->actions())
        item->setChecked(item->data().toInt() == (settings->SortDown() == 1 ? 1 : 0));
}

void TORVA_FormMain::SortChosen(bool direction, int tag)
{
    TQvAppObj *app = AppObj();
    TQvSettings *settings = app->Options()->Settings();
    if ((direction ? settings->SortDown() : settings->SortBy()) == tag)
        return;
    if (direction)
        settings->SetSortDown(tag);
    else
        settings->SetSortBy(tag);
    SaveOptions();
    app->NoteManager()->Sort();
}

void TORVA_FormMain::QuickSearchEdited(const QString &text)
{
    if (text.isEmpty())
        return;
    m_locateIndex = -1;
    LocateNext();
}

void TORVA_FormMain::LocateNext()
{
    if (!m_notesManager)
        return;
    const int index = m_notesManager->LocateByCaption(m_locateIndex, m_editQuickSearch->text());
    m_locateIndex = index;
    if (index < 0) {
        SetQuickSearchColor(Qt::red);
        return;
    }
    ScrollToIndex(index);
    // The keys of the list go on from the match.
    m_notesManager->MoveCurrentTo(index, TQvNotesContainerManager::KeyMove::Select);
    SetQuickSearchColor(palette().color(QPalette::WindowText));
}

void TORVA_FormMain::SetQuickSearchColor(const QColor &color)
{
    QPalette colors = m_editQuickSearch->palette();
    colors.setColor(QPalette::Text, color);
    m_editQuickSearch->setPalette(colors);
}

void TORVA_FormMain::UpdateSelectCount()
{
    TQvAppObj *app = AppObj();
    if (!app || !m_notesManager)
        return;
    // Counting looks at every line: once per change serves the label and both groups of commands.
    const int selected = m_notesManager->SelectedCount();
    try {
        ShowSelectCount(app->NoteManager()->Count(), selected);
    } catch (const EQvError &) {
        // A language text with wrong placeholders: the label keeps what it showed.
    }
    EnableMoveActions(selected);
    EnableExchangeActions(selected);
}

void TORVA_FormMain::ShowSelectCount(int notes, int selected)
{
    const QString text = TQvTranslator::FormatText(AppObj()->Translate(QString(QvKeys::S023)), { notes, selected });
    if (text == m_labelSelect->toolTip() || text == m_labelSelect->text())
        return;
    // The box holds the count in two lines: it widens for long counts, up to half the bar, and
    // beyond that the count is cut with "…" and shown whole in its tool tip.
    const QFontMetrics metrics(m_labelSelect->font());
    const int lines = std::max(1, m_toolBarBottom->height() / metrics.lineSpacing());
    const int widest = std::max(SelectBoxWidth, m_toolBarBottom->width() / 2);
    const auto fits = [&metrics, lines](const QString &shown, int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap | Qt::AlignCenter, shown).height()
            <= lines * metrics.lineSpacing();
    };
    int width = SelectBoxWidth;
    while (width < widest && !fits(text, width))
        width += 2;
    QString shown = text;
    if (!fits(text, width)) {
        m_labelSelect->setWordWrap(false);
        shown = metrics.elidedText(text, Qt::ElideRight, width);
    } else {
        m_labelSelect->setWordWrap(true);
    }
    m_labelSelect->setFixedWidth(width);
    m_labelSelect->setText(shown);
    m_labelSelect->setToolTip(shown == text ? QString() : text);
}

void TORVA_FormMain::LabelMinimizeClick()
{
    // With a tray the window has no task-bar button to come back from: minimising hides it to the
    // tray, as closing does. Without one both go to the task bar.
    close();
}

void TORVA_FormMain::closeEvent(QCloseEvent *event)
{
    if (!m_shuttingDown && !TrayAvailable()) {
        event->ignore();
        MinimizeToTaskBar();
        return;
    }
    TQvForm::closeEvent(event);
    if (event->isAccepted() && !m_shuttingDown) {
        m_actionShowMainWindow->setChecked(false);
        StoreVisibility(false);
    }
}

void TORVA_FormMain::TrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A StatusNotifierItem host sends one click (Activate) and never a double click; an XEmbed host
    // sends both for a double click, and bringing the window forward twice does no harm.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        BringForward();
}

bool TORVA_FormMain::TrayAvailable() const
{
    return m_trayWatch->Available();
}

void TORVA_FormMain::TrayAvailabilityChanged(bool available)
{
    UseTaskBar(!available);
    if (available) {
        // What the hint line said of the missing tray is no longer true.
        if (AppObj() && m_labelHint->text() == AppObj()->Translate(QString(QvKeys::S050)))
            m_labelHint->clear();
        return;
    }
    TellNoTray();
    // A window hidden to a tray that went away comes back to the task bar.
    if (!isVisible() && !m_shuttingDown)
        MinimizeToTaskBar();
}

void TORVA_FormMain::UseTaskBar(bool taskBar)
{
    // A tool window has no task-bar button; the window needs one only when there is no tray.
    const Qt::WindowType type = taskBar ? Qt::Window : Qt::Tool;
    const Qt::WindowFlags flags = windowFlags();
    if ((flags & Qt::WindowType_Mask) == type)
        return;
    const bool shown = isVisible();
    const bool minimized = isMinimized();
    // Re-creates a shown window, which hides it: it is shown again as it was.
    setWindowFlags((flags & ~Qt::WindowType_Mask) | type);
    if (shown)
        minimized ? showMinimized() : show();
}

void TORVA_FormMain::MinimizeToTaskBar()
{
    UseTaskBar(true);
    showMinimized();
}

void TORVA_FormMain::TellNoTray()
{
    if (m_toldNoTray || !AppObj())
        return;
    m_toldNoTray = true;
    m_labelHint->setText(AppObj()->Translate(QString(QvKeys::S050)));
}

void TORVA_FormMain::AutoHideChanged(bool value)
{
    TQvForm::AutoHideChanged(value);
    if (m_sbAutoHide)
        m_sbAutoHide->setIcon(QvNoteIcons::ImageListSmall(AutoHide() ? 2 : 3));
}

void TORVA_FormMain::FormPriorityChanged(int value)
{
    TQvForm::FormPriorityChanged(value);
    if (m_sbFormPriority)
        m_sbFormPriority->setIcon(QvNoteIcons::ImageListSmall(FormPriority() == 1 ? 1 : 0));
}

void TORVA_FormMain::CreateExchange()
{
    m_actionExportBin = MakeAction(this, "ActionExportBin", QStringLiteral("Export Selected Notes..."),
        QStringLiteral("Export selected notes and their categories."));
    connect(m_actionExportBin, &QAction::triggered, this, [this] { ExportBin(false); });
    m_actionExportBinAll = MakeAction(this, "ActionExportBinAll", QStringLiteral("Export All Notes..."),
        QStringLiteral("Export all notes and their categories."));
    connect(m_actionExportBinAll, &QAction::triggered, this, [this] { ExportBin(true); });
    m_actionImportBin = MakeAction(
        this, "ActionImportBin", QStringLiteral("Import Notes..."), QStringLiteral("Import notes and categories."));
    connect(m_actionImportBin, &QAction::triggered, this, &TORVA_FormMain::ImportBin);
    for (QAction *action : { m_actionExportBin, m_actionExportBinAll })
        action->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::Export));
    m_actionImportBin->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::Import));

    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("PMExport"));
    m_exportMenu->addAction(m_actionExportBin);
    m_exportCategoryMenu = m_exportMenu->addMenu(QStringLiteral("Export a Whole Category"));
    m_exportCategoryMenu->setObjectName(QStringLiteral("MIExportCategory"));
    QvControlHint::Set(
        m_exportCategoryMenu->menuAction(), QStringLiteral("Export all notes of one category and the category."));
    m_exportMenu->addAction(m_actionExportBinAll);
    connect(m_exportMenu, &QMenu::aboutToShow, this, &TORVA_FormMain::UpdateExchangeActions);
    connect(m_exportCategoryMenu, &QMenu::aboutToShow, this, &TORVA_FormMain::ExportCategoryMenuShown);

    // The two caption toggles, one above the other, left of the command buttons.
    m_sbAutoHide = MakeToolButton(m_toolBarTop, "SBAutoHide", QString(),
        QStringLiteral("Set whether the form should scroll out when at the edge of the screen."));
    connect(m_sbAutoHide, &QToolButton::clicked, this, [this] { SetAutoHide(!AutoHide()); });
    m_sbFormPriority = MakeToolButton(
        m_toolBarTop, "SBFormPriority", QString(), QStringLiteral("Set whether the form should be top most."));
    connect(m_sbFormPriority, &QToolButton::clicked, this, [this] { SetFormPriority(FormPriority() == 1 ? 2 : 1); });
    for (QToolButton *toggle : { m_sbAutoHide, m_sbFormPriority }) {
        toggle->setFixedSize(16, 16);
        toggle->setIconSize(QSize(12, 12));
    }
    m_sbAutoHide->move(4, 2);
    m_sbFormPriority->move(4, 18);

    m_sbImport = MakeToolButton(m_toolBarTop, "SBImport", QString(), QvControlHint::Of(m_actionImportBin));
    m_sbImport->setIcon(m_actionImportBin->icon());
    connect(m_sbImport, &QToolButton::clicked, m_actionImportBin, &QAction::trigger);
    m_sbImport->move(126, 6);
    m_sbExport = MakeToolButton(
        m_toolBarTop, "SBExport", QString(), QStringLiteral("Export selected notes and their categories."));
    m_sbExport->setIcon(m_actionExportBin->icon());
    connect(m_sbExport, &QToolButton::clicked, this, [this] {
        QvGuiUtilities::PopupMenuAt(
            m_exportMenu, m_sbExport, QvGuiUtilities::MenuAtLeft | QvGuiUtilities::MenuAtBottom);
    });
    m_sbExport->move(156, 6);
}

void TORVA_FormMain::UpdateExchangeActions()
{
    EnableExchangeActions(m_notesManager ? m_notesManager->SelectedCount() : 0);
}

void TORVA_FormMain::EnableExchangeActions(int selected)
{
    const int count = m_notesManager ? m_notesManager->Count() : 0;
    m_actionExportBin->setEnabled(selected > 0);
    m_actionExportBinAll->setEnabled(count > 0);
}

void TORVA_FormMain::ExportCategoryMenuShown()
{
    TQvAppObj *app = AppObj();
    m_exportCategoryMenu->clear();
    if (!app)
        return;
    using Kind = TQvCategoryMenuEntry::Kind;
    // No key is -1: nothing is checked.
    for (const TQvCategoryMenuEntry &entry : app->CategoryManager()->CategoryMenuEntries(-1)) {
        switch (entry.kind) {
        case Kind::Category:
        case Kind::NoCategory: {
            // A caption's "&" is a character, not a shortcut mark.
            QAction *item = m_exportCategoryMenu->addAction(QString(entry.caption).replace(u'&', QStringLiteral("&&")));
            if (!entry.hint.isEmpty())
                QvControlHint::Set(item, entry.hint);
            QvControlTag::Set(item, entry.tag);
            const int key = entry.tag;
            connect(item, &QAction::triggered, this, [this, key] { ExportCategory(key); });
            break;
        }
        case Kind::Separator:
            m_exportCategoryMenu->addSeparator();
            break;
        case Kind::EditCategories:
            m_exportCategoryMenu->addAction(m_actionEditCategories);
            break;
        }
    }
}

QString TORVA_FormMain::RunLibraryDialog(bool save)
{
    QString chosen;
    QvSystemDialog::Run(this, [this, save, &chosen] {
        // Made once every window stepped back: a dialog made before would be disabled with its parent.
        // A window that is hidden or parked at an edge is no place to centre a dialog on.
        QFileDialog dialog(isVisible() && !Snapped() ? this : nullptr, QString(), QString(),
            QStringLiteral("Orvella Library (*.ovl)"));
        dialog.setObjectName(save ? QStringLiteral("SaveDialogBin") : QStringLiteral("OpenDialogBin"));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ovl"));
        dialog.setWindowModality(Qt::WindowModal);
        if (m_libraryDialogHook)
            chosen = m_libraryDialogHook(&dialog);
        else if (QvSystemDialog::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    });
    return chosen;
}

void TORVA_FormMain::RunReported(const QString &errorKey, const std::function<void()> &command)
{
    TQvAppObj *app = AppObj();
    QString failure;
    try {
        command();
        return;
    } catch (const EQvError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    app->MessageDialog(TQvTranslator::FormatMessage(app->Translate(errorKey), { failure }), QvDialog::ButtonsOk,
        QvDialog::IconError, QString(), 1, nullptr);
}

void TORVA_FormMain::Inform(const QString &key)
{
    TQvAppObj *app = AppObj();
    app->MessageDialog(app->Translate(key), QvDialog::ButtonsOk, QvDialog::IconInformation, QString(), 1, nullptr);
}

void TORVA_FormMain::ExportBin(bool all)
{
    if (!AppObj() || !m_notesManager)
        return;
    // The window stays in while the user picks a file and reads the report.
    LockAutoHide();
    const auto unlock = qScopeGuard([this] { UnlockAutoHide(); });
    RunReported(QString(QvKeys::E004), [this, all] {
        if (m_notesManager->SelectedCount() == 0 && !(all && m_notesManager->Count() > 0)) {
            Inform(QString(QvKeys::S020));
            return;
        }
        const QString fileName = RunLibraryDialog(true);
        if (!fileName.isEmpty())
            m_notesManager->ExportLibrary(fileName, &TQvExportBinWriter::Create, false, all);
    });
}

void TORVA_FormMain::ExportCategory(int categoryKey)
{
    TQvAppObj *app = AppObj();
    if (!app || !m_notesManager)
        return;
    LockAutoHide();
    const auto unlock = qScopeGuard([this] { UnlockAutoHide(); });
    // An error may not leave an event handler: it is reported like any other export failure.
    RunReported(QString(QvKeys::E004), [this, app, categoryKey] {
        const auto collect = [app, categoryKey] {
            return TQvExporter::CollectCategoryNotes(categoryKey, *app->NoteManager(), *app->CategoryManager());
        };
        if (collect().IsEmpty()) {
            Inform(QString(QvKeys::S031));
            return;
        }
        const QString fileName = RunLibraryDialog(true);
        // Collected again: the lists may have changed while the dialog was up.
        if (!fileName.isEmpty())
            m_notesManager->ExportSet(fileName, &TQvExportBinWriter::Create, collect);
    });
}

void TORVA_FormMain::ImportBin()
{
    if (!AppObj() || !m_notesManager)
        return;
    LockAutoHide();
    const auto unlock = qScopeGuard([this] { UnlockAutoHide(); });
    // The library is read whole before anything is merged: a file that cannot be read changes nothing.
    RunReported(QString(QvKeys::E003), [this] {
        const QString fileName = RunLibraryDialog(false);
        if (!fileName.isEmpty())
            m_notesManager->ImportLibrary(fileName, &TQvImportBinReader::Create);
    });
}

QString TORVA_FormMain::HelpFile() const
{
    return QvHelp::PageFile(AppObj());
}

void TORVA_FormMain::ShowHelp()
{
    QvHelp::Show(*this);
}
