#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# An interrupt of mpirun once the replications are under way: process 0 still writes the
# report of the finished replications and names the others, and the checkpoint it leaves
# resumes to the bytes of the run left alone. The status is mpirun's (1 after an interrupt).
set -euo pipefail
mpiexec=$1
sim=$2
work=$(mktemp -d)
mpirun_pid=
cleanup() {
  [ -n "$mpirun_pid" ] && kill -KILL "$mpirun_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Each replication throws at the pace of one Speed(0) press, 10 ms a throw, so the run's
# length is set by the clock and not by how fast the machine throws: mpirun passes the
# interrupt on a second or two after it gets it, and the run must still be under way then.
run=(--seed 3 --replications 12 'press:Speed(0)' random:100)

"$mpiexec" -n 2 --oversubscribe --bind-to none "$sim" --no-progress --jobs 1 "${run[@]}" \
  --checkpoint "$work/run.ckpt" --checkpoint-every 0.001 >"$work/report.txt" 2>"$work/err.txt" &
mpirun_pid=$!
# Under way once the first replication is in the checkpoint; a minute is only a fail-safe.
for ((i = 0; i < 600; i++)); do
  [ -s "$work/run.ckpt" ] && break
  kill -0 "$mpirun_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/run.ckpt" ] || { echo "no checkpoint came"; cat "$work/err.txt"; exit 1; }
kill -INT "$mpirun_pid"
# A fail-safe only: mpirun ends within seconds of the interrupt.
for ((i = 0; i < 1200; i++)); do
  kill -0 "$mpirun_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$mpirun_pid" 2>/dev/null; then
  echo "mpirun did not end within two minutes of the interrupt:"
  cat "$work/err.txt"
  exit 1
fi
status=0
wait "$mpirun_pid" || status=$?
mpirun_pid=
[ "$status" -ne 0 ] || { echo "an interrupted mpirun ended with status 0"; exit 1; }
grep -q 'interrupted' "$work/err.txt" || { echo "no word of the interrupt:"; cat "$work/err.txt"; exit 1; }
grep -q '^replications 1-12: [0-9]* counted; not counted: ' "$work/report.txt" ||
  { echo "no report of the finished replications:"; cat "$work/report.txt"; exit 1; }

"$sim" --no-progress --jobs 4 "${run[@]}" >"$work/one.txt"
"$sim" --no-progress --resume "$work/run.ckpt" >"$work/resumed.txt"
cmp "$work/one.txt" "$work/resumed.txt"
echo "interrupted under mpirun with status $status: report written, checkpoint resumed to the same bytes"
