# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The long form of scripts/cluster: 8 hosts; the replications under Open MPI on 3 and 8 hosts
# (2 processes a host) compared byte for byte with one process; the throughput of 8 hosts
# against the same processes on one host; a host whose processes are all killed mid-run, the
# time until the run ends and its status, and the checkpoint resumed on one host to the bytes
# of one run; the same with a host cut off the network by nftables; then with 5 ms (jitter 2 ms) on every link each way, the same comparison on 8
# hosts; then Slurm: the README's array recipe as written, an MPI job under an allocation,
# and the recipe's task past its time limit, re-queued and resumed, merged to the bytes of one
# run. Sourced by scripts/cluster, which has set sim.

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

# A host that dies: every process on h8 is killed early in a run with a checkpoint.
# The run lasts well past the fault: the fault comes once the checkpoint holds a first result.
dead=(--seed 9 --replications 96 random:40000000)
timeout 900 "$sim" --no-progress --jobs 8 "${dead[@]}" >dead-one.txt
dead+=(--jobs 1)
# Waits until the run's checkpoint holds a first result (a minute at most, as a fail-safe).
await_checkpoint() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  cluster_log "no checkpoint came in a minute"
}
status=0
cluster_mpirun h1:2,h2:2,h3:2,h4:2,h5:2,h6:2,h7:2,h8:2 -n 16 "$sim" --no-progress "${dead[@]}" \
  --checkpoint "$work/dead.ckpt" --checkpoint-every 0.5 >dead-mpi.txt 2>dead-mpi.err &
mpirun_pid=$!
await_checkpoint "$work/dead.ckpt"
killed=$(date +%s.%N)
cluster_kill_namespace_processes "$cluster_prefix-h8"
wait "$mpirun_pid" || status=$?
ended=$(date +%s.%N)
cluster_log "$(printf 'h8 killed: mpirun ended %.2f s later with status %d' "$(echo "$ended - $killed" | bc)" "$status")"
grep -E 'lost|Remote daemon|noticed' dead-mpi.err | sed 's/^/  /' >&2 || true
[ "$status" -ne 0 ] || long_differs "mpirun ended with status 0 after a host died"
if grep -q '^replications 1-96: ' dead-mpi.txt; then
  cluster_log "process 0 wrote its report: $(grep '^replications 1-96: ' dead-mpi.txt)"
else
  cluster_log "process 0 was ended before it wrote its report; the checkpoint holds the finished replications"
fi
if [ -f dead.ckpt ]; then
  timeout 600 "$sim" --no-progress --resume dead.ckpt >dead-resumed.txt || true
  cmp -s dead-one.txt dead-resumed.txt || long_differs "the checkpoint resumed on one host"
  cluster_log "the checkpoint resumed on one host: the report equals one run's"
else
  long_differs "no checkpoint was left by the run whose host died"
fi

# A host cut off the network with nftables early in a run with a checkpoint.
status=0
cluster_mpirun h1:2,h2:2,h3:2,h4:2,h5:2,h6:2,h7:2,h8:2 -n 16 "$sim" --no-progress "${dead[@]}" \
  --checkpoint "$work/cut.ckpt" --checkpoint-every 0.5 >cut-mpi.txt 2>cut-mpi.err &
mpirun_pid=$!
await_checkpoint "$work/cut.ckpt"
cut=$(date +%s.%N)
cluster_cut_off h7
wait "$mpirun_pid" || status=$?
ended=$(date +%s.%N)
cluster_join_again h7
cluster_log "$(printf 'h7 cut off: mpirun ended %.2f s later with status %d' "$(echo "$ended - $cut" | bc)" "$status")"
grep -E 'lost|Remote daemon' cut-mpi.err | sed 's/^/  /' >&2 || true
[ "$status" -ne 0 ] || long_differs "mpirun ended with status 0 after a host was cut off"
if grep -q '^replications 1-96: ' cut-mpi.txt; then
  cluster_log "process 0 wrote its report: $(grep '^replications 1-96: ' cut-mpi.txt)"
else
  cluster_log "process 0 was ended before it wrote its report"
fi
if [ -f cut.ckpt ]; then
  timeout 600 "$sim" --no-progress --resume cut.ckpt >cut-resumed.txt || true
  cmp -s dead-one.txt cut-resumed.txt || long_differs "the checkpoint of the cut-off run resumed"
  cluster_log "the checkpoint resumed on one host: the report equals one run's"
else
  long_differs "no checkpoint was left by the run whose host was cut off"
fi

# The same on 8 hosts with delay and jitter on the links.
cluster_delay_links 5+2
mkdir dumps-delayed logs-delayed
eight=h1:2,h2:2,h3:2,h4:2,h5:2,h6:2,h7:2,h8:2
cluster_mpirun "$eight" -n 16 "$sim" --no-progress --jobs 1 "${run[@]}" \
  --dump-dir "$work/dumps-delayed" --log-dir "$work/logs-delayed" >mpi-delayed.txt
cluster_mpirun "$eight" -n 16 "$sim" --no-progress --jobs 1 --json "${run[@]}" >mpi-delayed.json
cmp -s one.txt mpi-delayed.txt || long_differs "report on 8 delayed hosts"
cmp -s one.json mpi-delayed.json || long_differs "JSON on 8 delayed hosts"
diff -r -q one-dumps dumps-delayed >/dev/null || long_differs "--dump-dir on 8 delayed hosts"
diff -r -q one-logs logs-delayed >/dev/null || long_differs "--log-dir on 8 delayed hosts"
cluster_log "16 processes on 8 hosts with delayed links: report, JSON, dumps, logs compared"
delayed=$(seconds cluster_mpirun "$eight" -n 16 "$sim" --no-progress "${heavy[@]}")
cluster_log "$(printf '640 M throws on 8 delayed hosts: %.2f s (%.1f M throws/s)' "$delayed" "$(echo "640 / $delayed" | bc -l)")"

# Slurm on the 8 hosts.
cluster_slurm_up
export PATH=$(dirname "$sim"):$PATH
"$here/cluster-recipe" "$root/README.md" array 16 random:200000 >array.sh
mkdir array
(cd array && cluster_on h1 timeout 300 sbatch --wait --quiet --array=0-3 --cpus-per-task=1 ../array.sh) ||
  long_differs "the array job failed"
(cd array && "$sim" merge part-*.json >report.txt && "$sim" merge --json part-*.json >report.json) ||
  long_differs "merge failed"
cmp -s one.txt array/report.txt || long_differs "report merged from the array"
cmp -s one.json array/report.json || long_differs "JSON merged from the array"
cluster_log "the README's array recipe, 4 tasks of 16: merged report and JSON compared"

mkdir allocation
(cd allocation && cluster_on h1 timeout 300 sbatch --wait --quiet -N 8 --ntasks-per-node=2 -o mpi.out \
  -e mpi.err --wrap "mpirun --mca btl tcp,self --mca btl_tcp_if_include $cluster_net.0/24 \
    --mca oob_tcp_if_include $cluster_net.0/24 --bind-to none vardello-sim --no-progress --jobs 1 ${run[*]}") ||
  long_differs "the MPI job under Slurm failed: $(cat allocation/mpi.err)"
cmp -s one.txt allocation/mpi.out || long_differs "report of mpirun under a Slurm allocation"
cluster_log "mpirun in an sbatch job over 8 nodes, 16 tasks: report compared"

# A task past its time limit: one minute, the signal 50 s before it, work for longer than
# that. Slurm holds a re-queued job a while before it starts it again.
limit=(--seed 2024 --replications 150 random:40000000)
timeout 900 "$sim" --no-progress --jobs 4 "${limit[@]}" >limit-one.txt
"$here/cluster-recipe" "$root/README.md" array 150 random:40000000 >limit.sh
mkdir limit
started=$SECONDS
(cd limit && cluster_on h1 timeout 900 sbatch --wait --quiet --array=0 --cpus-per-task=2 --time=1 \
  --signal=B:USR1@50 ../limit.sh) || long_differs "the task past its limit failed"
requeues=$(grep -c 'interrupted' limit/*.out || true)
(cd limit && "$sim" merge part-0.json >report.txt) || long_differs "merge of the re-queued task failed"
cmp -s limit-one.txt limit/report.txt || long_differs "report of the re-queued task"
cluster_log "a task past its 1 minute limit: stopped and re-queued $requeues time(s), resumed, done in $((SECONDS - started)) s; report compared"

if [ "$long_failures" -ne 0 ]; then
  cluster_log "$long_failures check(s) failed"
  exit 1
fi
cluster_log "every output equals one process's, byte for byte"
