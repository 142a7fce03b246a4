/*
 * Builds and runs a dialog that lists the categories from the category manager, edits one selected
 * category, and sets which notes belong to it through check boxes in a list of all notes. The
 * widgets are created once with fixed geometry, and both lists are filled in PrepareLayout. A
 * selection change in the category list goes through CategorySelectionChanged and
 * CategorySelected, which load the editors, set m_editedKey and redraw note ownership. Edits are
 * written back by SaveEditedCategory when focus leaves an editor or Return is pressed in the
 * caption. Commands act on the managers, and the category list is then adjusted by the change
 * notices that reach WindowMessage, while note-list refills wait behind m_notesStale during batch
 * work.
 */
#include "dialogs/formcategory.h"

#include "dialogs/categoryitemdelegate.h"
#include "dialogs/colorbox.h"
#include "dialogs/dialogicons.h"
#include "dialogs/dialogstyle.h"
#include "dialogs/headerbar.h"
#include "dialogs/hintpanel.h"
#include "dialogs/systemdialog.h"
#include "exchange/exporter.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "persistence/colors.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/busyprogress.h"
#include "windows/formtexts.h"
#include "windows/guicolors.h"

#include <QAction>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Passed to the base form; every child geometry below is an absolute pixel position inside the
// client panel that assumes this size.
constexpr QSize WindowSize(500, 400);
// The hidden second column of the category list holds the key as text, which IndexOfCategoryItem
// matches on; FillCategoryItem writes it together with the KeyRole data so the two stay in step.
constexpr int KeyColumn = 1;
// Column 0 of each item in both lists carries the integer key under this role, read back by KeyOf.
constexpr int KeyRole = Qt::UserRole;

// The editor shows every line break as LF. A description the user did not change keeps its breaks
// as stored; an edited one gets CR LF, the breaks every other description of the file has.
QString DescriptionOfMemo(const QString &memo, const QString &stored)
{
    QString storedLines = stored;
    storedLines.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    storedLines.replace(u'\r', u'\n');
    // Example: stored "a\r\nb" and memo "a\nb" compare equal after normalising, so the stored text
    // comes back unchanged; memo "a\nc" differs and becomes "a\r\nc".
    if (memo == storedLines)
        return stored;
    QString text = memo;
    text.replace(QLatin1StringView("\n"), QLatin1StringView("\r\n"));
    return text;
}

// Makes a flat, read-only list with whole-row, multi-row selection and fixed header sections; the
// parent widget owns the returned view.
QTreeWidget *ReportView(QWidget *parent, const char *name, const QStringList &columns)
{
    auto *view = new QTreeWidget(parent);
    view->setObjectName(QLatin1StringView(name));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAllColumnsShowFocus(true);
    view->setHeaderLabels(columns);
    view->header()->setSectionsMovable(false);
    view->setStyleSheet(QStringLiteral("QTreeView { gridline-color: %1; }").arg(QvDialogStyle::Divider.name()));
    return view;
}

// The buddy lets the label's & mnemonic move focus to the widget it names.
QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setGeometry(geometry);
    return label;
}

// Labels set in the system font may be wider than their place: the column widens and the edits
// beside it give up the room, their right edges staying where they were.
void FitLabelColumn(const QList<QLabel *> &labels, const QList<QWidget *> &buddies)
{
    int needed = 0;
    for (const QLabel *label : labels)
        needed = std::max(needed, label->sizeHint().width());
    // Assumes at least one label. Example: labels 42 wide whose widest hint is 50 give extra 8;
    // the labels grow to 50, and an edit spanning 250 to 373 now spans 258 to 373.
    const int extra = needed - labels.front()->width();
    if (extra <= 0)
        return;
    for (QLabel *label : labels)
        label->resize(needed, label->height());
    for (QWidget *buddy : buddies)
        buddy->setGeometry(buddy->geometry().adjusted(extra, 0, 0, 0));
}

int KeyOf(const QTreeWidgetItem *item)
{
    // An item with no key data reads as 0.
    return item->data(0, KeyRole).toInt();
}

}

TFormCategory::TFormCategory(TQvAppObj *appObj)
    : TQvDialogForm(appObj, WindowSize)
{
    setObjectName(QStringLiteral("FormCategory"));
    // Only widgets are built here; the lists are filled later in PrepareLayout.
    BuildDesign();
}

TFormCategory::~TFormCategory()
{
    // Focus leaving the editors while the window goes away is no edit to save.
    for (QWidget *editor : Editors())
        editor->removeEventFilter(this);
    FormDestroy();
}

QList<QWidget *> TFormCategory::Editors() const
{
    // These four are enabled only while a category is selected, are watched by eventFilter for
    // focus-out saves, and sit between the category list and the tool buttons in the tab chain.
    return { m_editCaption, m_colorBox, m_memoDescription, m_listNotes };
}

QAction *TFormCategory::MakeAction(const char *name, const QString &caption, const QString &hint)
{
    // The form owns each action, and the hint serves as both tooltip and status tip.
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1StringView(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

void TFormCategory::BuildDesign()
{
    SetCaption(QStringLiteral("Category Manager"));
    SetSubTitle(QStringLiteral("Create, edit, delete or merge your categories."));
    QFrame *client = PanelClient();

    // Header bars are placed by absolute geometry and need no pointer kept.
    const auto header = [client](const QString &title, const QRect &geometry, const QIcon &icon = {}) {
        auto *bar = new TQvHeaderBar(title, client, icon);
        bar->setGeometry(geometry);
        return bar;
    };
    header(QStringLiteral("Category List"), QRect(18, 14, 183, TQvHeaderBar::BarHeight));
    header(QStringLiteral("Category Information"), QRect(207, 14, 166, TQvHeaderBar::BarHeight));
    header(QStringLiteral("Notes of the Category"), QRect(18, 176, 466, TQvHeaderBar::BarHeight));

    m_listCategories
        = ReportView(client, "ListViewCategories", { QStringLiteral("Categories"), QStringLiteral("Key") });
    m_listCategories->setGeometry(18, 38, 183, 127);
    m_listCategories->setColumnWidth(0, 160);
    // The key column exists only for lookups and is never shown.
    m_listCategories->setColumnHidden(KeyColumn, true);
    m_listCategories->setItemDelegate(new TQvCategoryItemDelegate(m_listCategories));
    m_listCategories->setToolTip(QStringLiteral(
        "Select a category from the list to edit. You can hold on Ctrl or Shift key to select multiple items."));
    connect(m_listCategories->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection &selected, const QItemSelection &deselected) {
            // With row selection each row reports one index per column, so only column 0 is kept
            // to get one key per row.
            const auto keys = [](const QItemSelection &selection) {
                QList<int> result;
                for (const QModelIndex &index : selection.indexes()) {
                    if (index.column() == 0)
                        result.append(index.data(KeyRole).toInt());
                }
                return result;
            };
            CategorySelectionChanged(keys(selected), keys(deselected));
        });

    m_editCaption = new QLineEdit(client);
    m_editCaption->setObjectName(QStringLiteral("EditCateCap"));
    m_editCaption->setGeometry(250, 38, 123, 22);
    m_editCaption->setToolTip(
        QStringLiteral("Caption of the category. You can type the new caption in the edit box directly."));
    // Return saves at once, without waiting for focus to leave the caption.
    connect(m_editCaption, &QLineEdit::returnPressed, this, &TFormCategory::SaveEditedCategory);
    QLabel *captionLabel = Caption(QStringLiteral("C&aption"), m_editCaption, client, QRect(207, 38, 42, 22));
    m_colorBox = new TQvColorBox(client);
    m_colorBox->setObjectName(QStringLiteral("ColorBoxColor"));
    m_colorBox->setGeometry(250, 65, 123, 22);
    m_colorBox->setMinimumContentsLength(6);
    m_colorBox->setToolTip(QStringLiteral("Assign a color to your category. This is a much easier way for you to "
                                          "identify which category a note belongs to."));
    QLabel *colorLabel = Caption(QStringLiteral("C&olor"), m_colorBox, client, QRect(207, 65, 42, 22));
    // Runs after both labels and their edits have their design geometry, since it moves the edits'
    // left edges relative to it.
    FitLabelColumn({ captionLabel, colorLabel }, { m_editCaption, m_colorBox });
    m_memoDescription = new QPlainTextEdit(client);
    m_memoDescription->setObjectName(QStringLiteral("MemoDescription"));
    m_memoDescription->setGeometry(207, 108, 166, 57);
    m_memoDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus on instead of inserting a tab, so the tab chain still passes through the
    // description.
    m_memoDescription->setTabChangesFocus(true);
    m_memoDescription->setToolTip(
        QStringLiteral("Description of the category. You can type the description in the text box directly."));
    Caption(QStringLiteral("&Description"), m_memoDescription, client, QRect(207, 90, 166, 16));

    auto *hintPanel = new TQvHintPanel(client);
    hintPanel->setGeometry(380, 14, 104, 151);
    // PrepareLayout later routes the form's hints into this label.
    m_labelHint = hintPanel->LabelHint();

    // Column 1 shows the caption of each note's current owner, filled by ShowNoteOwnership.
    m_listNotes = ReportView(client, "ListViewNotes", { QStringLiteral("Notes"), QStringLiteral("Former Category") });
    m_listNotes->setGeometry(18, 200, 327, 88);
    m_listNotes->setColumnWidth(0, 150);
    m_listNotes->setColumnWidth(1, 150);
    m_listNotes->setToolTip(QStringLiteral("Tick the notes which you would like to be the children of the selected "
                                           "category. Be aware that one note could belong to only one category."));

    m_toolBar = new QWidget(client);
    m_toolBar->setObjectName(QStringLiteral("ToolBarListView"));
    m_toolBar->setGeometry(350, 200, 134, 88);
    auto *tools = new QVBoxLayout(m_toolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    // Buttons stack in a vertical layout filling the toolbar and share its height; they take focus
    // only by Tab, not by a click.
    const auto tool
        = [this, tools](const char *name, const QString &caption, const QString &hint, void (TFormCategory::*click)()) {
              auto *button = new QToolButton(m_toolBar);
              button->setObjectName(QLatin1StringView(name));
              button->setText(caption);
              button->setToolTip(hint);
              button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
              button->setFocusPolicy(Qt::TabFocus);
              connect(button, &QToolButton::clicked, this, click);
              tools->addWidget(button);
              m_toolButtons.append(button);
          };
    tool("ToolButtonCheckAll", QStringLiteral("Check All"),
        QStringLiteral("Tick all the items as checked. If you selected some notes, this operation will be limited "
                       "to those selected notes."),
        &TFormCategory::CheckAllClick);
    tool("ToolButtonUncheckAll", QStringLiteral("Uncheck All"),
        QStringLiteral("Tick all the items as unchecked. If you selected some notes, this operation will be limited "
                       "to those selected notes."),
        &TFormCategory::UncheckAllClick);
    tool("ToolButtonInvert", QStringLiteral("Invert"),
        QStringLiteral("Reverse which notes are selected and which are not. If you selected some notes, this "
                       "operation will be limited to those selected notes."),
        &TFormCategory::InvertClick);
    tool("ToolButtonReset", QStringLiteral("Reset"), QStringLiteral("Load the default notes ownership."),
        &TFormCategory::ResetClick);

    m_actionNew = MakeAction(
        "ActionNew", QStringLiteral("&New"), QStringLiteral("Open the New Category Dialog to create a new category."));
    m_actionDelete = MakeAction("ActionDelete", QStringLiteral("D&elete"),
        QStringLiteral("Delete selected category. You can select more than one category at one time."));
    m_actionMerge = MakeAction("ActionMerge", QStringLiteral("&Merge"),
        QStringLiteral("Merge the selected categories into one. Their children will all belong to the new category."));
    // Actions with empty text get icon-only tool buttons from the command lambda.
    m_actionMoveUp = MakeAction("ActionMoveUp", QString(), QStringLiteral("Move the selected category up."));
    m_actionMoveDown = MakeAction("ActionMoveDown", QString(), QStringLiteral("Move the selected category down."));
    m_actionExport
        = MakeAction("ActionExport", QString(), QStringLiteral("Export selected categories and their notes."));
    m_actionImport = MakeAction("ActionImport", QString(), QStringLiteral("Import categories and notes."));
    m_actionMoveUp->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::MoveUp));
    m_actionMoveDown->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::MoveDown));
    m_actionExport->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::Export));
    m_actionImport->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::Import));
    connect(m_actionNew, &QAction::triggered, this, &TFormCategory::ActionNewExecute);
    connect(m_actionDelete, &QAction::triggered, this, &TFormCategory::ActionDeleteExecute);
    connect(m_actionMerge, &QAction::triggered, this, &TFormCategory::ActionMergeExecute);
    // The delta is the step in list positions: -1 moves up, 1 moves down.
    connect(m_actionMoveUp, &QAction::triggered, this, [this] { ActionMoveExecute(-1); });
    connect(m_actionMoveDown, &QAction::triggered, this, [this] { ActionMoveExecute(1); });
    connect(m_actionExport, &QAction::triggered, this, &TFormCategory::ActionExportExecute);
    connect(m_actionImport, &QAction::triggered, this, &TFormCategory::ActionImportExecute);

    // Running x position of the command row. Each button advances it by its width plus 4 and
    // groups get 6 more, so New, Delete and Merge sit at 18, 86 and 154, the move buttons at 228
    // and 260, and Export and Import at 298 and 330.
    int left = 18;
    const auto command = [this, client, &left](const char *name, QAction *action, int width) {
        QAbstractButton *button = nullptr;
        if (action->text().isEmpty()) {
            auto *tool = new QToolButton(client);
            // Strong focus keeps the icon-only buttons reachable both by click and by Tab.
            tool->setFocusPolicy(Qt::StrongFocus);
            button = tool;
        } else {
            button = new QPushButton(client);
        }
        button->setObjectName(QLatin1StringView(name));
        button->setGeometry(left, 300, width, 25);
        QvFormTexts::SetAction(button, action);
        left += width + 4;
        m_commandButtons.append(button);
    };
    command("ButtonNew", m_actionNew, 64);
    command("ButtonDelete", m_actionDelete, 64);
    command("ButtonMerge", m_actionMerge, 64);
    left += 6;
    command("ButtonMoveUp", m_actionMoveUp, 28);
    command("ButtonMoveDown", m_actionMoveDown, 28);
    left += 6;
    command("ButtonExport", m_actionExport, 28);
    command("ButtonImport", m_actionImport, 28);

    m_buttonClose = new QPushButton(QStringLiteral("&Close"), client);
    m_buttonClose->setObjectName(QStringLiteral("ButtonClose"));
    m_buttonClose->setToolTip(QStringLiteral("Close this dialog."));
    m_buttonClose->setGeometry(409, 300, 75, 25);
    // Closing the dialog returns the OK result.
    connect(m_buttonClose, &QPushButton::clicked, this, [this] { SetModalResult(QvDialog::IdOk); });

    // The button is hidden and never takes focus; it acts only through its role as the form's
    // cancel button.
    m_buttonCancelChange = new QPushButton(client);
    m_buttonCancelChange->setObjectName(QStringLiteral("ButtonCancelChange"));
    m_buttonCancelChange->setFocusPolicy(Qt::NoFocus);
    m_buttonCancelChange->hide();
    connect(m_buttonCancelChange, &QPushButton::clicked, this, &TFormCategory::ButtonCancelChangeClick);
    SetCancelButton(m_buttonCancelChange);

    // Filters go on only once all editors exist; the destructor removes them before FormDestroy.
    for (QWidget *editor : Editors())
        editor->installEventFilter(this);

    // Tab order runs category list, the four editors, the four tool buttons, the seven command
    // buttons, then Close.
    QList<QWidget *> chain = Editors();
    chain.prepend(m_listCategories);
    for (QToolButton *button : m_toolButtons)
        chain.append(button);
    for (QAbstractButton *button : m_commandButtons)
        chain.append(button);
    chain.append(m_buttonClose);
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // With nothing listed yet this disables the editors and most commands; Import stays off until
    // SetImportCommand supplies a command.
    UpdateActions();
}

void TFormCategory::SetImportCommand(std::function<void()> command)
{
    // Import's enabled state depends on the command, so it is checked again here.
    m_importCommand = std::move(command);
    UpdateActions();
}

void TFormCategory::InitDefaults()
{
    TQvDialogForm::InitDefaults();
}

void TFormCategory::PrepareLayout()
{
    TQvDialogForm::PrepareLayout();
    // Lists are filled only after the base form has done its layout.
    ShowHintsIn(m_labelHint);
    FillCategoryList();
}

TQvCategoryManager *TFormCategory::Categories() const
{
    // Callers treat a null manager as having nothing to show or change.
    return AppObj() ? AppObj()->CategoryManager() : nullptr;
}

TQvNoteManager *TFormCategory::Notes() const
{
    return AppObj() ? AppObj()->NoteManager() : nullptr;
}

TQvCategory *TFormCategory::EditedCategory() const
{
    const TQvCategoryManager *categories = Categories();
    // The category is looked up by key on each call instead of being held as a pointer.
    return categories && m_editedKey ? categories->CategoryByKey(*m_editedKey) : nullptr;
}

// ---- Filling ----

void TFormCategory::FillCategoryItem(QTreeWidgetItem *item, const TQvCategory *category)
{
    item->setText(0, category->Caption());
    // The key is stored twice: as hidden text for IndexOfCategoryItem and as role data for KeyOf.
    item->setText(KeyColumn, QString::number(category->Key()));
    item->setData(0, KeyRole, category->Key());
    // A colour that does not convert to a valid QColor leaves the item with the default
    // foreground.
    const QColor color = QvGuiColors::ToQColor(category->Color(), m_listCategories->palette());
    // As the notes show the category: readable on the list's ground in either variant.
    item->setForeground(0,
        color.isValid() ? QBrush(QvLook::Readable(color, m_listCategories->palette().color(QPalette::Base)))
                        : QBrush());
}

void TFormCategory::FillCategoryList()
{
    const TQvCategoryManager *categories = Categories();
    // The edited key is cleared before the items go, so nothing refers to a category from the old
    // list.
    m_editedKey.reset();
    {
        // The selection model is blocked so clearing fires no deselection handlers for items being
        // removed.
        const QSignalBlocker block(m_listCategories->selectionModel());
        m_listCategories->clear();
    }
    if (categories) {
        for (TQvStorableListItem *stored : categories->Items()) {
            auto *item = new QTreeWidgetItem(m_listCategories);
            // Assumes every item of the category manager is a TQvCategory.
            FillCategoryItem(item, static_cast<const TQvCategory *>(stored));
        }
    }
    FillNoteList();
    // Clears the editors and note checks before anything is selected.
    CategorySelected(-1, false);
    if (m_listCategories->topLevelItemCount() > 0)
        SelectOnly(0);
    UpdateActions();
}

void TFormCategory::FillNoteList()
{
    // One checkable, unchecked item per note, in the manager's order; captions of owners and check
    // marks come from ShowNoteOwnership.
    m_listNotes->clear();
    const TQvNoteManager *notes = Notes();
    if (!notes)
        return;
    for (TQvStorableListItem *stored : notes->Items()) {
        const auto *note = static_cast<const TQvNote *>(stored);
        auto *item = new QTreeWidgetItem(m_listNotes);
        item->setText(0, note->NoteCaption());
        item->setData(0, KeyRole, note->Key());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

int TFormCategory::IndexOfCategoryItem(int key) const
{
    // Linear search on the hidden key column; -1 means the key has no item.
    const QString keyText = QString::number(key);
    for (int i = 0; i < m_listCategories->topLevelItemCount(); ++i) {
        if (m_listCategories->topLevelItem(i)->text(KeyColumn) == keyText)
            return i;
    }
    return -1;
}

int TFormCategory::IndexOfNoteItem(int key) const
{
    // Matches on the KeyRole data, returning -1 when the key has no item.
    for (int i = 0; i < m_listNotes->topLevelItemCount(); ++i) {
        if (KeyOf(m_listNotes->topLevelItem(i)) == key)
            return i;
    }
    return -1;
}

void TFormCategory::MoveCategoryItem(int key)
{
    // Moves the item to the manager's current position for the key. Example: an item at list row 3
    // whose key the manager now holds at 2 is taken from 3 and inserted at 2. A missing key on
    // either side, or an unchanged position, leaves the list as it is.
    const int from = IndexOfCategoryItem(key);
    const int to = Categories() ? Categories()->IndexOfKey(key) : -1;
    if (from < 0 || to < 0 || from == to)
        return;
    // Taking and reinserting would otherwise report selection changes; CategoryNotice reselects
    // the item afterwards.
    const QSignalBlocker block(m_listCategories->selectionModel());
    QTreeWidgetItem *item = m_listCategories->takeTopLevelItem(from);
    m_listCategories->insertTopLevelItem(to, item);
}

void TFormCategory::ShowNoteOwnership(const TQvCategory *category)
{
    const TQvNoteManager *notes = Notes();
    const TQvCategoryManager *categories = Categories();
    if (!notes || !categories)
        return;
    // Text shown in the owner column for a note whose category key matches no category.
    const QString none = Translated(QvKeys::S009);
    // Captions and owner text are always refreshed; check marks change only when a category is
    // given.
    for (int i = 0; i < m_listNotes->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_listNotes->topLevelItem(i);
        const TQvNote *note = notes->NoteByKey(KeyOf(item));
        if (!note)
            continue;
        item->setText(0, note->NoteCaption());
        const TQvCategory *owner = categories->CategoryByKey(note->CategoryKey());
        item->setText(1, owner ? owner->Caption() : none);
        if (category) {
            // Example: a note whose owner key matches no category counts as belonging only when
            // the edited category's key is 0.
            const bool belongs = owner ? owner->Key() == category->Key() : category->Key() == 0;
            item->setCheckState(0, belongs ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// ---- Selection ----

void TFormCategory::CategorySelectionChanged(const QList<int> &selectedKeys, const QList<int> &deselectedKeys)
{
    // Deselections run first. When the selection moves from A to B, A's deselection clears the
    // editors and B's selection then loads them; the reverse order would leave them empty. With
    // several keys selected, the last one handled is what the editors show.
    for (const int key : deselectedKeys)
        CategorySelected(key, false);
    for (const int key : selectedKeys)
        CategorySelected(key, true);
    UpdateActions();
}

void TFormCategory::CategorySelected(int key, bool selected)
{
    // When selected is false the key is not used: any deselection clears the editors, whichever
    // category was being edited.
    const TQvCategory *category = selected && Categories() ? Categories()->CategoryByKey(key) : nullptr;
    if (category) {
        m_editCaption->setText(category->Caption());
        m_memoDescription->setPlainText(category->Description());
        m_colorBox->SetSelected(category->Color());
        m_editedKey = category->Key();
    } else {
        m_editCaption->clear();
        m_memoDescription->clear();
        for (int i = 0; i < m_listNotes->topLevelItemCount(); ++i)
            m_listNotes->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        m_editedKey.reset();
        // The colour box falls back to the window-text colour when no category is edited.
        m_colorBox->SetSelected(QvColors::clWindowText);
    }
    // After a clear EditedCategory is null, so only captions and owner text are refreshed and the
    // checks stay cleared.
    ShowNoteOwnership(EditedCategory());
}

void TFormCategory::SelectOnly(int index)
{
    m_listCategories->clearSelection();
    if (QTreeWidgetItem *item = m_listCategories->topLevelItem(index)) {
        // The current item is set with NoUpdate so that setting it changes no selection; the
        // following setSelected then fires the selection signal that loads the category. An index
        // with no item, such as -1, only clears the selection.
        m_listCategories->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(true);
    }
}

QList<int> TFormCategory::SelectedCategoryKeys() const
{
    // Keys are returned in list order, top to bottom.
    QList<int> keys;
    for (int i = 0; i < m_listCategories->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_listCategories->topLevelItem(i);
        if (item->isSelected())
            keys.append(KeyOf(item));
    }
    return keys;
}

void TFormCategory::UpdateActions()
{
    // Example: with five categories and one selected at row 0, Move Up is off and Move Down on; at
    // row 4 it is the reverse; with two selected, index is -1, both moves are off and Merge is on.
    const QList<int> selected = SelectedCategoryKeys();
    const bool any = !selected.isEmpty();
    const int count = m_listCategories->topLevelItemCount();
    const int index = selected.size() == 1 ? IndexOfCategoryItem(selected.first()) : -1;
    m_actionDelete->setEnabled(any);
    m_toolBar->setEnabled(any);
    for (QWidget *editor : Editors())
        editor->setEnabled(any);
    m_actionMerge->setEnabled(selected.size() > 1);
    m_actionMoveUp->setEnabled(index > 0);
    m_actionMoveDown->setEnabled(index >= 0 && index < count - 1);
    m_actionExport->setEnabled(any);
    // Without the main window's command there is nothing the button could do.
    m_actionImport->setEnabled(bool(m_importCommand));
}

// ---- Saving and reverting ----

QList<bool> TFormCategory::CheckMarks() const
{
    // One entry per note in the note manager's order, found by key so the list's row order does
    // not matter; a note with no list item counts as unchecked.
    QList<bool> marks;
    const TQvNoteManager *notes = Notes();
    if (!notes)
        return marks;
    for (const TQvStorableListItem *note : notes->Items()) {
        const int index = IndexOfNoteItem(note->Key());
        marks.append(index >= 0 && m_listNotes->topLevelItem(index)->checkState(0) == Qt::Checked);
    }
    return marks;
}

void TFormCategory::SaveEditedCategory()
{
    // Without an edited category, or either manager, nothing is saved.
    TQvCategory *edited = EditedCategory();
    TQvCategoryManager *categories = Categories();
    if (!edited || !categories || !Notes())
        return;
    const int key = edited->Key();
    // The editor values go onto a fresh copy of the edited category that is handed to Update; the
    // guard deletes the copy and redraws ownership on every exit, including when Update or
    // ApplyCategoryMarks throws.
    TQvCategory *copy = categories->NewCategory();
    const auto finish = qScopeGuard([this, copy] {
        ShowNoteOwnership(EditedCategory());
        delete copy;
    });
    copy->Assign(*edited);
    copy->SetCaption(m_editCaption->text());
    // DescriptionOfMemo keeps the stored line breaks when the text itself is unchanged.
    copy->SetDescription(DescriptionOfMemo(m_memoDescription->toPlainText(), edited->Description()));
    copy->SetColor(m_colorBox->Selected());
    // Old and new marks are both read before Update, then passed together with the key saved
    // above.
    const QList<bool> oldMarks = edited->GetNoteMarks();
    const QList<bool> newMarks = CheckMarks();
    // Repaints the category list.
    m_listCategories->viewport()->update();
    categories->Update(copy);
    Notes()->ApplyCategoryMarks(key, oldMarks, newMarks);
}

bool TFormCategory::HasUnsavedEdits() const
{
    const TQvCategory *edited = EditedCategory();
    if (!edited)
        return false;
    // The description goes through DescriptionOfMemo, so a text that differs only in how line
    // breaks are stored does not count as an edit.
    return m_editCaption->text() != edited->Caption()
        || DescriptionOfMemo(m_memoDescription->toPlainText(), edited->Description()) != edited->Description()
        || m_colorBox->Selected() != edited->Color() || CheckMarks() != edited->GetNoteMarks();
}

void TFormCategory::ButtonCancelChangeClick()
{
    // With nothing unsaved, cancel closes the dialog with the OK result.
    if (!HasUnsavedEdits()) {
        SetModalResult(QvDialog::IdOk);
        return;
    }
    const QList<QTreeWidgetItem *> selected = m_listCategories->selectedItems();
    if (selected.isEmpty())
        return;
    // The list's first selected item, as the design's list view reports it.
    QTreeWidgetItem *first = nullptr;
    // Scans in list order, so this is the topmost selected row, whatever order selectedItems
    // reports.
    for (int i = 0; i < m_listCategories->topLevelItemCount() && !first; ++i) {
        if (m_listCategories->topLevelItem(i)->isSelected())
            first = m_listCategories->topLevelItem(i);
    }
    // Deselecting and reselecting reloads the stored values into the editors, discarding what was
    // typed and ticked.
    CategorySelected(KeyOf(first), false);
    CategorySelected(KeyOf(first), true);
}

bool TFormCategory::eventFilter(QObject *watched, QEvent *event)
{
    // Every focus-out from a watched editor saves, except those listed below; the event is always
    // passed on to the base form as well.
    if (event->type() == QEvent::FocusOut) {
        // Opening the colour list or another window is no leaving; the editor still has the user's attention.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            try {
                SaveEditedCategory();
            } catch (const EQvError &e) {
                if (AppObj())
                    AppObj()->MessageDialog(
                        e.Message(), QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
            }
        }
    }
    return TQvDialogForm::eventFilter(watched, event);
}

// ---- Commands ----

void TFormCategory::ActionNewExecute()
{
    TQvCategoryManager *categories = Categories();
    if (!categories)
        return;
    // The list item, its selection and focus on the caption are added later by the Added notice in
    // CategoryNotice.
    TQvCategory *category = categories->NewCategory();
    try {
        categories->Add(category);
    } catch (...) {
        delete category;
        throw;
    }
}

void TFormCategory::ActionDeleteExecute()
{
    TQvAppObj *app = AppObj();
    TQvCategoryManager *categories = Categories();
    if (!app || !categories)
        return;
    const int answer = app->MessageDialog(
        Translated(QvKeys::S014), QvDialog::ButtonsYesNo, QvDialog::IconQuestion, Translated(QvKeys::S011), 2, nullptr);
    // Any answer other than Yes leaves the categories untouched.
    if (answer != QvDialog::IdYes)
        return;
    TQvItemList doomed;
    // Keys whose categories no longer exist are skipped; if none remain nothing is deleted.
    for (const int key : SelectedCategoryKeys()) {
        if (TQvCategory *category = categories->CategoryByKey(key))
            doomed.append(category);
    }
    if (doomed.isEmpty())
        return;
    // The number of notes owned by the doomed categories is the count of note notices the busy
    // window expects.
    int noteCount = 0;
    for (const TQvStorableListItem *category : doomed) {
        TQvItemList own;
        static_cast<const TQvCategory *>(category)->GetNotesOfMe(own);
        noteCount += int(own.size());
    }
    RunBusy(Translated(QvKeys::S042), noteCount, [&] { categories->DeleteList(doomed); });
    // RunBusy already refreshes stale notes; this second call does work only if the list was
    // marked stale again.
    RefreshStaleNotes();
}

void TFormCategory::ActionMergeExecute()
{
    TQvAppObj *app = AppObj();
    TQvCategoryManager *categories = Categories();
    if (!app || !categories || !Notes())
        return;
    // Keys are captured as text before the question, and their count goes into the message.
    QStringList keyTexts;
    for (const int key : SelectedCategoryKeys())
        keyTexts.append(QString::number(key));
    const int answer = app->MessageDialog(Translated(QvKeys::S018, { int(keyTexts.size()) }), QvDialog::ButtonsYesNo,
        QvDialog::IconQuestion, QString(), 1, nullptr);
    if (answer != QvDialog::IdYes)
        return;

    TQvItemList merging;
    int noteCount = 0;
    // Keys that no longer resolve are skipped; the remaining categories' notes give the expected
    // notice count.
    for (const QString &keyText : keyTexts) {
        auto *category = static_cast<TQvCategory *>(categories->ItemByKeyText(keyText));
        if (!category)
            continue;
        TQvItemList own;
        category->GetNotesOfMe(own);
        noteCount += int(own.size());
        merging.append(category);
    }
    // If the merge throws, RunBusy's guard still refreshes notes and the exception leaves before
    // any reselection.
    int mergedKey = -1;
    RunBusy(Translated(QvKeys::S043), noteCount, [&] { mergedKey = categories->MergeCategories(merging); });
    // Selects the merged category by its position in the manager; if the index has no list item,
    // only the selection is cleared.
    SelectOnly(categories->IndexOfKey(mergedKey));
}

void TFormCategory::ActionMoveExecute(int delta)
{
    TQvCategoryManager *categories = Categories();
    const QList<int> selected = SelectedCategoryKeys();
    // Moving needs exactly one selected category; the list follows through the Moved notice.
    if (!categories || selected.size() != 1)
        return;
    if (TQvStorableListItem *category = categories->ItemByKeyText(QString::number(selected.first())))
        categories->MoveBy(category, delta);
}

void TFormCategory::ActionExportExecute()
{
    TQvAppObj *app = AppObj();
    TQvCategoryManager *categories = Categories();
    if (!app || !categories)
        return;
    QString fileName;
    // A chooser set on m_chooseSaveFile replaces the file dialog; an empty name, including a
    // cancelled dialog, ends the command.
    if (m_chooseSaveFile) {
        fileName = m_chooseSaveFile();
    } else {
        QvSystemDialog::Run(this, [this, &fileName] {
            QFileDialog dialog(this, QString(), QString(), QStringLiteral("Orvella Library (*.ovl)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("ovl"));
            if (QvSystemDialog::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                fileName = dialog.selectedFiles().first();
        });
    }
    if (fileName.isEmpty())
        return;

    // The busy window is optional; the guard schedules its deletion on every exit.
    QWidget *busy = m_busyWindow ? m_busyWindow(Translated(QvKeys::S022)) : nullptr;
    const auto hideBusy = qScopeGuard([&busy] {
        if (busy)
            busy->deleteLater();
    });
    if (busy)
        busy->show();
    // Selected keys whose categories are gone are skipped before the export set is collected.
    TQvCategoryRefs selected;
    for (const int key : SelectedCategoryKeys()) {
        if (const TQvCategory *category = categories->CategoryByKey(key))
            selected.append(category);
    }
    const TQvExportSet set = TQvExporter::CollectCategories(selected);
    // A failed write (full disk, no right to the folder) is reported; the dialog stays usable.
    QString failure;
    try {
        TQvExporter exporter(app);
        exporter.ExportToFile(set.notes, set.categories, fileName);
    } catch (const EQvError &e) {
        failure = e.Message();
    }
    if (busy) {
        busy->hide();
    }
    // failure stays a null string unless an error was caught, so a caught error is still reported
    // even when its message is empty.
    if (!failure.isNull()) {
        app->MessageDialog(TQvTranslator::FormatMessage(app->Translate(QString(QvKeys::E004)), { failure }),
            QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
        return;
    }
    // Success reports the numbers of exported notes and categories and the file name.
    app->MessageDialog(Translated(QvKeys::S019, { int(set.notes.size()), int(set.categories.size()), fileName }),
        QvDialog::ButtonsOk, QvDialog::IconInformation, QString(), 1, nullptr);
}

void TFormCategory::ActionImportExecute()
{
    if (m_importCommand)
        m_importCommand();
    // Import may leave the note list marked stale by batch notices; this refills it once.
    RefreshStaleNotes();
}

void TFormCategory::RunBusy(const QString &title, int expectedNotices, const std::function<void()> &work)
{
    // The guard refreshes stale notes after the work, even when it throws.
    const auto refresh = qScopeGuard([this] { RefreshStaleNotes(); });
    // The busy window, if one is made, runs the work and counts NotesChanged notices against
    // expectedNotices.
    QvBusy::Run(m_busyWindow ? m_busyWindow(title) : nullptr, QvMessages::NotesChanged, expectedNotices, work);
}

void TFormCategory::CheckAllClick()
{
    // Acts on the selected notes, or on every note when none is selected, then returns focus to
    // the note list.
    for (QTreeWidgetItem *item : SelectedOrAllNoteItems())
        item->setCheckState(0, Qt::Checked);
    m_listNotes->setFocus();
}

void TFormCategory::UncheckAllClick()
{
    for (QTreeWidgetItem *item : SelectedOrAllNoteItems())
        item->setCheckState(0, Qt::Unchecked);
    m_listNotes->setFocus();
}

void TFormCategory::InvertClick()
{
    for (QTreeWidgetItem *item : SelectedOrAllNoteItems())
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    m_listNotes->setFocus();
}

void TFormCategory::ResetClick()
{
    // Restores the stored marks by position: row i gets mark i, stopping at whichever list is
    // shorter. Nothing changes without an edited category.
    if (const TQvCategory *edited = EditedCategory()) {
        const QList<bool> marks = edited->GetNoteMarks();
        for (int i = 0; i < m_listNotes->topLevelItemCount() && i < marks.size(); ++i)
            m_listNotes->topLevelItem(i)->setCheckState(0, marks[i] ? Qt::Checked : Qt::Unchecked);
    }
    m_listNotes->setFocus();
}

QList<QTreeWidgetItem *> TFormCategory::SelectedOrAllNoteItems() const
{
    // Falls back to every row only when no note row is selected.
    QList<QTreeWidgetItem *> items = m_listNotes->selectedItems();
    if (!items.isEmpty())
        return items;
    for (int i = 0; i < m_listNotes->topLevelItemCount(); ++i)
        items.append(m_listNotes->topLevelItem(i));
    return items;
}

// ---- Change notices ----

qint64 TFormCategory::WindowMessage(quint32 message, qint64 wParam, qint64 lParam)
{
    // For category notices wParam is the key and lParam the change code.
    if (message == QvMessages::CategoriesChanged) {
        CategoryNotice(int(wParam), int(lParam));
        ShowNoteOwnership(EditedCategory());
        UpdateActions();
    } else if (message == QvMessages::NotesChanged) {
        // Inside bulk work every note sends its own notice; the list is filled again once, at
        // the notice that closes the work, or when the dialog's own command ends.
        const bool itemNotice = lParam == QvChange::Added || lParam == QvChange::Removed || lParam == QvChange::Updated
            || lParam == QvChange::Moved;
        if (itemNotice && Notes() && Notes()->InSaveBatch())
            m_notesStale = true;
        else
            RefreshNotes();
    }
    // Every message is passed on to the base form.
    return TQvDialogForm::WindowMessage(message, wParam, lParam);
}

void TFormCategory::RefreshNotes()
{
    m_notesStale = false;
    // Refilling unchecks every note, and ShowNoteOwnership then sets checks from stored ownership,
    // so ticks not yet saved are replaced.
    FillNoteList();
    ShowNoteOwnership(EditedCategory());
}

void TFormCategory::RefreshStaleNotes()
{
    // Does nothing unless a batch notice marked the note list stale.
    if (m_notesStale)
        RefreshNotes();
}

void TFormCategory::CategoryNotice(int key, int code)
{
    const TQvCategoryManager *categories = Categories();
    if (!categories)
        return;
    switch (code) {
    case QvChange::Added: {
        // The new item goes at the manager's index with selection signals blocked; SelectOnly then
        // fires the signal that loads it.
        const int index = categories->IndexOfKey(key);
        const TQvCategory *category = categories->CategoryAt(index);
        if (!category)
            return;
        // The editors were enabled before: a category was selected, so the new one's caption gets the focus.
        const bool editorsEnabled = m_editCaption->isEnabled();
        auto *item = new QTreeWidgetItem;
        FillCategoryItem(item, category);
        {
            const QSignalBlocker block(m_listCategories->selectionModel());
            m_listCategories->insertTopLevelItem(index, item);
        }
        SelectOnly(index);
        if (isActiveWindow() && editorsEnabled) {
            m_editCaption->setFocus();
            m_editCaption->selectAll();
        }
        break;
    }
    case QvChange::Removed: {
        const int index = IndexOfCategoryItem(key);
        if (index >= 0) {
            const QSignalBlocker block(m_listCategories->selectionModel());
            delete m_listCategories->takeTopLevelItem(index);
        }
        // Clearing the selection is not blocked, so deselections still fire for the remaining
        // selected rows.
        m_listCategories->clearSelection();
        // A removed item reports no deselection: the edited category may be gone with it.
        if (m_editedKey == key)
            CategorySelected(key, false);
        break;
    }
    case QvChange::Updated: {
        const int index = IndexOfCategoryItem(key);
        // Refreshes caption, key and colour of the existing item in place; an unknown key or
        // missing item leaves the list unchanged.
        if (const TQvCategory *category = categories->CategoryByKey(key); index >= 0 && category)
            FillCategoryItem(m_listCategories->topLevelItem(index), category);
        break;
    }
    case QvChange::Moved:
        MoveCategoryItem(key);
        // The moved category is selected again at its new position and loaded into the editors.
        SelectOnly(categories->IndexOfKey(key));
        break;
    default:
        break;
    }
}
