#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What surviving long runs costs, side by side in one run:
# - a seeded run of THROWS throws with a checkpoint every second against the same run without,
#   interleaved, median of ROUNDS rounds each (the target: within 1.05x);
# - the peak memory of a run replaying a file of 10^4 lines and one of 10^7 lines (the file is
#   read as its throws are needed, so the two must be about the same).
#
#   bench/sim_long_runs.sh [BUILD_DIR] [THROWS] [ROUNDS]     (defaults: build, 100000000, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-100000000}"
rounds="${3:-3}"
sim="$build/src/cli/vardello-sim"
[ -x "$sim" ] || { echo "sim_long_runs: $sim not found; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "sim_long_runs: /usr/bin/time (package time) is needed" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Seconds and peak kilobytes of one run: "seconds kb".
measure() {
  /usr/bin/time -f "%e %M" -o "$scratch/time" "$sim" "$@" >/dev/null
  cat "$scratch/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$scratch/plain"
: >"$scratch/checkpointed"
for _ in $(seq "$rounds"); do
  measure --seed 1 "random:$throws" | cut -d' ' -f1 >>"$scratch/plain"
  measure --seed 1 --checkpoint "$scratch/run.ckpt" --checkpoint-every 1 "random:$throws" |
    cut -d' ' -f1 >>"$scratch/checkpointed"
done
plain=$(median <"$scratch/plain")
checkpointed=$(median <"$scratch/checkpointed")
checkpoints=$(awk -v t="$checkpointed" 'BEGIN { printf "%d", t }')
echo "random:$throws, median of $rounds: ${plain} s without checkpoints, ${checkpointed} s with one every second (~$checkpoints of $(stat -c %s "$scratch/run.ckpt" 2>/dev/null || echo '?') bytes): $(awk -v a="$checkpointed" -v b="$plain" 'BEGIN { printf "%.3f", a / b }')x"

python3 - "$scratch" <<'PY'
import random, sys
r = random.Random(1)
lines = [f"{r.randint(1, 6)} {r.randint(1, 6)} {r.randint(1, 6)}\n" for _ in range(10_000)]
block = "".join(lines)
with open(f"{sys.argv[1]}/small.txt", "w") as f:
    f.write(block)
with open(f"{sys.argv[1]}/large.txt", "w") as f:
    for _ in range(1000):
        f.write(block)
PY
small=$(measure --replay "$scratch/small.txt" random:5000 | cut -d' ' -f2)
large=$(measure --replay "$scratch/large.txt" random:5000 | cut -d' ' -f2)
echo "replay of 10^4 lines: peak ${small} kB; of 10^7 lines: peak ${large} kB ($(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.3f", a / b }')x)"
