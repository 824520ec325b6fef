#!/usr/bin/env bash
# Worked example of tabrook: converts the three lines of the Mg I b triplet
# in line_list/mg_b.txt (the atomic text layout of 11 values) into the
# binary line list "fort.12" of the run folder: three records of 92 bytes.
#
# Usage: examples/convert_lines.sh [FOLDER]
#   FOLDER  the run folder, which must not exist yet (default: a new folder
#           below ${TMPDIR:-/tmp})
# Builds the release preset when needed (KORVANE_BIN: use the programs of
# that folder instead).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=programs.sh
source "$here/programs.sh" tabrook
run=$(new_folder "${1:-}" tabrook)

cp "$here/line_list/mg_b.txt" "$run"/
run_program tabrook mg_b.txt report.txt

echo "Binary line list in $run/fort.12 ($(wc -c <"$run/fort.12") bytes); tabrook's report:"
cat "$run/report.txt"
