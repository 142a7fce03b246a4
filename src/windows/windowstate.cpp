/*
 * Asks the window manager to keep a window above the others, or to stop, with a _NET_WM_STATE
 * client message to the first screen's root window. The atom ids are interned once and kept.
 * RequestAbove returns false without an X11 connection, without a native handle, or when either of
 * the first two atoms is missing. It returns true once the message is flushed, which does not tell
 * whether the window manager obeyed.
 */
#include "windows/windowstate.h"

#include "windows/x11connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <xcb/xcb.h>

namespace QvWindowState {

namespace {

enum Atom { NetWmState, NetWmStateAbove, NetWmStateStaysOnTop, AtomCount };

// Asked once for the program's one connection: all three requests go out before the first answer is
// read, one round trip in all.
const std::array<xcb_atom_t, AtomCount> &Atoms(xcb_connection_t *connection)
{
    // Initialized on the first call only, with that call's connection.
    static const std::array<xcb_atom_t, AtomCount> atoms = [connection] {
        static constexpr std::array<const char *, AtomCount> names
            = { "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP" };
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies {};
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, uint16_t(qstrlen(names[i])), names[i]);
        std::array<xcb_atom_t, AtomCount> found {};
        for (int i = 0; i < AtomCount; ++i) {
            // A failed request leaves its slot at zero, which is XCB_ATOM_NONE.
            if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
                found[i] = reply->atom;
                free(reply);
            }
        }
        return found;
    }();
    return atoms;
}

}

bool RequestAbove(const QWindow &window, bool above)
{
    xcb_connection_t *connection = QvX11Connection();
    if (!connection || !window.handle())
        return false;
    const std::array<xcb_atom_t, AtomCount> &atoms = Atoms(connection);
    if (atoms[NetWmState] == XCB_ATOM_NONE || atoms[NetWmStateAbove] == XCB_ATOM_NONE)
        return false;
    // Only the first screen's root is used.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.winId());
    event.type = atoms[NetWmState];
    // Add or remove; both names of the state, as Qt itself sends them; 1: from an application.
    event.data.data32[0] = above ? 1 : 0;
    event.data.data32[1] = atoms[NetWmStateAbove];
    event.data.data32[2] = atoms[NetWmStateStaysOnTop];
    event.data.data32[3] = 1;
    // Not propagated, but sent with the substructure masks, so it goes to the client that selects
    // substructure redirect on the root, which is the window manager.
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    return true;
}

}
