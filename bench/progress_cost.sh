#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the progress line costs a plain run, side by side in one run: the same seeded run with
# --progress and with --no-progress, alternating, ROUNDS times each; the medians and their
# ratio. The progress line reads the counts at the refresh points, so the throws keep the
# fast road and the ratio should be 1 within the machine's noise.
#
#   bench/progress_cost.sh [BUILD_DIR] [THROWS] [ROUNDS]   (defaults: build, 100000000, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-100000000}"
rounds="${3:-3}"
sim="$build/src/cli/vardello-sim"
if [ ! -x "$sim" ]; then
  echo "progress_cost: $sim not found; build it first (ninja -C $build vardello-sim)" >&2
  exit 1
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for round in $(seq 1 "$rounds"); do
  for mode in --no-progress --progress; do
    start=$(date +%s.%N)
    "$sim" --seed 1 "$mode" "random:$throws" >/dev/null 2>"$scratch/err"
    end=$(date +%s.%N)
    echo "$mode $start $end" >>"$scratch/times"
  done
done
python3 - "$scratch/times" "$throws" "$rounds" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    mode, start, end = line.split()
    runs.setdefault(mode, []).append(float(end) - float(start))
plain = statistics.median(runs["--no-progress"])
shown = statistics.median(runs["--progress"])
print(f"throws {sys.argv[2]}, {sys.argv[3]} rounds each, alternating")
print(f"--no-progress  {plain:8.3f} s (median; {', '.join(f'{x:.3f}' for x in runs['--no-progress'])})")
print(f"--progress     {shown:8.3f} s (median; {', '.join(f'{x:.3f}' for x in runs['--progress'])})")
print(f"ratio          {shown / plain:8.3f}    (target: at most 1.02)")
PY
