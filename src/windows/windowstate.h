#pragma once

class QWindow;

namespace QvWindowState {

// Asks the window manager to keep a mapped window above the others, or to stop doing so, with the
// window-state message of the desktop standard (_NET_WM_STATE_ABOVE). The native window stays as it
// is: Qt re-creates a window whose stay-on-top flag changes. False where the display is not X11 or
// the window has no native window; the caller then changes the window's flags instead.
bool RequestAbove(const QWindow &window, bool above);

}
