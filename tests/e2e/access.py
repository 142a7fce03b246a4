#!/usr/bin/python3
# The Debian interpreter: python3-pyatspi is installed for it, not for another python3 on the PATH.
"""What a screen reader finds in the running program, through AT-SPI.

access.py dump OUT     writes the accessible tree of every window of the program into OUT, checks
                       it (every button named in words, no "Save LF", notes readable as list items
                       with caption and deadline, a desktop note window with its note) and prints
                       nothing; problems go to stderr with exit status 1.
access.py done         presses the "done" button of the last note of the main window's list that is
                       not done, through its AT-SPI action, waits for the events that tell a screen
                       reader (the note selected, its description changed) and prints its caption.
access.py ringing      waits for the first note of the main window's list to tell a screen reader
                       that its alarm rings (a change of its description that says so).
"""
import sys
import time

import pyatspi
from gi.repository import GLib

DONE_BUTTON = "Change whether the selected notes are done or not"


def program(limit=60):
    """The program's accessible application, once it is on the AT-SPI bus."""
    end = time.time() + limit
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and "orvella" in (app.name or "").lower():
                return app
        time.sleep(0.5)
    sys.exit("the program is not on the AT-SPI bus")


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        if child is not None:
            yield from walk(child, depth + 1)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def line(node, depth):
    text = "  " * depth + "[%s] %r" % (node.getRoleName(), node.name)
    if node.description:
        text += " - %r" % node.description
    names = actions(node)
    if names:
        text += " {%s}" % ", ".join(names)
    return text


def in_words(name):
    return sum(c.isalpha() for c in name or "") >= 2


def windows(app):
    return [w for w in children(app) if w is not None]


def dump(out):
    app = program()
    problems = []
    # Windows come to the bus as they are shown: wait for the main window and the desktop note.
    end = time.time() + 60
    while time.time() < end:
        frames = windows(app)
        items = [n for w in frames for n, _ in walk(w) if n.getRoleName() == "list item"]
        if len(frames) >= 2 and items:
            break
        time.sleep(0.5)
    with open(out, "w") as f:
        for window in windows(app):
            for node, depth in walk(window):
                f.write(line(node, depth) + "\n")
    main = [w for w in windows(app) if (w.name or "").startswith("Welcome!")]
    if len(main) != 1:
        problems.append("no main window among %r" % [w.name for w in windows(app)])
    for window in windows(app):
        for node, _ in walk(window):
            role = node.getRoleName()
            if node.name == "Save LF":
                problems.append("\"Save LF\" is in the window %r" % window.name)
            if role in ("push button", "toggle button") and not in_words(node.name):
                problems.append("a button of %r is named %r" % (window.name, node.name))
    if main:
        lists = [n for n, _ in walk(main[0]) if n.getRoleName() == "list"]
        items = [c for l in lists for c in children(l) if c.getRoleName() == "list item"]
        if not items:
            problems.append("the main window shows no note as a list item")
        for item in items:
            if not item.name:
                problems.append("a note of the list has no name")
        deadlines = [c.name for i in items for c in children(i)
                     if c.getRoleName() == "link" and c.name.startswith("Deadline: ") and any(ch.isdigit() for ch in c.name)]
        if not deadlines:
            problems.append("no note of the list reads out its deadline")
        captions = {i.name for i in items}
        desktop = [w for w in windows(app) if w is not main[0] and w.name in captions]
        if not desktop:
            problems.append("no desktop note window named after a note")
        else:
            notes = [n for n, _ in walk(desktop[0]) if n.getRoleName() == "list item" and n.name == desktop[0].name]
            if not notes or not any(c.name == DONE_BUTTON for c in children(notes[0])):
                problems.append("the desktop note window does not read its note")
    if problems:
        sys.exit("\n".join(problems))


def pressed_with_events(press, wanted, limit=20, also=lambda: True):
    """Listens to the program's events, runs press (if any), and runs the AT-SPI event loop until
    every (type, name) of wanted came and also() holds, or for limit seconds; returns what came."""
    seen = []

    def listen(event):
        seen.append((event.type, event.source.name if event.source else None))

    def check():
        if (all(w in seen for w in wanted) and also()) or time.time() > end:
            pyatspi.Registry.stop()
            return False
        return True

    # Registered for every object event: the program's bridge learns of a listener through the
    # registry, and a coarse one reaches it whatever the bridge makes of the event names.
    pyatspi.Registry.registerEventListener(listen, "object")
    if press:
        GLib.timeout_add(1000, lambda: press() and False)
    end = time.time() + limit
    GLib.timeout_add(100, check)
    pyatspi.Registry.start()
    return seen


def done():
    app = program()
    main = [w for w in windows(app) if (w.name or "").startswith("Welcome!")]
    if not main:
        sys.exit("no main window")
    # The last one: the first note's alarm is left to ring.
    items = [n for n, _ in walk(main[0]) if n.getRoleName() == "list item" and ", not done" in n.description]
    for item in reversed(items):
        for child in children(item):
            if child.name != DONE_BUTTON:
                continue
            names = [n.lower() for n in actions(child)]
            if "press" not in names:
                sys.exit("the done button has no press action: %r" % names)
            caption = item.name
            wanted = [("object:state-changed:selected", caption),
                      ("object:property-change:accessible-description", caption)]
            seen = pressed_with_events(lambda: child.queryAction().doAction(names.index("press")), wanted)
            missing = [w for w in wanted if w not in seen]
            if missing:
                sys.exit("no event %r; came: %r" % (missing, seen))
            if ", done" not in item.description:
                sys.exit("the note reads %r after the press" % item.description)
            print(caption)
            return
    sys.exit("no note that is not done has a done button")


def ringing():
    app = program()
    main = [w for w in windows(app) if (w.name or "").startswith("Welcome!")]
    items = [n for n, _ in walk(main[0]) if n.getRoleName() == "list item"] if main else []
    if not items:
        sys.exit("no note in the main window's list")
    caption = items[0].name
    if "alarm ringing" in items[0].description:
        sys.exit("%r rang before the test listened" % caption)
    wanted = [("object:property-change:accessible-description", caption)]
    seen = pressed_with_events(None, wanted, limit=90, also=lambda: "alarm ringing" in items[0].description)
    if wanted[0] not in seen or not items[0].description.endswith("alarm ringing"):
        sys.exit("%r did not say that it rings: %r, events %r" % (caption, items[0].description, seen))


if __name__ == "__main__":
    if sys.argv[1:2] == ["dump"] and len(sys.argv) == 3:
        dump(sys.argv[2])
    elif sys.argv[1:] == ["done"]:
        done()
    elif sys.argv[1:] == ["ringing"]:
        ringing()
    else:
        sys.exit(__doc__)
