#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Replications side by side in one run:
#  1. total throughput of one vardello-sim running J replications on J threads, against J
#     independent single-job vardello-sim processes running at once (the machine's own limit),
#     for J = 1, 2, 4, 8, 15 (goal: at least 0.95 of it at every J);
#  2. the same with mpirun -n 15, one job each, against 15 independent processes;
#  3. the merge of 10^4 replications' JSON, made by ten array jobs (goal: under a second);
#  4. peak memory of 10^3 and 10^5 replications of random:1000 (must stay flat).
#
#   bench/replications.sh [BUILD_DIR] [THROWS] [ROUNDS]   (defaults: build, 50000000, 3)
#
# THROWS is the length of one replication. Each J is measured ROUNDS times, the two ways
# alternating, and the median of each way is compared. The machine is shared, so its load is
# printed before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
throws="${2:-50000000}"
rounds="${3:-3}"
sim="$build/src/cli/vardello-sim"
if [ ! -x "$sim" ]; then
  echo "replications: $sim not found; build it first" >&2
  exit 1
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1

now() { date +%s.%N; }
calc() { awk "BEGIN {print $*}"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Seconds for one process with J jobs running J replications.
threads_run() {
  local j=$1 start
  start=$(now)
  "$sim" --seed 1 --replications "$j" --jobs "$j" --no-progress "random:$throws" >/dev/null
  calc "$(now) - $start"
}
# Seconds for J independent single-job processes started together.
processes_run() {
  local j=$1 start k
  start=$(now)
  for ((k = 1; k <= j; ++k)); do
    "$sim" --seed "$k" --no-progress "random:$throws" >/dev/null &
  done
  wait
  calc "$(now) - $start"
}
mpi_run() {
  local start
  start=$(now)
  mpirun -n 15 --oversubscribe --bind-to none "$sim" --seed 1 --replications 15 --jobs 1 \
    --no-progress "random:$throws" >/dev/null
  calc "$(now) - $start"
}

echo "load before: $(uptime)"
echo "one replication: random:$throws; $rounds rounds, medians; throughput in M throws/s"
printf '%4s %14s %14s %8s\n' J threads processes ratio
for j in 1 2 4 8 15; do
  : >"$scratch/t"
  : >"$scratch/p"
  for ((r = 0; r < rounds; ++r)); do
    threads_run "$j" >>"$scratch/t"
    processes_run "$j" >>"$scratch/p"
  done
  t=$(median <"$scratch/t")
  p=$(median <"$scratch/p")
  printf '%4d %14.1f %14.1f %8.3f\n' "$j" "$(calc "$j * $throws / $t / 1000000")" \
    "$(calc "$j * $throws / $p / 1000000")" "$(calc "$p / $t")"
done

if command -v mpirun >/dev/null && "$sim" --help >/dev/null; then
  : >"$scratch/m"
  : >"$scratch/p"
  for ((r = 0; r < rounds; ++r)); do
    mpi_run >>"$scratch/m"
    processes_run 15 >>"$scratch/p"
  done
  m=$(median <"$scratch/m")
  p=$(median <"$scratch/p")
  printf 'mpirun -n 15, 1 job each: %.1f M throws/s; 15 processes: %.1f; ratio %.3f\n' \
    "$(calc "15 * $throws / $m / 1000000")" "$(calc "15 * $throws / $p / 1000000")" \
    "$(calc "$p / $m")"
  # mpirun's own start and end (launching 15 processes, MPI's start-up and shut-down) is a
  # fixed cost, the same for a short run as for a long one.
  start=$(now)
  mpirun -n 15 --oversubscribe --bind-to none "$sim" --seed 1 --replications 15 --jobs 1 \
    --no-progress random:1 >/dev/null
  fixed=$(calc "$(now) - $start")
  printf 'mpirun fixed cost %.2f s; without it the ratio is %.3f\n' "$fixed" \
    "$(calc "$p / ($m - $fixed)")"
fi

# Ten array jobs of a thousand replications each, then their merge.
for ((k = 0; k < 10; ++k)); do
  "$sim" --seed 1 --replication-range "$((k * 1000 + 1))-$((k * 1000 + 1000))" --json \
    --no-progress random:100 >"$scratch/job-$k.json"
done
start=$(now)
"$sim" merge --json "$scratch"/job-*.json >"$scratch/merged.json"
merge_seconds=$(calc "$(now) - $start")
start=$(now)
"$sim" merge "$scratch"/job-*.json >/dev/null
merge_text_seconds=$(calc "$(now) - $start")
printf 'merge of 10^4 replications (%s MB of JSON): %.3f s to JSON, %.3f s to text\n' \
  "$(du -cm "$scratch"/job-*.json | tail -1 | cut -f1)" "$merge_seconds" "$merge_text_seconds"

for r in 1000 "${MEMORY_REPLICATIONS:-100000}"; do
  /usr/bin/time -f '%M' -o "$scratch/rss" "$sim" --seed 1 --replications "$r" --json \
    --no-progress random:1000 >/dev/null
  printf 'peak memory, %6d replications of random:1000 with --json: %s KB\n' "$r" "$(cat "$scratch/rss")"
done
# Instructions do not depend on the load: the work of J replications in one process against
# that of J separate processes, counted by callgrind (the threads run one at a time under
# valgrind, which changes no count).
if command -v valgrind >/dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind" "$@" >/dev/null 2>&1
    awk '/^summary:/ {print $2}' "$scratch/callgrind"
  }
  short=$((throws / 50))
  threads=$(count "$sim" --seed 1 --replications 4 --jobs 4 --no-progress "random:$short")
  processes=0
  for k in 1 2 3 4; do
    processes=$((processes + $(count "$sim" --seed "$k" --no-progress "random:$short")))
  done
  printf 'instructions, 4 replications of random:%d: %d in one process (4 jobs), %d in 4 processes: ratio %.4f\n' \
    "$short" "$threads" "$processes" "$(calc "$processes / $threads")"
fi
echo "load after: $(uptime)"
