#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the finished build tree and runs lintian, Debian's package checker, on the .deb: no
# error and no warning may come out. Informational tags are printed for the record.
#
#   lintian_test.sh CPACK CPACK_CONFIG
set -euo pipefail

cpack=$1 config=$2

command -v lintian >/dev/null || {
  echo "lintian_test: lintian is missing (scripts/install-deps installs it)" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "lintian_test: cpack failed" >&2
  exit 1
fi
shopt -s nullglob
debs=("$work"/out/*.deb)
[ ${#debs[@]} -ge 1 ] || {
  echo "lintian_test: cpack made no .deb" >&2
  exit 1
}

# The informational tags are shown too; only errors and warnings fail the check.
failed=0
for deb in "${debs[@]}"; do
  status=0
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  # Running as root, lintian says it would rather not; that is no finding about the package.
  grep -v 'running with root privileges' "$work/lintian.txt" || true
  if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.txt"; then
    echo "lintian_test: lintian reports errors or warnings on $(basename "$deb") (status $status)" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "lintian_test: no errors, no warnings in ${#debs[@]} package(s)"
