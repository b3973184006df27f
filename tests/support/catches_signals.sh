# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that signal a program: waits until the program has put its handlers in
# place, so that a signal reaches the program and not the default action, however long its
# start takes on this machine.
#
#   wait_until_catching PID SIGNAL_NUMBER...
#
# Returns 0 once the process catches every one of the signals, 1 when it ended first, 2 when
# it still had not after a minute (a guard against a hang, not an expectation).

wait_until_catching() {
  local pid=$1
  shift
  local want=0 number
  for number in "$@"; do want=$((want | (1 << (number - 1)))); done
  local caught
  for _ in $(seq 1200); do
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || caught=
    [ -n "$caught" ] || return 1
    if (((16#$caught & want) == want)); then return 0; fi
    sleep 0.05
  done
  return 2
}
