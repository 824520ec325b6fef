# Sourced by the timed case scripts of bench/: options, the programs, and
# repeated runs of korvane on a prepared case folder with the medians of
# wall time, CPU time and peak memory.
#
# Options of every case script:
#   -n RUNS   runs per program (default 5; at least 1)
#   BEFORE    a second korvane binary (e.g. one built from an older commit):
#             both are run in turn, their medians printed side by side, and
#             their output files compared byte for byte.
# Needs /usr/bin/time (GNU time). The release preset is built when needed;
# KORVANE_BIN names a folder with the programs instead.

runs=5
before=
usage() {
  echo "usage: $(basename "$0") [-n RUNS] $1[BEFORE]" >&2
  exit 2
}
parse_options() {
  local extra=$1
  shift
  local OPTIND opt
  while getopts "n:l:" opt; do
    case $opt in
      n) runs=$OPTARG ;;
      l) [ -n "$extra" ] || usage "$extra"; list=$OPTARG ;;
      *) usage "$extra" ;;
    esac
  done
  shift $((OPTIND - 1))
  [ $# -le 1 ] || usage "$extra"
  before=${1:-}
  if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): -n needs a positive number of runs, not '$runs'" >&2
    exit 2
  fi
  if [ -n "$before" ] && [ ! -x "$before" ]; then
    echo "$(basename "$0"): no program $before" >&2
    exit 2
  fi
  if [ ! -x /usr/bin/time ]; then
    echo "$(basename "$0"): /usr/bin/time is needed; skipped"
    exit 0
  fi
}

# The programs named ($bin: their folder, $root: the project), a scratch
# folder $work removed at the end, and in it the case folder $casedir, a copy
# of the solar example for the script to adapt.
prepare_case() {
  # shellcheck source=../examples/programs.sh
  source "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/examples/programs.sh" "$@"
  work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-bench.XXXXXX")
  trap 'rm -rf "$work" "${log:-}"' EXIT
  casedir=$work/case
  cp -R "$root/examples/sun/." "$casedir"
}

# Median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One run of program $1 in a fresh copy of case folder $2 (run folder $3):
# appends "wall cpu peak_kB" to $3.times; stops the script when korvane fails.
one_run() {
  local prog=$1 from=$2 dir=$3
  rm -rf "$dir"
  cp -R "$from" "$dir"
  # Wall and CPU time (user and system) to the millisecond from the shell,
  # peak resident memory from GNU time.
  local TIMEFORMAT="%3R %3U %3S"
  if ! { time (cd "$dir" && /usr/bin/time -f "%M" -o peak.txt "$prog" <input >report.txt 2>&1); } 2>"$dir/time.txt"; then
    echo "$(basename "$0"): $prog failed in $dir; the end of its report:" >&2
    tail -n 5 "$dir/report.txt" >&2
    exit 1
  fi
  echo "$(awk '{ print $1, $2 + $3 }' "$dir/time.txt") $(cat "$dir/peak.txt")" >>"$dir.times"
}

# Medians of the runs in $work/$2.times as one line labelled $1.
print_medians() {
  local t=$work/$2.times
  printf "  %-8s %7.3f s wall %7.3f s CPU %7.1f MB peak  (median of %d)\n" "$1" \
    "$(awk '{ print $1 }' "$t" | median)" "$(awk '{ print $2 }' "$t" | median)" \
    "$(awk '{ print $3 / 1024 }' "$t" | median)" "$runs"
}

# Times korvane ($bin/korvane, and $before when given, in turn) on the
# prepared case folder $1, whose standard input is its file "input"; then
# prints the medians and, with two programs, whether their outputs agree.
time_case() {
  local casedir=$1 k
  for ((k = 1; k <= runs; k++)); do
    [ -z "$before" ] || one_run "$before" "$casedir" "$work/before"
    one_run "$bin/korvane" "$casedir" "$work/after"
  done
  if [ -n "$before" ]; then
    print_medians before before
    print_medians after after
    local f same=1
    for f in fort.7 fort.17 fort.12 report.txt; do
      if ! cmp -s "$work/before/$f" "$work/after/$f"; then
        echo "  outputs differ: $f"
        same=0
      fi
    done
    [ "$same" = 0 ] || echo "  outputs identical: fort.7 fort.17 fort.12 report.txt"
    awk -v b="$(awk '{ print $1 }' "$work/before.times" | median)" \
      -v a="$(awk '{ print $1 }' "$work/after.times" | median)" \
      'BEGIN { if (a > 0) printf "  speed-up %.2fx (median wall time)\n", b / a }'
  else
    print_medians korvane after
  fi
  rm -f "$work"/*.times
}
