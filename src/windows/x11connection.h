#pragma once

#include <QGuiApplication>
#include <xcb/xcb.h>

// The program's connection to the X server; nil off X11 and before the application exists.
inline xcb_connection_t *QvX11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
