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

// Adds the absorption and emission of the He II line with special code ISP
// (6..24) at depth ID to ABLIN and EMLIN at points 3..NFREQ.
void phe2(int ISP, int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
