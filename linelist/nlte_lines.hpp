// Non-LTE atomic lines: matching lines to the explicit levels of the model
// atoms, and two-level source functions of tabulated non-LTE lines.
#pragma once

namespace korvane {

// IMODE 0: builds, once per run, the table of ions whose lines are matched
// to explicit levels (from the limits file "fort.13" and the explicit ions).
// IMODE 1: matches loaded line IL of element IAT, stage ION at ALAM nm with
// level energies EXCL <= EXCU (cm^-1), J values QL, QU and quantum numbers
// ISQL .. IPQU (-1 = not tested) to explicit levels; IEVEN tells whether
// the record's first level is the lower one (1) or not (0); sets LINNLC,
// LINBNU, LINLLO, LINLUP of the line, may raise INNLT0, and leaves ILMATCH
// 0 (no match), 1 (unique) or 2 (ambiguous) when the line was searched.
void nltset(int IMODE, int IL, int IAT, int ION, double ALAM, double EXCL, double EXCU, double QL, double QU,
            int ISQL, int ILQL, int IPQL, int ISQU, int ILQU, int IPQU, int& IEVEN, int& INNLT0,
            int& ILMATCH);

// Fills NLTOPA and NLTSRC of tabulated non-LTE line IL (index LINNLC(IL)) at
// every depth, from the explicit levels ILWN, IUN (<= 0: none) or as a
// two-level atom; GI, GJ are the statistical weights 2J + 1 of its levels.
void nlte(int IL, int ILWN, int IUN, double GI, double GJ);

// Ratio of collisional to total de-excitation of a line of ALAM Angstrom of
// stage ION (1 = neutral) at temperature T and electron density ANE; IUN
// (ions only) selects the collision constant: 0 for a line without an
// explicit upper level.
double eps(double T, double ANE, double ALAM, int ION, int IUN);

// Second-order escape kernel K2 of a Doppler profile at line-centre optical
// depth TAU: 1 at the surface, falling inwards.
double xk2dop(double TAU);

// Population per statistical weight (cm^-3) of a level of stage J of element
// Z at depth ID that is not an explicit level, with energy over k ENERGY_K
// (K): the Saha-Boltzmann value from the LTE reference NLTPOP of the stage,
// or, where the model gave none (a Kurucz model, a stage that is not
// explicit, a stage beyond the tabulated potentials), N/U of the stage from
// the ionisation balance times the Boltzmann factor.
double lte_level_population(int Z, int J, int ID, double ENERGY_K);

}  // namespace korvane
