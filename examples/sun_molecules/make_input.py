#!/usr/bin/env python3
"""Writes the main input "input" of the cool example from the header of its
Kurucz model "fort.8": TEFF and LOG G, then one element record for each of
the elements 1 to 99 with the model's abundance relative to hydrogen
(hydrogen and helium explicit, the others implicit), then the explicit ions
of H and He.

The model header gives N(H) and N(He) as number fractions and every other
element as log10 of its number fraction.

Usage: make_input.py > input   (run in examples/sun_molecules/)
"""

import re

frac = {}
teff = logg = None
for line in open("fort.8"):
    if line.startswith("TEFF"):
        teff = float(line.split()[1])
        logg = float(line.split()[3])
    if "ABUNDANCE CHANGE" in line:
        values = line.split("CHANGE", 1)[1].split()
        for z, v in zip(values[0::2], values[1::2]):
            z, v = int(z), float(v)
            frac[z] = v if z <= 2 else 10.0 ** v

print("! Main input of the cool example: the Sun with molecules, in LTE.")
print("! TEFF, LOG G (from the model header)")
print("%.0f. %.2f" % (teff, logg))
print("! LTE, and a switch that is not used")
print("T F")
print("! keyword file")
print("'keys'")
print("! continuum frequency points")
print("50")
print("! 99 elements with the model's abundances N(elem)/N(H): H and He explicit, the rest implicit")
print("99")
for z in range(1, 100):
    print("%d %.5e 0" % (2 if z <= 2 else 1, frac[z] / frac[1]))
print("! explicit ions: atomic number, charge, levels, weight of a last stage,")
print("! unused, extra records, label, model-atom file")
print("1 0 8 0 0 0 'H 1' 'h1.dat'")
print("1 1 1 1 0 0 'H 2' ''")
print("2 0 7 0 0 0 'He1' 'he1.dat'")
print("2 1 5 0 0 0 'He2' 'he2.dat'")
print("2 2 1 1 0 0 'He3' ''")
print("0 0 0 -1 0 0 '' ''")
