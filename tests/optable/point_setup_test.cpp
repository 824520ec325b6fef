// The continuum set-up of a grid point (inibl1) on a hydrogen atom: the
// point's range, selection ratio and spacing from the record as read, the
// continuum grid, the continuum of depth 1 with its cap at the inner points
// and its table "fort.26" appended point after point, the stop on a
// continuum without logarithm, and the reference opacity of run mode 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/utilities.hpp"
#include "optable/grid.hpp"
#include "optable/records.hpp"
#include "tests/continuum/continuum_fixture.hpp"
#include "tests/optable/optable_tests.hpp"

namespace korvane {
namespace {

using optable_tests::lines_of;

using test::AtomBuilder;
using test::hydrogenic;

const double C_NM_F = double(2.997925e17f);

class PointSetup : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    basicm.MODRUN = -3;
    basnum.ND = 1;
    basicm.IDSTD = 1;
    AtomBuilder b;
    b.atom(1, {{1, 2, hydrogenic(1, 1, 4, 1)}}, 1);
    prfrgr.INDEXT = prfrgr.INDEXN = 1;
    gridp0.DENSG(1, 1) = 1e-9;
    alsave = Alsave{};
    point(10000, 1e15);
    modelp.ABSREF(1) = -7;
  }

  // Depth 1 at temperature T with N+ protons in LTE (ne = N+).
  static void point(double T, double np) {
    test::set_depth(1, T, np, np);
    test::set_lte(1, {np});
  }

  static std::string fort26() {
    io::flush_all();
    std::ifstream f("fort.26");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(PointSetup, RangeRatioAndSpacingOfThePoint) {
  const double s43 = double(4.3e-8f), s572 = double(5.72e-8f), tenth = double(0.1f);
  const struct {
    const char* name;
    double T, salam0, salast, scutof, scutfs, soprmn, sspace;
    double alam0, alast, oprmin;  // nm
    int nfreqc;
    double space;  // nm
  } cases[] = {
      // Defaults: 5e6/T to 1e9/T A, moving with the temperature.
      {"defaults at 10000 K", 1e4, 0, 0, 0, 0, 0, 0, 50, 10000, double(1e-4f), 2000,
       tenth * 50250 * 100 * s43},
      {"defaults at 20000 K", 2e4, 0, 0, 0, 0, 0, 0, 25, 5000, double(1e-4f), 2000,
       tenth * 25125 * std::sqrt(2e4) * s43},
      // A negative start is a fraction of 5e7/T; the end as read (its magnitude).
      {"start -2, end 15000 A", 1e4, -2, 15000, 2.5, 2.9, 0.3, -2, 250, 1500, 0.3, 2,
       tenth * (2 * s572 * 100 * 8750)},
      {"ratio at 1e5 K", 1e5, 0, 0, 0, 50, 0, 0.05, 5, 1000, double(1e-5f), 50, tenth * 0.05},
      {"ratio just below 1e5 K", 99999, 0, 0, 0, 50, 0, 0.05, 5e6 / 99999 / 10, 1e9 / 99999 / 10,
       double(1e-4f), 50, tenth * 0.05},
      {"ratio at 1e6 K", 1e6, 0, 0, 0, 50, 0, 0.05, 0.5, 100, double(1e-6f), 50, tenth * 0.05},
      {"ratio at 2e6 K", 2e6, 0, 0, 0, 50, 0, 0.05, 0.25, 50, double(1e-15f), 50, tenth * 0.05},
  };
  for (const auto& c : cases) {
    alsave = {c.salam0, c.salast, c.scutof, c.scutfs, c.soprmn, c.sspace};
    point(c.T, 1e15);
    inibl1(0);
    EXPECT_NEAR(limpar.ALAM0 / c.alam0, 1, 1e-12) << c.name;
    EXPECT_NEAR(nxtini.ALAST / c.alast, 1, 1e-12) << c.name;
    EXPECT_EQ(limpar.FRFIN, C_NM_F / nxtini.ALAST) << c.name;
    EXPECT_EQ(blapar.OPRMIN, c.oprmin) << c.name;
    EXPECT_EQ(blapar.CUTOFF, c.scutof * tenth) << c.name;
    EXPECT_NEAR(blapar.SPACE / c.space, 1, 1e-12) << c.name;
    ASSERT_EQ(basnum.NFREQC, c.nfreqc) << c.name;
    EXPECT_NEAR(freqsy.WLAMC(1), limpar.ALAM0, 1e-9 * c.alam0) << c.name;
    EXPECT_NEAR(freqsy.WLAMC(c.nfreqc), nxtini.ALAST, 1e-9 * c.alast) << c.name;
    if (c.nfreqc > 2) {
      // Uniform in ln(lambda).
      EXPECT_NEAR(freqsy.WLAMC(2) / freqsy.WLAMC(1), freqsy.WLAMC(c.nfreqc) / freqsy.WLAMC(c.nfreqc - 1),
                  1e-9);
    }
    EXPECT_EQ(freqsy.FREQC(1), C_NM_F / freqsy.WLAMC(1)) << c.name;
    EXPECT_EQ(modelp.ABSREF(1), -7) << c.name;  // not the mode whose run mode has become 2
  }
}

TEST_F(PointSetup, TheContinuumTableIsCappedAtInnerPointsAndAppended) {
  // 1e60 protons: the free-free absorption exceeds 1e30 everywhere.
  alsave.SCUTFS = 5;
  point(10000, 1e60);
  molpar.AH2MOL(1) = molpar.AHMMOL(1) = molpar.ACHMOL(1) = molpar.AOHMOL(1) = 3;
  inibl1(0);
  EXPECT_EQ(molpar.AH2MOL(1) + molpar.AHMMOL(1) + molpar.ACHMOL(1) + molpar.AOHMOL(1), 0);
  EXPECT_GT(modelp.ABSCON(1, 1), 1e31);
  EXPECT_GT(modelp.ABSCON(5, 1), 1e31);
  std::vector<std::string> first;
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(modelp.ABSCON(i, 1), double(1e30f)) << i;
    char line[100];
    std::snprintf(line, sizeof line, "%11.3f%13.5E", 10 * freqsy.WLAMC(i),
                  std::log(double(1e30f) / modelp.DENS(1)));
    first.push_back(line);
  }
  EXPECT_EQ(lines_of(fort26()), first);

  // The molecule table is read on unit 26 by name between two points.
  io::open(26, "molecules.dat", "UNKNOWN");
  io::close(26);
  point(20000, 1e15);
  inibl1(1);
  const auto all = lines_of(fort26());
  ASSERT_EQ(all.size(), 6u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(all[static_cast<std::size_t>(k)], first[static_cast<std::size_t>(k)]);
  double wl = 0, lnk = 0;
  std::istringstream(all[3]) >> wl >> lnk;
  EXPECT_NEAR(wl, 10 * freqsy.WLAMC(2), 1e-3);
  EXPECT_NEAR(lnk, std::log(conabs.GABSC(2) / modelp.DENS(1)), 1e-4);
  EXPECT_LT(conabs.GABSC(2), 1e30);
}

TEST_F(PointSetup, AContinuumWithoutLogarithmStops) {
  alsave.SCUTFS = 3;
  point(10000, 0);  // nothing to absorb
  try {
    inibl1(0);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.message.rfind(" inibl1: at grid point 1, 1 (T = 10000 K, density value 1e-09) the continuum "
                              "absorption at 7071.07 A is 0 cm^-1",
                              0),
              0u)
        << s.message;
  }
}

TEST_F(PointSetup, ARangeWithoutLengthStops) {
  // A start in Angstrom beyond the default end 1e9/T of a hot point, an end
  // below the start, and an end equal to it.
  const struct {
    double T, salam0, salast;
    std::string range;
  } cases[] = {
      {4e5, 3000, 0, "3000 to 2500"},
      {1e4, 4500, 4000, "4500 to 4000"},
      {1e4, -2, 2500, "2500 to 2500"},
  };
  for (const auto& c : cases) {
    alsave.SALAM0 = c.salam0;
    alsave.SALAST = c.salast;
    point(c.T, 1e15);
    EXPECT_EQ(optable_tests::stop_of([] { inibl1(0); }),
              " inibl1: at grid point 1, 1 (T = " + message_number(c.T) +
                  " K, density value 1e-09) the range of control-file record B3 runs from " + c.range +
                  " A: its end must lie above its start");
  }
}

TEST_F(PointSetup, ReferenceOpacityOnTheSetGridAsItStands) {
  // Run mode 2 (table mode -4): the smaller total extinction of the two
  // set edges, here placed on the ends of the point's continuum grid.
  basicm.MODRUN = 2;
  basicm.MODINI = -4;
  alsave.SCUTFS = 20;
  basnum.NFREQ = 2;
  freqsy.FREQ(1) = C_NM_F / 50;
  freqsy.FREQ(2) = C_NM_F / 10000;
  inibl1(0);
  const double blue = conabs.GABSC(1) + conabs.GSCAC(1);
  const double red = conabs.GABSC(20) + conabs.GSCAC(20);
  EXPECT_NEAR(modelp.ABSREF(1) / std::min(blue, red), 1, 1e-9);
}

}  // namespace
}  // namespace korvane
