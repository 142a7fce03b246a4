/*
 * Helpers that find a control's form, open context menus at a control and lift a control into a
 * popup. PopupMenuAt turns the flags into a placement with MenuPlacement, then into a global
 * point. PopupControl hands the control to a new TQvPopupMachine.
 */
#include "windows/guiutilities.h"

#include "model/appobj.h"
#include "model/utilities.h"
#include "windows/form.h"
#include "windows/popupmachine.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

TQvForm *QvGuiUtilities::GetParentForm(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<TQvForm *>(w))
            return form;
        // The walk stops at the first window, so a control inside another top-level window does
        // not report a form beneath it.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

TQvMenuPlacement QvGuiUtilities::MenuPlacement(const QPoint &cursor, const QSize &controlSize, int flags)
{
    TQvMenuPlacement placement { cursor, false };
    if (flags & MenuAtLeft) {
        placement.point.setX(0);
        placement.alignRight = false;
    }
    // Flags apply in order, so when both MenuAtLeft and MenuAtRight are set the right edge wins.
    if (flags & MenuAtRight) {
        placement.point.setX(controlSize.width());
        placement.alignRight = true;
    }
    if (flags & MenuAtTop)
        placement.point.setY(0);
    if (flags & MenuAtBottom)
        placement.point.setY(controlSize.height());
    return placement;
}

void QvGuiUtilities::PopupMenuAt(QMenu *menu, QWidget *control, int flags)
{
    if (!menu || !control)
        return;
    const TQvMenuPlacement placement = MenuPlacement(control->mapFromGlobal(QCursor::pos()), control->size(), flags);
    QPoint at = control->mapToGlobal(placement.point);
    if (placement.alignRight)
        at.rx() -= menu->sizeHint().width();
    menu->popup(at);
}

TQvPopupMachine *QvGuiUtilities::PopupControl(TQvAppObj *app, QWidget *control, const QPoint &screenPoint,
    bool keepOnScreen, std::function<void(QWidget *)> onClose)
{
    // Parented to the application's utilities object so that it lives no longer than they do;
    // without an app it has no parent.
    auto *machine = new TQvPopupMachine(app, app ? static_cast<QObject *>(app->Utilities()) : nullptr);
    machine->Popup(control, screenPoint, keepOnScreen, std::move(onClose));
    return machine;
}
