// The per-set driver of the plane-parallel mode with the real set builders
// and recording doubles of the continuum opacity: a continuum run walked
// over its whole range set by set, the opacities stored for the solvers, the
// identification-only, single-point and opacity-table branches.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_driver.hpp"
#include "tests/common/fresh_process.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;
constexpr double UNSET = -123;

class Resolv : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    driver::reset_set_records();
    basicm.MODRUN = basicm.MODINI = 2;
    basicm.IDSTD = 2;
    basnum.ND = 4;
    basnum.NFREQS = 50;
    blapar.SPACE = 0.1;
    blapar.CUTOFF = 0.5;
    blapar.DOPSTD = 1e5;
    limpar.ALAM0 = 400;
    limpar.FRFIN = C_NM / 412.34;
    for (int id = 1; id <= basnum.ND; ++id) {
      modelp.TEMP(id) = 5000 + 1000 * id;
      modelp.ABSREF(id) = UNSET;
      for (int ij = 1; ij <= MFRQ; ++ij) rteopa.RTABS(ij, id) = UNSET;
    }
  }
  static void two_lines() {
    lintot.LINFRQ.ensure(2);
    lintot.LINEXT.ensure(2);
    linprf.LINSPC.ensure(2);
    lintot.LINFRQ(1) = C_NM / 400.05;
    lintot.LINFRQ(2) = C_NM / 400.3;
    lintot.LINEXT(1) = lintot.LINEXT(2) = 1e10f;
    lintot.NLNTOT = 2;
  }
};

// The sets of one pass, one after another as the main routine runs them;
// the number of sets.
int run_sets() {
  int sets = 0;
  lblank.ISETNO = 0;
  do {
    ++lblank.ISETNO;
    resolv();
    ++sets;
  } while (lblank.ISETNO < lblank.ISETLM && sets < 100);
  return sets;
}

TEST_F(Resolv, ContinuumRunWalksItsRangeWithTheOpacitiesOfEveryDepth) {
  auxind.IATH = 1;  // 400 to 412 nm: Balmer lines reach every set
  double prev_end = 0;
  int sets = 0;
  lblank.ISETNO = 0;
  do {
    ++lblank.ISETNO;
    driver::log.calls.clear();
    resolv();
    ++sets;
    EXPECT_EQ(driver::calls(), "readph croset opac(1) opac(2) opac(3) opac(4) iniblh");
    EXPECT_EQ(hylpar.IHYL, 1);
    EXPECT_EQ(hylpar.ISERH, 2);
    const int n = basnum.NFREQ;
    if (prev_end > 0) {
      EXPECT_NEAR(freqsy.FREQ(3) / prev_end, 1, 1e-15);
    }
    prev_end = freqsy.FREQ(n);
    for (int id = 1; id <= basnum.ND; ++id) {
      for (int ij = 1; ij <= n; ++ij) {
        EXPECT_EQ(rteopa.RTABS(ij, id), driver::kappa_abs(id, freqsy.FREQ(ij)));
        EXPECT_EQ(rteopa.RTEMS(ij, id), driver::kappa_emis(id, freqsy.FREQ(ij)));
        EXPECT_EQ(rteopa.RTSCA(ij, id), driver::kappa_scat(id));
      }
      // The new reference opacity: the mean of the two edge absorptions.
      EXPECT_DOUBLE_EQ(modelp.ABSREF(id),
                       0.5 * (driver::kappa_abs(id, freqsy.FREQ(1)) + driver::kappa_abs(id, freqsy.FREQ(2))));
    }
  } while (lblank.ISETNO < lblank.ISETLM && sets < 100);
  EXPECT_EQ(sets, 3);
  EXPECT_EQ(freqsy.FREQ(basnum.NFREQ), limpar.FRFIN);
  EXPECT_NEAR(nxtini.ALEND, 412.34, 1e-9);
}

// Memory goes only to what is loaded: no molecular or per-line storage in a
// continuum run, and the large static tables stay untouched.  Measured in a
// process of its own, since other tests of this binary load lines.
TEST_F(Resolv, ContinuumRunStaysSmall) {
  if (test::resident_kb() < 0) GTEST_SKIP() << "no /proc/self/status on this system";
  auxind.IATH = 1;
  test::expect_in_fresh_process([] {
    std::string wrong;
    if (run_sets() != 3) wrong += "not three sets; ";
    for (int l = 1; l <= MLIST; ++l) {
      if (moltot.MLFRQ.size(l) + moltot.MSETLN.size(l) + linctr.IJCNTM.size(l) != 0) {
        wrong += "molecular storage of list " + std::to_string(l) + "; ";
      }
    }
    if (lintot.SETLIN.size() != 0) wrong += "per-line storage of the set; ";
    const long kb = test::resident_kb();
    if (kb >= 100 * 1024) wrong += "resident " + std::to_string(kb) + " kB, more than 100 MB";
    return wrong;
  });
}

TEST_F(Resolv, MolecularListsAreSampledAfterTheGrid) {
  molflg.IFMOL = 1;
  moltot.NMLIST = 2;
  molflg.NMOLEC = 1;
  molpar.AMASM(1) = 2.016;
  molpar.DOPMOL(1, 3) = UNSET;
  lblank.ISETNO = 1;
  resolv();
  EXPECT_EQ(driver::calls(), "readph molset(1) molset(2) croset opac(1) opac(2) opac(3) opac(4) iniblh");
  EXPECT_GT(molpar.DOPMOL(1, 3), 0);
}

TEST_F(Resolv, IdentificationModeComputesOnlyTheStandardDepth) {
  basicm.MODRUN = basicm.MODINI = -1;
  auxind.IATH = 1;
  auxind.NKH = 1;
  hylpar.IHYL = 1;
  two_lines();
  lblank.ISETNO = 1;
  resolv();
  EXPECT_EQ(driver::calls(), "readph croset opac(2) iniblh");
  EXPECT_EQ(hylpar.IHYL, -1);  // the hydrogen series are not looked up in this mode
  for (int id : {1, 3, 4}) {
    EXPECT_EQ(modelp.ABSREF(id), UNSET);
    EXPECT_EQ(rteopa.RTABS(1, id), UNSET);
  }
  EXPECT_NE(modelp.ABSREF(2), UNSET);
  EXPECT_EQ(rteopa.RTABS(1, 2), driver::kappa_abs(2, freqsy.FREQ(1)));
}

TEST_F(Resolv, SinglePointModeListsOpacitiesPerHydrogenAtom) {
  basicm.MODRUN = basicm.MODINI = -2;
  basnum.ND = 1;
  modelp.TEMP(1) = 5000;
  modelp.DENS(1) = 1e-7;
  modelp.ELEC(1) = 1e13;
  hpopst.HPOPST = 4e16;
  two_lines();
  lblank.ISETNO = 1;
  resolv();
  EXPECT_EQ(driver::calls(), "readph croset opac(1)");
  EXPECT_EQ(modelp.ABSREF(1), UNSET);
  EXPECT_EQ(rteopa.RTABS(1, 1), UNSET);

  io::flush_all();
  std::ifstream in("fort.27");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const int n = basnum.NFREQ;
  ASSERT_EQ(static_cast<int>(lines.size()), 1 + n - 3);
  EXPECT_EQ(lines[0], "     5.0000E+03     1.0000E-07     1.0000E+13");
  // Points 3 .. NFREQ-1: wavelength, extinction per hydrogen atom, scattering.
  for (int ij = 3; ij <= n - 1; ++ij) {
    const std::string& l = lines[static_cast<std::size_t>(ij - 2)];
    ASSERT_EQ(l.size(), 45u);
    std::istringstream s(l);
    double wl = 0, ext = 0, sca = 0;
    s >> wl >> ext >> sca;
    EXPECT_NEAR(wl, freqsy.WLAM(ij), 1e-3);
    const double nu = freqsy.FREQ(ij);
    EXPECT_NEAR(ext, (driver::kappa_abs(1, nu) + driver::kappa_scat(1)) / 4e16, 1e-5 * ext);
    EXPECT_NEAR(sca, driver::kappa_scat(1), 1e-5 * sca);
  }

  hpopst.HPOPST = 0;
  lblank.ISETNO = 1;
  limpar.ALAM0 = 400;
  EXPECT_THROW(resolv(), Stop);
}

TEST_F(Resolv, ContinuumTableModeHandsEveryDepthToTheTable) {
  basicm.MODINI = -4;
  basicm.MODRUN = 2;
  basnum.ND = 2;
  lblank.ISETNO = 1;
  resolv();
  EXPECT_EQ(driver::calls(), "readph croset opac(1) ougrid opac(2) ougrid iniblh");
  ASSERT_EQ(driver::log.ougrid_abso1.size(), 2u);
  EXPECT_EQ(driver::log.ougrid_abso1[0], rteopa.RTABS(1, 1));
  EXPECT_EQ(driver::log.ougrid_abso1[1], rteopa.RTABS(1, 2));
}

TEST_F(Resolv, OpacityTableModeStoresTheEdgesOfDepthOne) {
  basicm.MODRUN = basicm.MODINI = -3;
  two_lines();
  lblank.ISETNO = 1;
  resolv();
  EXPECT_EQ(driver::calls(), "readph croset opac(1) ougrid");
  EXPECT_EQ(rteopa.RTABS(1, 1), driver::kappa_abs(1, freqsy.FREQ(1)));
  EXPECT_EQ(rteopa.RTABS(2, 1), driver::kappa_abs(1, freqsy.FREQ(2)));
  EXPECT_EQ(rteopa.RTABS(3, 1), UNSET);
  EXPECT_EQ(modelp.ABSREF(1), UNSET);
}

}  // namespace
}  // namespace korvane
