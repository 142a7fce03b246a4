#include "windows/popupmachine.h"

#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/accessibility.h"
#include "windows/controltag.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int FadeStepMs = 10;

int StepOf(int speed)
{
    return std::clamp(speed, 1, 255);
}

void SetAlpha(QWidget *window, int alpha)
{
    window->setWindowOpacity(alpha / 255.0);
}

}

TQvPopupMachine::TQvPopupMachine(TQvAppObj *app, QObject *owner)
    : TQvComponent(owner)
    , m_app(app)
    , m_fadeTimer(new QTimer(this))
{
    m_fadeTimer->setInterval(FadeStepMs);
    connect(m_fadeTimer, &QTimer::timeout, this, &TQvPopupMachine::FadeTick);
}

TQvPopupMachine::~TQvPopupMachine()
{
    // Freed with its owner while the popup is still up: the control must not die with the window.
    if (!m_closed) {
        m_closed = true;
        try {
            GiveControlBack();
        } catch (...) {
            // Nothing left to report to while the owner goes away.
        }
    }
    delete m_window.data();
}

// ---- Steps ----

QList<int> TQvPopupMachine::FadeInSteps(int speed)
{
    const int step = StepOf(speed);
    QList<int> steps;
    int alpha = 0;
    do {
        alpha += step;
        steps.append(alpha);
    } while (alpha + step <= 255);
    steps.append(255);
    return steps;
}

QList<int> TQvPopupMachine::FadeOutSteps(int speed)
{
    const int step = StepOf(speed);
    QList<int> steps;
    int alpha = 255;
    do {
        alpha -= step;
        steps.append(alpha);
    } while (alpha - step >= 0);
    steps.append(0);
    return steps;
}

QPoint TQvPopupMachine::KeepOnScreen(QPoint point, const QSize &windowSize, const QRect &screen)
{
    if (point.x() + windowSize.width() > screen.x() + screen.width())
        point.setX(screen.x() + screen.width() - windowSize.width());
    if (point.x() < screen.x())
        point.setX(screen.x());
    if (point.y() + windowSize.height() > screen.y() + screen.height())
        point.setY(screen.y() + screen.height() - windowSize.height());
    if (point.y() < screen.y())
        point.setY(screen.y());
    return point;
}

void TQvPopupMachine::KeepOnScreen(QPoint &point, const QWidget *window) const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !window)
        return;
    point = KeepOnScreen(point, window->size(), screen->geometry());
}

int TQvPopupMachine::BlendSpeed() const
{
    if (m_app && m_app->Options() && m_app->Options()->Settings())
        return m_app->Options()->Settings()->BlendAnimationSpeed();
    return DefaultBlendSpeed;
}

// ---- Popup ----

void TQvPopupMachine::Popup(
    QWidget *control, QPoint screenPoint, bool keepOnScreen, std::function<void(QWidget *)> onClose)
{
    if (m_poppedUp)
        return;
    if (!control) {
        // Nothing to show, so nothing would ever close it.
        m_closed = true;
        deleteLater();
        return;
    }
    m_poppedUp = true;

    m_window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setObjectName(QStringLiteral("FormPopup"));
    // The buttons only carry Enter and Esc; they lie behind the control.
    m_buttonOk = new QPushButton(m_window);
    m_buttonOk->setObjectName(QStringLiteral("ButtonOk"));
    m_buttonOk->setDefault(true);
    m_buttonOk->setFocusPolicy(Qt::NoFocus);
    m_buttonCancel = new QPushButton(m_window);
    m_buttonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    m_buttonCancel->setFocusPolicy(Qt::NoFocus);
    // Behind the control, they are its keys rather than buttons of their own: a screen reader meets
    // the control alone.
    QvAccessibility::HideFromReader(m_buttonOk);
    QvAccessibility::HideFromReader(m_buttonCancel);
    connect(m_buttonOk, &QPushButton::clicked, this, &TQvPopupMachine::OkClick);
    connect(m_buttonCancel, &QPushButton::clicked, this, &TQvPopupMachine::CancelClick);
    connect(m_window, &QObject::destroyed, this, [this] {
        // Someone else freed the window (and the control in it): the machine has nothing left to do.
        if (!m_closed)
            ClosePopup();
    });

    m_onClose = std::move(onClose);
    m_oldParent = control->parentWidget();
    m_hadParent = m_oldParent != nullptr;
    m_oldWindowFlags = control->windowFlags();
    m_control = control;
    m_oldGeometry = control->geometry();
    m_controlWasHidden = control->isHidden();

    const QSize size = control->size();
    control->setParent(m_window);
    control->move(0, 0);
    control->show();
    control->raise();
    m_window->resize(size);
    m_window->installEventFilter(this);
    control->installEventFilter(this);

    SetAlpha(m_window, 0);
    if (keepOnScreen)
        KeepOnScreen(screenPoint, m_window);
    m_window->move(screenPoint);
    FadeIn(m_window);
    m_window->activateWindow();
    control->setFocus();
}

// ---- Fades ----

bool TQvPopupMachine::Fading() const
{
    return m_fadeTimer->isActive();
}

void TQvPopupMachine::FadeIn(QWidget *window)
{
    if (!window)
        return;
    SetAlpha(window, 0);
    window->show();
    StartFade(window, FadeInSteps(BlendSpeed()), false);
}

void TQvPopupMachine::FadeOutAndHide(QWidget *window)
{
    if (!window)
        return;
    SetAlpha(window, 255);
    StartFade(window, FadeOutSteps(BlendSpeed()), true);
}

void TQvPopupMachine::StartFade(QWidget *window, const QList<int> &steps, bool hideAtEnd)
{
    // A fade of another window is finished at once; a new fade of the same window takes over.
    if (m_fadeWindow && m_fadeWindow != window && m_fadeTimer->isActive())
        EndFade();
    m_fadeWindow = window;
    m_fadeSteps = steps;
    m_fadeIndex = 0;
    m_hideAtFadeEnd = hideAtEnd;
    m_fadeTimer->start();
}

void TQvPopupMachine::FadeTick()
{
    if (!m_fadeWindow) {
        m_fadeTimer->stop();
        return;
    }
    if (m_fadeIndex < m_fadeSteps.size() - 1) {
        SetAlpha(m_fadeWindow, m_fadeSteps.at(m_fadeIndex++));
        m_fadeWindow->update();
        return;
    }
    EndFade();
}

void TQvPopupMachine::EndFade()
{
    m_fadeTimer->stop();
    QPointer<QWidget> window = m_fadeWindow;
    m_fadeWindow = nullptr;
    if (!window)
        return;
    SetAlpha(window, m_fadeSteps.isEmpty() ? 255 : m_fadeSteps.constLast());
    if (!m_hideAtFadeEnd)
        return;
    m_hideAtFadeEnd = false;
    m_hiding = true;
    window->hide();
    m_hiding = false;
    if (window)
        SetAlpha(window, 255);
    // Hiding is what ends the popup; the deactivation it may cause is not relied on.
    if (window && window == m_window)
        PopupDeactivate();
}

// ---- Closing ----

void TQvPopupMachine::OkClick()
{
    if (!m_poppedUp || m_closing || m_closed)
        return;
    m_closing = true;
    if (m_window)
        FadeOutAndHide(m_window);
    else
        ClosePopup();
}

void TQvPopupMachine::CancelClick()
{
    if (!m_poppedUp || m_closing || m_closed)
        return;
    if (m_control)
        QvControlTag::Set(m_control, PopupCancelledTag);
    OkClick();
}

void TQvPopupMachine::PopupDeactivate()
{
    if (!m_poppedUp || m_closed)
        return;
    if (m_window && m_window->isVisible()) {
        // Already fading out: the end of the fade comes back here.
        if (m_fadeWindow == m_window && m_hideAtFadeEnd)
            return;
        m_closing = true;
        FadeOutAndHide(m_window);
        return;
    }
    ClosePopup();
}

void TQvPopupMachine::ClosePopup()
{
    if (m_closed)
        return;
    m_closed = true;
    m_closing = true;
    m_fadeTimer->stop();

    QString failure;
    try {
        GiveControlBack();
        if (m_onClose)
            m_onClose(m_control);
    } catch (const EQvError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (m_window)
        m_window->deleteLater();
    deleteLater();
    // Closing runs from window events, where an exception must not travel on: the user reads it.
    if (!failure.isEmpty() && m_app)
        m_app->MessageDialog(failure, QvDialog::ButtonsOk, QvDialog::IconError, QString(), 0, nullptr);
}

void TQvPopupMachine::GiveControlBack()
{
    QWidget *control = m_control;
    if (!control)
        return;
    control->hide();
    // A control whose old parent was freed meanwhile goes with the popup window.
    if (m_hadParent && !m_oldParent)
        return;
    control->setParent(m_oldParent, m_oldWindowFlags);
    control->setGeometry(m_oldGeometry);
    if (!m_controlWasHidden)
        control->show();
    if (m_oldParent)
        m_oldParent->setFocus();
}

bool TQvPopupMachine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && m_control && event->type() == QEvent::KeyPress) {
        // Ctrl+Enter keeps the edit also where Enter is the control's own (a new line in a text).
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_buttonOk->click();
            return true;
        }
        return false;
    }
    if (watched != m_window)
        return TQvComponent::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Keys the control did not take reach the window, as they would reach a dialog's buttons.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_buttonOk->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_buttonCancel->click();
            return true;
        }
        break;
    }
    case QEvent::WindowDeactivate:
        if (!m_hiding)
            PopupDeactivate();
        break;
    case QEvent::Close:
        // Closed by the window system: accepted like a click outside.
        event->ignore();
        OkClick();
        return true;
    default:
        break;
    }
    return TQvComponent::eventFilter(watched, event);
}
