#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs reader_and_keys.py against the real window on a virtual X display of its own, with the
# openbox window manager and an accessibility bus in a D-Bus session of its own.
#
#   tests/gui/reader_and_keys/reader_and_keys.sh PATH/TO/vardello
#
# Exits 77 (skipped) only when the X server or the window manager cannot be started here.
set -euo pipefail
program="${1:?usage: reader_and_keys.sh PATH/TO/vardello}"
skip() {
  echo "reader_and_keys: skipped: $*" >&2
  exit 77
}
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done
for tool in xdotool wmctrl dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "reader_and_keys: $tool is missing; scripts/install-deps installs it" >&2
    exit 1
  fi
done
launcher=/usr/libexec/at-spi-bus-launcher
driver="$(cd "$(dirname "$0")" && pwd)/reader_and_keys.py"
if [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "reader_and_keys: the accessibility bus or its Python binding is missing;" \
    "scripts/install-deps installs at-spi2-core and python3-pyatspi" >&2
  exit 1
fi

# shellcheck source=../virtual_desktop.sh
. "$(dirname "$0")/../virtual_desktop.sh"
start_virtual_desktop || skip "$desktop_failure"

unset QT_QPA_PLATFORM  # the real window, on this X server
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../../robust/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
dbus-run-session -- bash -c '
  "$1" --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  shift
  status=0
  /usr/bin/python3 "$@" || status=$?
  kill "$launcher" 2>/dev/null
  exit "$status"' reader "$launcher" "$driver" "$program" 2>"$scratch/buses.log" || status=$?
grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' "$scratch/buses.log" >&2 || true
exit "$status"
