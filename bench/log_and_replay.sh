#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a log of every throw and a replay cost, side by side in one run, rounds alternating:
# - `--log FILE` against the same seeded run without it (the target: within 2.0x);
# - a replay of a file of THROWS + 5000 lines (the range test's queue fill takes the first
#   5000) against the random run of the same length (the target: within 2.0x), the file once
#   as plain throw lines and once as the CSV log a run wrote;
# with the peak memory of each. Pin it to one core for steady figures:
#
#   taskset -c 3 bench/log_and_replay.sh [BUILD_DIR] [THROWS] [ROUNDS]
#                                         (defaults: build, 10000000, 5)
#
# Instructions a throw, from the same runs under cachegrind (slow: run it at 10^6):
#   valgrind --tool=cachegrind --cache-sim=no BUILD/src/cli/vardello-sim --no-progress ARGS
# and divide the I refs by THROWS, minus those of the same run at THROWS = 1000.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-10000000}"
rounds="${3:-5}"
sim="$build/src/cli/vardello-sim"
[ -x "$sim" ] || { echo "log_and_replay: $sim not found; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "log_and_replay: /usr/bin/time (package time) is needed" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Seconds and peak kilobytes of one run: "seconds kb".
measure() {
  /usr/bin/time -f "%e %M" -o "$scratch/time" "$sim" --no-progress "$@" >/dev/null
  cat "$scratch/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The files to replay: the throws of a seeded run, as its log and as plain lines.
"$sim" --no-progress --seed 2 --log "$scratch/replay.csv" "random:$((throws + 5000))" >/dev/null
awk -F, 'NR > 1 { print $3 " " $4 " " $5 }' "$scratch/replay.csv" >"$scratch/replay.txt"

kinds=(plain log replay replay_csv)
for kind in "${kinds[@]}"; do : >"$scratch/$kind"; done
for _ in $(seq "$rounds"); do
  measure --seed 1 "random:$throws" >>"$scratch/plain"
  measure --seed 1 --log "$scratch/run.csv" "random:$throws" >>"$scratch/log"
  measure --replay "$scratch/replay.txt" "random:$throws" >>"$scratch/replay"
  measure --replay "$scratch/replay.csv" "random:$throws" >>"$scratch/replay_csv"
  rm -f "$scratch/run.csv"
done
declare -A seconds kb
for kind in "${kinds[@]}"; do
  seconds[$kind]=$(cut -d' ' -f1 <"$scratch/$kind" | median)
  kb[$kind]=$(cut -d' ' -f2 <"$scratch/$kind" | median)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "random:$throws, median of $rounds rounds (seconds, peak kB):"
echo "  plain             ${seconds[plain]} s  ${kb[plain]} kB"
echo "  --log FILE        ${seconds[log]} s  ${kb[log]} kB  $(ratio "${seconds[log]}" "${seconds[plain]}")x plain"
echo "  --replay (lines)  ${seconds[replay]} s  ${kb[replay]} kB  $(ratio "${seconds[replay]}" "${seconds[plain]}")x plain"
echo "  --replay (log)    ${seconds[replay_csv]} s  ${kb[replay_csv]} kB  $(ratio "${seconds[replay_csv]}" "${seconds[plain]}")x plain"
