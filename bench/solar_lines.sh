#!/usr/bin/env bash
# The solar example over 4000-5000 A with the public benchmark line list:
# once with the 24,744 lines of that range, once with the whole list of
# 97,551 lines given (so that skipping and selection are timed too). Prints
# wall time, CPU time and peak memory of each run and the machine's cores.
#
# Usage: bench/solar_lines.sh [LIST]   (default: shared/data/lines/bench-3000-8000.txt
#                                       beside the repository)
# Needs python3 and /usr/bin/time; builds the release preset when needed
# (KORVANE_BIN: use the programs of that folder instead).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
list=${1:-"$root/../shared/data/lines/bench-3000-8000.txt"}
if [ ! -f "$list" ]; then
  echo "solar_lines.sh: no line list at $list; skipped"
  exit 0
fi
if [ ! -x /usr/bin/time ]; then
  echo "solar_lines.sh: /usr/bin/time is needed; skipped"
  exit 0
fi
# shellcheck source=../examples/programs.sh
source "$root/examples/programs.sh" korvane tabrook

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-bench.XXXXXX")
trap 'rm -rf "$work" "${log:-}"' EXIT

# Program $1 failed: the end of its output $2, and the script stops.
failed() {
  echo "solar_lines.sh: $1 failed; the end of its output:" >&2
  tail -n 5 "$2" >&2
  exit 1
}

# One run: the example, the range 4000-5000 A, the binary list made from
# the text list given.
run_case() {
  local name=$1 text=$2
  local d="$work/$name"
  mkdir -p "$d"
  cp -R "$root/examples/sun/." "$d/"
  sed -i '6s/.*/4000. 5000. 3. 0. 1e-4 0.01   wavelength range (A), cutoff (A), -, opacity ratio, spacing (A)/' "$d/fort.55"
  if ! (cd "$d" && "$bin/tabrook" <"$text" >tabrook.txt 2>&1); then
    failed tabrook "$d/tabrook.txt"
  fi
  mv "$d/fort.12" "$d/lines.bin"
  printf "'lines.bin' 1\n" >"$d/fort.3"
  if ! (cd "$d" && /usr/bin/time -f "%e %U %S %M" -o time.txt "$bin/korvane" <input >report.txt 2>&1); then
    failed korvane "$d/report.txt"
  fi
  local kept points
  kept=$(awk '/LINES - TOTAL/ {s += $NF} END {print s}' "$d/report.txt")
  points=$(wc -l <"$d/fort.7")
  awk -v name="$name" -v kept="$kept" -v points="$points" '{
    printf "%-34s %7.2f s wall %7.2f s CPU %7.1f MB peak  (%d lines kept, %d points)\n",
      name, $1, $2 + $3, $4 / 1024, kept, points }' "$d/time.txt"
}

python3 "$root/examples/lines_to_text.py" "$list" 4000 5000 >"$work/range.txt" 2>/dev/null
python3 "$root/examples/lines_to_text.py" "$list" >"$work/all.txt" 2>/dev/null
echo "korvane, Sun, 4000-5000 A; $(nproc) cores, one used"
run_case "lines of the range ($(wc -l <"$work/range.txt"))" "$work/range.txt"
run_case "whole list ($(wc -l <"$work/all.txt"))" "$work/all.txt"
