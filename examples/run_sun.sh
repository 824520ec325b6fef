#!/usr/bin/env bash
# The solar example (5000-5100 A with metal lines) with its line list in
# binary form, as a user prepares it: tabrook converts the text list of
# examples/sun, its "fort.12" is renamed (korvane writes its line
# identification table to "fort.12"), "fort.3" names the binary list with
# the binary switch set, and korvane runs.
#
# Usage: examples/run_sun.sh [FOLDER]   (FOLDER must not exist yet; default:
#                                        a new folder below ${TMPDIR:-/tmp})
# Builds the release preset when needed (KORVANE_BIN: use the programs of
# that folder instead).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=programs.sh
source "$here/programs.sh" korvane tabrook
run=$(new_folder "${1:-}" sun)

cp -R "$here/sun/." "$run/"
cd "$run"
"$bin/tabrook" <lines.txt >tabrook.txt
mv fort.12 lines.bin
printf "'lines.bin' 1\n" >fort.3
run_program korvane input report.txt

echo "Solar example run in $run"
echo "  report:          $run/report.txt"
echo "  spectrum:        $run/fort.7 ($(wc -l <fort.7) points, wavelength in A and H_lambda)"
echo "  continuum:       $run/fort.17"
echo "  line identities: $run/fort.12 ($(wc -l <fort.12) lines)"
