#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a log of every throw and a replay cost, side by side in one run, rounds alternating:
# - `--log FILE` against the same seeded run without it (the target: within 2.0x);
# - a replay of a file of THROWS + 5000 lines (the range test's queue fill takes the first
#   5000) against the random run of the same length (the target: within 2.0x), the file once
#   as plain throw lines and once as the CSV log a run wrote;
# each the median wall time (taken in nanoseconds around the run) and peak memory of ROUNDS
# rounds. With a second vardello-sim (an older build, for a before and after), every run is
# made by both, one after the other (taking turns at going first), and each build's ratios are
# against its own plain run.
# Pin it to one core for steady figures:
#
#   taskset -c 3 bench/log_and_replay.sh [BUILD_DIR] [THROWS] [ROUNDS] [OTHER_SIM]
#                                         (defaults: build, 10000000, 9)
#
# Instructions a throw, from the same runs under cachegrind (slow: run it at 10^6):
#   valgrind --tool=cachegrind --cache-sim=no BUILD/src/cli/vardello-sim --no-progress ARGS
# and divide the I refs by THROWS, minus those of the same run at THROWS = 1000.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-10000000}"
rounds="${3:-9}"
other="${4:-}"
sim="$build/src/cli/vardello-sim"
[ -x "$sim" ] || { echo "log_and_replay: $sim not found; build it first" >&2; exit 1; }
[ -z "$other" ] || [ -x "$other" ] || { echo "log_and_replay: $other not found" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "log_and_replay: /usr/bin/time (package time) is needed" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Seconds (wall, to the nanosecond) and peak kilobytes of one run of BINARY: "seconds kb".
measure() {
  local binary=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$scratch/time" "$binary" --no-progress "$@" >/dev/null
  end=$(date +%s%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }') $(cat "$scratch/time")"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The files to replay: the throws of a seeded run, as its log and as plain lines.
"$sim" --no-progress --seed 2 --log "$scratch/replay.csv" "random:$((throws + 5000))" >/dev/null
awk -F, 'NR > 1 { print $3 " " $4 " " $5 }' "$scratch/replay.csv" >"$scratch/replay.txt"

kinds=(plain log replay replay_csv)
binaries=("$sim")
[ -n "$other" ] && binaries+=("$other")
for b in "${!binaries[@]}"; do
  for kind in "${kinds[@]}"; do : >"$scratch/$kind.$b"; done
done
for round in $(seq "$rounds"); do
  # The builds take turns at going first: a run right after another kind of run can find the
  # page cache in another state (at 10^8 throws the first log of a round is often the slower).
  order=("${!binaries[@]}")
  [ $((round % 2)) = 0 ] && [ ${#order[@]} = 2 ] && order=(1 0)
  for kind in "${kinds[@]}"; do
    for b in "${order[@]}"; do
      binary=${binaries[$b]}
      case $kind in
        plain) measure "$binary" --seed 1 "random:$throws" ;;
        log) measure "$binary" --seed 1 --log "$scratch/run.csv" "random:$throws" ;;
        replay) measure "$binary" --replay "$scratch/replay.txt" "random:$throws" ;;
        replay_csv) measure "$binary" --replay "$scratch/replay.csv" "random:$throws" ;;
      esac >>"$scratch/$kind.$b"
      rm -f "$scratch/run.csv"
    done
  done
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
label() {
  case $1 in
    plain) echo "plain" ;; log) echo "--log FILE" ;;
    replay) echo "--replay (lines)" ;; replay_csv) echo "--replay (log)" ;;
  esac
}
echo "random:$throws, median of $rounds rounds (seconds, peak kB, against plain):"
for b in "${!binaries[@]}"; do
  echo "${binaries[$b]}:"
  plain=$(cut -d' ' -f1 <"$scratch/plain.$b" | median)
  for kind in "${kinds[@]}"; do
    s=$(cut -d' ' -f1 <"$scratch/$kind.$b" | median)
    kb=$(cut -d' ' -f2 <"$scratch/$kind.$b" | median)
    printf '  %-17s %8.4f s  %8d kB  %sx plain\n' "$(label "$kind")" "$s" "$kb" "$(ratio "$s" "$plain")"
  done
done
