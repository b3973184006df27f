# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The pieces of scripts/cluster: hosts as network namespaces, the launch agent of Open MPI,
# munge and Slurm on the hosts, and the tear-down. Sourced, not run.

# Every name a cluster makes starts with this and six hex digits of its own, so that two
# clusters never meet and `clean` finds only what a cluster made.
cluster_name_prefix=vdc
cluster_net=198.18.0
# No daemon of the cluster outlives this many seconds, even when nobody tears it down.
cluster_limit=${CLUSTER_LIMIT:-1800}
cluster_hosts=()
cluster_daemons=()
cluster_dir=
cluster_prefix=
cluster_skip_reason=

export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_plm_rsh_no_tree_spawn=1

cluster_can_make_namespaces() {
  local probe
  if [ "$(id -u)" -ne 0 ]; then
    cluster_skip_reason="not root"
    return 1
  fi
  probe=${cluster_name_prefix}probe$$
  if ! ip netns add "$probe" 2>/dev/null; then
    cluster_skip_reason="ip netns add is refused"
    return 1
  fi
  if ! ip netns exec "$probe" unshare --uts true 2>/dev/null; then
    ip netns del "$probe"
    cluster_skip_reason="a host name of its own (unshare --uts) is refused"
    return 1
  fi
  ip netns del "$probe"
}

# The tools the cluster runs; a missing one is a fault of the set-up, not a reason to skip.
cluster_check_tools() {
  local tool missing=()
  for tool in ip nsenter unshare timeout mpirun munged slurmctld slurmd sbatch scontrol sinfo "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "cluster: missing ${missing[*]} (scripts/install-deps installs them)" >&2
    return 1
  fi
}

cluster_log() { printf 'cluster: %s\n' "$*" >&2; }

# Runs a command on a host: in its network namespace, under its own host name, with the
# cluster's /etc/hosts laid over the machine's in a mount namespace of its own. (ip netns exec
# would also mount a fresh /sys, without the cgroups that slurmd looks for.)
cluster_on() {
  local host=$1
  shift
  nsenter --net="/run/netns/$cluster_prefix-$host" -- unshare --uts --mount -- \
    sh -c 'mount --bind "$1" /etc/hosts && hostname "$0" && shift && exec "$@"' \
    "$host" "$cluster_dir/hosts" "$@"
}

# Starts a daemon on a host in the background, under the time limit; its pid is kept for the
# tear-down.
cluster_daemon() {
  local host=$1 log=$2
  shift 2
  cluster_on "$host" timeout -s KILL "$cluster_limit" "$@" </dev/null >"$log" 2>&1 &
  cluster_daemons+=($!)
}

# Makes hosts h1..hN, each with one link into the bridge of the cluster's switch namespace.
cluster_up() {
  local count=$1 i ns
  cluster_prefix=$cluster_name_prefix$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')
  cluster_dir=$(mktemp -d "/tmp/vardello-cluster.$cluster_prefix.XXXXXX")
  chmod 755 "$cluster_dir"
  trap cluster_down EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  ip netns add "$cluster_prefix-sw"
  ip -n "$cluster_prefix-sw" link add br0 type bridge
  ip -n "$cluster_prefix-sw" link set br0 up
  local hosts_file=$cluster_dir/hosts
  printf '127.0.0.1 localhost\n' >"$hosts_file"
  for ((i = 1; i <= count; i++)); do
    printf '%s.%d h%d\n' "$cluster_net" "$i" "$i" >>"$hosts_file"
  done
  for ((i = 1; i <= count; i++)); do
    ns=$cluster_prefix-h$i
    cluster_hosts+=("h$i")
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    ip -n "$ns" link add eth0 type veth peer name "h$i" netns "$cluster_prefix-sw"
    ip -n "$cluster_prefix-sw" link set "h$i" master br0 up
    ip -n "$ns" addr add "$cluster_net.$i/24" dev eth0
    ip -n "$ns" link set eth0 up
  done
  # Open MPI starts a daemon on a host as `agent HOST COMMAND...`, the command being words
  # for a shell there, as it would give them to ssh.
  cat >"$cluster_dir/agent" <<EOF
#!/bin/sh
host=\$1
shift
exec nsenter --net="/run/netns/$cluster_prefix-\$host" -- unshare --uts --mount -- \\
  sh -c 'mount --bind "$cluster_dir/hosts" /etc/hosts && hostname "\$0" && exec sh -c "\$1"' "\$host" "\$*"
EOF
  chmod +x "$cluster_dir/agent"
  # Every host answers on its link before anything runs on it.
  for ((i = 2; i <= count; i++)); do
    cluster_on h1 ping -c 1 -W 5 "h$i" >/dev/null || {
      cluster_log "h1 cannot reach h$i"
      return 1
    }
  done
  cluster_log "$count hosts up as $cluster_prefix-h1..h$count ($cluster_net.1-$count), files in $cluster_dir"
}

# mpirun on h1 over the given hosts (h1:2,h2:2,...), its processes talking over TCP alone.
cluster_mpirun() {
  local hosts=$1
  shift
  cluster_on h1 timeout -s KILL "${CLUSTER_RUN_LIMIT:-300}" mpirun \
    --mca plm_rsh_agent "$cluster_dir/agent" \
    --mca btl tcp,self --mca btl_tcp_if_include "$cluster_net.0/24" \
    --mca oob_tcp_if_include "$cluster_net.0/24" \
    --host "$hosts" --bind-to none "$@"
}

# munge on h1 (its socket is a file, which every host sees), slurmctld on h1 and a slurmd on
# every host. The client commands find the configuration through SLURM_CONF.
cluster_slurm_up() {
  local m=$cluster_dir/munge s=$cluster_dir/slurm last=${#cluster_hosts[@]} host
  mkdir -p "$m" "$s/state"
  chmod 700 "$m"
  dd if=/dev/urandom of="$m/munge.key" bs=1024 count=1 status=none
  chmod 600 "$m/munge.key"
  cluster_daemon h1 "$m/daemon.out" munged --foreground --force --socket="$m/socket" \
    --key-file="$m/munge.key" --pid-file="$m/munged.pid" --log-file="$m/munged.log" \
    --seed-file="$m/munged.seed"
  cat >"$s/slurm.conf" <<EOF
ClusterName=vardello
SlurmctldHost=h1
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$m/socket
StateSaveLocation=$s/state
SlurmdSpoolDir=$s/spool-%n
SlurmctldPidFile=$s/slurmctld.pid
SlurmdPidFile=$s/slurmd-%n.pid
SlurmctldLogFile=$s/slurmctld.log
SlurmdLogFile=$s/slurmd-%n.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobRequeue=1
KillWait=5
MinJobAge=600
InactiveLimit=0
NodeName=h[1-$last] CPUs=2 State=UNKNOWN
PartitionName=main Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$s/slurm.conf
  local deadline=$((SECONDS + 20))
  until [ -S "$m/socket" ]; do
    [ $SECONDS -lt $deadline ] || { cluster_log "munged did not start"; cat "$m/daemon.out" >&2; return 1; }
    sleep 0.1
  done
  cluster_daemon h1 "$s/slurmctld.out" slurmctld -D -i -f "$s/slurm.conf"
  for host in "${cluster_hosts[@]}"; do
    mkdir -p "$s/spool-$host"
    cluster_daemon "$host" "$s/slurmd-$host.out" slurmd -D -f "$s/slurm.conf" -N "$host"
  done
  # Ready when every node is idle.
  deadline=$((SECONDS + 60))
  local idle=0
  while [ $SECONDS -lt $deadline ]; do
    idle=$(cluster_on h1 sinfo -h -N -t idle -o '%N' 2>/dev/null | sort -u | wc -l || true)
    [ "$idle" -eq "$last" ] && break
    sleep 0.5
  done
  if [ "$idle" -ne "$last" ]; then
    cluster_log "Slurm did not come up ($idle of $last nodes idle)"
    tail -n 20 "$s"/*.log >&2 || true
    return 1
  fi
  cluster_log "Slurm up: slurmctld on h1, slurmd on ${cluster_hosts[*]}, munge"
}

# Ends every process of the cluster: the daemons it started, by their ids, then whatever
# still runs inside one of its namespaces (nothing else runs there).
cluster_kill_namespace_processes() {
  local ns=$1 pids
  pids=$(ip netns pids "$ns" 2>/dev/null || true)
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
}

cluster_down() {
  local status=$? pid ns i left=0
  trap - EXIT INT TERM HUP
  [ -n "$cluster_prefix" ] || return "$status"
  for pid in "${cluster_daemons[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep "^$cluster_prefix-" || true); do
    cluster_kill_namespace_processes "$ns"
  done
  for pid in "${cluster_daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep "^$cluster_prefix-" || true); do
    for ((i = 0; i < 50; i++)); do
      [ -z "$(ip netns pids "$ns" 2>/dev/null)" ] && break
      sleep 0.1
    done
    ip netns del "$ns" 2>/dev/null || true
  done
  if [ -n "${CLUSTER_KEEP:-}" ]; then
    cluster_log "files kept in $cluster_dir"
  else
    rm -rf "$cluster_dir"
  fi
  # What is left: a namespace, a process started with one of the
  # cluster's files, or the cluster's folder.
  if ip netns list | grep -q "^$cluster_prefix-"; then
    cluster_log "LEFT: namespaces $(ip netns list | grep "^$cluster_prefix-" | tr '\n' ' ')"
    left=1
  fi
  # The pattern comes from a file, so that grep's own command line does not match it.
  local pattern procs
  pattern=$(mktemp)
  printf '%s\n' "$cluster_prefix" >"$pattern"
  procs=$(grep -l -s -a -F -f "$pattern" /proc/[0-9]*/cmdline 2>/dev/null | grep -v "^/proc/$$/" || true)
  rm -f "$pattern"
  if [ -n "$procs" ]; then
    cluster_log "LEFT: processes $(echo "$procs" | tr '\n' ' ')"
    left=1
  fi
  if [ -z "${CLUSTER_KEEP:-}" ] && [ -e "$cluster_dir" ]; then
    cluster_log "LEFT: $cluster_dir"
    left=1
  fi
  if [ "$left" -eq 0 ]; then
    cluster_log "torn down: no namespace, process or folder of $cluster_prefix left"
  elif [ "$status" -eq 0 ]; then
    status=1
  fi
  exit "$status"
}

# For clusters whose script was killed outright (SIGKILL), which no trap sees.
cluster_clean_all() {
  local ns
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep -E "^$cluster_name_prefix[0-9a-f]{6}-" || true); do
    cluster_kill_namespace_processes "$ns"
    sleep 0.2
    ip netns del "$ns" && cluster_log "removed namespace $ns"
  done
  for ns in /tmp/vardello-cluster."$cluster_name_prefix"*; do
    [ -e "$ns" ] && rm -rf "$ns" && cluster_log "removed $ns"
  done
  return 0
}

# Delay and jitter on every host's link (this kernel has no netem): in the switch namespace,
# each host's link goes onto a bridge of its own with a tap A, which a vde hub serves; a
# wirefilter carries the hub's traffic, delayed both ways, to a tap B on the cluster's bridge.
# Every host learns the others' link addresses for good, so that no ARP waits on the delay.
cluster_delay_links() {
  local delay=$1 sw=$cluster_prefix-sw host i=0 j mac
  declare -A macs=()
  for host in "${cluster_hosts[@]}"; do
    macs[$host]=$(ip -n "$cluster_prefix-$host" -br link show eth0 | awk '{print $3}')
  done
  for host in "${cluster_hosts[@]}"; do
    i=$((i + 1))
    ip -n "$sw" link add "d$i" type bridge
    ip -n "$sw" link set "d$i" up
    ip -n "$sw" tuntap add dev "a$i" mode tap
    ip -n "$sw" tuntap add dev "b$i" mode tap
    ip -n "$sw" link set "$host" nomaster
    ip -n "$sw" link set "$host" master "d$i"
    ip -n "$sw" link set "a$i" master "d$i" up
    ip -n "$sw" link set "b$i" master br0 up
    mkdir -p "$cluster_dir/vde/$host"
    # vde_switch, too, ends when its standard input does.
    ip netns exec "$sw" timeout -s KILL "$cluster_limit" sh -c \
      "sleep $cluster_limit | vde_switch --hub --tap a$i --sock '$cluster_dir/vde/$host/switch'" \
      </dev/null >"$cluster_dir/vde/$host/switch.log" 2>&1 &
    cluster_daemons+=($!)
  done
  i=0
  for host in "${cluster_hosts[@]}"; do
    i=$((i + 1))
    local deadline=$((SECONDS + 10))
    until [ -S "$cluster_dir/vde/$host/switch/ctl" ]; do
      [ $SECONDS -lt $deadline ] || { cluster_log "vde_switch of $host did not start"; return 1; }
      sleep 0.1
    done
    # wirefilter reads commands from its standard input; a sleep keeps it open.
    ip netns exec "$sw" timeout -s KILL "$cluster_limit" sh -c \
      "sleep $cluster_limit | wirefilter -v '$cluster_dir/vde/$host/switch:tap://b$i' -d '$delay'" \
      </dev/null >"$cluster_dir/vde/$host/wirefilter.log" 2>&1 &
    cluster_daemons+=($!)
    for j in "${cluster_hosts[@]}"; do
      [ "$j" = "$host" ] && continue
      ip -n "$cluster_prefix-$host" neigh replace "$cluster_net.${j#h}" lladdr "${macs[$j]}" \
        dev eth0 nud permanent
    done
  done
  # Up when h1 reaches the last host through both delays.
  local last=${cluster_hosts[-1]}
  for ((i = 0; i < 50; i++)); do
    cluster_on h1 ping -c 1 -W 2 "$last" >/dev/null 2>&1 && break
    sleep 0.2
  done
  cluster_log "links delayed by $delay ms each way: $(cluster_on h1 ping -q -c 10 -i 0.2 "$last" | tail -1)"
}
