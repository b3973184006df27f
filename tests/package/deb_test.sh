#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from the finished build tree, unpacks it into a fresh folder with dpkg-deb,
# and checks that what a user would get works: the runner starts from the unpacked tree and
# counts the same as the program it was packed from, the desktop entry and the AppStream
# metadata validate, and the icons, the man page and the package's dependencies are there.
#
# With the MPI runner built, it comes as a package of its own, vardello-mpi, and vardello names
# no MPI library.
#
#   deb_test.sh CPACK CPACK_CONFIG BUILT_VARDELLO_SIM HAS_WINDOW HAS_MPI
set -euo pipefail

cpack=$1 config=$2 built_sim=$3 has_window=$4 has_mpi=${5:-0}
app_id=io.vardello.Vardello

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || {
    echo "deb_test: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Packs the already built tree; nothing is compiled anew unless the build is out of date.
if ! "$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "deb_test: cpack failed" >&2
  exit 1
fi
shopt -s nullglob
debs=("$work"/out/vardello_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  cat "$work/cpack.log" >&2
  echo "deb_test: expected one vardello .deb, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"
mpi_debs=("$work"/out/vardello-mpi_*.deb)
if [ "$has_mpi" = 1 ]; then
  if [ ${#mpi_debs[@]} -ne 1 ]; then
    fail "expected one vardello-mpi .deb, found ${#mpi_debs[@]}"
  else
    mpi_depends=$(dpkg-deb -f "${mpi_debs[0]}" Depends)
    echo "vardello-mpi Depends: $mpi_depends"
    grep -q 'libopenmpi' <<<"$mpi_depends" || fail "vardello-mpi does not depend on the MPI library"
    grep -q 'vardello (= ' <<<"$mpi_depends" || fail "vardello-mpi does not depend on vardello"
    mpi_files=$(dpkg-deb -c "${mpi_debs[0]}")
    grep -q './usr/libexec/vardello/vardello-sim-mpi$' <<<"$mpi_files" ||
      fail "vardello-mpi lacks usr/libexec/vardello/vardello-sim-mpi"
  fi
fi

# The control fields: the dependencies come from dpkg-shlibdeps, so the C and C++ runtimes
# must be named, and the window's Qt libraries with its platform plugins when it is packed.
[ "$(dpkg-deb -f "$deb" Package)" = vardello ] || fail "package name is not vardello"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "The Vardello developers <dev@vardello.invalid>" ] ||
  fail "maintainer is $(dpkg-deb -f "$deb" Maintainer)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
declare -A named=()
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  entry=${entry# }
  named[${entry%% *}]=1
done
wanted=(libc6 libstdc++6)
[ "$has_window" = 1 ] && wanted+=(libqt6core6 libqt6widgets6 qt6-qpa-plugins)
for dep in "${wanted[@]}"; do
  [ -n "${named[$dep]:-}" ] || fail "Depends lacks $dep"
done
# A desktop that installs the window gets no MPI library.
for dep in "${!named[@]}"; do
  case $dep in *mpi* | *pmix* | *fabric* | *ucx* | *psm*) fail "Depends names $dep" ;; esac
done

root="$work/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"

# Every file is under /usr, where a package belongs; nothing from the build tree leaks in.
stray=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$stray" ] || fail "files outside /usr: $stray"

# The runner, started from the unpacked tree (stripped, installed copy) counts exactly what
# the built program counts for the same seed.
sim="$root/usr/bin/vardello-sim"
if [ -x "$sim" ]; then
  "$sim" --version >"$work/version.txt" || fail "vardello-sim --version exited with $?"
  grep -q '[0-9]\.[0-9]' "$work/version.txt" || fail "--version printed no version number"
  if "$sim" --seed 1 --no-progress random:1000 >"$work/packed.txt"; then
    [ -s "$work/packed.txt" ] || fail "the seeded run printed nothing"
    "$built_sim" --seed 1 --no-progress random:1000 >"$work/built.txt"
    cmp -s "$work/packed.txt" "$work/built.txt" ||
      fail "the packed runner reports differently from the built one for --seed 1 random:1000"
  else
    fail "vardello-sim --seed 1 random:1000 exited with $?"
  fi
else
  fail "usr/bin/vardello-sim is missing"
fi

man="$root/usr/share/man/man1/vardello-sim.1.gz"
if [ -f "$man" ]; then
  # Read whole first: under pipefail, grep -q ending a pipe early would fail its writer.
  page=$(gzip -dc "$man")
  grep -q '^\.TH "\?VARDELLO-SIM' <<<"$page" || fail "the man page has no title line"
  sed 's/\\-/-/g' <<<"$page" | grep -c -- '--seed' >/dev/null ||
    fail "the man page does not describe --seed"
else
  fail "usr/share/man/man1/vardello-sim.1.gz is missing"
fi

# The licence and the history, where Debian keeps them.
for doc in copyright changelog.gz; do
  [ -f "$root/usr/share/doc/vardello/$doc" ] || fail "usr/share/doc/vardello/$doc is missing"
done

# Reads the width and height of a PNG from its header.
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

if [ "$has_window" = 1 ]; then
  # The window starts from the unpacked tree and comes up (it catches the signals that close
  # it): it found its libraries and Qt plugins. SIGTERM then closes it as its close button
  # would. It runs offscreen, so the test needs no display.
  if [ -x "$root/usr/bin/vardello" ]; then
    source "$(dirname "$0")/../support/catches_signals.sh"
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/vardello" >"$work/window.log" 2>&1 &
    pid=$!
    up=0
    wait_until_catching "$pid" 2 15 || up=$?
    [ "$up" -eq 0 ] && kill -s TERM "$pid"
    [ "$up" -eq 2 ] && kill -9 "$pid"
    status=0
    wait "$pid" || status=$?
    if [ "$up" -ne 0 ]; then
      fail "the window did not come up (status $status): $(cat "$work/window.log")"
    elif [ "$status" -ne 0 ]; then
      fail "the window ended with status $status when closed: $(cat "$work/window.log")"
    fi
  else
    fail "usr/bin/vardello is missing"
  fi

  window_man="$root/usr/share/man/man1/vardello.1.gz"
  if [ -f "$window_man" ]; then
    page=$(gzip -dc "$window_man")
    sed 's/\\-/-/g' <<<"$page" | grep -c -- '--seed' >/dev/null ||
      fail "the vardello man page does not describe --seed"
    grep -q 'vardello\\-sim' <<<"$page" || fail "the vardello man page does not point to vardello-sim"
  else
    fail "usr/share/man/man1/vardello.1.gz is missing"
  fi

  desktop="$root/usr/share/applications/$app_id.desktop"
  if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
    grep -qx 'Exec=vardello' "$desktop" || fail "the desktop entry does not start vardello"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
  else
    fail "usr/share/applications/$app_id.desktop is missing"
  fi

  metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
  if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
    # The tree check also follows the metainfo to its desktop entry.
    appstreamcli validate-tree --no-net "$root" >/dev/null ||
      fail "appstreamcli rejects the installed tree: $(appstreamcli validate-tree --no-net "$root")"
  else
    fail "usr/share/metainfo/$app_id.metainfo.xml is missing"
  fi

  icons="$root/usr/share/icons/hicolor"
  for size in 16 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/$app_id.png"
    if [ -f "$png" ]; then
      [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
    else
      fail "icon ${size}x${size} is missing"
    fi
  done
  grep -q '<svg' "$icons/scalable/apps/$app_id.svg" 2>/dev/null || fail "the scalable icon is missing"
fi

if [ "$failures" -ne 0 ]; then
  echo "deb_test: $failures check(s) failed" >&2
  exit 1
fi
echo "deb_test: all checks passed"
