#!/usr/bin/env python3
"""Writes data/irwin_bc.dat, the Irwin partition-function fits the program reads.

Usage: make_irwin_bc.py PUBLISHED_IRWIN_FILE > data/irwin_bc.dat

The input holds Irwin's fits ln U = a1 + a2 x + ... + a6 x^5, x = ln T
(Irwin 1981, ApJS 45, 621; molecules after Irwin and Sauval & Tatum 1984,
ApJS 56, 193) in the reader's layout: 2 comment records, 275 atomic records,
3 comment records, 324 molecular rows. Molecular rows without a fit (label 0,
all coefficients 0) would give U = exp(0) = 1; here they get a1 = -1000, so
that U = exp(-1000) = 0 and the molecular equilibrium keeps the partition
function implied by its equilibrium constant. Every other record is copied
unchanged.
"""

import sys


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_irwin_bc.py PUBLISHED_IRWIN_FILE > data/irwin_bc.dat")
    lines = open(sys.argv[1]).read().splitlines()
    out = []
    nrec = 0  # data records seen
    empty = 0
    for line in lines:
        if line.startswith("#"):
            if "have no data yet" in line:
                line = ("# Rows with label 0 have no fit: a1 = -1000 makes U = 0, and the molecular equilibrium "
                        "then keeps the U implied by its constant")
            out.append(line)
            continue
        nrec += 1
        f = line.split()
        if nrec > 275 and f[0] == "0":
            if any(float(x) != 0 for x in f[1:]):
                sys.exit("row %d has label 0 but non-zero coefficients" % (nrec - 275))
            f[1] = "-1.00000000E+03"
            line = "%10s" % f[0] + "".join("%17s" % x for x in f[1:])
            empty += 1
        out.append(line)
    if nrec != 275 + 324:
        sys.exit("expected 599 records, found %d" % nrec)
    sys.stdout.write("\n".join(out) + "\n")
    sys.stderr.write("%d empty molecular rows set to a1 = -1000\n" % empty)


main()
