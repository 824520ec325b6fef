#!/usr/bin/env bash
# Runs korvane on a bundled example in a fresh scratch folder and shows where
# the spectrum, the continuum and (when the run writes one) the line
# identification table are. The default example, hot_star, is the
# continuum spectrum of a hot star (hydrogen and helium, Teff 15000 K,
# log g 4) from 900 to 40000 A. The run folder gets the example's files and
# a copy of the project's data tables (data/).
#
# Usage: examples/run.sh [EXAMPLE] [FOLDER]
#   EXAMPLE  a folder of examples/ holding a main input "input" (default hot_star)
#   FOLDER   the run folder, which must not exist yet (default: a new folder
#            below ${TMPDIR:-/tmp})
# Builds the release preset when needed (KORVANE_BIN: use the programs of
# that folder instead).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

example=hot_star
if [ $# -gt 0 ] && [ -f "$here/$1/input" ]; then
  example=$1
  shift
fi

# shellcheck source=programs.sh
source "$here/programs.sh" korvane
run=$(new_folder "${1:-}" "$example")

cp -R "$here/$example"/. "$run"/
if [ -d "$root/data" ]; then
  cp -R "$root/data" "$run"/
fi
run_program korvane input report.txt

echo "Example $example run in $run"
echo "  report:    $run/report.txt"
echo "  spectrum:  $run/fort.7 ($(wc -l <"$run/fort.7") points, wavelength in A and H_lambda)"
echo "  continuum: $run/fort.17 ($(wc -l <"$run/fort.17") points)"
if [ -s "$run/fort.12" ]; then
  echo "  line identities: $run/fort.12 ($(wc -l <"$run/fort.12") lines)"
fi
echo
echo "First lines of the spectrum:"
head -n 5 "$run/fort.7"
echo "..."
tail -n 3 "$run/fort.7"
echo
echo "First lines of the continuum:"
head -n 5 "$run/fort.17"
