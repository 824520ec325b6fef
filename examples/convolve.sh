#!/usr/bin/env bash
# Worked example of kerlune: runs the hot_star example, then convolves its
# spectrum from 3800 to 5000 A with a rotation of v sin i = 150 km/s and a
# Gaussian instrumental profile of 4 A FWHM (a resolving power of about
# 1100), normalised to the continuum (input: convolve/kerlune.in).  The
# result, "hot_star.conv" in the run folder, has two columns: wavelength (A)
# and normalised flux.
#
# Usage: examples/convolve.sh [FOLDER]
#   FOLDER  the run folder, which must not exist yet (default: a new folder
#           below ${TMPDIR:-/tmp})
# Builds the release preset when needed (KORVANE_BIN: use the programs of
# that folder instead).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=programs.sh
source "$here/programs.sh" korvane kerlune
run=$(new_folder "${1:-}" convolve)

# The example's spectrum, in the run folder.
rmdir "$run"
"$here/run.sh" hot_star "$run" >/dev/null

cp "$here/convolve/kerlune.in" "$run"/
run_program kerlune kerlune.in kerlune.txt

echo "Convolved spectrum in $run/hot_star.conv ($(wc -l <"$run/hot_star.conv") points,"
echo "wavelength in A and the flux normalised to the continuum); kerlune's echo:"
cat "$run/kerlune.txt"
echo "First lines:"
head -n 3 "$run/hot_star.conv"
