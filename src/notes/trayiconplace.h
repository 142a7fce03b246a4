#pragma once

#include <QRect>

// Where the tray host really put a tray icon of the program; the icon is known by its tool tip.
namespace QvTrayIconPlace {
// Whether the icon lives in an XEmbed tray host (on X11, where no StatusNotifierItem host is used).
bool HasEmbeddedIcon(const QString &toolTip);
// Its screen rectangle (logical pixels), asked of the X server; empty until the host has taken the
// icon in, and where there is no such icon.
QRect EmbeddedIcon(const QString &toolTip);
}
