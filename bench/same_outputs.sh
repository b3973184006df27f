#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether two builds of the headless runner give the same outputs, byte for byte, for a set of
# seeded runs: the guard for work on the speed of a throw, which must change nothing a run
# shows. Each run's report, JSON, dump and (for one short run) log are compared with cmp.
#
#   bench/same_outputs.sh OLD_SIM NEW_SIM [THROWS]   (THROWS per random run, default 10000000)
#
# Keep a copy of the runner before the change (cp build-release/src/cli/vardello-sim /tmp/old)
# and give the rebuilt one as NEW_SIM. Exits 1 and names the files that differ.
set -euo pipefail
old="$1"
new="$2"
throws="${3:-10000000}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The runs, one a line: the runner's arguments after --no-progress.
runs=()
for seed in 1 7 12345 99; do
  for queue in 100 335 1000 5000; do
    runs+=("--seed $seed --queue-size $queue random:$throws")
  done
done
runs+=(
  "--seed 3 random:$((throws / 3)) 216 feed random:200000 reset random:$((throws / 3))"
  # Speed(0) slows the throws to the pause of a watched run: pressed last, with no throws after.
  "--seed 5 random:$((throws / 5)) pop random:$((throws / 5)) press:Speed(0)"
  "--seed 8 type:Hits(19)=4000 random:$((throws / 3))"
  "--seed 9 --update-exponent 3 random:$((throws / 5))"
  "--seed 11 --loaded 6=1.02 random:$((throws / 2))"
  "--seed 13 --queue-size 335 random:1000000 reset random:1000000 216 random:1000000"
)

# Runs every run with runner $1 into folder $2.
record() {
  local sim="$1" out="$2" i=0
  mkdir -p "$out"
  for run in "${runs[@]}"; do
    i=$((i + 1))
    read -ra args <<<"$run"
    "$sim" --no-progress "${args[@]}" --dump "$out/$i.dump" >"$out/$i.txt" 2>&1 || true
    "$sim" --no-progress --json "${args[@]}" >"$out/$i.json" 2>&1 || true
  done
  "$sim" --no-progress --seed 1 --log "$out/log.csv" random:20000 >"$out/log.txt" 2>&1 || true
}

record "$old" "$scratch/old"
record "$new" "$scratch/new"
status=0
for file in "$scratch/old"/*; do
  name="$(basename "$file")"
  if ! cmp -s "$file" "$scratch/new/$name"; then
    stem="${name%%.*}"
    what="the log run"
    [ "$stem" != log ] && what="${runs[$((stem - 1))]}"
    echo "same_outputs: $name differs ($what)" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "same_outputs: $(ls "$scratch/old" | wc -l) outputs the same"
exit "$status"
