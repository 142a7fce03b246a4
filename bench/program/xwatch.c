/* Watches an X display for the benchmarks of the whole program.
 *
 *   xwatch start CLASS COUNT TIMEOUT PIDFILE [--title PREFIX] [--exclude PREFIX] -- COMMAND...
 *       Starts COMMAND and waits until COUNT top-level windows of the instance name CLASS are
 *       viewable (mapped, with every ancestor mapped), then stays another second so that late
 *       changes count. Prints "MAPPED ANSWERED CPU RSS": seconds from the launch until the last of
 *       the windows still viewable at the end became so, and until the program answered a
 *       _NET_WM_PING sent to one of them right then (the answer comes from the program's main
 *       thread once it has handled every event queued before it, so a busy program is waited
 *       for, up to TIMEOUT); then the program's CPU time (user plus system of all its threads, in
 *       seconds) and resident set (KiB) read at that last change, "at first sight". The program is
 *       left running; its process id goes to PIDFILE and its output to PIDFILE.log. --title counts
 *       only windows whose title starts with PREFIX, --exclude leaves out those whose title does.
 *       When the time is up it prints "timeout MAPPED": MAPPED is the time at which all COUNT
 *       windows were last seen viewable, or "-" when they never were.
 *
 *   xwatch ping WINDOW TIMEOUT
 *       Prints the seconds until the window's program answers a _NET_WM_PING, however long it is
 *       busy, up to TIMEOUT; "timeout" when the time is up.
 *
 * Both exit with 1 when the time is up. Windows are followed by their events (no polling of the
 * window tree), so a thousand windows cost no more to watch than one.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { Unknown, Ours, Other };

typedef struct
{
    Window id;
    int kind;
    int mapped; /* the window itself received its MapNotify */
    double viewableAt; /* > 0 while it is counted as viewable */
} Tracked;

static Display *dpy;
static Window root;
static Tracked *windows;
static int windowCount, windowCapacity;
static const char *wantedClass, *titlePrefix, *excludePrefix;
static Atom atomProtocols, atomPing, atomNetName, atomUtf8;

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

/* Windows vanish while they are looked at; that is expected here. */
static int ignoreErrors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static Tracked *find(Window w)
{
    for (int i = windowCount - 1; i >= 0; i--)
        if (windows[i].id == w)
            return &windows[i];
    return NULL;
}

static Tracked *track(Window w)
{
    Tracked *t = find(w);
    if (t)
        return t;
    if (windowCount == windowCapacity) {
        windowCapacity = windowCapacity ? windowCapacity * 2 : 256;
        windows = realloc(windows, windowCapacity * sizeof *windows);
    }
    t = &windows[windowCount++];
    memset(t, 0, sizeof *t);
    t->id = w;
    XSelectInput(dpy, w, StructureNotifyMask);
    /* It may have been mapped before it was watched. */
    XWindowAttributes a;
    t->mapped = XGetWindowAttributes(dpy, w, &a) && a.map_state != IsUnmapped;
    return t;
}

static int startsWith(const char *text, const char *prefix)
{
    return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

static char *titleOf(Window w)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(dpy, w, atomNetName, 0, 1024, False, atomUtf8, &type, &format, &items, &after, &data)
            == Success
        && data)
        return (char *)data;
    char *name = NULL;
    XFetchName(dpy, w, &name);
    return name;
}

static void classify(Tracked *t)
{
    if (t->kind != Unknown)
        return;
    XClassHint hint = { 0 };
    if (!XGetClassHint(dpy, t->id, &hint))
        return; /* not set yet: asked again at the next map */
    t->kind = hint.res_name && strcmp(hint.res_name, wantedClass) == 0 ? Ours : Other;
    XFree(hint.res_name);
    XFree(hint.res_class);
}

static int titleCounts(Window w)
{
    if (!titlePrefix && !excludePrefix)
        return 1;
    char *title = titleOf(w);
    int counts
        = (!titlePrefix || startsWith(title, titlePrefix)) && (!excludePrefix || !startsWith(title, excludePrefix));
    if (title)
        XFree(title);
    return counts;
}

static int viewable(Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

/* Brings the counted set up to date after a batch of events; returns whether it changed. */
static int refresh(double t)
{
    int changed = 0;
    for (int i = 0; i < windowCount; i++) {
        Tracked *w = &windows[i];
        if (!w->mapped) {
            if (w->viewableAt > 0)
                w->viewableAt = 0, changed = 1;
            continue;
        }
        classify(w);
        if (w->kind != Ours || w->viewableAt > 0)
            continue;
        if (viewable(w->id) && titleCounts(w->id))
            w->viewableAt = t, changed = 1;
    }
    return changed;
}

static void ping(Window w, long stamp)
{
    XEvent e = { 0 };
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atomProtocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)atomPing;
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = (long)w;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}

/* The stamp of a ping answer, or 0 for any other event. */
static long pingAnswer(const XEvent *e)
{
    if (e->type != ClientMessage || e->xclient.message_type != atomProtocols || (Atom)e->xclient.data.l[0] != atomPing)
        return 0;
    return e->xclient.data.l[1];
}

/* Waits until an event is queued, the deadline has passed or, with a slice above 0, that many
 * seconds have gone by (so that a caller can look at the clock); whether an event is queued. */
static int waitForEvent(double deadline, double slice)
{
    double until = slice > 0 && now() + slice < deadline ? now() + slice : deadline;
    while (!XPending(dpy)) {
        int ms = (int)((until - now()) * 1000) + 1;
        if (now() >= until)
            return 0;
        struct pollfd p = { ConnectionNumber(dpy), POLLIN, 0 };
        poll(&p, 1, ms);
    }
    return 1;
}

/* CPU time (user plus system, all threads, seconds) and resident set (KiB) of a process; -1
 * where it cannot be read. */
static void usageOf(pid_t pid, double *cpu, long *rssKib)
{
    char path[64], line[4096];
    *cpu = -1, *rssKib = -1;
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (f) {
        /* The command name may hold spaces: the fields are counted from its closing parenthesis. */
        if (fgets(line, sizeof line, f)) {
            char *p = strrchr(line, ')');
            unsigned long utime, stime;
            if (p && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2)
                *cpu = (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
        }
        fclose(f);
    }
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    f = fopen(path, "r");
    if (f) {
        while (fgets(line, sizeof line, f))
            if (sscanf(line, "VmRSS: %ld", rssKib) == 1)
                break;
        fclose(f);
    }
}

static void openDisplay(void)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwatch: no display\n");
        exit(2);
    }
    XSetErrorHandler(ignoreErrors);
    root = DefaultRootWindow(dpy);
    atomProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    atomPing = XInternAtom(dpy, "_NET_WM_PING", False);
    atomNetName = XInternAtom(dpy, "_NET_WM_NAME", False);
    atomUtf8 = XInternAtom(dpy, "UTF8_STRING", False);
    /* New top-level windows are told by the substructure mask; ping answers go to the root window
     * with the substructure mask (most toolkits) or the structure mask (Qt). */
    XSelectInput(dpy, root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(dpy, False);
}

static int start(int argc, char **argv)
{
    if (argc < 7)
        return 2;
    wantedClass = argv[2];
    int count = atoi(argv[3]);
    double timeout = atof(argv[4]);
    const char *pidFile = argv[5];
    int i = 6;
    for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
        if (strcmp(argv[i], "--title") == 0 && i + 1 < argc)
            titlePrefix = argv[++i];
        else if (strcmp(argv[i], "--exclude") == 0 && i + 1 < argc)
            excludePrefix = argv[++i];
        else
            return 2;
    }
    if (i + 1 >= argc)
        return 2;
    openDisplay();

    double launched = now();
    pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        /* The program's output goes to PIDFILE.log, away from the figures on stdout. */
        char log[4096];
        snprintf(log, sizeof log, "%s.log", pidFile);
        int fd = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execvp(argv[i + 1], argv + i + 1);
        _exit(127);
    }
    FILE *f = fopen(pidFile, "w");
    if (f) {
        fprintf(f, "%d\n", (int)pid);
        fclose(f);
    }

    double deadline = launched + timeout, doneAt = 0, answeredAt = 0, allVisibleAt = 0, cpuAtSight = -1;
    long stamp = 0, pending = 0, rssAtSight = -1;
    for (;;) {
        double t = now();
        if (t > deadline) {
            if (allVisibleAt > 0)
                printf("timeout %.3f\n", allVisibleAt - launched);
            else
                printf("timeout -\n");
            return 1;
        }
        int got = 0;
        while (waitForEvent(deadline, 0.02)) {
            XEvent e;
            XNextEvent(dpy, &e);
            got = 1;
            long answer = pingAnswer(&e);
            if (answer && answer == pending)
                answeredAt = now(), pending = 0;
            else if (e.type == CreateNotify && e.xcreatewindow.parent == root)
                track(e.xcreatewindow.window);
            else if (e.type == MapNotify) {
                Tracked *w = find(e.xmap.window);
                if (w)
                    w->mapped = 1;
            } else if (e.type == UnmapNotify || e.type == DestroyNotify) {
                Window gone = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
                Tracked *w = find(gone);
                if (w)
                    w->mapped = 0;
            }
            if (!XPending(dpy))
                break;
        }
        t = now();
        int changed = refresh(t);
        if (!got && !changed && doneAt == 0)
            continue;
        int visible = 0;
        Window any = 0;
        for (int k = 0; k < windowCount; k++)
            if (windows[k].viewableAt > 0)
                visible++, any = windows[k].id;
        if (changed && visible >= count) {
            /* A fresh ping each time the set changes: the answer to the last one is the figure. */
            pending = ++stamp;
            answeredAt = 0;
            ping(any, stamp);
            doneAt = t;
            allVisibleAt = t;
            usageOf(pid, &cpuAtSight, &rssAtSight);
        } else if (changed) {
            doneAt = 0;
            allVisibleAt = 0;
        }
        if (doneAt > 0 && answeredAt > 0 && t - doneAt >= 1.0)
            break;
    }
    double last = 0;
    for (int k = 0; k < windowCount; k++)
        if (windows[k].viewableAt > last)
            last = windows[k].viewableAt;
    printf("%.3f %.3f %.3f %ld\n", last - launched, answeredAt - launched, cpuAtSight, rssAtSight);
    return 0;
}

static int pingOnly(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    Window w = (Window)strtoul(argv[2], NULL, 0);
    double timeout = atof(argv[3]);
    openDisplay();
    double sent = now(), deadline = sent + timeout;
    ping(w, 4242);
    while (waitForEvent(deadline, 0)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (pingAnswer(&e) == 4242) {
            printf("%.3f\n", now() - sent);
            return 0;
        }
    }
    printf("timeout\n");
    return 1;
}

int main(int argc, char **argv)
{
    int rc = 2;
    if (argc > 1 && strcmp(argv[1], "start") == 0)
        rc = start(argc, argv);
    else if (argc > 1 && strcmp(argv[1], "ping") == 0)
        rc = pingOnly(argc, argv);
    if (rc == 2)
        fprintf(stderr,
            "usage: xwatch start CLASS COUNT TIMEOUT PIDFILE [--title P] [--exclude P] -- "
            "COMMAND... | xwatch ping WINDOW TIMEOUT\n");
    return rc;
}
