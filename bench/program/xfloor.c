/* The floor of a start with many desktop windows: a client that does nothing but make and map N
 * windows of a note's size, with the hints Orvella's note windows carry (instance name "xfloor",
 * a place of its own, no decoration, the utility type, transient for the client's leader window as
 * Qt makes its tool windows), all requests in one go and no round trip of its own; it answers the
 * window manager's ping, by which the watcher tells that a program has caught up. What it costs
 * the X server and the window manager is what any program showing N windows costs them; it stays
 * until it is ended, so that the watcher can time it as it times the programs.
 *
 *   xfloor N
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const int count = argc > 1 ? atoi(argv[1]) : 1000;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 1;
    const Window root = DefaultRootWindow(dpy);
    const Window leader = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom clientLeader = XInternAtom(dpy, "WM_CLIENT_LEADER", False);
    const Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom utility = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    const Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    const long noDecoration[5] = { 2, 0, 0, 0, 0 };
    XClassHint name = { "xfloor", "XFloor" };
    for (int i = 0; i < count; ++i) {
        const int x = (i * 37) % 1000, y = (i * 53) % 600;
        const Window w = XCreateSimpleWindow(dpy, root, x, y, 200, 150, 0, 0, 0xffff80);
        XSetClassHint(dpy, w, &name);
        XStoreName(dpy, w, "Note");
        XChangeProperty(dpy, w, clientLeader, XA_WINDOW, 32, PropModeReplace, (const unsigned char *)&leader, 1);
        XChangeProperty(dpy, w, type, XA_ATOM, 32, PropModeReplace, (const unsigned char *)&utility, 1);
        XChangeProperty(dpy, w, motif, motif, 32, PropModeReplace, (const unsigned char *)noDecoration, 5);
        XWMHints hints = { 0 };
        hints.flags = WindowGroupHint | InputHint;
        hints.input = True;
        hints.window_group = leader;
        XSetWMHints(dpy, w, &hints);
        XSizeHints size = { 0 };
        size.flags = USPosition | USSize | PMinSize | PWinGravity;
        size.x = x, size.y = y, size.width = 200, size.height = 150;
        size.min_width = 78, size.min_height = 60;
        size.win_gravity = NorthWestGravity;
        XSetWMNormalHints(dpy, w, &size);
        XSetTransientForHint(dpy, w, leader);
        XSetWMProtocols(dpy, w, &ping, 1);
        XMapWindow(dpy, w);
    }
    XFlush(dpy);
    for (;;) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols
            && (Atom)event.xclient.data.l[0] == ping) {
            event.xclient.window = root;
            XSendEvent(dpy, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
            XFlush(dpy);
        }
    }
}
