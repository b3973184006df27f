#!/usr/bin/env bash
# The headless runner against the floor, side by side in one run: how much a throw of the whole
# program costs beyond three draws of the generator made into dice and counted in 216 cells,
# and how much memory it needs (which must not grow with the number of throws).
#
#   bench/sim_vs_floor.sh [BUILD_DIR] [THROWS]     (defaults: build, 100000000)
#
# The floor is BM_DrawThreeDiceFloor of bench_engine. Google Benchmark picks its own iteration
# count, so the floor is run for at least as many throws as the runner and its time per throw
# is scaled to THROWS; the iterations it actually ran are printed beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-100000000}"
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
  /usr/bin/time -f '%e %M' -o "$scratch/time" "$sim" --seed 1 "random:$1" --no-progress \
    >"$scratch/report" 2>"$scratch/err"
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
"$floor" --benchmark_filter='^BM_DrawThreeDiceFloor$' --benchmark_min_time="$min_time" \
  --benchmark_format=json >"$scratch/floor.json" 2>/dev/null

read -r sim_seconds sim_kb < <(run_sim "$throws")
read -r small_seconds small_kb < <(run_sim 1000000)

python3 - "$scratch/floor.json" "$throws" "$sim_seconds" "$sim_kb" "$small_kb" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
throws = int(sys.argv[2])
ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
floor_s = ns * throws / 1e9
sim_s = float(sys.argv[3])
sim_mb = int(sys.argv[4]) / 1024
small_mb = int(sys.argv[5]) / 1024
ratio = sim_s / floor_s
rows = [
    ("throws", f"{throws}"),
    ("floor: three draws, 216 cells", f"{floor_s:8.3f} s  {ns:6.2f} ns/throw  ({b['iterations']} iterations run)"),
    ("vardello-sim --seed 1", f"{sim_s:8.3f} s  {sim_s * 1e9 / throws:6.2f} ns/throw"),
    ("ratio vardello-sim / floor", f"{ratio:8.2f}    (target: at most 3)"),
    ("peak memory, 10^6 throws", f"{small_mb:8.1f} MB"),
    (f"peak memory, {throws} throws", f"{sim_mb:8.1f} MB (target: at most 16 MB, the same for both)"),
]
for label, value in rows:
    print(f"{label:34} {value}")
PY
