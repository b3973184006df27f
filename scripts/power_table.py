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


SHARES = [0.01, 0.001, 0.0001]  # of throws that repeat the one before
BAND = 1e-6  # "suspicious" or worse


def log_pmf(n, p, k):
    return (math.lgamma(n + 1) - math.lgamma(k + 1) - math.lgamma(n - k + 1) + k * math.log(p) +
            (n - k) * math.log1p(-p))


def tail_at_least(n, p, k):
    """P(X >= k) for X binomial(n, p), summed over the terms that matter."""
    mean, sd = n * p, math.sqrt(n * p * (1 - p))
    if k <= max(0, mean - 40 * sd):
        return 1.0
    top = min(n, int(mean + 40 * sd) + 1)
    return sum(math.exp(log_pmf(n, p, j)) for j in range(int(k), top + 1))


def tail_at_most(n, p, k):
    mean, sd = n * p, math.sqrt(n * p * (1 - p))
    if k < 0:
        return 0.0
    if k >= min(n, mean + 40 * sd):
        return 1.0
    bottom = max(0, int(mean - 40 * sd))
    return sum(math.exp(log_pmf(n, p, j)) for j in range(bottom, int(k) + 1))


def repeats_p(n, chance, repeats):
    """The program's p-value of the repeats: the binomial's, both sides of the expected count."""
    expected = n * chance
    distance = abs(repeats - expected)
    return (tail_at_most(n, chance, math.floor(expected - distance + 1e-9)) +
            tail_at_least(n, chance, math.ceil(expected + distance - 1e-9)))


def repeats_power(n, share):
    """The chance that the repeats of n throws, a share of which repeat the one before, are
    called "suspicious" or worse. Each throw repeats the one before independently of every
    other (a copy, or a fresh throw that falls alike), so the repeats are binomial(n, q + (1 -
    q) / 216), and the cells stay even, so their chance of two alike stays 1/216."""
    chance = 1 / 216
    low, high = math.ceil(n * chance), n
    if repeats_p(n, chance, high) >= BAND:
        return 0.0
    while low < high:  # the least count above the expected one that is flagged
        middle = (low + high) // 2
        if repeats_p(n, chance, middle) < BAND:
            high = middle
        else:
            low = middle + 1
    return tail_at_least(n, share + (1 - share) * chance, low)


def repeats_seeds(sim, share, throws, seed):
    """The verdicts of the repeats at every checkpoint of one crafted replay."""
    here = os.path.dirname(os.path.abspath(__file__))
    replay = subprocess.Popen([os.path.join(here, "repeats-replay"), "--seed", str(seed),
                               str(throws + 5000), str(share)], stdout=subprocess.PIPE)
    out = subprocess.run([sim, "--replay", "-", "--checkpoints", "--json", "--no-progress",
                          f"random:{throws}"], stdin=replay.stdout, check=True,
                         capture_output=True, text=True).stdout
    replay.wait()
    doc = json.loads(out)
    return {c["throws"]: f["verdict"] for c in doc["checkpoints"]["checkpoints"]
            for f in c["tests_of_fit"] if f["name"] == "repeats"}


def repeats_table(args):
    """The power of the repeats by the binomial law, checked against crafted replays."""
    largest = int(round(math.log2(args.throws)))
    found = {}
    for share in SHARES:
        found[share] = next((k for k in range(10, largest + 1)
                             if repeats_power(2 ** k, share) >= 0.9), None)
    print("| test | " + " | ".join(f"q = {100 * q:g} %" for q in SHARES) + " |")
    print("|---|" + "---|" * len(SHARES))
    print("| repeats of the throw before | " +
          " | ".join(f"2^{found[q]}" if found[q] else f"not by 2^{largest}" for q in SHARES) +
          " |")
    print()
    print("The binomial law's power at the doublings around each, and the share of "
          f"{args.replications} crafted replays (seeds 1 to {args.replications}) that said "
          "\"suspicious\" or \"failed\" there:")
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for share in SHARES:
            k = found[share]
            if k is None or 2 ** k > args.check_up_to:
                continue
            jobs = [pool.submit(repeats_seeds, args.sim, share, 2 ** k, seed)
                    for seed in range(1, args.replications + 1)]
            runs = [job.result() for job in jobs]
            for at in (k - 1, k):
                severe = sum(1 for run in runs if run.get(2 ** at) in SEVERE)
                print(f"- q = {100 * share:g} % at 2^{at}: law {repeats_power(2 ** at, share):.3f}, "
                      f"seeds {severe} of {len(runs)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", default=os.environ.get("VARDELLO_SIM", "build/src/cli/vardello-sim"))
    parser.add_argument("--replications", type=int, default=10)  # the README: 50
    parser.add_argument("--throws", type=int, default=2 ** 29)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--repeats", action="store_true",
                        help="the table of the repeats against dice that stick, instead")
    parser.add_argument("--check-up-to", type=int, default=2 ** 20,
                        help="with --repeats: check the law with replays up to this many throws")
    args = parser.parse_args()
    if args.repeats:
        repeats_table(args)
        return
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
