// Continuum set-up of an opacity-table grid point: everything that depends
// on the state of depth 1 is renewed before the point's lines and sets: the
// dissolution constants and occupation probabilities, the width
// interpolation, the point's range and selection parameters, the continuum
// grid with the continuum of depth 1 (and its table "fort.26"), and the
// reference opacity of the mode that reads no line list.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/opacity.hpp"
#include "continuum/wind_opacity.hpp"
#include "control/records.hpp"
#include "control/setup.hpp"
#include "linelist/damping.hpp"
#include "optable/grid.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

// The continuum table "fort.26", appended point after point over the run.
// Not on unit 26, which the molecular equilibrium opens by name for its
// molecule table and closes again.
constexpr int kContinuum = 126;

constexpr double C_NM_F = double(2.997925e17f);  // speed of light, nm/s, as a 4-byte constant

// The cross-sections handed to the continuum routines, and the opacities of
// the reference-opacity step.
constinit CrossArray CROSS;
constinit FreqArray ABSO, EMIS, SCAT;

}  // namespace

void inibl1(int /*IGRD*/) {
  const int ND = basnum.ND;
  for (int id = 1; id <= ND; ++id) {
    dwnfr0(id);
    wnstor(id);
    molpar.AH2MOL(id) = 0;
    molpar.AHMMOL(id) = 0;
    molpar.ACHMOL(id) = 0;
    molpar.AOHMOL(id) = 0;
  }
  tint();
  // The hydrogen series of the last set belongs to the previous point: the
  // point's first set starts as a run's first set does, with none, since
  // the run mode that computes the hydrogen lines everywhere reads it even
  // in a set that has no hydrogen lines.
  hylpar = Hylpar{};

  // Range, cutoff, selection ratio and spacing of the point (Angstrom).
  const double T = modelp.TEMP(1);
  double lam0 = 0;
  double lam1 = 0;
  point_range(T, lam0, lam1);
  // A start given in Angstrom with the default end 1e9/T (or a given end)
  // can leave no range at a hot point: say so here, not by a point
  // without collected opacities.
  if (!(lam1 > lam0)) {
    stop_run(" inibl1: at " + point_label() + " the range of control-file record B3 runs from " +
             message_number(lam0) + " to " + message_number(lam1) + " A: its end must lie above its start");
  }
  blapar.CUTOFF = alsave.SCUTOF;
  blapar.OPRMIN = alsave.SOPRMN;
  if (alsave.SOPRMN == 0) {
    if (T < 1e5) {
      blapar.OPRMIN = double(1e-4f);
    } else if (T < 1e6) {
      blapar.OPRMIN = double(1e-5f);
    } else if (T < 2e6) {
      blapar.OPRMIN = double(1e-6f);
    } else {
      blapar.OPRMIN = double(1e-15f);
    }
  }
  blapar.ALAMR = (lam0 + lam1) / 2;
  const double tstd = modelp.TEMP(basicm.IDSTD);
  double s = alsave.SSPACE;
  if (s == 0) s = blapar.ALAMR * std::sqrt(tstd) * double(4.3e-8f);
  if (s < 0) s = std::abs(alsave.SSPACE) * double(5.72e-8f) * std::sqrt(tstd) * blapar.ALAMR;

  // To nm.
  blapar.CUTOFF *= double(0.1f);
  blapar.SPACE = double(0.1f) * s;
  blapar.ALAMR *= double(0.1f);
  limpar.ALAM0 = 0.1 * lam0;
  nxtini.ALAST = 0.1 * lam1;
  limpar.FRFIN = C_NM_F / nxtini.ALAST;

  // Continuum grid, uniform in ln(lambda) over the point's range.
  setup::continuum_grid();
  const int NFREQC = basnum.NFREQC;

  // Continuum of depth 1, and its inner points in the continuum table.
  crosew(CROSS);
  opacon(1, CROSS, conabs.GABSC, conabs.GEMSC, conabs.GSCAC);
  if (!io::is_connected(kContinuum)) io::open(kContinuum, "fort.26", "UNKNOWN");
  const double rho = modelp.DENS(1);
  for (int i = 2; i <= NFREQC - 1; ++i) {
    conabs.GABSC(i) = std::min(conabs.GABSC(i), double(1e30f));
    const double q = conabs.GABSC(i) / rho;
    if (!(q > 0 && q < HUGE_VAL)) {
      stop_run(" inibl1: at " + point_label() + " the continuum absorption at " +
               message_number(10 * freqsy.WLAMC(i)) + " A is " + message_number(conabs.GABSC(i)) +
               " cm^-1 (density " + message_number(rho) +
               " g cm^-3): the continuum table \"fort.26\" needs a positive, finite opacity");
    }
    io::write_fmt(kContinuum, "(f11.3,1p5e13.5)", 10 * freqsy.WLAMC(i), std::log(q));
  }
  for (int i = 1; i <= NFREQC; ++i) modelp.ABSCON(i, 1) = conabs.GABSC(i);

  // Reference opacity of every depth, in the mode whose run mode has become
  // 2; on the set grid as it stands (the start grid, or the previous
  // point's last set).
  if (basicm.MODRUN < -2 || basicm.MODRUN > 2) return;
  if (basicm.ISPHER <= 0) {
    croset(CROSS);
    for (int id = 1; id <= ND; ++id) {
      opac(id, CROSS, ABSO, EMIS, SCAT);
      modelp.ABSREF(id) = std::min(ABSO(1) + SCAT(1), ABSO(2) + SCAT(2));
    }
  } else {
    crosew(CROSS);
    for (int id = 1; id <= ND; ++id) {
      opacw(id, CROSS, ABSO, EMIS, conabs.GABSC, conabs.GEMSC, conabs.GSCAC, 0);
      opavel.CLUMP(id) = 1;
      for (int i = 1; i <= NFREQC; ++i) modelp.ABSCON(i, id) = conabs.GABSC(i) / opavel.CLUMP(id);
    }
  }
}

}  // namespace korvane
