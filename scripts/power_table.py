# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The power table of the tests against loaded dice (see scripts/power-table)."""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess

WEIGHTS = ["1.02", "1.01", "1.005"]


def rise(weight):
    """How much more often a 6 comes: its chance w / (5 + w) over a fair 1/6."""
    w = float(weight)
    return 100 * (6 * w / (5 + w) - 1)


EXCESSES = [(f"weight {w} (a 6 {rise(w):.2f} % more often)", w) for w in WEIGHTS]
SEVERE = {"suspicious", "failed"}


def run_one(sim, weight, seed, throws):
    command = [sim, "--seed", str(seed), "--loaded", f"6={weight}", "--checkpoints", "--json",
               "--no-progress", f"random:{throws}"]
    doc = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    verdicts = {}
    for checkpoint in doc["checkpoints"]["checkpoints"]:
        for finding in checkpoint["tests_of_fit"]:
            verdicts.setdefault(finding["name"], {})[checkpoint["throws"]] = finding["verdict"]
    return verdicts


def power_of_two(n):
    k = int(round(math.log2(n)))
    return f"2^{k}" if 2 ** k == n else str(n)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", default=os.environ.get("VARDELLO_SIM", "build/src/cli/vardello-sim"))
    parser.add_argument("--replications", type=int, default=10)  # the README: 50
    parser.add_argument("--throws", type=int, default=2 ** 29)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    need = math.ceil(0.9 * args.replications)

    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for label, weight in EXCESSES:
            for seed in range(1, args.replications + 1):
                jobs[(label, seed)] = pool.submit(run_one, args.sim, weight, seed, args.throws)
    results = {key: future.result() for key, future in jobs.items()}

    names = list(results[(EXCESSES[0][0], 1)].keys())
    print(f"| test | " + " | ".join(label for label, _ in EXCESSES) + " |")
    print("|---|" + "---|" * len(EXCESSES))
    for name in names:
        cells = []
        for label, _ in EXCESSES:
            checkpoints = sorted(results[(label, 1)][name].keys())
            found = None
            for throws in checkpoints:
                severe = sum(1 for seed in range(1, args.replications + 1)
                             if results[(label, seed)][name].get(throws) in SEVERE)
                if severe >= need:
                    found = throws
                    break
            cells.append(power_of_two(found) if found else f"not by {power_of_two(args.throws)}")
        print(f"| {name} | " + " | ".join(cells) + " |")
    print()
    print(f"{args.replications} replications of `vardello-sim --seed S --loaded 6=W --checkpoints "
          f"--json random:{args.throws}`, S = 1 to {args.replications}: the first checkpoint at "
          f"which {need} of them say \"suspicious\" or \"failed\".")


if __name__ == "__main__":
    main()
