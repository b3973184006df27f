#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Closes the main window of the real program in the middle of a test, as the window manager's
# close button or Alt+F4 would (a WM_DELETE_WINDOW request), under Xvfb, and checks that the
# process ends at once with status 0 and no sanitizer report: during a full-speed test, a
# paused test, the wait between two throws, and right after the start, where the first throw
# fills the queue and builds the map.
#
#   tests/robust/close_mid_test.sh PATH/TO/vardello
#
# Prints the time from the close request to the end of the process for each case. Exits 77
# (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
program="${1:?usage: close_mid_test.sh PATH/TO/vardello}"
for tool in xvfb-run xdotool import python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "close_mid_test: $tool is missing; skipped" >&2
    exit 77
  fi
done
unset QT_QPA_PLATFORM  # the real window, on the X server that xvfb-run starts
export QT_FONT_DPI=96   # 15 twips to a pixel: the buttons stand where the layout puts them
# In a sanitizer build: the D-Bus library keeps a few blocks for the life of the
# process; every other leak is reported.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1600x1200x24" python3 - "$program" <<'PY'
import ctypes, os, subprocess, sys, threading, time

program = sys.argv[1]

# The close request a window manager sends when the user closes a window.
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("close_mid_test: cannot open the X display")

def request_close(window):
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)

def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()

# Centres of the buttons, in pixels at 96 dpi, from the window's layout (twips / 15).
BUTTONS = {"Start": (476, 84), "Pause": (532, 124), "Faster": (688, 416), "More": (484, 416),
           "Slower": (544, 416)}
# Window colours (red, green, blue) of the three states.
RUNNING, PAUSED = (0x00, 0xFF, 0x00), (0xE0, 0x0F, 0x00)

# The controls' surface starts below the menu bar: the first row of the window's idle
# colour at the left edge.
IDLE = (0xC0, 0xFF, 0xFF)
surface_top = 0

def find_surface_top(window):
    # Found once the first frame is painted; the deadline only guards against a hang.
    global surface_top
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for y in range(0, 80):
            if colour_at(window, 3, y) == IDLE:
                surface_top = y
                return
        time.sleep(0.05)
    raise SystemExit("close_mid_test: the window never showed its idle colour")

def click(window, name, times=1):
    x, y = BUTTONS[name]
    y += surface_top
    for _ in range(times):
        xdotool("mousemove", "--window", str(window), str(x), str(y), "click", "1")
        time.sleep(0.05)

def colour(window):
    # A spot of the window's own background, clear of every control.
    return colour_at(window, 3, surface_top + 3)

def colour_at(window, x, y):
    out = subprocess.run(["import", "-window", str(window), "-crop", "1x1+%d+%d" % (x, y),
                          "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True).stdout
    values = out.splitlines()[1].split("(")[1].split(")")[0].split(",")
    return tuple(int(float(v)) for v in values[:3])

def wait_for_colour(window, want, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if colour(window) == want:
            return True
        time.sleep(0.05)
    return False

# The captions of the five categories a throw falls into, at their left edge (clear of the
# text): the category of the throw just counted turns red.
CATEGORY_SPOTS = [(10, 114), (10, 154), (10, 258), (42, 306), (10, 354)]
RED = (0xFF, 0x00, 0x00)

def wait_for_a_counted_throw(window, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for x, y in CATEGORY_SPOTS:
            if colour_at(window, x, surface_top + y) == RED:
                return True
        time.sleep(0.05)
    return False

def case(name, prepare):
    err_path = "/tmp/close_mid_test_%d.err" % os.getpid()
    with open(err_path, "w") as err:
        proc = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=err)
    try:
        window = int(xdotool("search", "--sync", "--onlyvisible", "--name", "^Vardello V2"
                             ).split()[0])
        find_surface_top(window)
        prepare(window)
        # A blocking wait sees the end at once (a wait with a timeout polls); the watchdog
        # ends a process that hangs.
        watchdog = threading.Timer(10.0, proc.kill)
        watchdog.start()
        start = time.monotonic()
        request_close(window)
        status = proc.wait()
        took = (time.monotonic() - start) * 1000.0
        watchdog.cancel()
    except Exception:
        proc.kill()
        proc.wait()
        raise
    report = open(err_path).read()
    os.remove(err_path)
    problems = []
    if status != 0:
        problems.append("status %d" % status)
    for word in ("Sanitizer", "runtime error:"):
        if word in report:
            problems.append("a sanitizer report")
            break
    # At once, not after the wait or the test: a paused test waits for ever and the wait
    # between throws is 160 s, while a close takes a fraction of a second even in a sanitizer
    # build on a busy machine of a third the speed.
    if took > 5000:
        problems.append("%.0f ms to end" % took)
    print("close_mid_test: %-26s ended %6.1f ms after the close request, status %d%s"
          % (name, took, status, ("  FAILED: " + ", ".join(problems)) if problems else ""))
    if problems and report:
        print(report[-3000:])
    return not problems

def full_speed(window):
    # The close (or the Pause) follows as soon as the window shows the test running: a
    # hundred million throws last far longer than that on any machine.
    click(window, "Faster", 10)  # 5 s -> 0 s between throws
    click(window, "More", 4)     # 10^8 throws
    click(window, "Start")
    if not wait_for_colour(window, RUNNING):
        raise SystemExit("close_mid_test: the test did not start")

def paused(window):
    full_speed(window)
    click(window, "Pause")
    if not wait_for_colour(window, PAUSED):
        raise SystemExit("close_mid_test: the test did not pause")

def long_wait(window):
    click(window, "Slower", 5)  # 5 s -> 160 s between throws
    click(window, "Start")
    if not wait_for_colour(window, RUNNING):
        raise SystemExit("close_mid_test: the test did not start")
    # The first throw is counted and shown: the program is in the wait before the second.
    if not wait_for_a_counted_throw(window):
        raise SystemExit("close_mid_test: the first throw was never shown")

def first_throw(window):
    # The close comes with the start: the first throw fills the queue and builds the map.
    x, y = BUTTONS["Start"]
    y += surface_top
    xdotool("mousemove", "--window", str(window), str(x), str(y), "click", "1")

def idle(window):
    pass

# Between tests first, for comparison: the time any close takes.
results = [case("between tests", idle), case("during a full-speed test", full_speed), case("during a paused test", paused),
           case("during a 160 s wait", long_wait), case("at the first throw", first_throw)]
sys.exit(0 if all(results) else 1)
PY
