#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the controls of a running program as a screen reader finds them, by AT-SPI.

    accessible_controls.py APPLICATION [SECONDS]

Waits up to SECONDS (default 20) for APPLICATION on the accessibility bus of this D-Bus
session, then prints one line per named control of its windows that is shown:

    NAME<TAB>ROLE<TAB>X<TAB>Y<TAB>WIDTH<TAB>HEIGHT

with the control's place on the screen in pixels. Exits 1 when the application does not
appear. A Qt program answers on the bus when QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 is set and
at-spi-bus-launcher runs in the session.
"""
import sys
import time

import pyatspi


def walk(node, lines):
    try:
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        x = y = width = height = None
    name = node.name or ""
    if name and x is not None:
        # A name is one line of plain text; a tab or line break in it would break the table.
        clean = " ".join(name.split())
        lines.append("\t".join([clean, node.getRoleName(), str(x), str(y), str(width),
                                str(height)]))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, lines)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    wanted = argv[1]
    deadline = time.monotonic() + (float(argv[2]) if len(argv) == 3 else 20.0)
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is not None and application.name == wanted and application.childCount:
                lines = []
                walk(application, lines)
                print("\n".join(lines))
                return 0
        if time.monotonic() > deadline:
            print("accessible_controls: no application %r on the accessibility bus" % wanted,
                  file=sys.stderr)
            return 1
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
