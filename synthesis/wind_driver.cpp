// Per-set driver of the wind mode: the set's grid, on the first set of a
// portion the continuum of the wind with its scattering and "fort.17", then
// the opacities of the set on the radial density grid and the emergent flux
// ray by ray.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "continuum/wind_opacity.hpp"
#include "control/records.hpp"
#include "synthesis/depth_quantities.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/set_grid.hpp"
#include "synthesis/wind_transfer.hpp"

namespace korvane {

namespace {

// Cross-sections at the continuum frequencies, kept from the first set of a
// portion (about 26 MB of static storage), and the opacities of one depth.
constinit CrossArray CROSS;
constinit FreqArray ABSO, EMIS, ABSOC, EMISC, SCATC;

// Resamples every row of a (frequency, depth) table onto the density grid:
// two-point Lagrange in log density applied to the log of the values.
void to_density_grid(Array2<double, MFRQ, MDENS>& table, int nfx) {
  const int nd = basnum.ND;
  const int nr = coradi.NRDENS;
  std::array<double, MDEP> x{}, row{};
  std::array<double, MDENS> xx{}, res{};
  for (int id = 1; id <= nd; ++id) x[static_cast<std::size_t>(id - 1)] = std::log10(modelp.DENS(id));
  for (int k = 1; k <= nr; ++k) xx[static_cast<std::size_t>(k - 1)] = std::log10(extmod.DENSX(k));
  for (int ij = 1; ij <= nfx; ++ij) {
    for (int id = 1; id <= nd; ++id) row[static_cast<std::size_t>(id - 1)] = table(ij, id);
    auto xc = x;
    auto xxc = xx;
    interp(xc, row, xxc, res, nd, nr, 2, 0, 1);
    for (int k = 1; k <= nr; ++k) table(ij, k) = res[static_cast<std::size_t>(k - 1)];
  }
}

}  // namespace

void resolw() {
  // Kept between calls: the flux scaling of the portion, its reference depth
  // and the continuum-interval search position, which only moves forward.
  static double R2F = 0;
  static int ID0 = 0;
  static int KCONT = 1;

  if (coradi.NRAY < 2) {
    quit(
        "resolw: the wind mode has no wind geometry (a negative VELMAX in control-file record B6w skips the "
        "wind model); give VELMAX >= 0 and the wind-model record");
  }
  const int ND = basnum.ND;

  // 1. The set.
  iniset();
  if (basicm.MODRUN <= 1) inibla();

  // 2. Size of the opacity table.
  auto& ex = extmod;
  ex.NFX = basnum.NFREQ;
  const int NFX = ex.NFX;
  io::write_fmt(
      6,
      "(/,' Opacity table for',i5,' frequencies and',/,'                  ',i5,' radial (density) points')",
      NFX, coradi.NRDENS);
  if (NFX > MFRQ) quit("Too many freqs in fine grid");

  // 3. Planck factor and continuum interval of every set point.  The search
  // goes on from where the previous set left it; a set that starts below
  // that point (a new pass over the range) searches from the start again.
  auto& fq = freqsy;
  if (KCONT > 1 && fq.WLAMC(KCONT - 1) >= fq.WLAM(1)) KCONT = 1;
  for (int ij = 1; ij <= NFX; ++ij) {
    const double x = 1e-15 * fq.FREQ(ij);
    fq.BNUFAC(ij) = 0.014743 * x * x * x;
    while (KCONT <= basnum.NFREQC - 1 && fq.WLAMC(KCONT) < fq.WLAM(ij)) ++KCONT;
    const int c = std::max(KCONT - 1, 1);
    fq.IJCI(ij) = c;
    fq.CIW1(ij) = (fq.FREQ(ij) - fq.FREQC(c + 1)) / (fq.FREQC(c) - fq.FREQC(c + 1));
  }

  // 4. First set of a portion: the continuum of the wind.
  if (lblank.ISETNO <= 1) {
    if (modelp.TEMP(ND) > inppar.TEFF) {
      ID0 = ND;
      while (modelp.TEMP(ID0) > inppar.TEFF && ID0 > 1) --ID0;
      ++ID0;
    } else {
      // No depth hotter than TEFF: the flux is scaled to the stellar radius.
      ID0 = ND;
      io::write_fmt(6, "(a)",
                    " resolw: warning: no depth of the model is hotter than TEFF; the flux is scaled to the "
                    "stellar radius");
    }
    const double ratio = coradi.R(1) / coradi.R(ID0);
    R2F = ratio * ratio;

    crosew(CROSS);
    for (int id = 1; id <= ND; ++id) {
      opacw(id, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
      const double clump = opavel.CLUMP(id);
      for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
        conopa.ABSCW(ij, id) = ABSOC(ij) / clump;
        conopa.EMSCW(ij, id) = EMISC(ij) / clump;
        conopa.SCACW(ij, id) = (6.6516e-25 * modelp.ELEC(id) + SCATC(ij)) / clump;
      }
    }
    rtesca();
    // F10.4 holds wavelengths below 100000 Angstrom; longer ones get a wider field.
    for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
      const char* format = fq.WLAMC(ij) < 99999.99995 ? "(1H ,F10.4,1PE15.5)" : "(1H ,F12.4,1PE15.5)";
      io::write_fmt(17, format, fq.WLAMC(ij), R2F * emflux.FLUXC(ij));
    }
  }

  // 5. Every set: the total opacity and thermal source of every depth.
  for (int id = 1; id <= ND; ++id) {
    opacw(id, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 1);
    for (int ij = 1; ij <= NFX; ++ij) {
      copac.ABSW(ij, id) = ABSO(ij) / opavel.CLUMP(id);
      copac.SRCW(ij, id) = EMIS(ij) / ABSO(ij);
    }
  }

  // 6. Onto the density grid of the rays.
  if (coradi.NRDENS != ND) {
    to_density_grid(copac.ABSW, NFX);
    to_density_grid(copac.SRCW, NFX);
  }
  io::write_fmt(6, "(' Done'/)");

  // 7. The emergent flux, ray by ray.
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) emflux.FLUX(ij) = 0;
  for (int iu = 2; iu <= coradi.NRAY; ++iu) rtewin(iu);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) emflux.FLUX(ij) *= R2F;
}

}  // namespace korvane
