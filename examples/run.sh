#!/usr/bin/env bash
# Runs korvane on a bundled example in a fresh scratch folder and shows where
# the spectrum and the continuum are. The default example, hot_star, is the
# continuum spectrum of a hot star (hydrogen and helium, Teff 15000 K,
# log g 4) from 900 to 40000 A. The run folder gets the example's files and
# a copy of the project's data tables (data/).
#
# Usage: examples/run.sh [EXAMPLE] [FOLDER]
#   EXAMPLE  a folder of examples/ holding a main input "input" (default hot_star)
#   FOLDER   the run folder, which must not exist yet (default: a new folder
#            below ${TMPDIR:-/tmp})
# Builds the release preset when needed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
bin="$root/build/release"

example=hot_star
if [ $# -gt 0 ] && [ -f "$here/$1/input" ]; then
  example=$1
  shift
fi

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
  run=$(mktemp -d "${TMPDIR:-/tmp}/korvane-$example.XXXXXX")
fi
run=$(cd "$run" && pwd)

cp -R "$here/$example"/. "$run"/
if [ -d "$root/data" ]; then
  cp -R "$root/data" "$run"/
fi
status=0
(cd "$run" && "$bin/korvane" <input >report.txt 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  echo "korvane stopped with status $status in $run; the end of its report:" >&2
  tail -n 5 "$run/report.txt" >&2
  exit "$status"
fi

echo "Example $example run in $run"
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
