#!/usr/bin/env python3
"""Writes atmosphere/pf_tables.cpp, the built-in partition-function tables.

Usage: gen_pf_tables.py DATA_DIR > atmosphere/pf_tables.cpp
DATA_DIR holds kurucz-packed-partition-functions.txt, level-groups-tbh66.txt
and pfiron.txt.  The program never reads those files; this script turns them
into constant tables once, and prints a summary of the iron and nickel
tables on standard error.
"""

import math
import re
import sys

# Ions of the level-group blocks, block b = 1..123: (Z, stage) for H..Zn and the
# stages 1..5 that carry a positive block number.
IONBLK_STAGES = {
    1: 1, 2: 2, 3: 2, 4: 2, 5: 3, 6: 4, 7: 5, 8: 5, 9: 4, 10: 4, 11: 4, 12: 4, 13: 4, 14: 4,
    15: 5, 16: 5, 17: 5, 18: 5, 19: 5, 20: 4, 21: 5, 22: 5, 23: 5, 24: 5, 25: 5, 26: 5,
    27: 4, 28: 4, 29: 4, 30: 4,
}
ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"]
SYMBOL = ["H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg", "Al", "Si", "P",
          "S", "Cl", "Ar", "K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn"]
# Ground-level weight by number of bound electrons 1..30 (28 from the isoelectronic
# table of the program, 29 and 30 the Cu-like 2S and Zn-like 1S ground levels).
IGLE = [2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 10, 21, 28, 25, 6, 25, 28, 21, 10, 21,
        2, 1]


def block_ions():
    ions = []
    for z in range(1, 31):
        for stage in range(1, IONBLK_STAGES[z] + 1):
            ions.append((z, stage))
    assert len(ions) == 123
    return ions


def read_packed(path):
    rows = {}
    label_re = re.compile(r"([A-Z+]*)\s*(\d+)\.(\d\d)\s*$")
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            parts = line.split()
            row = int(parts[0])
            nnn = [int(x) for x in parts[1:7]]
            m = label_re.search(line)
            rows[row] = (nnn, int(m.group(2)), int(m.group(3)) + 1)
    assert len(rows) == 374
    return rows


def read_blocks(path):
    blocks = {}
    cur = None
    grp = None
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            p = line.split()
            if p[0] == "BLOCK":
                cur = {"b": int(p[1]), "z": int(p[2]), "stage": int(p[3]), "ggrnd": int(p[6]),
                       "groups": []}
                assert len(p) == 8
                cur["ngrp"] = int(p[7])
                blocks[cur["b"]] = cur
            elif p[0] == "GROUP":
                grp = {"xl": p[1], "gp": int(p[2]), "ei": p[3], "ntrm": int(p[4]), "terms": []}
                cur["groups"].append(grp)
            elif p[0] == "TERM":
                grp["terms"].append([p[1], p[2]])
    for b in blocks.values():
        assert len(b["groups"]) == b["ngrp"]
        for g in b["groups"]:
            assert len(g["terms"]) == g["ntrm"]
    return blocks


def read_pfiron(path):
    table = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            p = line.split()
            key = (int(p[0]), int(p[1]))
            table.setdefault(key, []).append([float(x) for x in p[3:10]])
    logt = [3.32 + 0.02 * k for k in range(20)] + [3.70 + 0.03 * k for k in range(1, 11)] + \
           [4.00 + 0.05 * k for k in range(1, 27)]
    assert len(logt) == 56
    for rows in table.values():
        assert len(rows) == 56
    return logt, table


LOWER = [500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0, 32000.0]
EV_TO_CM = 8065.54


def lowering_cm(stage, t, pe):
    """Lowering of the ionisation potential of the given stage (cm^-1) at the
    temperature t (K) and electron pressure pe (dyn cm^-2): Debye screening
    with the constants of the heavy-element partition functions."""
    tk = 1.38054e-16 * t
    ane = pe / tk
    debye = math.sqrt(3.4524424593997824e17 * tk / (2.0 * ane))
    potlow = min(1.0, 1.439999977037587e-7 / debye)
    return stage * potlow * EV_TO_CM


def pfiron_u(logt, rows, t, low):
    """U from the iron-group table: linear in log T and in log10 of the lowering,
    the 500 cm^-1 column below 500, the 32000 cm^-1 column above 32000, and
    beyond the last temperature log10 U extended linearly in log T."""
    low = min(max(low, LOWER[0]), LOWER[-1])
    x = math.log10(low)
    xs = [math.log10(v) for v in LOWER]
    j = 0
    while j < 5 and x > xs[j + 1]:
        j += 1
    wl = (x - xs[j]) / (xs[j + 1] - xs[j])

    def col(i):
        return rows[i][j] + wl * (rows[i][j + 1] - rows[i][j])

    lt = math.log10(t)
    if lt >= logt[-1]:
        u1, u2 = col(54), col(55)
        s = (math.log10(u2) - math.log10(u1)) / (logt[55] - logt[54])
        return 10.0 ** (math.log10(u2) + s * (lt - logt[55]))
    assert lt >= logt[0]
    i = 0
    while lt > logt[i + 1]:
        i += 1
    wt = (lt - logt[i]) / (logt[i + 1] - logt[i])
    return col(i) + wt * (col(i + 1) - col(i))


TT = list(range(3, 31)) + list(range(32, 51, 2)) + list(range(55, 101, 5)) + [125, 150]
PN = list(range(-2, 8))
NCA = {4: 22, 5: 30, 6: 37, 7: 40, 8: 41, 9: 45}


def fe_tables(logt, table):
    out = {}
    for s in range(4, 10):
        rows = table[(26, s)]
        na = NCA[s]
        a = [math.log10(pfiron_u(logt, rows, 1000.0 * TT[i], LOWER[0])) for i in range(na)]
        b = []
        for i in range(na, 50):
            t = 1000.0 * TT[i]
            for pn in PN:
                b.append(math.log10(pfiron_u(logt, rows, t, lowering_cm(s, t, 10.0 ** pn))))
        out[s] = (a, b)
    return out


def ni_tables(logt, table):
    out = {}
    for s in range(4, 10):
        rows = table[(28, s)]
        a = [math.log10(pfiron_u(logt, rows, 11000.0 + 1000.0 * k, LOWER[0])) for k in range(190)]
        b = [math.log10(pfiron_u(logt, rows, 181000.0 + 1000.0 * k, LOWER[0])) for k in range(170)]
        out[s] = (a, b)
    return out


def fmt3(v):
    return f"{v:.3f}f"


def emit_list(values, per_line, indent="    "):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ", ".join(values[i:i + per_line]) + ",")
    return "\n".join(lines)


def main():
    data = sys.argv[1]
    packed = read_packed(f"{data}/kurucz-packed-partition-functions.txt")
    blocks = read_blocks(f"{data}/level-groups-tbh66.txt")
    logt, iron = read_pfiron(f"{data}/pfiron.txt")

    # Heavy-element rows 147..353: Ga I .. Es III in order.
    heavy = []
    for k in range(207):
        nnn, z, stage = packed[147 + k]
        assert (z, stage) == (31 + k // 3, k % 3 + 1), (147 + k, z, stage)
        heavy.append(nnn)

    # Packed rows of H..Zn by ion, for the blocks without level-group data.
    low_rows = {}
    for r in list(range(1, 147)) + list(range(354, 375)):
        nnn, z, stage = packed[r]
        if (z, stage) in low_rows:
            assert low_rows[(z, stage)][0] == nnn
        else:
            low_rows[(z, stage)] = (nnn, r)

    ions = block_ions()
    ngrp, ggrnd, packed_blk, groups, terms, notes = [], [], [], [], [], []
    for b, (z, stage) in enumerate(ions, start=1):
        name = f"{SYMBOL[z - 1]} {ROMAN[stage - 1]}"
        if b in blocks:
            blk = blocks[b]
            assert (blk["z"], blk["stage"]) == (z, stage)
            ngrp.append(blk["ngrp"])
            ggrnd.append(blk["ggrnd"])
            packed_blk.append([0] * 6)
            for g in blk["groups"]:
                groups.append((g["xl"], g["gp"], g["ei"], g["ntrm"], name))
                for e, w in g["terms"]:
                    # The two blocks printed with the program keep their rounded weights.
                    if b == 1 and w == "747.5023":
                        w = "747.502"
                    if b == 12 and w == "435.8093":
                        w = "435.809"
                    terms.append((e, w))
        else:
            ngrp.append(0)
            ggrnd.append(IGLE[z - stage])
            if (z, stage) in low_rows:
                nnn, r = low_rows[(z, stage)]
                packed_blk.append(nnn)
                notes.append(f"{name} ({b}): packed row {r}")
            else:
                packed_blk.append([0] * 6)
                notes.append(f"{name} ({b}): ground weight {IGLE[z - stage]} only")

    fe = fe_tables(logt, iron)
    ni = ni_tables(logt, iron)

    o = []
    o.append("// Generated by atmosphere/tools/gen_pf_tables.py from the published tables below;")
    o.append("// edit the script, not this file.")
    o.append("//")
    o.append("// NNN: Kurucz 1970, SAO Special Report 309 (packed partition functions of his")
    o.append("//   ionisation routine; rows from Drawin & Felenbok 1965, from Moore's Atomic")
    o.append("//   Energy Levels, estimates, or ground weights), Ga I .. Es III.")
    o.append("// Level groups: Traving, Baschek & Holweger 1966, Abh. Hamburger Sternw. VIII, 1;")
    o.append("//   asymptotic part after Baschek et al. 1966, ibid. VIII, 26.")
    o.append("//   Blocks without level-group data take the packed Kurucz (1970) row of the same")
    o.append("//   ion (PKBLK, evaluated like the heavy elements) or, where there is none, only")
    o.append("//   the ground-level weight:")
    for n in notes:
        o.append(f"//     {n}")
    o.append("// Fe IV-IX and Ni IV-IX: log10 U from Kurucz's iron-group partition functions")
    o.append("//   (his PFIRON table, on a temperature x potential-lowering grid), evaluated at")
    o.append("//   the lowering of each grid point: Debye screening with the stage as charge,")
    o.append("//   ne = Pe/kT for iron; nickel at the lowest lowering (500 cm^-1), which holds")
    o.append("//   for electron densities below about 1e15 cm^-3.  Nickel above 199526 K")
    o.append("//   extends log10 U linearly in log T.  This stands in for tables computed from")
    o.append("//   complete level lists.")
    o.append("")
    o.append('#include "atmosphere/pf_tables.hpp"')
    o.append("")
    o.append("namespace korvane::pftab {")
    o.append("")
    o.append("// clang-format off")
    def table(decl, values, per_line):
        o.append(decl + " = {{{")
        o.append(emit_list(values, per_line))
        o.append("}}};")

    def rows(r):
        return [", ".join(str(v) for v in x) for x in r]

    table("const Array2<int, 6, 207> NNN", rows(heavy), 1)
    o.append("")
    table("const Array1<int, NBLOCK> NGRP", [str(v) for v in ngrp], 20)
    table("const Array1<int, NBLOCK> GGRND", [str(v) for v in ggrnd], 20)
    table("const Array2<int, 6, NBLOCK> PKBLK", rows(packed_blk), 1)
    o.append("")
    assert len(groups) == 77 and len(terms) == 235
    table("const Array1<float, NGROUP> XLGRP", [g[0] + "f" for g in groups], 12)
    table("const Array1<int, NGROUP> GPGRP", [str(g[1]) for g in groups], 20)
    table("const Array1<float, NGROUP> EIGRP", [g[2] + "f" for g in groups], 10)
    table("const Array1<int, NGROUP> NTRM", [str(g[3]) for g in groups], 20)
    table("const Array1<float, NTERM> ETRM", [t[0] + "f" for t in terms], 10)
    table("const Array1<float, NTERM> GTRM", [t[1] + "f" for t in terms], 10)
    o.append("")
    o.append("namespace fe {")
    for s in range(4, 10):
        a, b = fe[s]
        table(f"const Array1<float, {len(a)}> P{s}A", [fmt3(v) for v in a], 10)
        table(f"const Array2<float, 10, {len(b) // 10}> P{s}B", [fmt3(v) for v in b], 10)
    o.append("}  // namespace fe")
    o.append("")
    o.append("namespace ni {")
    for s in range(4, 10):
        a, b = ni[s]
        table(f"const Array1<float, 190> P{s}A", [fmt3(v) for v in a], 10)
        table(f"const Array1<float, 170> P{s}B", [fmt3(v) for v in b], 10)
    o.append("}  // namespace ni")
    o.append("// clang-format on")
    o.append("")
    o.append("}  // namespace korvane::pftab")
    print("\n".join(o))

    # Summary of the iron and nickel tables at their telling grid points.
    a4, b4 = fe[4]
    e = sys.stderr
    print("Fe IV A 3000-7000 K:", " ".join(f"{v:.3f}" for v in a4[:5]), file=e)
    print("Fe IV B 25000 K:", " ".join(f"{v:.3f}" for v in b4[:10]), file=e)
    print("Fe IV B 150000 K:", " ".join(f"{v:.3f}" for v in b4[-10:]), file=e)
    a, b = ni[4]
    print(f"Ni IV 11000 K {a[0]:.3f}  12000 K {a[1]:.3f}  200000 K {a[189]:.3f}  350000 K {b[169]:.3f}",
          file=e)
    for s in range(4, 10):
        rows = iron[(26, s)]
        worst = 0.0
        for i in range(NCA[s]):
            t = 1000.0 * TT[i]
            lo = math.log10(pfiron_u(logt, rows, t, LOWER[0]))
            hi = math.log10(pfiron_u(logt, rows, t, lowering_cm(s, t, 1e7)))
            worst = max(worst, abs(hi - lo))
        print(f"Fe {ROMAN[s - 1]}: largest pressure dependence of log10 U in the A range {worst:.4f}",
              file=e)
    for n in notes:
        print("stand-in", n, file=e)


if __name__ == "__main__":
    main()
