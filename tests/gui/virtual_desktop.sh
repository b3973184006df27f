# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop of its own for a script that drives the real window: an X server on a display
# number it picks itself and the openbox window manager on it. Source it, then call
# start_virtual_desktop; it makes $scratch (removed at exit, with both programs stopped),
# exports DISPLAY, and returns 1 with the reason in $desktop_failure when either program
# does not start.

scratch="$(mktemp -d)"
server=""
manager=""
desktop_failure=""
stop_virtual_desktop() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap stop_virtual_desktop EXIT

start_virtual_desktop() {
  # The server picks a free display number and tells it on a pipe. Both waits are for the
  # state itself; their minute is only a fail-safe for a program that hangs on a busy machine.
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  server=$!
  exec 3>&-
  for _ in $(seq 1200); do
    [ -s "$scratch/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$scratch/display" ]; then
    desktop_failure="Xvfb did not start: $(tail -3 "$scratch/xvfb.log")"
    return 1
  fi
  export DISPLAY=":$(head -1 "$scratch/display")"

  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 1200); do
    wmctrl -m >/dev/null 2>&1 && break
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.05
  done
  if ! wmctrl -m >/dev/null 2>&1; then
    desktop_failure="openbox did not start: $(tail -3 "$scratch/openbox.log")"
    return 1
  fi
}
