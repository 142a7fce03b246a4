#!/usr/bin/python3
# The Debian interpreter: python3-dbus and python3-gi are installed for it, not for another python3 on the PATH.
"""Stand-ins for two services of a desktop session, on the test's private session bus.

desktopbus.py watcher LOG        a StatusNotifierWatcher with a host: Qt then shows its tray icons as
                                 StatusNotifierItems; each registered item goes to LOG as a line
desktopbus.py activate ITEM      a click on that item: Activate(0, 0), as a host sends it
desktopbus.py notifications LOG  a notification service; every Notify and CloseNotification goes to LOG
                                 as a JSON line
desktopbus.py invoke ID KEY      the user chooses the action KEY of notification ID
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
NOTIFICATIONS = "org.freedesktop.Notifications"
TEST = "org.orvella.Test"
PROPERTIES = "org.freedesktop.DBus.Properties"


def log_line(path, text):
    with open(path, "a", encoding="utf-8") as log:
        log.write(text + "\n")


class Watcher(dbus.service.Object):
    def __init__(self, bus, log):
        self.name = dbus.service.BusName(WATCHER, bus)
        super().__init__(bus, "/StatusNotifierWatcher")
        self.log = log
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names its bus name, or only its object path on the caller's connection.
        item = f"{sender} {service}" if service.startswith("/") else f"{service} /StatusNotifierItem"
        self.items.append(item)
        log_line(self.log, item)
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    def properties(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    # Qt reads the host property through an interface it builds from this description.
    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return f"""<node>
 <interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
 </interface>
 <interface name="{PROPERTIES}">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
 </interface>
</node>"""

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()


class Notifications(dbus.service.Object):
    def __init__(self, bus, log):
        self.name = dbus.service.BusName(NOTIFICATIONS, bus)
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.log = log
        self.next_id = 1

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        nid = self.next_id
        self.next_id += 1
        log_line(self.log, json.dumps({"notify": nid, "app": str(app), "summary": str(summary), "body": str(body),
                                       "actions": [str(a) for a in actions], "timeout": int(timeout)}))
        return nid

    @dbus.service.method(NOTIFICATIONS, in_signature="u")
    def CloseNotification(self, nid):
        log_line(self.log, json.dumps({"closed": int(nid)}))
        self.NotificationClosed(nid, 3)

    @dbus.service.method(NOTIFICATIONS, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(NOTIFICATIONS, out_signature="ssss")
    def GetServerInformation(self):
        return ["orvella-e2e", "orvella", "1", "1.2"]

    @dbus.service.signal(NOTIFICATIONS, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    # The test's own door: the service, not the test, sends the signal, as a real one does.
    @dbus.service.method(TEST, in_signature="us")
    def Invoke(self, nid, key):
        self.ActionInvoked(nid, key)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    command = sys.argv[1]
    if command in ("watcher", "notifications"):
        DBusGMainLoop(set_as_default=True)
        bus = dbus.SessionBus()
        service = (Watcher if command == "watcher" else Notifications)(bus, sys.argv[2])
        GLib.MainLoop().run()
        return service
    bus = dbus.SessionBus()
    if command == "activate":
        name, path = sys.argv[2].split(" ", 1)
        bus.get_object(name, path).Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
    elif command == "invoke":
        bus.get_object(NOTIFICATIONS, "/org/freedesktop/Notifications").Invoke(
            dbus.UInt32(int(sys.argv[2])), sys.argv[3], dbus_interface=TEST)
    else:
        sys.exit(__doc__)
    return None


if __name__ == "__main__":
    main()
