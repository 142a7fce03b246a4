#include "notes/trayiconplace.h"

#include "windows/x11connection.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

// The class of the small window Qt embeds into an XEmbed tray host, one per visible tray icon; it
// carries the icon's tool tip.
constexpr const char *EmbeddedIconClass = "QSystemTrayIconSys";

QWidget *IconWindow(const QString &toolTip)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *icon : windows) {
        if (qstrcmp(icon->metaObject()->className(), EmbeddedIconClass) == 0 && icon->toolTip() == toolTip
            && icon->windowHandle())
            return icon;
    }
    return nullptr;
}

// The window's place on its screen in device pixels; empty while it is no host's child yet.
QRect AskServer(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return {};
    const bool embedded = tree->parent != tree->root;
    free(tree);
    if (!embedded)
        return {};
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return {};
    const QSize size(geometry->width, geometry->height);
    xcb_translate_coordinates_reply_t *where = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr);
    free(geometry);
    if (!where)
        return {};
    const QRect rect(QPoint(where->dst_x, where->dst_y), size);
    free(where);
    return rect;
}

}

bool QvTrayIconPlace::HasEmbeddedIcon(const QString &toolTip)
{
    return QvX11Connection() && IconWindow(toolTip);
}

QRect QvTrayIconPlace::EmbeddedIcon(const QString &toolTip)
{
    xcb_connection_t *connection = QvX11Connection();
    QWidget *icon = connection ? IconWindow(toolTip) : nullptr;
    if (!icon)
        return {};
    const QRect device = AskServer(connection, xcb_window_t(icon->winId()));
    if (device.isEmpty())
        return {};
    // The server counts device pixels; the program places windows in logical ones.
    const qreal ratio = icon->windowHandle()->devicePixelRatio();
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toRect();
}
