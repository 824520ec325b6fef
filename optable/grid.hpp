// Opacity-table mode: the grid of temperatures and densities, the set-up of
// each grid point and the table written at the end.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// IACT 0 reads the grid from "fort.2" and sets up its first point; IACT 1
// stores the finished point (IGRD points finished before) and sets up the
// next.  INEXT becomes 1 while a further point is set up, 0 at the end.
void ingrid(int iact, int& inext, int igrd);

// Continuum set-up of a grid point (IGRD points finished so far).
void inibl1(int igrd);

// IACT 0 saves the depth-1 level populations; any other value rescales them
// and the stage densities by the relative abundance factors.
void abnchn(int iact);

// Collects the absorption of the current set at depth 1 for the table.
void ougrid(const Array1<double, MFRQ>& abso);

// Writes the opacity table after the last grid point.
void fingrd();

}  // namespace korvane
