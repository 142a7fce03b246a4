#pragma once

#include "persistence/datetime.h"
#include "persistence/property.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QScrollBar;
class QTimer;
class TDeadlineEditor;
class TFormNote;
class TQvAlarmTrayIcon;
class TQvAppObj;
class TQvForm;
class TQvNote;
class TQvNotesFrameManager;

// The view of one note: caption bar, state buttons, text, deadline line and the alarm display. The
// same class is the list frame in the main window's list and the frame of a desktop note window; a
// list frame owns its note's desktop window and mirrors its content and selection look onto it.
//
// A list may hold thousands of notes, so a frame is one widget that paints its parts itself. Each
// part of the design keeps its component name, place, Tag, hint and visibility (Part and the Part…
// accessors). What a frame shows only on demand (menus, actions, the deadline editor, the in-place
// editors, the text scroll bar, the tray icon and the blink timer) is made when first needed.
//
// The frame never changes its note: every edit goes to a copy that the note list stores, and the
// list's notices refresh the frames.
class TFrameNote final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrameNote)

public:
    // Height of a folded list frame: the caption bar alone.
    static constexpr int FoldedHeight = 31;
    // The unfolded heights the preferences offer for list frames.
    static constexpr int MinListHeight = 30;
    static constexpr int MaxListHeight = 400;
    // The height of an unfolded list frame for the stored setting: an unset (0) or damaged value
    // gives the default, others are kept within the offered range.
    static int ListHeight(int setting);
    static constexpr int BlinkInterval = 500;

    enum class Part {
        PanelBackground,
        PanelTopBack,
        PanelCaption,
        SBFold,
        SBPriority,
        LabelCaption,
        LabelCategory,
        SBDelete,
        PanelFormControl,
        SBAutoHide,
        SBFormPriority,
        SBClose,
        PanelControls,
        SBHighlight,
        SBDesktop,
        SBFinished,
        SBExchangeFocus,
        SBDelete_Desktop,
        PanelContent,
        PanelStatus,
        LabelDLTitle,
        LabelDeadline,
        ImageAlarm,
        ImageHighlight,
        SBStopSnooze,
        SBSnooze,
        SpeedButtonStopAlarm,
        PanelContentScroller,
        PanelScrollerBody,
        ImageAlarmBig,
        LabelText,
        PanelScrollBar,
        Count
    };
    static constexpr int PartCount = int(Part::Count);

    explicit TFrameNote(QWidget *parent = nullptr);
    ~TFrameNote() override;

    TQvAppObj *AppObj() const;
    void SetAppObj(TQvAppObj *appObj);
    TQvNotesFrameManager *Manager() const;
    void SetManager(TQvNotesFrameManager *manager);
    // The note list's own note; never changed by the frame.
    TQvNote *Note() const;
    // Shows the note (also in the desktop window) with its fold state; a list frame fills itself.
    void SetNote(TQvNote *note);
    // List frame only: the note's desktop window, made when the note first goes on the desktop.
    TFormNote *DesktopWindow() const;

    bool FirstRefresh() const { return m_firstRefresh; }
    bool Shown() const { return m_shown; }
    bool Alarming() const { return m_alarming; }
    // The normal colour of caption and text.
    QColor TextColor() const;

    // Writes the note's state into every part; a part is written when forced, on the first refresh,
    // or when it differs from the note.
    void RefreshFromNote(bool force);
    void EnsureShown();
    // The frame lies in a desktop note window (not in the list).
    bool InDesktopWindow() const;
    // Shows the parts of the list or the desktop variant; run once the frame has its window.
    void SetupForHost();
    void ShowFoldState(bool unfold);
    // Selection look; a list frame of a note on the desktop mirrors it onto the desktop frame.
    void ShowSelected();
    void ShowUnselected();
    bool SelectedLook() const { return m_selected; }
    QColor BorderColor() const;
    // The focus ring, in the accent and dashed, inside the selection border: a list frame shows it
    // while it is its list's current note and the list has the focus, a desktop frame while it has
    // the focus.
    void ShowCurrent(bool current);
    bool FocusRingShown() const;
    // The keys of one note, the same for a list frame (its list passes them on) and a desktop frame:
    // F2 edits the caption, Return or Shift+F2 the text, Ctrl+D the deadline; Ctrl+Shift+D shows or
    // hides the desktop window; Space flips the selection; Shift+F10 or the menu key opens the note's
    // menu; Ctrl+Tab (Ctrl+Shift+Tab) goes to the next (previous) note on the desktop; Ctrl+N and
    // Ctrl+Q are the main window's New Note and Shut Down. True when the key was one of them.
    bool NoteKey(QKeyEvent *event);
    // Brings the next note window on the desktop forward with the focus, in list order (direction 1)
    // or backwards (-1); a list frame starts at its own note.
    void FocusNextDesktopNote(int direction);
    // The note's menu below its caption bar, as the keyboard opens it.
    void PopupNoteMenu();
    // Before the frame is freed: timers and tray icon off, its share of ringing alarms given back.
    void StopActivity();
    // List frame: it must stay with its note even out of sight, since it owns the note's desktop
    // window, rings (tray icon, share of the alarm count), is being edited or dragged, or has the focus.
    bool MustStay() const;
    // List frame that no longer must stay: forgets its note and the looks drawn for it, so that the
    // next SetNote shows another note as a new frame would.
    void Recycle();
    // When the note's alarm or snooze rings (or rang); infinity when neither is set.
    static TDateTime RingTime(const TQvNote &note);
    // Whether the note's alarm or snooze rings at now.
    static bool RingsAt(const TQvNote &note, TDateTime now);
    // In-place editing of LabelCaption or LabelText through the popup machine.
    void BeginEdit(Part label);
    // List frame: edits the caption where the note is shown (its desktop window when on the desktop).
    void BeginEditCaption();
    void UpdateTextScrollBar();
    void CreateDesktopWindow();

    // The one-second check: alarm state, caption and deadline colours; a list frame checks its
    // desktop frame too. A failing check is dropped; the next tick tries again.
    void OneSecondCheck(TDateTime now);
    void UpdateAlarmState();
    void UpdateCaptionColor();
    void UpdateDeadlineColor();
    void SetAlarming(bool value);
    void StopAlarm();
    bool BlinkTimerRunning() const;
    // Opens the deadline editor below the deadline line.
    void LabelDeadlineClick();
    void EndEditDeadline(QWidget *editor);
    // Click on the note's tray icon: show the note, select it alone, unfold it.
    void TrayAlarmClick();

    // Commands of the buttons, actions and menus.
    void ActionDeleteSelfExecute();
    void ActionFoldExecute();
    void ActionHighlightExecute();
    void ActionDesktopExecute();
    void ActionFinishedExecute();
    void ActionSelectAllExecute();
    void ActionInvertSelExecute();
    void ActionFoldAllExecute();
    void ActionFoldSelExecute();
    void ActionUnfoldAllExecute();
    void ActionUnfoldSelExecute();
    void ActionHideSelfExecute();
    void ActionFormPriorityExecute();
    void ActionAutoHideExecute();
    void ActionFocusAnotherExecute();
    void ActionSnoozeExecute();
    void ActionStopAlarmExecute();
    void ActionStopSnoozeExecute();
    void PriorityMenuItemClick(int priority);
    void CategoryItemClick(int categoryKey);
    void SBPriorityClick();
    void CategoryChangeClick();
    void PMNotesPopup();
    // "Save LF": writes the frame's texts into the language file.
    void ButtonSaveMeClick();

    // The parts of the design.
    static QString PartName(Part part);
    static std::optional<Part> PartByName(QStringView name);
    // In frame coordinates; empty while the part is hidden.
    QRect PartRect(Part part) const;
    bool PartVisible(Part part) const;
    bool PartEnabled(Part part) const;
    int PartTag(Part part) const;
    QString PartHint(Part part) const;
    // The caption of a label or of a glyph button ("5"/"6" of SBFold, "r" of SBClose).
    QString PartText(Part part) const;
    // A label's text as drawn in its place: the deadline without its seconds where they do not fit,
    // and any text that is still too long cut with "…".
    QString ShownPartText(Part part) const;
    // The font colour of a label.
    QColor PartColor(Part part) const;
    bool PartUnderlined(Part part) const;
    bool PartStruckOut(Part part) const;
    // The image shown by a button or image part: its index in the image list of its kind, -1 for none.
    int PartImage(Part part) const;
    void SetPartImage(Part part, int image);
    // The innermost part at a point of the frame.
    Part PartAt(const QPoint &pos) const;
    // A press of a part without the mouse (a screen reader's press action): the selection step of a
    // click, then the part's command; caption and text open their in-place editors.
    void PressPart(Part part);
    bool PartPressable(Part part) const;
    // The caption of a priority (0 low .. 3 urgent) as its menu shows it.
    static QString PriorityCaption(int priority);
    // The top of LabelText in its body (minus the scroll position) and its wrapped height.
    int TextTop() const;
    int TextHeight() const;

    // Made on first use.
    QAction *Action(QStringView name);
    QMenu *PMNotes();
    QMenu *PMPriority();
    QMenu *CategoryMenu() const;
    // Null until a text needed it.
    QScrollBar *ScrollBarText() const;
    // Null until the deadline line was first clicked.
    TDeadlineEditor *DeadlineEditor() const { return m_deadlineEditor; }
    // List frame: null until the note first rang.
    TQvAlarmTrayIcon *TrayAlarm() const { return m_trayAlarm; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct PartState
    {
        QRect rect;
        bool visible = true;
        bool enabled = true;
        int image = -1;
    };

    // The part lies in the caption bar (the whole of a folded frame).
    static bool InBar(Part part);
    TQvForm *HostWindow() const;
    TFormNote *DesktopHost() const;
    QString Translated(const QString &key) const;
    void EnsureLayout() const;
    void Layout();
    void RewrapText();
    void ApplyTextScrollBar();
    void PlaceLabelText();
    QString TrayHint() const;
    void InvalidateLayout();
    void SetVisiblePart(Part part, bool visible);
    void SetEnabledPart(Part part, bool enabled);
    bool Clickable(Part part) const;
    void ClickPart(Part part);
    void CaptionBarMouseDown(Part sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint globalPos);
    void SetHover(Part part);
    void PopupMenuAtPart(QMenu *menu, Part part, int flags);
    void FillCategoryMenu(QMenu *menu);
    void BuildActions();
    void SyncActions();
    void TextScrolled(int position);
    void EndEdit(QWidget *editor);
    // Locks the window against scrolling out, moving and losing the top while a popup is up.
    void LockHostWindow(TQvForm *window);
    static void UnlockHostWindow(TQvForm *window);
    void RefreshDeadlineLine(bool force);
    void UpdateAlarmStateAt(TDateTime now);
    void UpdateCaptionColorAt(TDateTime now);
    void UpdateDeadlineColorAt(TDateTime now);
    void BlinkTick();
    void UpdateNote(const std::function<void(TQvNote &copy)> &change);
    // Runs a user command; a failure reaches the user as a message.
    void RunCommand(const std::function<void()> &command);
    void PaintPart(class QPainter &painter, Part part) const;
    void PaintButton(QPainter &painter, Part part) const;
    void PaintFocusRing(QPainter &painter) const;
    // What a press on one of its buttons does to the selection: the note is selected alone unless it
    // is selected already.
    void PressByKey();
    // Where an editor opens for a part that may have no room (a folded frame): its own place, or a
    // band below the caption bar.
    QRect EditorPlace(Part part, int minHeight) const;
    static void ShowDesktopWindow(TFormNote *window);

    QPointer<TQvAppObj> m_appObj;
    QPointer<TQvNotesFrameManager> m_manager;
    QPointer<TQvNote> m_note;
    QPointer<TFormNote> m_desktopWindow;

    bool m_firstRefresh = true;
    bool m_shown = false;
    bool m_alarming = false;
    // The list frame counted itself into the ringing alarms and owes the count one decrease.
    bool m_alarmShare = false;
    bool m_stopped = false;
    bool m_selected = false;
    bool m_currentLook = false;
    // SetupForHost found a desktop window around the frame.
    bool m_desktopVariant = false;
    bool m_dragging = false;
    // An in-place editor or the deadline editor is up.
    bool m_editing = false;
    bool m_highlightedLook = false;
    bool m_alarmHighlighted = false;
    bool m_deadlinePassed = false;
    bool m_unfoldShown = true;
    mutable bool m_layoutValid = false;
    mutable bool m_wrapValid = false;

    std::array<PartState, PartCount> m_parts;
    QString m_caption;
    QString m_text;
    QString m_categoryText;
    QString m_categoryHint;
    QColor m_categoryColor;
    bool m_hasCategory = false;
    QString m_deadlineText;
    QString m_deadlineShortText;
    // What the laid-out line shows: one of the two above.
    QString m_deadlineShown;
    bool m_finishedLook = false;
    int m_textHeight = 0;
    int m_textTop = 0;
    int m_wrapWidth = -1;

    Part m_hover = Part::Count;
    Part m_pressed = Part::Count;

    QScrollBar *m_scrollBarText = nullptr;
    TDeadlineEditor *m_deadlineEditor = nullptr;
    TQvAlarmTrayIcon *m_trayAlarm = nullptr;
    QTimer *m_timerAlarmSplash = nullptr;
    QMenu *m_pmNotes = nullptr;
    QMenu *m_pmPriority = nullptr;
    QPointer<QMenu> m_categoryMenu;
    QMenu *m_moveToMenu = nullptr;
    bool m_actionsBuilt = false;
};
