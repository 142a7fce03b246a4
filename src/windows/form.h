#pragma once

#include <QElapsedTimer>
#include <QFlags>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QEventLoop;
class QFrame;
class QLabel;
class QPushButton;
class QScreen;
class QTimer;
class QWindow;
class TQvAppObj;
class TQvGlyphLabel;

// Screen edges a window touches.
enum class TQvAnchor {
    Left = 0x1,
    Top = 0x2,
    Right = 0x4,
    Bottom = 0x8,
};
Q_DECLARE_FLAGS(TQvAnchors, TQvAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQvAnchors)

// A screen as the placement rules see it: its whole area and the part that panels leave free.
struct TQvScreenArea
{
    QRect geometry;
    QRect available;
};

// A window rectangle as its four edges; right and bottom lie just outside (width = right - left).
struct TQvEdges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TQvEdges &) const = default;
};

// A slide of a window along one axis: the successive Left (or, when vertical, Top) values, the
// final position last.
struct TQvSlide
{
    bool vertical = false;
    QList<int> positions;
};

// The base of every window of the program: a frameless tool window (no task-bar button) with a
// painted caption bar, auto-hide at the screen edges, a normal or top-most priority, a stored
// placement, one-time initialisation hooks, a hint line and the modal-show rules of the window
// manager. Subclasses put their content into PanelClient().
//
// Windows made with the application object register with its window manager. Free a window with
// deleteLater(), TQvFormDeleter or the manager's FreeAllForms, or call FormDestroy() first in the
// destructor of a subclass that overrides the placement hooks: a plain delete reaches ~TQvForm when
// the subclass's overrides are already gone, and only the base behaviour can run then.
// Every subclass declares Q_OBJECT: its class name is what CountByClassName and the language file's
// section go by.
class TQvForm : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvForm)

public:
    explicit TQvForm(TQvAppObj *appObj = nullptr);
    ~TQvForm() override;

    // See PreparesBeforeNativeWindow; a stay-on-top state changed while the window was mapped
    // reaches its native window's flags here, before the next show.
    void setVisible(bool visible) override;

    // Saves the state and leaves the window manager, once; runs while every override still exists.
    void FormDestroy();

    QString ClassName() const;

    bool AutoHide() const { return m_autoHide; }
    void SetAutoHide(bool value);
    // 1 normal, 2 top-most; 0 until InitDefaults ran.
    int FormPriority() const { return m_formPriority; }
    void SetFormPriority(int value);
    // Screen edges the window touches, as ClampToScreen found them.
    TQvAnchors HideAnchors() const { return m_hideAnchors; }
    // Scrolled out (or only marked so, when no edge is touched).
    bool Snapped() const { return m_snapped; }
    // Lock counter; scrolling out is refused while it is negative.
    int Hideable() const { return m_hideable; }
    bool ScrollOutArmed() const { return m_scrollOutArmed; }
    // False scrolls a scrolled-out window back in and keeps it in until the cursor was inside.
    void SetScrollOutArmed(bool value);
    TQvAppObj *AppObj() const;
    void SetAppObj(TQvAppObj *appObj);
    // Shows the hint of the control under the cursor; null for none.
    QLabel *HintLabel() const;
    void SetHintLabel(QLabel *label);
    // A control whose hint depends on the spot under the cursor (a painted frame of several parts)
    // calls this after changing its hint, so that the hint line follows within the control too.
    void ControlHintChanged(QWidget *control);
    bool AutoFade() const { return m_autoFade; }
    void SetAutoFade(bool value) { m_autoFade = value; }
    // Dragging by the caption bar.
    bool EnableMove() const { return m_enableMove; }
    void SetEnableMove(bool value) { m_enableMove = value; }

    // Hooks that window classes override.
    virtual bool IsSingleton() const;
    virtual bool StoresPlacement() const;
    virtual bool IsSizeable() const;
    // True for a window whose whole first-show preparation (InitDefaults, the stored placement,
    // PrepareLayout, the place on the screen) may run before its native window exists: it is then
    // made and mapped once, with its final flags, size and place. Otherwise it runs in the first
    // show event, where the window is already visible to its own code.
    virtual bool PreparesBeforeNativeWindow() const;
    virtual void InitDefaults();
    virtual void InitOnce();
    virtual void PrepareLayout();
    virtual void AfterShow();
    virtual void SaveState();
    virtual void SettingsChanged();
    virtual void LoadPlacement();
    virtual void SavePlacement();
    virtual int GetPackedSize() const;
    virtual void ApplyStoredSize(int width, int height);
    virtual void AutoHideChanged(bool value);
    virtual void FormPriorityChanged(int value);
    virtual void ScrollOut();
    virtual void ScrollIn();
    virtual void UnlockAutoHide();
    virtual void LockAutoHide();
    virtual void PushFormPriority(int value);
    void PopFormPriority();
    // A window message sent by the window manager ($8001.. change notices, $8004 settings changed).
    // The base runs SettingsChanged for $8004; the result goes back to the sender.
    virtual qint64 WindowMessage(quint32 message, qint64 wParam, qint64 lParam);

    // InitDefaults, then InitOnce, the first time only.
    void EnsureInitialized();
    bool Initialized() const { return m_initialized; }
    // Sizes the background panel to the client area and emits ResizeUp.
    void FitBackground();
    void ShowAnchorStrips();
    void HideAnchorStrips();
    // Keeps the proposed rectangle on the primary screen while AutoHide is on, and records the
    // edges it touches in HideAnchors.
    void ClampToScreen(int &left, int &right, int &top, int &bottom);

    // Shows the window modally and returns its modal result; 0 without an application object, -1 when
    // another window of a singleton class (or this one) is already up, which is brought forward.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // True while ShowModal waits for the window's result.
    bool InModalShow() const { return m_modalLoop != nullptr; }
    // A result other than 0 ends the modal show.
    void SetModalResult(int result);

    // The window's caption: title, caption label and its shadow.
    void SetCaption(const QString &caption);
    // The line under the caption; where the bar is too narrow it is cut with "…" and shown whole in
    // its tool tip.
    void SetSubTitle(const QString &subTitle);
    QString SubTitle() const { return m_subTitle; }

    // A slide runs on a timer, one step at a time; FinishSlide jumps to its end.
    bool Sliding() const;
    void FinishSlide();
    // The window is out of the window manager's care: from the start of a slide out until it is
    // fully back in.
    bool BypassesManager() const { return m_bypassing; }
    // Shown and not slid out to its strip: what it shows can be seen.
    bool InSight() const;

    QFrame *PanelBackground() const { return m_panelBackground; }
    QWidget *PanelTop() const { return m_panelTop; }
    QFrame *PanelClient() const { return m_panelClient; }
    // The parts of the caption bar are made when first needed: when the window first shows with its
    // caption bar, or when one of them is asked for. A window that hides its bar (a desktop note)
    // never makes them.
    QLabel *ImageIcon() const;
    QLabel *LabelAppName() const;
    QLabel *LabelCaption() const;
    QLabel *LabelSubTitle() const;
    TQvGlyphLabel *LabelMinimize() const;
    TQvGlyphLabel *LabelMaximize() const;
    TQvGlyphLabel *LabelClose() const;
    QPushButton *ButtonSaveMe() const;

    // The geometry of the primary screen, where auto-hide windows live.
    static QRect PrimaryScreenRect();
    // Moves the window to the middle of the primary screen.
    void CentreOnScreen();
    // ClampToScreen's rule for a window of the given size on the given screen: moves the edges
    // inside the screen and returns the edges touched (left and right win over top and bottom). A
    // window larger than the screen is left alone and touches nothing.
    static TQvAnchors ClampRect(TQvEdges &edges, const QSize &windowSize, const QRect &screen);
    // The slides of ScrollOut and ScrollIn from the window's rectangle, by the first anchor in the
    // order left, right, top, bottom; no positions when no edge is anchored.
    static TQvSlide ScrollOutSlide(TQvAnchors anchors, const QRect &window, const QRect &screen);
    static TQvSlide ScrollInSlide(TQvAnchors anchors, const QRect &window, const QRect &screen);
    // The cursor counts as inside with one pixel of slack on every side.
    static bool CursorInside(const QRect &window, const QPoint &cursor);
    // How far a window that the program places by itself keeps from every screen edge: auto-hide
    // parks a window that touches an edge, which only the user should do.
    static constexpr int SnapDistance = 16;
    // Every screen, the primary one first.
    static QList<TQvScreenArea> ScreenAreas();
    // Where a window goes so that it is fully visible: on the screen that holds the largest part of
    // it (the first, primary, one when none holds any), shrunk to that screen's free area when it is
    // larger, and moved onto the free area when it is not fully on the screen. A window fully on its
    // screen keeps its place, a parked one flush with an edge too; one scrolled out to its 3-pixel
    // strip comes back in (and parks again at the next auto-hide tick).
    static QRect FitOnScreen(const QRect &window, const QList<TQvScreenArea> &screens);
    // A place for a new window near the wanted point, fully inside area and at least SnapDistance
    // away from each of its edges; in the middle of the area where it cannot keep that distance.
    static QPoint NewWindowPlace(const QPoint &wanted, const QSize &size, const QRect &area);
    // FitOnScreen applied to this window.
    void KeepOnScreen();

Q_SIGNALS:
    // After the background panel was fitted to a new size.
    void ResizeUp();

protected:
    // The auto-hide tick for a cursor position.
    void CheckAutoHide(const QPoint &cursor);
    // The window came into sight (shown, or starting to slide in) or went out of it (hidden, or slid
    // out to its strip).
    virtual void InSightChanged(bool inSight);
    virtual void FormActivate();
    virtual void FormDeactivate();
    // The caption's minimise button; the base minimises the window.
    virtual void LabelMinimizeClick();
    // Mouse input of a control that a subclass lays over the caption bar and that moves and
    // maximises the window as the caption bar does; true when handled.
    bool CaptionBarInput(QWidget *part, QEvent *event) { return CaptionBarEvent(part, event); }

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildDesign();
    void BuildCaptionBar();
    // Makes the caption bar's parts the first time; the accessors are const, the parts are not.
    void EnsureCaptionBar() const;
    void BuildAnchorStrips();
    void PrepareFirstShow();
    // A stay-on-top state changed while the window was mapped goes to its native window's flags
    // before the next show.
    void SyncNativeFlags();
    void LayoutCaptionBar();
    void SyncCaptionShadow();
    void FitCaptionTexts();
    void LayoutFrameParts();
    void FormResize();
    void ApplyStaysOnTop(bool onTop);
    void StartSlide(const TQvSlide &slide);
    void SlideTick();
    void SlideEnded();
    void SetBypassManager(bool bypass);
    void MoveAxis(bool vertical, int position);
    void AfterShowTick();
    void ResizeTick();
    void AutoHideTick();
    void UpdateAutoHideTimer();
    // ClampToScreen on the window's own rectangle, moving it where that says.
    void ClampInPlace();
    void FollowPrimaryScreen(QScreen *screen);
    void PrimaryScreenResized();
    void LetCaptionGo();
    void OutWindowCovered();
    void UpdateInSight();
    // The cursor is inside: a scrolled-out window comes back and is armed again.
    void CursorCameIn();
    int SnapInterval() const;
    bool IsCaptionBarPart(const QObject *o) const;
    TQvGlyphLabel *CaptionButton(const QObject *o) const;
    bool CaptionBarEvent(QWidget *part, QEvent *event);
    bool CaptionButtonEvent(TQvGlyphLabel *button, QEvent *event);
    bool WindowEvent(QEvent *event);
    void CaptionBarDblClick();
    void LabelMaximizeClick();
    void ButtonSaveMeClick();
    void ShowHintOf(QWidget *control);
    Qt::Edges ResizeEdgesAt(const QPoint &pos) const;
    void UpdateResizeCursor(const QPoint &pos);
    void ResizeBy(const QPoint &globalPos);

    QPointer<TQvAppObj> m_appObj;
    bool m_autoHide = false;
    int m_formPriority = 0;
    TQvAnchors m_hideAnchors;
    bool m_snapped = false;
    int m_hideable = 0;
    bool m_autoFade = false;
    bool m_enableMove = true;
    QPointer<QLabel> m_hintLabel;
    QPointer<QWidget> m_hintControl;

    bool m_initialized = false;
    bool m_firstShow = true;
    bool m_destroyed = false;
    bool m_scrollOutArmed = false;
    // The cursor is inside the window, as its enter and leave events tell.
    bool m_cursorInside = false;
    QMetaObject::Connection m_primaryScreenConnection;
    quintptr m_obscuredWatch = 0;
    QElapsedTimer m_lastOutRaise;
    bool m_outRaiseDue = false;
    int m_savedPriority = 0;
    bool m_priorityPushed = false;
    QPoint m_dragOrigin;
    // The left button went down on the caption bar and is still down.
    bool m_captionHeld = false;
    QPointer<TQvGlyphLabel> m_pressedButton;
    bool m_backgroundAligned = true;

    int m_modalResult = 0;
    QEventLoop *m_modalLoop = nullptr;

    TQvSlide m_slide;
    qsizetype m_slideIndex = 0;
    bool m_bypassing = false;
    bool m_inSight = false;
    bool m_remapping = false;

    QPointer<QWindow> m_filteredWindow;
    Qt::Edges m_resizeEdges;
    QRect m_resizeStartGeometry;
    QPoint m_resizeStartCursor;
    bool m_resizeCursorShown = false;

    QFrame *m_panelResizeBorder = nullptr;
    QFrame *m_panelBackground = nullptr;
    QWidget *m_panelTop = nullptr;
    QLabel *m_imageTitle = nullptr;
    QLabel *m_imageIcon = nullptr;
    QLabel *m_labelAppName = nullptr;
    QLabel *m_labelCapShadow = nullptr;
    QLabel *m_labelCaption = nullptr;
    QLabel *m_labelSubTitle = nullptr;
    QString m_caption;
    QString m_subTitle;
    TQvGlyphLabel *m_labelMinimize = nullptr;
    TQvGlyphLabel *m_labelMaximize = nullptr;
    TQvGlyphLabel *m_labelClose = nullptr;
    QLabel *m_labelCapBtnClrSaver = nullptr;
    QPushButton *m_buttonSaveMe = nullptr;
    QFrame *m_panelImageBack = nullptr;
    QFrame *m_panelClient = nullptr;
    QFrame *m_panelLeftAnchor = nullptr;
    QFrame *m_panelTopAnchor = nullptr;
    QFrame *m_panelBottomAnchor = nullptr;
    QFrame *m_panelRightAnchor = nullptr;
    QTimer *m_timerAfterShow = nullptr;
    QTimer *m_timerResize = nullptr;
    QTimer *m_timerAutoHide = nullptr;
    QTimer *m_timerSlide = nullptr;
};

// Frees a window so that every override of its placement hooks still runs (for std::unique_ptr).
struct TQvFormDeleter
{
    void operator()(TQvForm *form) const;
};
