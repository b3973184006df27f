#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window program as a user would from a shell with no display: --help and --version
# answer with status 0, a mistake in the options with status 2 and one line, and a plain start
# with status 1 and one line saying that a display is missing, never an abort.
#
#   command_line_test.sh VARDELLO
set -uo pipefail

vardello=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS STDOUT_PATTERN STDERR_LINES STDERR_PATTERN -- ARGUMENTS...
# runs with no display, or with DISPLAY set to $display when that is set.
display=""
expect() {
  local want_status=$1 out_pattern=$2 err_lines=$3 err_pattern=$4
  shift 5
  local environment=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
  [ -z "$display" ] || environment+=("DISPLAY=$display")
  env "${environment[@]}" timeout 20 "$vardello" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  local problem=""
  [ "$status" -eq "$want_status" ] || problem+=" status $status, not $want_status;"
  if [ -n "$out_pattern" ]; then
    grep -qE -- "$out_pattern" "$work/out" || problem+=" stdout lacks /$out_pattern/;"
  else
    [ ! -s "$work/out" ] || problem+=" stdout is not empty;"
  fi
  local lines
  lines=$(wc -l <"$work/err")
  [ "$lines" -eq "$err_lines" ] || problem+=" $lines lines on stderr, not $err_lines;"
  if [ -n "$err_pattern" ]; then
    grep -qE -- "$err_pattern" "$work/err" || problem+=" stderr lacks /$err_pattern/;"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: vardello $*:$problem" >&2
    sed 's/^/  stdout: /' "$work/out" | head -5 >&2
    sed 's/^/  stderr: /' "$work/err" | head -5 >&2
    failures=$((failures + 1))
  fi
}

expect 0 '^Usage: vardello \[OPTIONS\]' 0 '' -- --help
expect 0 '^  --seed <S> ' 0 '' -- --help
expect 0 '^Usage: vardello' 0 '' -- -h
# Help wins over what else is on the line, Qt's options and mistakes alike.
expect 0 '^Usage: vardello' 0 '' -- -platform xcb --seed x --help
expect 0 '^vardello [0-9]+\.[0-9]+\.[0-9]+$' 0 '' -- --version
expect 0 '^vardello [0-9]' 0 '' -- -v
expect 1 '' 1 '^vardello: no display to open the window on' --
expect 1 '' 1 '^vardello: no display' -- --seed 42
# An option the program does not know may be Qt's; without a display that cannot be told.
expect 1 '' 1 '^vardello: no display' -- --no-such-option
expect 2 '' 1 "^vardello: --seed: 'x' is not an unsigned 64-bit number" -- --seed x
expect 2 '' 1 '^vardello: --seed: .* is not an unsigned 64-bit number' -- --seed 18446744073709551616
expect 2 '' 1 "^vardello: Missing value after '--seed'" -- --seed
# The replay file is checked before the display is looked for.
printf '1 2 3\n4,5 6\n' >"$work/good.txt"
printf '1 2 3\n4 5 9\n' >"$work/bad.txt"
expect 1 '' 1 '^vardello: no display' -- --replay "$work/good.txt"
expect 2 '' 1 "^vardello: $work/bad.txt:2: " -- --replay "$work/bad.txt"
expect 2 '' 1 "^vardello: $work/missing.txt" -- --replay "$work/missing.txt"
expect 2 '' 1 '^vardello: the window cannot take its throws from standard input' -- --replay -
expect 2 '' 1 '^vardello: --seed and --replay exclude each other' -- --seed 1 --replay "$work/good.txt"
expect 2 '' 1 "^vardello: Missing value after '--replay'" -- --replay

# With a display named but not there, Qt's own complaint is the one line.
display=:79
expect 1 '' 1 '^vardello: cannot open the window: .*:79' --
display=""
expect 1 '' 1 '^vardello: cannot open the window: .*:79' -- -display :79

if [ "$failures" -ne 0 ]; then
  echo "command_line_test: $failures case(s) failed" >&2
  exit 1
fi
echo "command_line_test: all cases passed"
