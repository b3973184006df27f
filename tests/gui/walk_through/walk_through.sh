#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the walk through the real window (walk_through.cpp) on a virtual X display of its own,
# with the openbox window manager, as a person's desktop would have it.
#
#   tests/gui/walk_through/walk_through.sh PATH/TO/walk_through PATH/TO/vardello
#
# Exits 77 (skipped) only when the X server or the window manager cannot be started here.
# WALK_THROUGH_SHOTS=DIR/ keeps the screenshots it judged (paused.png, 216.png, help.png).
set -euo pipefail
driver="${1:?usage: walk_through.sh PATH/TO/walk_through PATH/TO/vardello}"
program="${2:?usage: walk_through.sh PATH/TO/walk_through PATH/TO/vardello}"
skip() {
  echo "walk_through: skipped: $*" >&2
  exit 77
}
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done
for tool in xdotool wmctrl xwininfo dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "walk_through: $tool is missing; scripts/install-deps installs it" >&2
    exit 1
  fi
done
# The walk finds the controls by their accessible names on the accessibility bus (AT-SPI).
launcher=/usr/libexec/at-spi-bus-launcher
lister="$(cd "$(dirname "$0")" && pwd)/accessible_controls.py"
if [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "walk_through: the accessibility bus or its Python binding is missing;" \
    "scripts/install-deps installs at-spi2-core and python3-pyatspi" >&2
  exit 1
fi

# shellcheck source=../virtual_desktop.sh
. "$(dirname "$0")/../virtual_desktop.sh"
start_virtual_desktop || skip "$desktop_failure"

unset QT_QPA_PLATFORM  # the real window, on this X server
export QT_FONT_DPI=96   # 15 twips to a pixel, as the layout that the walk compares with
# In a sanitizer build: the D-Bus library keeps a few blocks for the life of the process.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../../robust/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A D-Bus session of its own, with the accessibility bus in it; the registry is started by
# D-Bus when the program first asks for it.
status=0
dbus-run-session -- bash -c '
  "$1" --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  shift
  status=0
  "$@" || status=$?
  kill "$launcher" 2>/dev/null
  exit "$status"' walk "$launcher" "$driver" "$program" "$lister" 2>"$scratch/buses.log" ||
  status=$?
# What the buses said about themselves is no finding; anything else is shown.
grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' "$scratch/buses.log" >&2 || true
exit "$status"
