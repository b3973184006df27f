#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Short replications side by side in one run: 10^4 replications of random:1000 at --jobs 1,
# at the default --jobs, and at 2, 4, 8, 12 and every processor, each the median of ROUNDS
# rounds that go through every setting in turn. With a second vardello-sim (an older build, for
# a before and after), every setting runs on both, one after the other. Goals: --jobs 1 within
# 2.5 s, the default as fast as the best.
#
#   bench/short_replications.sh [BUILD_DIR] [ROUNDS] [OTHER_SIM]   (defaults: build-release, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
rounds="${2:-3}"
other="${3:-}"
sim="$build/src/cli/vardello-sim"
if [ ! -x "$sim" ]; then
  echo "short_replications: $sim not found; build it first" >&2
  exit 1
fi
processors=$(nproc)
now() { date +%s.%N; }
calc() { awk "BEGIN {print $*}"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Seconds for one run of BINARY with the --jobs words given after it (none: the default).
run() {
  local binary=$1 start
  shift
  start=$(now)
  "$binary" --seed 3 --replications 10000 "$@" --no-progress random:1000 >/dev/null
  calc "$(now) - $start"
}

settings=(default 1 2 4 8 12 "$processors")
binaries=("$sim")
[ -n "$other" ] && binaries+=("$other")
declare -A times
echo "load before: $(uptime)"
for ((r = 1; r <= rounds; ++r)); do
  for s in "${settings[@]}"; do
    for b in "${binaries[@]}"; do
      if [ "$s" = default ]; then t=$(run "$b"); else t=$(run "$b" --jobs "$s"); fi
      times["$b $s"]+="$t "
    done
  done
done
echo "load after: $(uptime)"
printf "%-10s" "--jobs"
printf '%14s' "this build"
[ -n "$other" ] && printf '%14s' "the other"
echo
for s in "${settings[@]}"; do
  printf '%-10s' "$s"
  for b in "${binaries[@]}"; do
    printf '%12.2f s' "$(tr ' ' '\n' <<<"${times["$b $s"]}" | grep . | median)"
  done
  echo
done
