// Tabulated Stark profiles of He I and He II lines.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Reads the He I line-profile tables.
void he1ini();

// Reads the He II line-profile tables and prepares the per-depth profiles.
void he2ini();

// Profile of He I special line IHE (1..4) at depth ID and frequency FR, in
// the normalisation of the Voigt function H(a, v): callers multiply it by
// the line-centre opacity per unit H.
double phe1(int ID, double FR, int IHE);

// Total Stark width (Angstrom) of He I line IHE at temperature T and electron
// density ANE, with the temperature weights of depth ID.
double wtot(double T, double ANE, int ID, int IHE);

// He I profile per Angstrom at the offset DLAM beyond the table's end point
// DLAST (value PLAST) of temperature point IX and log10 ne = ZLNE: a Lorentz
// wing plus a quasi-static |DLAM|^-2.5 term, equal to PLAST at DLAST.
double extprf(double DLAM, int IX, int IHE, double ZLNE, double DLAST, double PLAST);

// Adds the absorption and emission of the He II line with special code ISP
// (6..24) at depth ID to ABLIN and EMLIN at points 3..NFREQ.
void phe2(int ISP, int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

// log10 profile PROF (per Hz) of He II table line L at offset point IWL for
// log10 T = TL and log10 ne = ANEL, from the raw table of the line being
// read; the approximate Stark profile outside the table.
void inthe2(double& PROF, double TL, double ANEL, int IWL, int L);

// AD and the core-to-wing junction DIV of the He II approximate Stark profile
// for the Doppler width auxhyd.STDOP; DIV is left unchanged where starka does
// not use it (AD <= 1.26).
void divhe2(double& AD, double& DIV);

// Oscillator strengths of the 19 He II table lines, in the file's line order.
inline constexpr double OSCHE2[19] = {0.6407,   0.1506,   0.05584, 0.02768, 0.01604,  0.01023,  0.00698,
                                      0.8421,   0.0323,   0.0187,  0.01196, 0.008187, 0.005886, 0.004393,
                                      0.003375, 0.002656, 1.038,   0.1793,  0.06549};

}  // namespace korvane
