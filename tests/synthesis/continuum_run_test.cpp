// A continuum run of the plane-parallel mode, set by set over its whole
// range with the real continuum opacity and transfer solver: an atmosphere
// of helium and electrons, whose He- free-free absorption and Thomson
// scattering are in LTE, so the stored emission over the true absorption is
// the Planck function at every point and depth, and consecutive sets give
// the same flux at the point they share.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/transfer.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;
constexpr double H = 6.62607015e-27, K = 1.380649e-16, C = 2.99792458e10;

double planck(double nu, double t) { return 2 * H * nu * nu * nu / (C * C) / std::expm1(H * nu / (K * t)); }

class ContinuumRun : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basicm.MODRUN = basicm.MODINI = 2;
    basicm.IDSTD = 10;
    basnum = Basnum{};
    basnum.NFREQS = 60;
    intkey = Intkey{};
    opcpar = Opcpar{};
    opcpar.IOPHEM = 1;  // He- free-free
    molflg.IFMOL = 0;
    moltot.NMLIST = 0;
    auxind = Auxind{};
    hylpar = Hylpar{};
    he2par = He2par{};
    crsavg.AVFLAG = 0;
    crsavq.NQSET = 0;
    lintot = Lintot{};
    blapar = Blapar{};
    blapar.SPACE = 0.1;
    limpar = Limpar{};
    limpar.ALAM0 = 400;
    limpar.FRFIN = C_NM / 418.8;
    nxtini = Nxtini{};
    iprntr.IPRNTR = 0;
    velpar.NMU = 1;
    velpar.ANGMU(1) = 1;
    velpar.ISPINT = 0;

    const int nd = basnum.ND = 30;
    for (int d = 1; d <= nd; ++d) {
      const double x = (d - 1.0) / (nd - 1.0);
      modelp.CMASS(d) = 1e-2 * std::pow(1e6, x);
      modelp.TEMP(d) = 8000 + 12000 * x;
      modelp.ELEC(d) = 1e13 * std::pow(100.0, x);
      modelp.POPNU(d, 1, 2) = 1e16 * std::pow(100.0, x);  // He I
      modelp.DENS(d) = 6.65e-24 * modelp.POPNU(d, 1, 2);
      inppar.YTOT(d) = 1;
      inppar.WMM(d) = 6.65e-24;
    }
  }
};

TEST_F(ContinuumRun, SetsCoverTheRangeWithLteOpacitiesAndAContinuousFlux) {
  double prev_nu = 0, prev_flux = 0;
  int sets = 0;
  lblank.ISETNO = 0;
  do {
    ++lblank.ISETNO;
    resolv();
    rtecd();
    ++sets;
    const int n = basnum.NFREQ;
    for (int id = 1; id <= basnum.ND; ++id) {
      for (int ij = 1; ij <= n; ++ij) {
        const double nu = freqsy.FREQ(ij);
        const double sca = rteopa.RTSCA(ij, id);
        EXPECT_DOUBLE_EQ(sca, 6.6516e-25 * modelp.ELEC(id));
        ASSERT_GT(rteopa.RTABS(ij, id), sca);
        EXPECT_NEAR(rteopa.RTEMS(ij, id) / (rteopa.RTABS(ij, id) - sca) / planck(nu, modelp.TEMP(id)), 1,
                    5e-4)
            << "set " << sets << " point " << ij << " depth " << id;
      }
      EXPECT_DOUBLE_EQ(modelp.ABSREF(id), 0.5 * (rteopa.RTABS(1, id) + rteopa.RTABS(2, id)));
    }
    for (int ij = 1; ij <= n; ++ij) ASSERT_GT(emflux.FLUX(ij), 0) << ij;
    EXPECT_NE(emflux.FLUX(3), emflux.FLUX(n));
    if (prev_nu > 0) {
      // The point shared with the previous set.
      EXPECT_NEAR(freqsy.FREQ(3) / prev_nu, 1, 1e-15);
      EXPECT_NEAR(emflux.FLUX(3) / prev_flux, 1, 1e-10);
    }
    prev_nu = freqsy.FREQ(n);
    prev_flux = emflux.FLUX(n);
  } while (lblank.ISETNO < lblank.ISETLM && sets < 20);

  EXPECT_EQ(sets, 4);  // 58 points of 0.1 nm per set: 400, 405.7, 411.4, 417.1 to 418.8 nm
  EXPECT_EQ(freqsy.FREQ(basnum.NFREQ), limpar.FRFIN);
  EXPECT_NEAR(nxtini.ALEND, 418.8, 1e-9);
}

}  // namespace
}  // namespace korvane
