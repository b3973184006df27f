#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the window costs, side by side in one run: a full-speed random test of ten million
# throws in the real window against the same program on the headless platform (in the same
# process, and vardello-sim as its own process), the delay from a click on Stop to the end of
# that test, a 5 s wait between throws: its length and the share of a core it uses, and a
# paused full-speed test: its refreshes per second and its share of a core, beside running.
#
#   bench/window_bench.sh [BUILD_DIR]     (default: build)
#
# The window is measured on Qt's offscreen platform, and under Xvfb as well when xvfb-run is
# installed (the X server's own processor time is not counted, only the program's).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
sim="$build/src/cli/vardello-sim"
bench="$build/bench/bench_window"
for program in "$sim" "$bench"; do
  if [ ! -x "$program" ]; then
    echo "window_bench: $program not found; build it first (ninja -C $build vardello-sim bench_window)" >&2
    exit 1
  fi
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The headless runner as its own process, start-up and report included.
start_ns="$(date +%s%N)"
"$sim" --seed 1 random:10000000 --no-progress >"$scratch/report" 2>"$scratch/err"
end_ns="$(date +%s%N)"
sim_seconds="$(python3 -c "print(($end_ns - $start_ns) / 1e9)")"

QT_QPA_PLATFORM=offscreen "$bench" --benchmark_format=json >"$scratch/offscreen.json" \
  2>"$scratch/offscreen.err"
platforms=(offscreen)
if command -v xvfb-run >/dev/null; then
  # QT_QPA_PLATFORM=xcb: the X server, whatever the caller's environment says.
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$bench" \
    --benchmark_format=json >"$scratch/xvfb.json" 2>"$scratch/xvfb.err"
  platforms+=(xvfb)
fi

python3 - "$scratch" "$sim_seconds" "${platforms[@]}" <<'PY'
import json, sys
scratch, sim_s, platforms = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
def counters(platform):
    out = {}
    for b in json.load(open(f"{scratch}/{platform}.json"))["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"window_bench: {b['name']} on {platform}: {b.get('error_message')}")
        out[b["name"].split("/")[0]] = b
    return out
print(f"vardello-sim --seed 1 random:10000000 (whole process): {sim_s:.3f} s")
print()
print(f"{'':44}" + "".join(f"{p:>14}" for p in platforms) + "    target")
rows = [
    ("full speed, headless in-process (s)", "BM_FullSpeedWindowVsHeadless", "headless_s", "{:.3f}", ""),
    ("full speed, window (s)", "BM_FullSpeedWindowVsHeadless", "window_s", "{:.3f}", ""),
    ("window / headless", "BM_FullSpeedWindowVsHeadless", "ratio", "{:.2f}x", "<= 1.2x"),
    ("window / vardello-sim process", "BM_FullSpeedWindowVsHeadless", None, "{:.2f}x", ""),
    ("Stop click to idle, worst (ms)", "BM_StopClickToIdle", "worst_ms", "{:.1f}", "<= 100"),
    ("Stop click to idle, mean (ms)", "BM_StopClickToIdle", "mean_ms", "{:.1f}", ""),
    ("5 s wait, length (s)", "BM_FiveSecondWait", "wait_s", "{:.3f}", ""),
    ("5 s wait, error (%)", "BM_FiveSecondWait", "wait_error_pct", "{:+.2f}", "within 2"),
    ("5 s wait, processor (% of a core)", "BM_FiveSecondWait", "cpu_pct_of_core", "{:.2f}", "< 2"),
    ("paused, refreshes per second", "BM_PausedTest", "refreshes_per_s", "{:.2f}", "10 +- 1"),
    ("paused, processor (% of a core)", "BM_PausedTest", "paused_cpu_pct_of_core", "{:.2f}", "< 2"),
    ("running, processor (% of a core)", "BM_PausedTest", "running_cpu_pct_of_core", "{:.1f}", ""),
]
data = {p: counters(p) for p in platforms}
for label, bench, key, fmt, target in rows:
    cells = []
    for p in platforms:
        b = data[p][bench]
        value = b["window_s"] / sim_s if key is None else b[key]
        cells.append(fmt.format(value))
    print(f"{label:44}" + "".join(f"{c:>14}" for c in cells) + f"    {target}")
PY
