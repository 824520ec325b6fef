#!/usr/bin/env bash
# The continuum case: the solar ATLAS9 model (71 depths) in run mode 2 from
# 3000 to 10000 A, hydrogen explicit, H- and Rayleigh scattering on, about
# 7,900 points (the inputs of tests/fixtures/reference_runs/continuum over
# the solar example). Prints the medians of wall time, CPU time and peak
# memory; with BEFORE, of both programs side by side.
#
# Usage: bench/time_continuum.sh [-n RUNS] [BEFORE]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/timed_runs.sh"
parse_options "" "$@"
prepare_case korvane
rm -f "$casedir/lines.txt" "$casedir/fort.3"
cp "$root/tests/fixtures/reference_runs/continuum/." -R "$casedir"
echo "korvane, continuum of the Sun 3000-10000 A, run mode 2; $(nproc) cores, one used"
time_case "$casedir"
