// The records that inilin reads, set for a list read against one depth
// point: the interval 499-520 nm, a standard-depth test that keeps every
// ordinary line, and elements with three stages.
#pragma once

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane::testing {

inline void one_depth_list() {
  basnum.ND = 1;
  basicm.IDSTD = 1;
  blapar = Blapar{};
  blapar.OPRMIN = 1e-4;
  blapar.CUTOFF = 0.1;
  blapar.TEMSTD = 5000;
  blapar.DOPSTD = 2e5;
  limpar = Limpar{};
  limpar.ALAM0 = 499;
  limpar.FRFIN = 2.997925e17 / 520;
  nxtini = Nxtini{};
  nxtini.ALAST = 520;
  lispar.LISTFN(0) = "list.txt";
  lispar.IBIN(0) = 0;
  inppar.AIRLIM = 2000;
  he2par = He2par{};
  hheprf = Hheprf{};
  qflags.ISPICK = qflags.ILPICK = qflags.IPPICK = 1;
  lintot.NLNTOT = 0;
  mlin0_portion = MLIN0;
  for (int z = 1; z <= MELEM; ++z) {
    atoini.NSTAGE(z) = 3;
    atobln.AMAS(z) = 2.0 * z;
    for (int j = 1; j <= 8; ++j) atobln.ENEV(z, j) = 8.0 * j;
  }
  modelp.ABSREF(1) = 1;
  modelp.TEMP(1) = 5000;
  modelp.DENS(1) = 1e-7;
  modelp.VTURB2(1) = 0;
  for (int j = 1; j <= 12; ++j) {
    for (int z = 1; z <= 60; ++z) modelp.POPNU(1, j, z) = 1e20;
  }
}

}  // namespace korvane::testing
