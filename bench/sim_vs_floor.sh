#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The headless runner against the floor, side by side in one run: how much a throw of the whole
# program costs beyond three draws of the generator made into dice and counted in 216 cells,
# and how much memory it needs (which must not grow with the number of throws).
#
#   bench/sim_vs_floor.sh [BUILD_DIR] [THROWS] [ROUNDS]   (defaults: build, 100000000, 3)
#
# The floor is BM_DrawThreeDiceFloor of bench_engine. Google Benchmark picks its own iteration
# count, so the floor is run for at least as many throws as the runner and its time per throw
# is scaled to THROWS. The machine may be shared: the runner runs ROUNDS times, each time
# between two floors, each round gives a ratio, and the median of those is the figure.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-100000000}"
rounds="${3:-3}"
sim="$build/src/cli/vardello-sim"
floor="$build/bench/bench_engine"
for program in "$sim" "$floor"; do
  if [ ! -x "$program" ]; then
    echo "sim_vs_floor: $program not found; build it first (ninja -C $build vardello-sim bench_engine)" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "sim_vs_floor: /usr/bin/time (Debian package time) is needed for the peak memory" >&2
  exit 1
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs the runner once over N throws; prints "seconds peak_kb".
run_sim() {
  if ! /usr/bin/time -f '%e %M' -o "$scratch/time" "$sim" --seed 1 "random:$1" --no-progress \
    >"$scratch/report" 2>"$scratch/err"; then
    cat "$scratch/err" >&2
    exit 1
  fi
  cat "$scratch/time"
}

# The floor: enough minimum time that Google Benchmark runs at least THROWS iterations.
"$floor" --benchmark_filter='^BM_DrawThreeDiceFloor$' --benchmark_min_time=1 \
  --benchmark_format=json >"$scratch/probe.json" 2>/dev/null
min_time="$(python3 - "$scratch/probe.json" "$throws" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
print(max(1.0, 1.5 * ns * int(sys.argv[2]) / 1e9))
PY
)"
# The machine's speed may change within a round: each runner is set beside the mean of a floor
# just before it and one just after.
for round in $(seq 1 "$rounds"); do
  for when in before after; do
    [ "$when" = after ] && run_sim "$throws" >"$scratch/sim_$round"
    "$floor" --benchmark_filter='^BM_DrawThreeDiceFloor$' --benchmark_min_time="$min_time" \
      --benchmark_format=json >"$scratch/floor_${round}_$when.json" 2>/dev/null
  done
done
read -r _ small_kb < <(run_sim 1000000)

python3 - "$scratch" "$rounds" "$throws" "$small_kb" <<'PY'
import json, statistics, sys
scratch, rounds, throws, small_kb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
pairs = []
for r in range(1, rounds + 1):
    floor_s = 0.0
    for when in ("before", "after"):
        b = json.load(open(f"{scratch}/floor_{r}_{when}.json"))["benchmarks"][0]
        floor_s += b["real_time"] * unit[b["time_unit"]] * throws / 1e9 / 2
    sim_s, sim_kb = open(f"{scratch}/sim_{r}").read().split()
    pairs.append((floor_s, float(sim_s), int(sim_kb)))
ratios = sorted(sim / floor for floor, sim, _ in pairs)
floor_s = statistics.median(p[0] for p in pairs)
sim_s = statistics.median(p[1] for p in pairs)
rows = [
    ("throws", f"{throws}, {rounds} rounds"),
    ("floor: three draws, 216 cells", f"{floor_s:8.3f} s  {floor_s * 1e9 / throws:6.2f} ns/throw (median)"),
    ("vardello-sim --seed 1", f"{sim_s:8.3f} s  {sim_s * 1e9 / throws:6.2f} ns/throw (median)"),
    ("ratio vardello-sim / floor", f"{statistics.median(ratios):8.2f}    (each round: {', '.join(f'{x:.2f}' for x in ratios)}; target: at most 2.0)"),
    ("peak memory, 10^6 throws", f"{small_kb / 1024:8.1f} MB"),
    (f"peak memory, {throws} throws", f"{max(p[2] for p in pairs) / 1024:8.1f} MB (the same for both)"),
]
for label, value in rows:
    print(f"{label:34} {value}")
PY
