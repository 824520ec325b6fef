#!/usr/bin/env bash
# The line case: the solar example over 4000-5000 A with the lines of that
# range of the public benchmark list (24,744 lines), given in binary form.
# Prints the medians of wall time, CPU time and peak memory; with BEFORE,
# of both programs side by side. Skips with a message when the list is
# absent.
#
# Usage: bench/time_lines.sh [-n RUNS] [-l LIST] [BEFORE]
#   LIST: the list in the twelve-column form of the project's published
#   data; default $KORVANE_SHARED_DATA/lines/bench-3000-8000.txt, where
#   KORVANE_SHARED_DATA defaults to shared/data beside the repository.
# Needs python3.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/timed_runs.sh"
list=
parse_options "[-l LIST] " "$@"
shared=${KORVANE_SHARED_DATA:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/../shared/data}
list=${list:-$shared/lines/bench-3000-8000.txt}
if [ ! -f "$list" ]; then
  echo "$(basename "$0"): no line list at $list; skipped"
  exit 0
fi
prepare_case korvane tabrook
rm -f "$casedir/lines.txt"
sed -i '6s/.*/4000. 5000. 3. 0. 1e-4 0.01   wavelength range (A), cutoff (A), -, opacity ratio, spacing (A)/' \
  "$casedir/fort.55"
python3 "$root/examples/lines_to_text.py" "$list" 4000 5000 >"$work/range.txt" 2>/dev/null
(cd "$casedir" && "$bin/tabrook" <"$work/range.txt" >/dev/null && mv fort.12 lines.bin && printf "'lines.bin' 1\n" >fort.3)
echo "korvane, Sun 4000-5000 A with the $(wc -l <"$work/range.txt") lines of that range; $(nproc) cores, one used"
time_case "$casedir"
