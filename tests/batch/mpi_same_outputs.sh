#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The same replications split over three MPI processes (two threads each) give the same
# report, JSON and dumps as one process with one thread.
set -euo pipefail
mpiexec=$1
sim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one" "$work/mpi"
run=(--seed 11 --replications 7 random:3000 216 feed:500)

"$sim" --jobs 1 --json --dump-dir "$work/one" "${run[@]}" > "$work/one.json"
"$sim" --jobs 1 "${run[@]}" > "$work/one.txt"
"$mpiexec" -n 3 --oversubscribe "$sim" --jobs 2 --json --dump-dir "$work/mpi" "${run[@]}" \
  > "$work/mpi.json"
"$mpiexec" -n 3 --oversubscribe "$sim" --jobs 2 "${run[@]}" > "$work/mpi.txt"

cmp "$work/one.json" "$work/mpi.json"
cmp "$work/one.txt" "$work/mpi.txt"
diff -r "$work/one" "$work/mpi"
[ "$(ls "$work/mpi" | wc -l)" -eq 7 ]
grep -q '"counted": 7' "$work/mpi.json"

# A plain run under mpirun is the plain run, made once.
cmp <("$sim" --seed 5 random:2000) <("$mpiexec" -n 2 --oversubscribe "$sim" --seed 5 random:2000)
echo "same outputs"
