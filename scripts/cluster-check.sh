# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The short form of scripts/cluster: 3 hosts, the replications under Open MPI over TCP (2
# processes a host) and as the README's Slurm array job, every output compared byte for byte
# with one process. Sourced by scripts/cluster, which has set sim.

check_failures=0
check_differs() {
  cluster_log "DIFFERENT: $*"
  check_failures=$((check_failures + 1))
}

cluster_up 3
work=$cluster_dir/work
mkdir -p "$work"
cd "$work"
run=(--seed 2024 --replications 12 random:20000)

# One process, one thread: the bytes every other layout must give.
mkdir one-dumps one-logs
timeout 120 "$sim" --no-progress --jobs 1 "${run[@]}" --dump-dir one-dumps --log-dir one-logs \
  >one.txt
timeout 120 "$sim" --no-progress --jobs 1 --json "${run[@]}" >one.json

# Open MPI over the three hosts, two processes each, one thread each.
mkdir mpi-dumps mpi-logs
cluster_mpirun h1:2,h2:2,h3:2 -n 6 "$sim" --no-progress --jobs 1 "${run[@]}" \
  --dump-dir "$work/mpi-dumps" --log-dir "$work/mpi-logs" >mpi.txt
cluster_mpirun h1:2,h2:2,h3:2 -n 6 "$sim" --no-progress --jobs 1 --json "${run[@]}" >mpi.json
cmp -s one.txt mpi.txt || check_differs "report under mpirun on 3 hosts"
cmp -s one.json mpi.json || check_differs "JSON under mpirun on 3 hosts"
diff -r -q one-dumps mpi-dumps >/dev/null || check_differs "--dump-dir under mpirun on 3 hosts"
diff -r -q one-logs mpi-logs >/dev/null || check_differs "--log-dir under mpirun on 3 hosts"
cluster_log "Open MPI over TCP, 6 processes on 3 hosts: report, JSON, $(ls mpi-dumps | wc -l) dumps and $(ls mpi-logs | wc -l) logs compared"

# The README's array recipe as written, with a smaller share and shorter runs: 3 tasks of 4
# replications.
cluster_slurm_up
recipe=$work/vardello-array.sh
"$here/cluster-recipe" "$root/README.md" array 4 random:20000 >"$recipe"
mkdir slurm
(cd slurm && PATH=$(dirname "$sim"):$PATH cluster_on h1 timeout 180 \
  sbatch --wait --quiet --array=0-2 --cpus-per-task=1 "$recipe") ||
  check_differs "the Slurm array job failed: $(cat slurm/*.out 2>/dev/null)"
(cd slurm && "$sim" merge part-*.json >merged.txt && "$sim" merge --json part-*.json >merged.json) ||
  check_differs "merge failed"
cmp -s one.txt slurm/merged.txt || check_differs "report merged from the Slurm array"
cmp -s one.json slurm/merged.json || check_differs "JSON merged from the Slurm array"
ran_on=$(grep -l 'Launching batch job' "$cluster_dir"/slurm/slurmd-h*.log 2>/dev/null |
  sed 's/.*slurmd-\(h[0-9]*\)\.log/\1/' | tr '\n' ' ')
cluster_log "Slurm array of 3 tasks (ran on: ${ran_on:-?}), merged: report and JSON compared"

if [ "$check_failures" -ne 0 ]; then
  cluster_log "$check_failures output(s) differ from one process"
  exit 1
fi
cluster_log "every output equals one process's, byte for byte"
