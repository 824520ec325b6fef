// Tabulated Stark profiles of the first hydrogen lines: reading the tables
// and interpolating them to the depths of the model.
#pragma once

#include <span>

namespace korvane {

// Reads the tables chosen by IHYDPR (< 0 "./data/hydprf.dat"; 1 or 21
// "./data/lemke.dat", 2 or 22 "./data/tremblay.dat", another n the file of
// unit n + 20 (n <= 19) or n) and prepares PRFHYD at every depth.
void hydini();

// Prepares PRFHYD of line I -> J at depth ID (nothing when it has no table);
// at ID = 1 it also sets the line's Stark constant STKIJ.
void hydtab(int I, int J, int ID);

// log10 profile PROF of table line ILINE at offset point IWL for log10 T = TL
// and log10 ne = ANEL, with the work values of auxhyd set for the line and
// depth; the approximate Stark profile where the table does not reach.
void inthyd(double& PROF, double TL, double ANEL, int IWL, int ILINE);

// The parabola through (XL(k), YL(k)), k = 1..3, at X.
double yint(std::span<const double, 3> XL, std::span<const double, 3> YL, double X);

}  // namespace korvane
