#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the statistics of the random throws, in instructions (callgrind), so that a busy
# machine does not blur it: one run of 2^22 throws with nothing watching, with the report's
# statistics, and with the checkpoints too. The per-throw part and the fixed part are told
# apart by a second run of 2^20 throws, and the cost at 10^8 throws follows from them.
#   bench/evidence_cost.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
bench="$build/bench/bench_evidence"
count() {  # kind throws
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" \
    --benchmark_filter="BM_OneRun/$1/$2/" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $4); print $4 }'
}
declare -A n
for kind in 0 1 2; do
  for throws in 1048576 4194304; do n[$kind,$throws]=$(count $kind $throws); done
done
python3 - "${n[0,1048576]}" "${n[0,4194304]}" "${n[1,1048576]}" "${n[1,4194304]}" \
  "${n[2,1048576]}" "${n[2,4194304]}" <<'PY'
import sys
a0, b0, a1, b1, a2, b2 = map(int, sys.argv[1:])
small, large, target = 1 << 20, 1 << 22, 10 ** 8
def at(a, b, throws):  # a line through the two runs
    per = (b - a) / (large - small)
    return a + per * (throws - small)
for name, a, b in (("report", a1, b1), ("checkpoints", a2, b2)):
    print(f"{name}: {b / b0:.4f} x the plain run at 2^22 throws, "
          f"{at(a, b, target) / at(a0, b0, target):.4f} x at 10^8 (from the instruction counts)")
PY
