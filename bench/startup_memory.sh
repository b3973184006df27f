#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and memory of the idle window, on a virtual display. Not a test: it prints
# what it measured next to the targets (first frame within 0.5 s, at most 80 MB resident).
#
#   bench/startup_memory.sh [RUNS]     (default 5 runs)
#
# The program is build/src/gui/vardello unless VARDELLO_BIN names another. Start-up is the
# time from just before the program is started to its first painted frame, which the program
# reports when VARDELLO_REPORT_FIRST_FRAME=1. Memory is the peak resident size (VmHWM) after
# the window has stood idle for a second.
set -euo pipefail

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VARDELLO_BIN:-$root/build/src/gui/vardello}
[ -x "$bin" ] || { echo "startup_memory: no program at $bin (build it first)" >&2; exit 1; }

if [ -z "${VARDELLO_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" \
    env VARDELLO_BENCH_DISPLAY=1 VARDELLO_BIN="$bin" "$0" "$runs"
fi
export QT_QPA_PLATFORM=xcb

div() { awk -v a="$1" -v b="$2" 'BEGIN {print a / b}'; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
frame_ms=()
peak_kb=()
for ((run = 1; run <= runs; run++)); do
  : > "$out"
  start=$(date +%s%N)
  VARDELLO_REPORT_FIRST_FRAME=1 "$bin" > "$out" 2>/dev/null &
  pid=$!
  for _ in $(seq 2000); do
    grep -q '^first-frame ' "$out" && break
    sleep 0.01
  done
  frame=$(awk '/^first-frame /{print $2}' "$out")
  if [ -z "$frame" ]; then
    kill "$pid" 2>/dev/null || true
    echo "startup_memory: run $run showed no frame within 20 s" >&2
    exit 1
  fi
  sleep 1
  hwm=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  frame_ms+=($(( (frame - start) / 1000000 )))
  peak_kb+=("$hwm")
  printf 'run %d: first frame %4d ms, peak resident %6.1f MB\n' "$run" "${frame_ms[-1]}" \
    "$(div "$hwm" 1024)"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
worst() { printf '%s\n' "$@" | sort -n | tail -1; }
ms=$(median "${frame_ms[@]}")
ms_worst=$(worst "${frame_ms[@]}")
kb=$(median "${peak_kb[@]}")
kb_worst=$(worst "${peak_kb[@]}")
echo
printf '%-22s %10s %10s %10s %14s\n' "" median worst target "median/target"
printf '%-22s %8d ms %8d ms %8d ms %14.2f\n' "first frame" "$ms" "$ms_worst" 500 \
  "$(div "$ms" 500)"
printf '%-22s %8.1f MB %7.1f MB %8d MB %14.2f\n' "peak resident (idle)" \
  "$(div "$kb" 1024)" "$(div "$kb_worst" 1024)" 80 "$(div "$kb" $((1024 * 80)))"
