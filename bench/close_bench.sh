#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the program takes to end once its window is closed, as a user closes it: through
# the window manager (openbox, `wmctrl -c`) on a virtual display. From the close request to
# the end of the process, several runs per case, side by side: idle, during a full-speed test,
# during a paused one, during the 5 s wait between throws, and with Help (the photo window)
# on during a full-speed test. The target is under 100 ms in a Release build.
#
#   bench/close_bench.sh [BUILD_DIR] [RUNS]     (default: build-release, 7 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
runs="${2:-7}"
program="$build/src/gui/vardello"
[ -x "$program" ] || { echo "close_bench: no program at $program (build it first)" >&2; exit 1; }
for tool in Xvfb openbox wmctrl xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "close_bench: $tool is missing" >&2; exit 1; }
done

. tests/gui/virtual_desktop.sh
start_virtual_desktop || { echo "close_bench: $desktop_failure" >&2; exit 1; }
unset QT_QPA_PLATFORM
export QT_FONT_DPI=96

python3 - "$program" "$runs" <<'PY'
import statistics, subprocess, sys, time

program, runs = sys.argv[1], int(sys.argv[2])

def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True,
                          timeout=20).stdout.strip()

# Centres of the buttons in client pixels at 96 dpi: the layout's twips / 15.
BUTTONS = {"Start": (476, 84), "Pause": (532, 124), "Help": (532, 157), "Faster": (688, 416),
           "More": (484, 416)}

# The controls' surface starts below the menu bar: the first row of the window's idle colour
# at its left edge.
def surface_top(window):
    column = run("import", "-window", window, "-crop", "1x80+3+0", "-depth", "8", "txt:-")
    for line in column.splitlines()[1:]:
        if "#C0FFFF" in line:
            return int(line.split(":")[0].split(",")[1])
    return 0

def press(origin, name, times=1):
    x, y = BUTTONS[name]
    for _ in range(times):
        # No --sync: it would wait for ever for a move to where the pointer already is.
        run("xdotool", "mousemove", str(origin[0] + x), str(origin[1] + y), "click", "1")
        time.sleep(0.05)

def full_speed(origin):
    press(origin, "Faster", 10)
    press(origin, "More", 4)
    press(origin, "Start")
    time.sleep(1.0)

def paused(origin):
    full_speed(origin)
    press(origin, "Pause")
    time.sleep(0.5)

def waiting(origin):
    press(origin, "Start")
    time.sleep(1.0)

def help_full_speed(origin):
    press(origin, "Help")
    time.sleep(0.3)
    full_speed(origin)

CASES = [("idle", lambda origin: None), ("full-speed test", full_speed), ("paused test", paused),
         ("5 s wait between throws", waiting), ("Help on, full-speed test", help_full_speed)]

def once(prepare):
    proc = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vardello V2")
        window = window.split()[0]
        info = run("xwininfo", "-id", window)
        values = dict(l.strip().split(":", 1) for l in info.splitlines() if ":" in l)
        origin = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))
        time.sleep(0.3)
        origin = (origin[0], origin[1] + surface_top(window))
        prepare(origin)
        start = time.monotonic()
        subprocess.run(["wmctrl", "-c", "Vardello V2"], check=True)
        status = proc.wait(timeout=10)
        took = (time.monotonic() - start) * 1000.0
    except Exception:
        proc.kill()
        proc.wait()
        raise
    return took, status

print(f"close to exit under Xvfb + openbox, wmctrl -c, {program}, {runs} runs each")
print(f"{'case':28}{'median ms':>11}{'max ms':>9}   target < 100 ms")
for name, prepare in CASES:
    times = []
    for _ in range(runs):
        took, status = once(prepare)
        if status != 0:
            sys.exit(f"close_bench: {name}: the program ended with status {status}")
        times.append(took)
    print(f"{name:28}{statistics.median(times):11.1f}{max(times):9.1f}")
PY
