#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A replay of 10^7 throws in which each throw repeats the one before with a chance of 0.1,
# made here and piped in (no such file is kept): the test of the repeats must call it
# "suspicious" or "failed", where every other test of the counts is fair.
#
#   tests/cli/repeats_replay.sh VARDELLO_SIM
set -euo pipefail
sim="$1"
throws=10000000
# The queue fill takes 5000 throws of the replay before the test's own.
"$(dirname "$0")/../../scripts/repeats-replay" "$((throws + 5000))" 0.1 |
  "$sim" --replay - --json --no-progress "random:$throws" | python3 -c '
import json, sys
doc = json.load(sys.stdin)
tests = {f["name"]: f for f in doc["random_throws"]["tests_of_fit"]}
repeats = tests["repeats"]
print("repeats:", doc["random_throws"]["counts"]["repeats"], "of",
      doc["random_throws"]["counts"]["throws"], "throws; chi-square", repeats["statistic"],
      "p", repeats["p_value"], repeats["verdict"])
sys.exit(0 if repeats["verdict"] in ("suspicious", "failed") else 1)
'
