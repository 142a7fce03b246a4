#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

class QMenu;
class QWidget;
class TQvAppObj;
class TQvForm;
class TQvPopupMachine;

// Where PopupMenuAt opens a menu: the point in the control's coordinates, and whether the menu's
// right edge (instead of its left edge) lies at it.
struct TQvMenuPlacement
{
    QPoint point;
    bool alignRight = false;
    bool operator==(const TQvMenuPlacement &) const = default;
};

// The window-side half of the application object's utilities: popups and the window of a control.
namespace QvGuiUtilities {

// Flags of PopupMenuAt, applied in this order.
constexpr int MenuAtLeft = 1;
constexpr int MenuAtRight = 2;
constexpr int MenuAtTop = 4;
constexpr int MenuAtBottom = 8;

// The first TQvForm met walking up from the control itself; null when the walk reaches a window
// that is not one, or no window at all.
TQvForm *GetParentForm(QWidget *control);

// Where a menu opens for the cursor at cursor (in the control's coordinates) and the flags.
TQvMenuPlacement MenuPlacement(const QPoint &cursor, const QSize &controlSize, int flags);
// Pops the menu up at the control, at the mouse cursor moved as the flags say: MenuAtLeft or
// MenuAtRight to the control's left or right edge (right-aligning the menu), MenuAtTop or
// MenuAtBottom to its top or bottom edge. 9 opens it below the control, left-aligned.
void PopupMenuAt(QMenu *menu, QWidget *control, int flags);

// Lifts the control into a popup at screenPoint; see TQvPopupMachine::Popup. The machine belongs to
// the application object's utilities and frees itself when the popup has closed.
TQvPopupMachine *PopupControl(TQvAppObj *app, QWidget *control, const QPoint &screenPoint, bool keepOnScreen,
    std::function<void(QWidget *)> onClose);

}
