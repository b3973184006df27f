#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGINT and SIGTERM close the window as its close button does: the program ends with status
# 0 instead of being killed by the signal. Usage: signal_close_test.sh VARDELLO
set -u
program=$1
source "$(dirname "$0")/../support/catches_signals.sh"
export QT_QPA_PLATFORM=offscreen
failed=0
for signal in INT TERM; do
  "$program" &
  pid=$!
  # The window is up once it catches the two signals.
  if ! wait_until_catching "$pid" 2 15; then
    echo "SIG$signal: the window never came up to catch the signal"
    kill -9 "$pid" 2>/dev/null
    wait "$pid"
    failed=1
    continue
  fi
  kill -s "$signal" "$pid"
  # A hang guard only: the program should be gone at once.
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "SIG$signal: the window did not close"
    kill -9 "$pid"
    failed=1
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "SIG$signal: status $status, expected 0"
    failed=1
  fi
done
exit $failed
