#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The HTML report in a real browser, of a fair run and of a loaded one. Each run's results
# become a report; the page must be valid HTML5 (tidy), load in headless chromium with no
# console message at all (an error, a blocked fetch or script would show there), open with
# the summary, hold the run's figures and every verdict word of its results in the rows they
# belong to (the DOM as chromium built it), label the p-value chart's axis with numbers, keep
# every verdict cell whole in the window at 800 and at 400 px, and show the charts: in the
# screenshot, the bars of the range and map shares stand above or below the even share as the
# counts say.
#
#   browser_test.sh VARDELLO_SIM VARDELLO_REPORT
#
# Exits 77 (skipped) only when chromium is missing or cannot start.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"  # beside page_dom.py, which both checks import
sim="$1"
report="$2"
if ! command -v chromium >/dev/null; then
  echo "browser_test: skipped: chromium is not installed (scripts/install-deps installs it)"
  exit 77
fi
command -v tidy >/dev/null || { echo "browser_test: tidy is not installed" >&2; exit 1; }
command -v convert >/dev/null || { echo "browser_test: imagemagick is not installed" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

check_page() {
local name="$1"
shift
"$sim" --json --no-progress --checkpoints "$@" >"$scratch/results.json"
QT_QPA_PLATFORM=offscreen "$report" "$scratch/results.json" -o "$scratch/report.html" \
  2>"$scratch/report.err" || { cat "$scratch/report.err" >&2; exit 1; }

# Warnings count as failures too: tidy's status is 0 only for a clean page.
if ! tidy -q -e "$scratch/report.html" 2>"$scratch/tidy.txt"; then
  echo "browser_test: the report is not clean HTML5:" >&2
  cat "$scratch/tidy.txt" >&2
  exit 1
fi

# Headless, with nothing of the browser's own going to the network, a profile of its own,
# and no sandbox only for root (which it refuses to run without).
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --enable-logging=stderr --v=0
       --hide-scrollbars)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
url="file://$scratch/report.html"
browse() {
  local profile
  profile="$(mktemp -d -p "$scratch")"
  timeout 60 chromium "${flags[@]}" --user-data-dir="$profile" "$@" "$url"
}
if ! browse --dump-dom >"$scratch/dom.html" 2>"$scratch/dom.err" || [ ! -s "$scratch/dom.html" ]; then
  echo "browser_test: skipped: chromium cannot start here:"
  tail -5 "$scratch/dom.err"
  exit 77
fi
browse --window-size=1000,11000 --screenshot="$scratch/shot.png" >/dev/null 2>"$scratch/shot.err"
convert "$scratch/shot.png" -depth 8 ppm:"$scratch/shot.ppm"

# Every verdict cell of a table with one verdict column stands whole inside the window, at
# 800 px and at a phone's 400 px, however wide its table: a copy of the page paints those cells
# a colour nothing else has, and each cell of that colour found in the screenshot must be
# closed on its right by its own edge (a cell cut off by its scrolling box is not).
sed 's#</head>#<style>th.verdict, td.verdict { background: \#00ff00 !important; }</style></head>#' \
  "$scratch/report.html" >"$scratch/marked.html"
for width in 800 400; do
  profile="$(mktemp -d -p "$scratch")"
  timeout 60 chromium "${flags[@]}" --user-data-dir="$profile" --window-size="$width,16000" \
    --screenshot="$scratch/marked-$width.png" "file://$scratch/marked.html" >/dev/null 2>&1
  convert "$scratch/marked-$width.png" -fill black +opaque '#00ff00' -fill white -opaque '#00ff00' \
    -define connected-components:verbose=true -define connected-components:area-threshold=50 \
    -connected-components 4 null: | grep -E 'gray\(255\)|\(255,255,255\)' >"$scratch/cells-$width.txt" || true
  convert "$scratch/marked-$width.png" -depth 8 ppm:"$scratch/marked-$width.ppm"
done

PYTHONPATH="$here" python3 - "$scratch" "$name" <<'PY'
import json, re, sys

from page_dom import TITLES, Tables, check_summary, verdict_word

scratch, run_name = sys.argv[1], sys.argv[2]
results = json.load(open(f"{scratch}/results.json"))
failures = []

# No console message of any kind while the page loads and is drawn.
for name in ("dom.err", "shot.err"):
    for line in open(f"{scratch}/{name}", errors="replace"):
        if ":CONSOLE" in line:
            failures.append("console: " + line.strip())

dom = Tables()
dom.feed(open(f"{scratch}/dom.html", encoding="utf-8").read())
# Counts are grouped by thousands on the page.
def plain(text):
    return text.replace(",", "") if re.fullmatch(r"-?[0-9]{1,3}(,[0-9]{3})+", text) else text
for rows in dom.tables.values():
    for row in rows:
        row[:] = [plain(cell) for cell in row]

# The answer first: the summary is the first section and the first heading, and each of its
# lines gives the word of the results.
if not dom.sections or dom.sections[0] != "summary":
    failures.append(f"first section: {dom.sections[:1]}")
if not dom.headings or dom.headings[0] != "Summary":
    failures.append(f"first heading: {dom.headings[:1]}")
check_summary(dom, results, failures)

# Every verdict word of the results, in the row of its test.
tests = {row[0]: row for name in ("random-fits", "fair-dice")
         for row in dom.tables.get(name, [])[1:]}
verdicts = 0
for test in results["random_throws"]["tests_of_fit"]:
    row = tests.get(TITLES[test["name"]])
    if row is None or verdict_word(test) not in row:
        failures.append(f"test {test['name']}: page {row}, results {verdict_word(test)!r}")
    verdicts += 1
grid = {row[0]: row[1:] for row in dom.tables.get("checkpoints", [])[1:]}
for k, checkpoint in enumerate(results["checkpoints"]["checkpoints"]):
    for test in checkpoint["tests_of_fit"]:
        cells = grid.get(TITLES[test["name"]], [])
        want = test["verdict"] if test["tested"] else "not tested"
        if k >= len(cells) or cells[k] != want:
            failures.append(f"checkpoint {checkpoint['throws']} {test['name']}: page "
                            f"{cells[k] if k < len(cells) else None!r}, results {want!r}")
        verdicts += 1
across = {row[0]: row for row in dom.tables.get("checkpoint-verdicts", [])[1:]}
for family in results["checkpoints"]["families"]:
    row = across.get(TITLES[family["name"]])
    want = family["verdict"] or "not tested"
    if row is None or row[1] != want:
        failures.append(f"across the checkpoints {family['name']}: page {row}, results {want!r}")
    verdicts += 1

# The p-value chart's axis: numbers, never a label cut short.
labels = [t for t in dom.pvalue_texts if re.fullmatch(r"1(e[-+]?[0-9]+)?", t)]
if len(labels) < 2 or any(t.endswith("...") or t.endswith("\u2026") for t in dom.pvalue_texts):
    failures.append(f"p-value chart labels: {dom.pvalue_texts}")

# The verdict cells in the window, whole: one painted block for each, with the table's border
# just right of it: its own edge, which a cell cut off by its scrolling box has lost.
marked = len(re.findall(r'<t[hd] class="verdict[ "]', open(f"{scratch}/dom.html").read()))
for width in (800, 400):
    with open(f"{scratch}/marked-{width}.ppm", "rb") as f:
        shot = f.read()
    w, h = map(int, re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", shot).group(1, 2))
    begin = len(re.match(rb"P6\s+\d+\s+\d+\s+\d+\s", shot).group(0))
    blocks = [tuple(map(int, m.groups())) for m in
              (re.search(r"(\d+)x(\d+)\+(\d+)\+(\d+)", line)
               for line in open(f"{scratch}/cells-{width}.txt")) if m]
    if len(blocks) != marked:
        failures.append(f"at {width} px: {len(blocks)} verdict cells in view of {marked}")
    for bw, bh, x, y in blocks:
        right, middle = x + bw, y + bh // 2
        border = right < w and all(
            abs(c - 0xCC) <= 24 for c in shot[begin + 3 * (middle * w + right):][:3])
        if not border:
            failures.append(f"at {width} px: the verdict cell at {x},{y} is cut off")

scoreboard = {row[0]: row[1] for row in dom.tables.get("scoreboard", [])[1:]}
for row in results["scoreboard"]["rows"]:
    if scoreboard.get(row["name"]) != str(row["count"]):
        failures.append(f"scoreboard {row['name']}: page {scoreboard.get(row['name'])!r}, "
                        f"results {row['count']}")
hits = {row[0]: row[1] for row in dom.tables.get("hits", [])[1:]}
for key, box in results["hits"].items():
    if hits.get(box["label"]) != box["text"]:
        failures.append(f"hits {box['label']}: page {hits.get(box['label'])!r}, "
                        f"results {box['text']!r}")
fits = {row[0]: row for row in dom.tables.get("fits", [])[1:]}
for fit in results["goodness_of_fit"]:
    row = fits.get(fit["title"])
    if row is None or row[2] != str(fit["throws"]) or \
            abs(float(row[5]) - fit["p_value"]) > 1e-5 * max(1.0, fit["p_value"]):
        failures.append(f"fit {fit['title']}: page {row}")
if getattr(dom, "command", None) != " ".join(results["command"]):
    failures.append(f"command: page {getattr(dom, 'command', None)!r}")

# The screenshot: the first two dashed red lines from the top are the even shares of the
# range and of the map numbers; along each, every bar of a number that came out clearly too
# often stands above it in the bar colour, and one that came out clearly too seldom below.
with open(f"{scratch}/shot.ppm", "rb") as f:
    data = f.read()
magic, width, height, depth, pixels = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s", data).group(
    1, 2, 3, 4, 0)
width, height, start = int(width), int(height), len(pixels)
def rgb(x, y):
    i = start + 3 * (y * width + x)
    return data[i], data[i + 1], data[i + 2]
def near(c, want, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(c, want))
BAR, RED = (0x34, 0x65, 0xA4), (0xCC, 0x00, 0x00)

lines, y = [], 0
while y < height and len(lines) < 2:
    reds = [x for x in range(width) if near(rgb(x, y), RED)]
    if len(reds) > 200:
        lines.append((y, reds[0], reds[-1]))
        y += 60  # past this chart's line
    y += 1
if len(lines) < 2:
    failures.append(f"screenshot: found {len(lines)} of the 2 even-share lines")
for (zero, left, right), counts, name in zip(
        lines, (results["counts"]["range_numbers"], results["counts"]["map_numbers"]),
        ("range", "map")):
    total, n = sum(counts), len(counts)
    deviations = [c / total - 1 / n for c in counts]
    largest = max(abs(d) for d in deviations)
    slot = (right - left) / n
    checked = 0
    for i, d in enumerate(deviations):
        if abs(d) < 0.2 * largest:
            continue
        # Beside the middle of the bar, where its error bar runs, and over a few rows, since
        # the cap of an error bar may cross one of them.
        x = int(left + (i + 0.72) * slot)
        above = any(near(rgb(x, zero - dy), BAR, 10) for dy in range(5, 11))
        below = any(near(rgb(x, zero + dy), BAR, 10) for dy in range(6, 12))
        if (above, below) != (d > 0, d < 0):
            failures.append(f"screenshot: {name} number {i + 1} (deviation {d:+.6f}): "
                            f"bar colour above {above}, below {below}")
        checked += 1
    if checked < n // 3:
        failures.append(f"screenshot: only {checked} {name} bars clear enough to check")

if failures:
    print(f"browser_test: FAILED ({run_name} run)")
    for f in failures:
        print("  " + f)
    sys.exit(1)
print(f"browser_test: the report of the {run_name} run loads cleanly, opens with its summary, "
      f"holds its figures and its {verdicts} verdicts in their rows, labels its p-values with "
      f"numbers and its bars stand where the counts put them")
PY
}

# The page of replications, made by vardello-sim --html as a user makes it: clean, the
# summary first, and every verdict of its tests and of its p-values across the replications
# in the row of its test.
check_replicated_page() {
"$sim" --no-progress --replications 40 --json --html "$scratch/replicated.html" "$@" \
  >"$scratch/replicated.json" 2>"$scratch/replicated.err" ||
  { cat "$scratch/replicated.err" >&2; exit 1; }
if ! tidy -q -e "$scratch/replicated.html" 2>"$scratch/tidy.txt"; then
  echo "browser_test: the replications' report is not clean HTML5:" >&2
  cat "$scratch/tidy.txt" >&2
  exit 1
fi
local profile
profile="$(mktemp -d -p "$scratch")"
timeout 60 chromium "${flags[@]}" --user-data-dir="$profile" --dump-dom \
  "file://$scratch/replicated.html" >"$scratch/replicated-dom.html" 2>"$scratch/replicated-dom.err"
PYTHONPATH="$here" python3 - "$scratch" <<'PY'
import json, sys

from page_dom import TITLES, Tables, check_summary, verdict_word

scratch = sys.argv[1]
results = json.load(open(f"{scratch}/replicated.json"))
failures = [line.strip() for line in open(f"{scratch}/replicated-dom.err", errors="replace")
            if ":CONSOLE" in line]

dom = Tables()
dom.feed(open(f"{scratch}/replicated-dom.html", encoding="utf-8").read())
if not dom.sections or dom.sections[0] != "summary":
    failures.append(f"first section: {dom.sections[:1]}")
check_summary(dom, results, failures)
tests = {row[0]: row for name in ("random-fits", "fair-dice")
         for row in dom.tables.get(name, [])[1:]}
verdicts = 0
for test in results["random_throws"]["tests_of_fit"]:
    want = verdict_word(test)
    row = tests.get(TITLES[test["name"]])
    if row is None or want not in row:
        failures.append(f"test {test['name']}: page {row}, results {want!r}")
    verdicts += 1
across = {row[0]: row for row in dom.tables.get("uniformity", [])[1:]}
for test in results["across_replications"]["p_value_uniformity"]:
    row = across.get(TITLES[test["name"]])
    if row is None or row[-1] != test["verdict"]:
        failures.append(f"across the replications {test['name']}: page {row}, "
                        f"results {test['verdict']!r}")
    verdicts += 1
if failures:
    print("browser_test: FAILED (replicated run)")
    for f in failures:
        print("  " + f)
    sys.exit(1)
print(f"browser_test: the report of the replicated run loads cleanly, opens with its summary "
      f"and holds its {verdicts} verdicts in their rows")
PY
}

check_page fair --seed 7 random:200000
check_page loaded --seed 1 --loaded 6=1.05 random:1000000
check_replicated_page --seed 1 --loaded 6=1.05 random:20000
