#pragma once

#include <QtGlobal>
#include <functional>

class QWindow;

// Tells when a native window gets covered by another window, in part or wholly: on X11 from the
// window's visibility events; elsewhere it tells nothing. A window out of the window manager's care
// is stacked by nobody else, and raises itself when told instead of looking on a timer.
namespace QvObscuredWatch {

// Watches the window's native window from now on; covered runs on the user-interface thread. Returns
// the id to stop with, 0 where nothing can be watched.
quintptr Watch(QWindow *window, std::function<void()> covered);
void Unwatch(quintptr id);
// Raises the window at once: the toolkit sends the request to the window system only with its next
// batch, which for an idle program may be a long time away.
void RaiseNow(QWindow *window);

}
