# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The fair-dice reference run (see scripts/fair-reference)."""
import argparse
import concurrent.futures
import json
import math
import os
import shlex
import subprocess
import sys

GAP_BINS = 65
GAP_CLASS_LAST = [1, 2, 3, 5, 8, 13, 21, 34, 64, 65]


def class_name(c):
    last = GAP_CLASS_LAST[c]
    first = 1 if c == 0 else GAP_CLASS_LAST[c - 1] + 1
    if last == GAP_BINS:
        return f"{first}+"
    return str(first) if first == last else f"{first}-{last}"


def class_count(gaps, c):
    last = GAP_CLASS_LAST[c]
    first = 1 if c == 0 else GAP_CLASS_LAST[c - 1] + 1
    return sum(gaps[first - 1:last])


def run_one(sim, seed, replication, throws):
    command = [sim, "--seed", str(seed + replication - 1), "--json", "--no-progress",
               f"random:{throws}"]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    doc = json.loads(out)
    counts = doc["random_throws"]["counts"]
    return {
        "replication": replication,
        "seed": seed + replication - 1,
        "throws": counts["throws"],
        "hits": counts["hits"],
        "range_37": counts["range_numbers"][36],
        "range_38": counts["range_numbers"][37],
        "gaps": counts["gaps"],
        "queue_size": doc["random_throws"]["queue_size"],
        "version": doc["version"],
    }


def ratio(rows, top, bottom):
    """Sum of top over sum of bottom, with the standard error from the spread between the
    replications (the delta method: residuals top - value * bottom)."""
    t = [top(r) for r in rows]
    b = [bottom(r) for r in rows]
    total_b = sum(b)
    value = sum(t) / total_b
    n = len(rows)
    z = [ti - value * bi for ti, bi in zip(t, b)]
    mean_z = sum(z) / n
    var_z = sum((x - mean_z) ** 2 for x in z) / (n - 1) if n > 1 else 0.0
    error = math.sqrt(var_z / ((total_b / n) * total_b)) if n > 1 else 0.0
    return {"value": value, "standard_error": error}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", default=os.environ.get("VARDELLO_SIM", "build/src/cli/vardello-sim"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--replications", type=int, default=10000)
    parser.add_argument("--throws", type=int, default=10000000)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--keep", type=int, default=8)
    parser.add_argument("--only-replications", action="store_true")
    parser.add_argument("-o", "--output")
    args = parser.parse_args()

    rows = [None] * args.replications
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_one, args.sim, args.seed, r + 1, args.throws): r
                   for r in range(args.replications)}
        done = 0
        for future in concurrent.futures.as_completed(futures):
            rows[futures[future]] = future.result()
            done += 1
            if not args.only_replications and done % 100 == 0:
                print(f"fair-reference: {done} of {args.replications}", file=sys.stderr)

    if args.only_replications:
        for row in rows:
            print(json.dumps({k: row[k] for k in ("replication", "seed", "throws", "hits",
                                                    "range_37", "range_38", "gaps")}))
        return

    queue_sizes = {r["queue_size"] for r in rows}
    versions = {r["version"] for r in rows}
    if len(queue_sizes) != 1 or len(versions) != 1:
        sys.exit("fair-reference: the replications disagree on the queue size or the version")
    throws = lambda r: r["throws"]
    gaps = lambda r: sum(r["gaps"])
    reference = {
        "what": "fair-dice values of the range experiment: hit rate, shares of 37 and 38 "
                "among all throws, First among the First or Second throws, and the gap law; "
                "each value with its standard error from the spread between replications",
        "queue_size": queue_sizes.pop(),
        "command": "scripts/fair-reference " + " ".join(
            shlex.quote(a) for a in ["--seed", str(args.seed), "--replications",
                                     str(args.replications), "--throws", str(args.throws)]),
        "replication_command": f"replication r (from 1) is vardello-sim --seed S --json "
                               f"random:{args.throws} with S = "
                               + ("r" if args.seed == 1 else f"r + {args.seed - 1}"),
        "version": versions.pop(),
        "replications": args.replications,
        "throws_per_replication": args.throws,
        "throws": sum(throws(r) for r in rows),
        "hit_rate": ratio(rows, lambda r: r["hits"], throws),
        "share_37": ratio(rows, lambda r: r["range_37"], throws),
        "share_38": ratio(rows, lambda r: r["range_38"], throws),
        "first_share": ratio(rows, lambda r: r["range_37"], lambda r: r["range_37"] + r["range_38"]),
        "gap_classes": [dict({"gaps": class_name(c)},
                             **ratio(rows, lambda r, c=c: class_count(r["gaps"], c), gaps))
                        for c in range(len(GAP_CLASS_LAST))],
        "gap_law": [dict({"gap": b + 1 if b + 1 < GAP_BINS else f"{GAP_BINS}+"},
                         **ratio(rows, lambda r, b=b: r["gaps"][b], gaps))
                    for b in range(GAP_BINS)],
        "first_replications": [{k: row[k] for k in ("replication", "seed", "throws", "hits",
                                                     "range_37", "range_38", "gaps")}
                               for row in rows[:args.keep]],
    }
    text = json.dumps(reference, indent=1) + "\n"
    if args.output:
        with open(args.output + ".tmp", "w") as f:
            f.write(text)
        os.replace(args.output + ".tmp", args.output)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
