# Sourced by the example scripts: sets $bin to the folder of the programs.
# KORVANE_BIN names a folder that holds them already (no build); otherwise
# the release preset is built when needed and build/release is used.
# Usage: programs.sh TARGET...   (the programs the script runs)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ -n "${KORVANE_BIN:-}" ]; then
  bin=$KORVANE_BIN
else
  bin="$root/build/release"
  # The build's own output is shown only when it fails.
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! { [ -f "$bin/CMakeCache.txt" ] || (cd "$root" && cmake --preset release); } >"$log" 2>&1 ||
    ! (cd "$root" && cmake --build --preset release --target "$@" -j "${JOBS:-3}") >>"$log" 2>&1; then
    cat "$log" >&2
    echo "$(basename "$0"): the release build failed" >&2
    exit 1
  fi
fi
for program in "$@"; do
  if [ ! -x "$bin/$program" ]; then
    echo "$(basename "$0"): no program $bin/$program" >&2
    exit 1
  fi
done

# A new run folder: the one given, which must not exist yet, or a fresh one
# below ${TMPDIR:-/tmp} named after the second argument.
new_folder() {
  local run
  if [ -n "$1" ]; then
    run=$1
    if [ -e "$run" ]; then
      echo "$(basename "$0"): $run exists already; give a new folder" >&2
      exit 1
    fi
    mkdir -p "$run"
  else
    run=$(mktemp -d "${TMPDIR:-/tmp}/korvane-$2.XXXXXX")
  fi
  (cd "$run" && pwd)
}

# Runs program $1 in the folder $run with standard input $2 and its output
# (standard output and error) in $3; on a stop, shows the end of that output
# and exits with the program's status.
run_program() {
  local status=0
  (cd "$run" && "$bin/$1" <"$2" >"$3" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$1 stopped with status $status in $run; the end of its output:" >&2
    tail -n 5 "$run/$3" >&2
    exit "$status"
  fi
}
