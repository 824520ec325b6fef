#!/usr/bin/env bash
# Runs korvane on the bundled example, the continuum spectrum of a hot star
# (hydrogen and helium, Teff 15000 K, log g 4) from 900 to 40000 A, in a
# fresh scratch folder, and shows where the spectrum and the continuum are.
#
# Usage: examples/run.sh [folder]   (the folder must not exist yet; default:
# a new folder below ${TMPDIR:-/tmp}).  Builds the release preset when needed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
bin="$root/build/release"

# The build's own output is shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { [ -f "$bin/CMakeCache.txt" ] || (cd "$root" && cmake --preset release); } >"$log" 2>&1 ||
  ! (cd "$root" && cmake --build --preset release --target korvane -j "${JOBS:-3}") >>"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the release build failed" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  run=$1
  if [ -e "$run" ]; then
    echo "run.sh: $run exists already; give a new folder" >&2
    exit 1
  fi
  mkdir -p "$run"
else
  run=$(mktemp -d "${TMPDIR:-/tmp}/korvane-example.XXXXXX")
fi
run=$(cd "$run" && pwd)

cp "$here"/hot_star/* "$run"/
status=0
(cd "$run" && "$bin/korvane" <input >report.txt 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  echo "korvane stopped with status $status in $run; the end of its report:" >&2
  tail -n 5 "$run/report.txt" >&2
  exit "$status"
fi

echo "Example run in $run"
echo "  report:    $run/report.txt"
echo "  spectrum:  $run/fort.7 ($(wc -l <"$run/fort.7") points, wavelength in A and H_lambda)"
echo "  continuum: $run/fort.17 ($(wc -l <"$run/fort.17") points)"
echo
echo "First lines of the spectrum:"
head -n 5 "$run/fort.7"
echo "..."
tail -n 3 "$run/fort.7"
echo
echo "First lines of the continuum:"
head -n 5 "$run/fort.17"
