#pragma once

#include "persistence/component.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QPushButton;
class QTimer;
class QWidget;
class TQvAppObj;

// Lifts a control out of its window into a small borderless top-most window that fades in at a
// screen point, and puts it back when the user is done: Enter or a click outside accepts, Esc
// cancels (the control's Tag becomes PopupCancelledTag before the close handler runs). One machine
// per popup; it frees its window and itself when the popup has closed, on every path.
//
// The fades step the window opacity on a timer instead of blocking the GUI thread, so Popup and the
// closing handlers return before the fade has finished.
class TQvPopupMachine final : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvPopupMachine)

public:
    static constexpr int PopupCancelledTag = -9517;
    // Fade speed when no settings can be reached.
    static constexpr int DefaultBlendSpeed = 40;

    // app is read for the fade speed; owner frees the machine if the popup is still up then.
    explicit TQvPopupMachine(TQvAppObj *app, QObject *owner = nullptr);
    ~TQvPopupMachine() override;

    // Shows control in the popup window at screenPoint (moved onto the primary screen first when
    // keepOnScreen is set). onClose gets the control when the popup has closed and the control is
    // back with its old parent; it tells acceptance from cancellation by the control's Tag.
    // A machine pops up one control once; further calls are ignored. Without a control the machine
    // just frees itself.
    void Popup(QWidget *control, QPoint screenPoint, bool keepOnScreen, std::function<void(QWidget *)> onClose);

    // Fade the window's opacity in from 0 (showing it) or out to 0 and hide it. Fading out the popup
    // window closes the popup once it is hidden.
    void FadeIn(QWidget *window);
    void FadeOutAndHide(QWidget *window);
    // Moves point so that a window of the given window's size lies on the primary screen.
    void KeepOnScreen(QPoint &point, const QWidget *window) const;

    // Accept (Enter), cancel (Esc) and the popup window losing activation (a click outside, which
    // also accepts).
    void OkClick();
    void CancelClick();
    void PopupDeactivate();

    QWidget *PopupWindow() const { return m_window; }
    QWidget *Control() const { return m_control; }
    bool Fading() const;

    // The opacity values, 0..255, a fade sets one per step, the final value last. Speeds below 1
    // step by 1 and speeds above 255 by 255, so that every fade ends.
    static QList<int> FadeInSteps(int speed);
    static QList<int> FadeOutSteps(int speed);
    // point moved so that a window of windowSize lies within screen, keeping the top-left corner on
    // it when the window is larger.
    static QPoint KeepOnScreen(QPoint point, const QSize &windowSize, const QRect &screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int BlendSpeed() const;
    void StartFade(QWidget *window, const QList<int> &steps, bool hideAtEnd);
    void FadeTick();
    void EndFade();
    void ClosePopup();
    void GiveControlBack();

    QPointer<TQvAppObj> m_app;
    std::function<void(QWidget *)> m_onClose;
    QPointer<QWidget> m_oldParent;
    QPointer<QWidget> m_control;
    bool m_hadParent = false;
    Qt::WindowFlags m_oldWindowFlags;
    QRect m_oldGeometry;
    bool m_controlWasHidden = false;

    QPointer<QWidget> m_window;
    QPushButton *m_buttonOk = nullptr;
    QPushButton *m_buttonCancel = nullptr;
    bool m_poppedUp = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_hiding = false;

    QTimer *m_fadeTimer;
    QPointer<QWidget> m_fadeWindow;
    QList<int> m_fadeSteps;
    qsizetype m_fadeIndex = 0;
    bool m_hideAtFadeEnd = false;
};
