#pragma once

#include "dialogs/dialogform.h"

#include <QList>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQvCategory;
class TQvCategoryManager;
class TQvColorBox;
class TQvNoteManager;

// The category manager: the categories in their colours, editors for the caption, colour and
// description of the selected one, and the notes with check boxes that say which belong to it. Every
// change goes straight into the category and note lists; the dialog keeps no copy and follows the
// lists through their change notices, also while they change under it.
class TFormCategory final : public TQvDialogForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormCategory)

public:
    explicit TFormCategory(TQvAppObj *appObj);
    ~TFormCategory() override;

    // The main window's "Import Notes..." command; the import button is disabled until it is set.
    void SetImportCommand(std::function<void()> command);
    // Asks for the library file to export to; empty cancels. The save dialog by default.
    using SaveFileChooser = std::function<QString()>;
    void SetSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    // Shows the busy window with a title and returns it; the dialog frees it when the export ends.
    // Makes the busy window, titled and not yet shown.
    using BusyWindowFactory = std::function<QWidget *(const QString &title)>;
    void SetBusyWindowFactory(BusyWindowFactory factory) { m_busyWindow = std::move(factory); }

    void InitDefaults() override;
    void PrepareLayout() override;
    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override;

    void FillCategoryList();
    void FillNoteList();
    int IndexOfCategoryItem(int key) const;
    int IndexOfNoteItem(int key) const;
    void MoveCategoryItem(int key);
    // Shows each note's category and, when a category is given, ticks the notes that belong to it.
    void ShowNoteOwnership(const TQvCategory *category);
    // Writes the editors and the check marks into the edited category and its notes.
    void SaveEditedCategory();
    // The category whose values the editors show; null when none.
    TQvCategory *EditedCategory() const;

    // The commands.
    void ActionNewExecute();
    void ActionDeleteExecute();
    void ActionMergeExecute();
    void ActionMoveExecute(int delta);
    void ActionExportExecute();
    void ActionImportExecute();
    void CheckAllClick();
    void UncheckAllClick();
    void InvertClick();
    void ResetClick();
    // Escape: throws away the edits not yet saved; with nothing to throw away it closes the dialog.
    void ButtonCancelChangeClick();
    // Whether the editors or the check marks differ from the stored category.
    bool HasUnsavedEdits() const;

    QTreeWidget *ListViewCategories() const { return m_listCategories; }
    QTreeWidget *ListViewNotes() const { return m_listNotes; }
    QLineEdit *EditCateCap() const { return m_editCaption; }
    TQvColorBox *ColorBoxColor() const { return m_colorBox; }
    QPlainTextEdit *MemoDescription() const { return m_memoDescription; }
    QWidget *ToolBarListView() const { return m_toolBar; }
    QLabel *LabelHint() const { return m_labelHint; }
    QAction *ActionNew() const { return m_actionNew; }
    QAction *ActionDelete() const { return m_actionDelete; }
    QAction *ActionMerge() const { return m_actionMerge; }
    QAction *ActionMoveUp() const { return m_actionMoveUp; }
    QAction *ActionMoveDown() const { return m_actionMoveDown; }
    QAction *ActionExport() const { return m_actionExport; }
    QAction *ActionImport() const { return m_actionImport; }
    QPushButton *ButtonClose() const { return m_buttonClose; }
    QPushButton *ButtonCancelChange() const { return m_buttonCancelChange; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildDesign();
    // The controls whose leaving saves the edited category: caption, colour, description, notes.
    QList<QWidget *> Editors() const;
    QAction *MakeAction(const char *name, const QString &caption, const QString &hint);
    void FillCategoryItem(QTreeWidgetItem *item, const TQvCategory *category);
    void CategorySelectionChanged(const QList<int> &selectedKeys, const QList<int> &deselectedKeys);
    void CategorySelected(int key, bool selected);
    void CategoryNotice(int key, int code);
    void UpdateActions();
    // The selected category items in list order, by key.
    QList<int> SelectedCategoryKeys() const;
    QList<QTreeWidgetItem *> SelectedOrAllNoteItems() const;
    QList<bool> CheckMarks() const;
    void SelectOnly(int index);
    TQvCategoryManager *Categories() const;
    TQvNoteManager *Notes() const;
    // Fills the note list again and shows the edited category's notes.
    void RefreshNotes();
    // The same, when note notices were passed over during bulk work.
    void RefreshStaleNotes();
    // Runs bulk work on the lists behind the busy window, which appears when the work is slow.
    void RunBusy(const QString &title, int expectedNotices, const std::function<void()> &work);

    std::optional<int> m_editedKey;
    bool m_notesStale = false;
    bool m_filling = false;
    std::function<void()> m_importCommand;
    SaveFileChooser m_chooseSaveFile;
    BusyWindowFactory m_busyWindow;

    QTreeWidget *m_listCategories = nullptr;
    QTreeWidget *m_listNotes = nullptr;
    QLineEdit *m_editCaption = nullptr;
    TQvColorBox *m_colorBox = nullptr;
    QPlainTextEdit *m_memoDescription = nullptr;
    QWidget *m_toolBar = nullptr;
    QList<QToolButton *> m_toolButtons;
    QLabel *m_labelHint = nullptr;
    QAction *m_actionNew = nullptr;
    QAction *m_actionDelete = nullptr;
    QAction *m_actionMerge = nullptr;
    QAction *m_actionMoveUp = nullptr;
    QAction *m_actionMoveDown = nullptr;
    QAction *m_actionExport = nullptr;
    QAction *m_actionImport = nullptr;
    QList<QAbstractButton *> m_commandButtons;
    QPushButton *m_buttonClose = nullptr;
    QPushButton *m_buttonCancelChange = nullptr;
};
