#!/usr/bin/env python3
"""Writes an atomic line list of the neutral text form (12 blank-separated
fields per line: air wavelength in A, species as Z.stage-1, log gf, lower
excitation in eV, lower energy in cm^-1, J, upper energy, J, log Grad,
log Gstark/Ne, log GvdW/NH, source; '#' lines are comments) in the basic
text layout korvane reads: 11 values per record, wavelength in nm in
columns 1-10, Z + (stage - 1)/100, log gf, the two energies (cm^-1) with
their J values, the three damping logarithms and INEXT = 0.

An unknown J (negative in the source) becomes 0: a negative J would ask for
the approximate non-LTE treatment. A damping value that is missing (0) or in
another convention (a van der Waals value above 0 is a packed cross-section)
is written as 0, so the program's estimates apply.

Usage: lines_to_text.py SOURCE [FROM_A TO_A] > list.txt
"""
import sys


def convert(src, lo=None, hi=None, out=sys.stdout):
    n = 0
    for line in src:
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        f = line.split()
        if len(f) < 11:
            raise SystemExit(f"lines_to_text.py: a record with {len(f)} fields: {line.rstrip()}")
        lam_a = float(f[0])
        if (lo is not None and lam_a < lo) or (hi is not None and lam_a > hi):
            continue
        z, _, stage = f[1].partition(".")
        anum = int(z) + int(stage or "0") / 100
        loggf = float(f[2])
        elo, jlo, eup, jup = float(f[4]), float(f[5]), float(f[6]), float(f[7])
        grad, gst, gvw = float(f[8]), float(f[9]), float(f[10])
        jlo, jup = max(jlo, 0.0), max(jup, 0.0)
        if gvw > 0:
            gvw = 0.0
        out.write(f"{lam_a / 10:10.4f} {anum:6.2f} {loggf:7.3f} {elo:11.3f} {jlo:4.1f} {eup:11.3f} {jup:4.1f}"
                  f" {grad:6.2f} {gst:6.2f} {gvw:6.2f} 0\n")
        n += 1
    return n


def main(argv):
    if len(argv) not in (2, 4):
        raise SystemExit(__doc__)
    lo, hi = (float(argv[2]), float(argv[3])) if len(argv) == 4 else (None, None)
    with open(argv[1]) as src:
        n = convert(src, lo, hi)
    print(f"lines_to_text.py: {n} lines written", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
