#!/usr/bin/env bash
# A realistic opacity table: 11 temperatures (4000-50000 K) x 10 densities
# in run mode -4 (continuum and hydrogen lines) on the hot-star example's
# hydrogen-helium atoms, each point over its default range 5e6/T to 1e9/T A
# with a spacing of 8 iron Doppler widths (about 1e5 collected points per
# point), onto 10,000 output wavelengths, with the text table; collision-
# induced absorption off by its keywords.  Prints wall and CPU time, peak
# memory, the points collected and the CPU time per collected point
# (target: at most 2 us, so under 30 s for the 110 points).
#
# Usage: bench/optable_grid.sh   (needs /usr/bin/time; builds the release
#                                 preset when needed, KORVANE_BIN: use the
#                                 programs of that folder instead)
set -euo pipefail

if [ ! -x /usr/bin/time ]; then
  echo "optable_grid.sh: /usr/bin/time is needed; skipped"
  exit 0
fi
# shellcheck source=../examples/programs.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/examples/programs.sh" korvane

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-bench.XXXXXX")
trap 'rm -rf "$work" "${log:-}"' EXIT
cp "$root/examples/hot_star/"{h1.dat,he1.dat,he2.dat,input} "$work/"
cat >"$work/keys" <<'KEYS'
IFMOL=0 IIRWIN=0 IPFEXO=0
IOPH2M=0 IOH2H2=0 IOH2HE=0 IOH2H1=0 IOHHE=0
IOPCH=0 IOPOH=0 IRSCH2=0
KEYS
cat >"$work/fort.55" <<'CONTROL'
-4 1 0
-1 0 0 0
0 0 0 0 0
0 0 0 0 0
0 0 0
0. 0. 0. 0 1e-4 -8.
2.
0 1. 0
CONTROL
cat >"$work/fort.2" <<'GRID'
11 4000 50000
1
10 1e-12 1e-6
10000 0 500 100000
'table.txt' 0
GRID
if ! (cd "$work" && /usr/bin/time -f "%e %U %S %M" -o time.txt "$bin/korvane" <input >report.txt 2>&1); then
  echo "optable_grid.sh: korvane failed; the end of its report:" >&2
  tail -n 5 "$work/report.txt" >&2
  exit 1
fi
points=$(awk '/nfr,nfgrid/ {s += $2} END {print s}' "$work/report.txt")
echo "korvane, opacity table of 11 x 10 points; $(nproc) cores, one used"
awk -v points="$points" '{
  printf "%7.2f s wall %7.2f s CPU %7.1f MB peak, %d points collected, %.2f us CPU per point\n",
    $1, $2 + $3, $4 / 1024, points, 1e6 * ($2 + $3) / points }' "$work/time.txt"
