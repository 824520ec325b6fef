#!/usr/bin/env bash
# The solar example (5000-5100 A with metal lines) with its line list in
# binary form, as a user prepares it: tabrook converts the text list of
# examples/sun, its "fort.12" is renamed (korvane writes its line
# identification table to "fort.12"), "fort.3" names the binary list with
# the binary switch set, and korvane runs.
#
# Usage: examples/run_sun.sh [FOLDER]   (FOLDER must not exist yet; default:
#                                        a new folder below ${TMPDIR:-/tmp})
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
bin="$root/build/release"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { [ -f "$bin/CMakeCache.txt" ] || (cd "$root" && cmake --preset release); } >"$log" 2>&1 ||
  ! (cd "$root" && cmake --build --preset release --target korvane tabrook -j "${JOBS:-3}") >>"$log" 2>&1; then
  cat "$log" >&2
  echo "run_sun.sh: the release build failed" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  [ -e "$1" ] && { echo "run_sun.sh: $1 exists already; give a new folder" >&2; exit 1; }
  mkdir -p "$1"
  run=$(cd "$1" && pwd)
else
  run=$(mktemp -d "${TMPDIR:-/tmp}/korvane-sun.XXXXXX")
fi
cp -R "$here/sun/." "$run/"
cd "$run"
"$bin/tabrook" <lines.txt >tabrook.txt
mv fort.12 lines.bin
printf "'lines.bin' 1\n" >fort.3
status=0
"$bin/korvane" <input >report.txt 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "korvane stopped with status $status in $run; the end of its report:" >&2
  tail -n 5 report.txt >&2
  exit "$status"
fi

echo "Solar example run in $run"
echo "  report:          $run/report.txt"
echo "  spectrum:        $run/fort.7 ($(wc -l <fort.7) points, wavelength in A and H_lambda)"
echo "  continuum:       $run/fort.17"
echo "  line identities: $run/fort.12 ($(wc -l <fort.12) lines)"
