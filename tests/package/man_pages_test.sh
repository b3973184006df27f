#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages as built: each renders without a warning, by groff with every warning on and
# by man, and has the sections a reader looks for; the runner's page documents merge and its
# options, and keeps every paragraph of its help whole.
#
#   man_pages_test.sh MAN_DIR [with-window]
set -euo pipefail
dir="$1"
failed=0
fail() { echo "man_pages_test: $*" >&2; failed=1; }
# The window's page is made only where the window is built.
pages="vardello-sim vardello-report"
[ "${2:-}" = with-window ] && pages="$pages vardello"
for page in $pages; do
  file="$dir/$page.1"
  [ -f "$file" ] || { fail "$file is missing"; continue; }
  warnings=$(groff -ww -man -Tutf8 "$file" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$page: groff warns: $warnings"
  warnings=$(MANWIDTH=80 man --warnings=w -l "$file" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$page: man warns: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS '"EXIT STATUS"' FILES EXAMPLES '"SEE ALSO"'; do
    grep -qx "\.SH $section" "$file" || fail "$page: no section $section"
  done
  grep -q '^\.SS' "$file" && grep '^\.SS' "$file" | grep -qi 'exit status' &&
    fail "$page: EXIT STATUS is a subsection"
done
sim="$dir/vardello-sim.1"
if [ -f "$sim" ]; then
  text=$(MANWIDTH=100 man -l "$sim" 2>/dev/null)
  for word in 'vardello-sim merge' '--allow-gaps' '--fail-on' '--html'; do
    grep -qF -- "$word" <<<"$text" || fail "vardello-sim: the page does not document $word"
  done
  # A paragraph of the help stays one paragraph: no indented piece right after its heading.
  if grep -n -A2 '^\.PP$' "$sim" | grep -q -- '-\.IP$'; then
    fail "vardello-sim: a paragraph is broken after its first line"
  fi
fi
window="$dir/vardello.1"
if [ "${2:-}" = with-window ] && [ -f "$window" ]; then
  # Every status the window ends with is in its table.
  text=$(MANWIDTH=100 man -l "$window" 2>/dev/null)
  for status in 0 1 2; do
    sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text" | grep -qE "^ +$status( |$)" ||
      fail "vardello: EXIT STATUS does not list status $status"
  done
fi
[ "$failed" -eq 0 ] && echo "man_pages_test: the man pages render cleanly with their sections"
exit "$failed"
