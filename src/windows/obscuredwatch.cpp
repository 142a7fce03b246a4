/*
 * Turns X11 visibility events into callbacks. Watch adds visibility changes to the window's event
 * mask and files the callback under the native window id in one process-wide table, whose native
 * event filter is installed on the first watch. The filter runs the callback whenever a watched
 * window is reported partly or fully obscured. Unwatch drops the table entry and leaves the event
 * mask as it is.
 */
#include "windows/obscuredwatch.h"

#include "windows/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

class VisibilityEvents final : public QAbstractNativeEventFilter
{
public:
    QHash<xcb_window_t, std::function<void()>> watched;
    bool installed = false;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The high bit marks events sent by another client; masking it lets those count as well.
        if ((event->response_type & ~0x80) != XCB_VISIBILITY_NOTIFY)
            return false;
        const auto *visibility = static_cast<const xcb_visibility_notify_event_t *>(message);
        if (visibility->state == XCB_VISIBILITY_UNOBSCURED)
            return false;
        // A copy: the call may stop the watch.
        const std::function<void()> covered = watched.value(visibility->window);
        if (covered)
            covered();
        // Never consumes the event, so the toolkit still handles it.
        return false;
    }
};

VisibilityEvents &Events()
{
    static VisibilityEvents events;
    return events;
}

}

quintptr QvObscuredWatch::Watch(QWindow *window, std::function<void()> covered)
{
    xcb_connection_t *connection = QvX11Connection();
    if (!connection || !window)
        return 0;
    // winId creates the native window if there is none yet; this id is also what Watch returns.
    const auto id = xcb_window_t(window->winId());
    // Added to what the toolkit listens for on the window.
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    if (!attributes)
        return 0;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    // Sends the new mask now rather than with the toolkit's next batch.
    xcb_flush(connection);
    VisibilityEvents &events = Events();
    if (!events.installed) {
        qGuiApp->installNativeEventFilter(&events);
        events.installed = true;
    }
    // insert replaces an earlier callback for the same window, so a window has one watcher and
    // Unwatch with its id ends it.
    events.watched.insert(id, std::move(covered));
    return id;
}

void QvObscuredWatch::RaiseNow(QWindow *window)
{
    if (!window)
        return;
    window->raise();
    if (xcb_connection_t *connection = QvX11Connection())
        xcb_flush(connection);
}

void QvObscuredWatch::Unwatch(quintptr id)
{
    if (id)
        Events().watched.remove(xcb_window_t(id));
}
