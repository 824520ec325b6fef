#!/usr/bin/env bash
# The solar line example as it ships (examples/sun: 5000-5100 A, 862 lines
# of the text list). Prints the medians of wall time, CPU time and peak
# memory; with BEFORE, of both programs side by side.
#
# Usage: bench/time_sun.sh [-n RUNS] [BEFORE]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/timed_runs.sh"
parse_options "" "$@"
prepare_case korvane
echo "korvane, the solar example 5000-5100 A with 862 lines; $(nproc) cores, one used"
time_case "$casedir"
