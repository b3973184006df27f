#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The HTML report of a 10^8-throw run: how long vardello-report takes over the run's results
# (median of five) against the run itself, the cost of --html on the whole run side by side
# with --json, and the size of the page.
#
#   bench/report_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
sim="$build/src/cli/vardello-sim"
report="$build/src/report/vardello-report"
for program in "$sim" "$report"; do
  [ -x "$program" ] || { echo "report_bench: $program not found; build it first" >&2; exit 1; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
throws=100000000

seconds() { python3 -c "import sys; print((int(sys.argv[2]) - int(sys.argv[1])) / 1e9)" "$@"; }

declare -a json_runs html_runs report_runs
for round in 1 2 3; do
  start="$(date +%s%N)"
  "$sim" --seed 1 --no-progress --json "random:$throws" >"$scratch/results.json"
  json_runs+=("$(seconds "$start" "$(date +%s%N)")")
  start="$(date +%s%N)"
  "$sim" --seed 1 --no-progress --json --html "$scratch/sim.html" "random:$throws" >/dev/null
  html_runs+=("$(seconds "$start" "$(date +%s%N)")")
done
for round in 1 2 3 4 5; do
  start="$(date +%s%N)"
  "$report" "$scratch/results.json" -o "$scratch/report.html"
  report_runs+=("$(seconds "$start" "$(date +%s%N)")")
done

python3 - "$scratch" "${json_runs[*]}" "${html_runs[*]}" "${report_runs[*]}" <<'PY'
import os, statistics, sys
scratch, json_runs, html_runs, report_runs = sys.argv[1], *[list(map(float, a.split())) for a in sys.argv[2:]]
j, h, r = (statistics.median(x) for x in (json_runs, html_runs, report_runs))
size = os.path.getsize(f"{scratch}/report.html")
print(f"10^8-throw run, --json:              median {j:7.3f} s  ({', '.join(f'{x:.3f}' for x in json_runs)})")
print(f"the same run, --json --html FILE:    median {h:7.3f} s  ({', '.join(f'{x:.3f}' for x in html_runs)})")
print(f"  ratio --html / --json:             {h / j:.3f}")
print(f"vardello-report over its results:    median {r:7.3f} s  ({', '.join(f'{x:.3f}' for x in report_runs)})")
print(f"  report / run:                      {r / j:.4f}")
print(f"page size:                           {size} bytes ({size / 1024:.0f} KiB), "
      f"results file {os.path.getsize(f'{scratch}/results.json')} bytes")
PY
