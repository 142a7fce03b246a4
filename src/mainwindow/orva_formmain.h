#pragma once

#include "windows/form.h"

#include <QSystemTrayIcon>
#include <functional>

class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;
class TFrameNote;
class TQvClockImage;
class TQvGlyphLabel;
class TQvInstancePort;
class TQvNotesFrameManager;
class TQvTrayWatch;

// The program's central window: the skinned, stay-on-top shell with its stored placement, the tray
// icon through which a hidden program is reached, the message port through which a second start
// brings it forward, and the list of all notes with its commands.
//
// The list is a panel of note frames stacked edge to edge and moved by a scroll bar of its own; the
// frame manager keeps one frame per note and this window lays them out.
class TORVA_FormMain final : public TQvForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TORVA_FormMain)

public:
    explicit TORVA_FormMain(TQvAppObj *appObj);
    ~TORVA_FormMain() override;

    bool IsSingleton() const override { return true; }
    bool StoresPlacement() const override { return true; }
    void InitDefaults() override;
    void InitOnce() override;
    void SettingsChanged() override;
    void AutoHideChanged(bool value) override;
    void FormPriorityChanged(int value) override;
    qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam) override;

    // Shows or hides the window through "Show Main Window", which stores the choice.
    void SetMainWindowVisible(bool visible);
    // What a double click on the tray icon and a second start of the program do: the window comes
    // forward, or the dialog that is open.
    void BringForward();
    // While a dialog is open, the menus' commands that open another one are disabled.
    void UpdateDialogActions();
    // Hides everything and ends the program; once.
    void ShutDown();

    // Where the window opens when no placement was stored: fully on the screen, this far from its
    // right edge and centred from top to bottom, so that it does not park at an edge by itself.
    static QPoint FirstPlacement(const QSize &window, const QRect &screen);

    QSystemTrayIcon *TrayIconMain() const { return m_trayIcon; }
    QMenu *PMTray() const { return m_trayMenu; }
    QMenu *PMMain() const { return m_mainMenu; }
    TQvGlyphLabel *LabelMenu() const { return m_labelMenu; }
    QAction *ActionEditCategories() const { return m_actionEditCategories; }
    QAction *ActionOptions() const { return m_actionOptions; }
    QAction *ActionTour() const { return m_actionTour; }
    QAction *ActionShowAbout() const { return m_actionShowAbout; }
    QAction *ActionShowMainWindow() const { return m_actionShowMainWindow; }
    QAction *ActionExitProgram() const { return m_actionExitProgram; }
    QAction *ActionExportBin() const { return m_actionExportBin; }
    QAction *ActionExportBinAll() const { return m_actionExportBinAll; }
    QAction *ActionImportBin() const { return m_actionImportBin; }
    QAction *ActionHelp() const { return m_actionHelp; }
    QMenu *PMExport() const { return m_exportMenu; }
    QMenu *MenuExportCategory() const { return m_exportCategoryMenu; }
    QToolButton *SBAutoHide() const { return m_sbAutoHide; }
    QToolButton *SBFormPriority() const { return m_sbFormPriority; }
    QToolButton *SBImport() const { return m_sbImport; }
    QToolButton *SBExport() const { return m_sbExport; }

    // What a click on the tray icon does, by kind of click.
    void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    // Whether a tray shows the program's icon; without one the window is never hidden: closing and
    // minimising put it in the task bar, and "Show Main Window" false is not applied at the start.
    bool TrayAvailable() const;
    TQvTrayWatch *TrayWatch() const { return m_trayWatch; }

    // Library files. Export writes the selected notes (all notes when all), or every note of one
    // category (0: the notes without category), with their categories; import merges a library in.
    // Failures are reported in a message, and a failed import has changed nothing.
    void ExportBin(bool all);
    void ExportCategory(int categoryKey);
    void ImportBin();
    // Export needs notes: the selected ones, or any.
    void UpdateExchangeActions();
    // Stands in for running a library file dialog, which it gets set up: returns the chosen file,
    // empty for a cancel. For tests; without it the dialog is shown.
    using LibraryDialogHook = std::function<QString(QFileDialog *dialog)>;
    void SetLibraryDialogHook(LibraryDialogHook hook) { m_libraryDialogHook = std::move(hook); }

    // The help page in the program's folder, opened in the browser; a missing page is reported.
    QString HelpFile() const;
    void ShowHelp();

    TQvClockImage *ImageClock() const { return m_imageClock; }
    // One clock tick: date line, clock, time hint and the alarm sound, as of the second that has begun.
    void ClockTick();
    // Milliseconds from the given time until the next clock tick: the clock shows whole seconds, so it
    // ticks as each second begins (as every n-th one for a theme that refreshes every n seconds); -1
    // for a theme that never refreshes.
    static int MsToNextClockTick(qint64 msSinceEpoch, int refreshFrequency);
    // Loops the alarm sound while any alarm rings and stops it when none does.
    void UpdateAlarmSound();

    // The note list.
    TQvNotesFrameManager *NotesManager() const { return m_notesManager; }
    QWidget *PanelNotesScroll() const { return m_panelNotesScroll; }
    QWidget *PanelNote() const { return m_panelNote; }
    QScrollBar *ScrollBarNotes() const { return m_scrollBarNotes; }
    QLineEdit *EditQuickSearch() const { return m_editQuickSearch; }
    QLabel *LabelSelect() const { return m_labelSelect; }
    // The status line's count of notes and selected notes.
    void ShowSelectCount(int notes, int selected);
    QMenu *PMSort() const { return m_sortMenu; }
    QAction *ActionNewNoteInList() const { return m_actionNewNoteInList; }
    QAction *ActionDelete() const { return m_actionDelete; }
    QAction *ActionSelAll() const { return m_actionSelAll; }
    QAction *ActionCancel() const { return m_actionCancel; }
    QAction *ActionMoveUp() const { return m_actionMoveUp; }
    QAction *ActionMoveDown() const { return m_actionMoveDown; }
    // F10: the main menu, opened at its triangle.
    QAction *ActionMainMenu() const { return m_actionMainMenu; }
    // The tool bar's buttons in Tab order.
    QList<QToolButton *> ToolBarButtons() const;

    // Layout of the frames: each below the one before it, as wide as the visible part.
    void PlaceFrame(QWidget *frame);
    void FramesChanged();
    // Gives the manager the part of the list in sight.
    void ShowSight();
    int ListHeight() const;
    // The current note's frame, brought into sight; null in an empty list.
    TFrameNote *CurrentFrame();
    void UpdateScrollBar();
    // Scrolls so that the frame at index is at the top, as far as the bar allows.
    void ScrollToIndex(int index);
    // Scrolls as little as needed to bring the frame into view.
    void MakeIndexVisible(int index);
    void MakeFrameVisible(TFrameNote *frame);
    // The wheel's step, in pixels, one notch at a time; down when delta is negative.
    void WheelScroll(int delta);

    // The list commands.
    void NewNote();
    void DeleteSelected();
    void SelectAll();
    void CancelClick();
    void MoveSelected(int delta);
    void UpdateMoveActions();
    // The quick-locate search from the last match.
    void LocateNext();
    void UpdateSelectCount();

protected:
    void FormActivate() override;
    void changeEvent(QEvent *event) override;
    void LabelMinimizeClick() override;
    void AfterShow() override;
    void InSightChanged(bool inSight) override;
    // Sets the clock timer for the next second while the clock can be seen.
    void ArmClock();
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The commands that depend on how many notes are selected.
    void EnableMoveActions(int selected);
    void EnableExchangeActions(int selected);
    void ShowMainWindowToggled(bool visible);
    void TrayAvailabilityChanged(bool available);
    // Gives the window a task-bar button, or takes it away.
    void UseTaskBar(bool taskBar);
    void MinimizeToTaskBar();
    // Says once in the hint line why the window goes to the task bar.
    void TellNoTray();
    void CreateMenus();
    bool LabelMenuEvent(QEvent *event);
    // Shows a dialog of class T modally while the window stays out of its auto-hide.
    template <class T> void RunDialog(const std::function<void(T &)> &setup = {});
    void EditCategories();
    void CreateExchange();
    // Asks for a library file to write (save) or read, while every window steps back; empty cancels.
    QString RunLibraryDialog(bool save);
    void ExportCategoryMenuShown();
    // Runs an exchange command; an error ends it with the message of errorKey around the failure's text.
    void RunReported(const QString &errorKey, const std::function<void()> &command);
    void Inform(const QString &key);
    void StoreVisibility(bool visible);
    void SaveOptions();
    // Runs work with the list laid out once at its end.
    void WithOneLayout(const std::function<void()> &work);
    void CreateList();
    void LayOutClientBack();
    void PanelNotesScrollResized();
    void HandleNotesChanged(int key, int code);
    void SortMenuShown();
    void SortChosen(bool direction, int tag);
    void QuickSearchEdited(const QString &text);
    // The keyboard: shortcuts, the Tab chain list, quick locate, tool bar, and the keys of the list.
    void CreateKeys();
    bool ListKeyPress(QKeyEvent *event);
    // The quick-locate box with the focus, searching for text when there is one.
    void GoToQuickLocate(const QString &text);
    void SetQuickSearchColor(const QColor &color);

    QSystemTrayIcon *m_trayIcon;
    TQvTrayWatch *m_trayWatch;
    bool m_toldNoTray = false;
    QMenu *m_trayMenu;
    QAction *m_actionShowMainWindow;
    QAction *m_actionExitProgram;
    QMenu *m_mainMenu = nullptr;
    TQvGlyphLabel *m_labelMenu = nullptr;
    QAction *m_actionEditCategories = nullptr;
    QAction *m_actionOptions = nullptr;
    QAction *m_actionTour = nullptr;
    QAction *m_actionShowAbout = nullptr;
    QAction *m_actionExportBin = nullptr;
    QAction *m_actionExportBinAll = nullptr;
    QAction *m_actionImportBin = nullptr;
    QAction *m_actionHelp = nullptr;
    QMenu *m_exportMenu = nullptr;
    QMenu *m_exportCategoryMenu = nullptr;
    QToolButton *m_sbAutoHide = nullptr;
    QToolButton *m_sbFormPriority = nullptr;
    QToolButton *m_sbImport = nullptr;
    QToolButton *m_sbExport = nullptr;
    LibraryDialogHook m_libraryDialogHook;
    TQvInstancePort *m_instancePort;
    bool m_shuttingDown = false;

    TQvClockImage *m_imageClock;
    int m_refreshFrequency = 0;
    QWidget *m_toolBarTop;
    QToolButton *m_sbAddNote;
    QToolButton *m_sbSort;
    QToolButton *m_sbMoveUp;
    QToolButton *m_sbMoveDown;
    QWidget *m_panelClientBack;
    QWidget *m_panelNotesScroll;
    QWidget *m_panelNote;
    QWidget *m_panelScrollBar;
    QScrollBar *m_scrollBarDisabled;
    QScrollBar *m_scrollBarNotes;
    QWidget *m_panelQuickLocate;
    QLabel *m_imageIconSearch;
    QLineEdit *m_editQuickSearch;
    QToolButton *m_imageLocateNext;
    QWidget *m_toolBarBottom;
    QLabel *m_labelHint;
    QLabel *m_labelSelect;
    QMenu *m_sortMenu;
    QActionGroup *m_sortKeys;
    QActionGroup *m_sortDirections;
    QAction *m_actionNewNoteInList;
    QAction *m_actionDelete;
    QAction *m_actionSelAll;
    QAction *m_actionCancel;
    QAction *m_actionMoveUp;
    QAction *m_actionMoveDown;
    QAction *m_actionMainMenu = nullptr;
    TQvNotesFrameManager *m_notesManager = nullptr;
    // The key of a note New Note has just added and whose frame is not prepared yet; -1 when none.
    int m_newNoteKey = -1;
    // The list index of the last quick-locate match; -1 when none.
    int m_locateIndex = -1;
    // Set while every frame is freed at once, so that the list is laid out once at the end.
    bool m_layoutSuspended = false;
};
