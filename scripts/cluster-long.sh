# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The long form of scripts/cluster: 8 hosts; the replications under Open MPI on 3 and 8 hosts
# (2 processes a host) compared byte for byte with one process; the throughput of 8 hosts
# against the same processes on one host; a host whose processes are all killed mid-run, the
# time until the run ends and its status, and the checkpoint resumed on one host to the bytes
# of one run. Sourced by scripts/cluster, which has set sim.

long_failures=0
long_differs() {
  cluster_log "DIFFERENT: $*"
  long_failures=$((long_failures + 1))
}

cluster_up 8
work=$cluster_dir/work
mkdir -p "$work"
cd "$work"
run=(--seed 2024 --replications 64 random:200000)

mkdir one-dumps one-logs
timeout 300 "$sim" --no-progress --jobs 1 "${run[@]}" --dump-dir one-dumps --log-dir one-logs >one.txt
timeout 300 "$sim" --no-progress --jobs 1 --json "${run[@]}" >one.json
for n in 3 8; do
  hosts=$(for ((i = 1; i <= n; i++)); do printf 'h%d:2,' "$i"; done)
  hosts=${hosts%,}
  mkdir "dumps-$n" "logs-$n"
  cluster_mpirun "$hosts" -n $((2 * n)) "$sim" --no-progress --jobs 1 "${run[@]}" \
    --dump-dir "$work/dumps-$n" --log-dir "$work/logs-$n" >"mpi-$n.txt"
  cluster_mpirun "$hosts" -n $((2 * n)) "$sim" --no-progress --jobs 1 --json "${run[@]}" >"mpi-$n.json"
  cmp -s one.txt "mpi-$n.txt" || long_differs "report on $n hosts"
  cmp -s one.json "mpi-$n.json" || long_differs "JSON on $n hosts"
  diff -r -q one-dumps "dumps-$n" >/dev/null || long_differs "--dump-dir on $n hosts"
  diff -r -q one-logs "logs-$n" >/dev/null || long_differs "--log-dir on $n hosts"
  cluster_log "$((2 * n)) processes on $n hosts: report, JSON, 64 dumps, 64 logs compared"
done

# Throughput: the same 16 processes, on 8 hosts and on h1 alone, each with one thread.
heavy=(--seed 5 --replications 32 --jobs 1 random:20000000)
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
spread=$(seconds cluster_mpirun h1:2,h2:2,h3:2,h4:2,h5:2,h6:2,h7:2,h8:2 -n 16 "$sim" --no-progress "${heavy[@]}")
alone=$(seconds cluster_mpirun h1:16 -n 16 "$sim" --no-progress "${heavy[@]}")
cluster_log "$(printf '640 M throws: 16 processes on 8 hosts %.2f s (%.1f M throws/s), on one host %.2f s (%.1f M throws/s), ratio %.3f' \
  "$spread" "$(echo "640 / $spread" | bc -l)" "$alone" "$(echo "640 / $alone" | bc -l)" "$(echo "$alone / $spread" | bc -l)")"

# A host that dies: every process on h8 is killed a few seconds into a run with a checkpoint.
dead=(--seed 9 --replications 96 --jobs 1 random:30000000)
timeout 600 "$sim" --no-progress "${dead[@]}" >dead-one.txt
status=0
cluster_mpirun h1:2,h2:2,h3:2,h4:2,h5:2,h6:2,h7:2,h8:2 -n 16 "$sim" --no-progress "${dead[@]}" \
  --checkpoint "$work/dead.ckpt" --checkpoint-every 0.5 >dead-mpi.txt 2>dead-mpi.err &
mpirun_pid=$!
sleep 5
killed=$(date +%s.%N)
cluster_kill_namespace_processes "$cluster_prefix-h8"
wait "$mpirun_pid" || status=$?
ended=$(date +%s.%N)
cluster_log "$(printf 'h8 killed: mpirun ended %.2f s later with status %d' "$(echo "$ended - $killed" | bc)" "$status")"
grep -E 'lost|Remote daemon|noticed' dead-mpi.err | sed 's/^/  /' >&2 || true
[ "$status" -ne 0 ] || long_differs "mpirun ended with status 0 after a host died"
if [ -f dead.ckpt ]; then
  timeout 600 "$sim" --no-progress --resume dead.ckpt >dead-resumed.txt || true
  cmp -s dead-one.txt dead-resumed.txt || long_differs "the checkpoint resumed on one host"
  cluster_log "the checkpoint resumed on one host: the report equals one run's"
else
  long_differs "no checkpoint was left by the run whose host died"
fi

if [ "$long_failures" -ne 0 ]; then
  cluster_log "$long_failures check(s) failed"
  exit 1
fi
cluster_log "every output equals one process's, byte for byte"
