#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program as a screen reader user would: reads it on the accessibility bus
(AT-SPI) and presses keys with xdotool.

    reader_and_keys.py PATH/TO/vardello

Checks that the menu bar, its menus and the throw source note are on the bus, that the main
window is a frame by its title, that the charts and the colour marks are described, that the
focus follows a test started from the keyboard, and that the menu's shortcuts act from every
window. Prints one line per finding and exits 1 when anything is not as it should be.
"""
import os
import subprocess
import sys
import time

import pyatspi

DEADLINE = 60.0  # a fail-safe only: every wait ends as soon as the state is there
failures = []


def say(text):
    print("reader_and_keys: " + text, flush=True)


def fail(text):
    failures.append(text)
    say("MISMATCH: " + text)


def wait_for(what, condition):
    """Waits until condition() gives something true and returns it; None after the deadline."""
    end = time.monotonic() + DEADLINE
    while True:
        try:
            found = condition()
        except Exception:  # a node that went away while it was read
            found = None
        if found:
            return found
        if time.monotonic() > end:
            fail("gave up waiting for " + what)
            return None
        time.sleep(0.1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Vardello" and app.childCount:
            return app
    return None


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def find(role=None, name=None, prefix=None, showing=False, part=None):
    app = application()
    if app is None:
        return None
    for node in nodes(app):
        if role is not None and node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if prefix is not None and not (node.name or "").startswith(prefix):
            continue
        if part is not None and part not in (node.name or ""):
            continue
        if showing and not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        return node
    return None


def focused():
    app = application()
    if app is None:
        return None
    for node in nodes(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def focused_is(name):
    node = focused()
    return node is not None and node.name == name and node.getRoleName() == "push button"


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)


def activate(title):
    """Makes the window of that title the active one, as a click on it would."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                         capture_output=True, text=True).stdout.split()
    if not ids:
        fail("no window " + repr(title))
        return
    subprocess.run(["xdotool", "windowactivate", "--sync", ids[0]], check=False)


def focus_button(name):
    button = wait_for("the button " + repr(name), lambda: find("push button", name))
    if button is not None:
        button.queryComponent().grabFocus()
        wait_for("the focus on " + repr(name), lambda: focused_is(name))


def the_reader_finds_the_window():
    say("the window on the accessibility bus")
    frame = wait_for("the main window as a frame", lambda: find("frame", prefix="Vardello V2"))
    bar = wait_for("the menu bar", lambda: find("menu bar"))
    if frame is None or bar is None:
        return
    menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
    if menus != ["File", "Run", "View", "Help"]:
        fail("the menu bar holds %r" % menus)
    items = {node.name for node in nodes(bar) if node.getRoleName() == "menu item"}
    for item in ["Open Replay File...", "Save Results...", "Quit", "Seed...", "Charts",
                 "About Vardello"]:
        if item not in items:
            fail("no menu item %r under the menu bar (%r)" % (item, sorted(items)))
    if wait_for("the source note", lambda: find("label", "Seeded from the clock")) is None:
        return


def focus_follows_the_test():
    say("a test started from the keyboard")
    # At the first delay a test of 10000 throws outlasts this walk by far: it ends by Stop.
    focus_button("Start Random Test")
    key("space")
    if wait_for("the focus on Pause while the test runs", lambda: focused_is("Pause")):
        key("space")  # Space pauses, and the focus stays for Resume
        wait_for("the focus on Resume while paused", lambda: focused_is("Resume"))
        key("space")
        wait_for("the focus on Pause again", lambda: focused_is("Pause"))
    # The marks of the grid and the counters, shown from the first throw, are told in words.
    for mark in ["highest cell", "lowest cell", "worst number"]:
        wait_for("a control described as " + repr(mark), lambda: any(
            mark in (node.description or "") for node in nodes(application())))
    # Stop, pressed as a screen reader presses a button: the focus stays on Pause.
    stop = wait_for("the Stop button", lambda: find("push button", "Stop", showing=True))
    if stop is not None:
        stop.queryAction().doAction(0)
    wait_for("the focus back on Start Random Test after the test",
             lambda: focused_is("Start Random Test"))


def shortcuts_act_from_every_window():
    say("shortcuts from every window")
    activate("Vardello V2")
    key("ctrl+g")
    charts = wait_for("the charts window", lambda: find("frame", "Vardello - Charts",
                                                         showing=True))
    if charts is None:
        return
    views = [node for node in nodes(charts) if node.name and node.description and
             node.getRoleName() != "frame" and "Largest deviation" in node.description]
    if len(views) < 3:
        fail("%d charts tell their largest deviation" % len(views))
    activate("Vardello - Charts")
    key("F1")  # Help, from the charts window
    wait_for("Help on from the charts window", lambda: find("push button", "Help off"))
    activate("Vardello - Charts")
    key("ctrl+g")  # pressed in the charts window, it hides them
    wait_for("the charts hidden by Ctrl+G in their window",
             lambda: find("frame", "Vardello - Charts", showing=True) is None)
    photo = wait_for("the photo window", lambda: find("frame", part="Kestrelwood",
                                                       showing=True))
    if photo is not None:
        activate(photo.name)
        key("ctrl+s")
        if wait_for("the save dialog from the photo window",
                    lambda: find(name="Save Results", showing=True)):
            key("Escape")
            wait_for("the save dialog closed",
                     lambda: find(name="Save Results", showing=True) is None)
        activate(photo.name)
        key("F1")  # Help off again, from the photo window
        wait_for("Help off from the photo window", lambda: find("push button", "Help"))
    activate("Vardello V2")
    key("ctrl+g")
    wait_for("the charts shown again", lambda: find("frame", "Vardello - Charts", showing=True))
    activate("Vardello - Charts")
    key("ctrl+q")  # Quit, from the charts window


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([argv[1]], env=environment)
    try:
        if wait_for("the program on the accessibility bus", application) is None:
            return 1
        the_reader_finds_the_window()
        focus_follows_the_test()
        shortcuts_act_from_every_window()
        try:
            status = program.wait(timeout=DEADLINE)
            if status != 0:
                fail("the program ended with status %d" % status)
        except subprocess.TimeoutExpired:
            fail("Ctrl+Q in the charts window did not end the program")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    say("%d mismatches" % len(failures) if failures else "all as it should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
