/*
 * Replaces, at link time, the opacity, molecular and table routines that a set driver calls, so
 * its control flow can be tested without real physics. Each replacement appends its name to the
 * shared log, and the opacity ones also fill their arrays from closed formulas in depth and
 * frequency. A test evaluates the same formulas to check what the driver stored. The records must
 * be reset before each run, since log and grids are global.
 */
#include "doubles.hpp"

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "continuum/opacity.hpp"
#include "continuum/wind_opacity.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "optable/grid.hpp"
#include "synthesis/hydrogen_table.hpp"
#include "synthesis/molecular_set.hpp"
#include "synthesis/records.hpp"
#include "tests/common/call_log.hpp"

namespace korvane {

namespace driver {

std::string calls() { return test::join_calls(log.calls); }

// Leaves modelp and freqsy as they were, so temperatures, densities and grids must come from the
// test.
void reset_set_records() {
  log = Log{};
  basicm = Basicm{};
  basnum = Basnum{};
  lblank = Lblank{};
  blapar = Blapar{};
  limpar = Limpar{};
  nxtini = Nxtini{};
  molflg.IFMOL = 0;
  molflg.NMOLEC = 0;
  moltot.NMLIST = 0;
  lintot = Lintot{};
  linprf = Linprf{};
  auxind = Auxind{};
  he2par = He2par{};
  iprntr.IPRNTR = 0;
}

// Scattering is included: depth 2 at 1e15 Hz gives 2e-8 + 2e-9 = 2.2e-8.
double kappa_abs(int id, double nu) { return 1e-8 * id * (nu / 1e15) * (nu / 1e15) + kappa_scat(id); }
double kappa_emis(int id, double nu) { return 1e-12 * id * nu / 1e15; }
double kappa_scat(int id) { return 1e-9 * id; }

// Excludes scattering, unlike kappa_abs. Density 4e-12 at 1e15 Hz gives 1e-10 * 4^1.5 = 8e-10.
double wind_abs(int id, double nu) {
  return 1e-10 * std::pow(modelp.DENS(id) / 1e-12, 1.5) * (nu / 1e15) * (nu / 1e15);
}
double wind_emis(int id, double nu) { return wind_abs(id, nu) * 1e-5 * std::sqrt(modelp.DENS(id) / 1e-12); }
double wind_scat(int id) { return 2e-11 * modelp.DENS(id) / 1e-12; }

}  // namespace driver

void croset(Array2<double, MLEV, MFRQ>& cross) {
  driver::log.calls.push_back("croset");
  cross(1, 1) = 1;
}

// Entries beyond NFREQ keep their old values.
void opac(int id, const Array2<double, MLEV, MFRQ>&, Array1<double, MFRQ>& abso, Array1<double, MFRQ>& emis,
          Array1<double, MFRQ>& scat) {
  driver::log.calls.push_back("opac(" + std::to_string(id) + ")");
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    abso(ij) = driver::kappa_abs(id, freqsy.FREQ(ij));
    emis(ij) = driver::kappa_emis(id, freqsy.FREQ(ij));
    scat(ij) = driver::kappa_scat(id);
  }
}

void readph() { driver::log.calls.push_back("readph"); }

void crosew(CrossArray& cross) {
  driver::log.calls.push_back("crosew");
  cross(1, 1) = 1;
}

void opacw(int id, const CrossArray&, FreqArray& abso, FreqArray& emis, FreqArray& absoc, FreqArray& emisc,
           FreqArray& scatc, int iflin) {
  driver::log.calls.push_back("opacw(" + std::to_string(id) + "," + std::to_string(iflin) + ")");
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
    absoc(ij) = driver::wind_abs(id, freqsy.FREQC(ij));
    emisc(ij) = driver::wind_emis(id, freqsy.FREQC(ij));
    scatc(ij) = driver::wind_scat(id);
  }
  // With iflin 0 abso and emis stay untouched; only the continuum grid is filled.
  if (iflin == 0) return;
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    abso(ij) = driver::wind_abs(id, freqsy.FREQ(ij));
    emis(ij) = driver::wind_emis(id, freqsy.FREQ(ij));
  }
}

void molset(int ilist) { driver::log.calls.push_back("molset(" + std::to_string(ilist) + ")"); }

void iniblh() { driver::log.calls.push_back("iniblh"); }

void ougrid(const Array1<double, MFRQ>& abso) {
  driver::log.calls.push_back("ougrid");
  // Copied at call time, which shows whose depth's opacities the array held.
  driver::log.ougrid_abso1.push_back(abso(1));
}

}  // namespace korvane
