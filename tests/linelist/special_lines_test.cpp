// Special hydrogen and helium lines of the atomic list: the profile codes by
// wavelength and the He I and He II lines tied to explicit levels.
#include "linelist/special_lines.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "common/records.hpp"
#include "control/records.hpp"

namespace korvane {
namespace {

TEST(Ispec, CodesByElementStageAndWavelength) {
  struct Case {
    int iat, ion;
    double alam;
    int he1pr, he2pr, code;
  };
  for (const Case c : {
           Case{1, 1, 656.3, 1, 1, 1},   Case{3, 1, 447.1, 1, 1, 0},   Case{2, 1, 447.147, 1, 0, 2},
           Case{2, 1, 447.147, 0, 1, 0}, Case{2, 1, 446.65, 1, 0, 2},  Case{2, 1, 446.55, 1, 0, 0},
           Case{2, 1, 438.793, 1, 0, 3}, Case{2, 1, 402.62, 1, 0, 4},  Case{2, 1, 492.19, 1, 0, 5},
           Case{2, 1, 492.45, 1, 0, 0},  Case{2, 2, 468.57, 0, 1, 13}, Case{2, 2, 468.57, 1, 0, 0},
           Case{2, 2, 392.2, 0, 1, 0},   Case{2, 2, 392.4, 0, 1, 21},  Case{2, 2, 164.04, 0, 1, 6},
           Case{2, 2, 320.31, 0, 1, 7},  Case{2, 2, 225.3, 0, 1, 12},  Case{2, 2, 1012.36, 0, 1, 22},
           Case{2, 2, 656.01, 0, 1, 23}, Case{2, 2, 541.15, 0, 1, 24}, Case{2, 2, 162.9, 0, 1, 0},
           Case{2, 2, 1012.8, 0, 1, 0},  Case{2, 2, 500.0, 0, 1, 0},
       }) {
    hheprf.IHE1PR = c.he1pr;
    hheprf.IHE2PR = c.he2pr;
    EXPECT_EQ(ispec(c.iat, c.ion, c.alam), c.code) << c.iat << " " << c.ion << " " << c.alam;
  }
}

// A He I model atom: levels by principal quantum number and weight, with
// their excitation energies (cm^-1).
class Heset : public ::testing::Test {
 protected:
  static constexpr double HC = 1.986305188e-16;
  static constexpr double EION = 198310.67;  // He I ground ionisation energy, cm^-1
  struct Level {
    int n;
    double g, ex;
  };
  void SetUp() override {
    basicm.NLTOPT = 1;
    // 1 1S, 2 3S, 2 1S, 2 3P, 2 1P, n = 3 singlets and triplets, n = 4 shell.
    const std::vector<Level> levels = {{1, 1, 0},         {2, 3, 159856.0}, {2, 1, 166277.4},
                                       {2, 9, 169087.0},  {2, 3, 171135.0}, {3, 9, 183236.8},
                                       {3, 27, 185500.0}, {3, 9, 186104.0}, {4, 64, 191500.0}};
    auxind.IELHE1 = 3;
    ionpar.NFIRST(3) = 20;
    ionpar.NLAST(3) = 20 + static_cast<int>(levels.size()) - 1;
    for (std::size_t k = 0; k < levels.size(); ++k) {
      const int i = 20 + static_cast<int>(k);
      levpar.NQUANT(i) = levels[k].n;
      levpar.G(i) = levels[k].g;
      levpar.ENION(i) = (EION - levels[k].ex) * HC;
    }
  }
};

TEST_F(Heset, HeliumOneLinesFindTheirProfileAndLevels) {
  struct Case {
    const char* what;
    double alam, excl, excu;
    int nltopt, iprf, ilwn, iun;  // expected
  };
  for (const Case& c : {
           // 4471.5: 2 3P - 4 3D; the n = 4 shell is the only upper candidate.
           Case{"4471", 447.147, 169087.0, 191444.5, 1, 12, 23, 28},
           // 10830: 2 3S - 2 3P; the 2 3P term (weight 9) is the upper level.
           Case{"10830", 1083.0, 159856.0, 169087.0, 1, 0, 21, 23},
           // 5875.7: 2 3P - 3 3D; the whole triplet system at n = 3 (27).
           Case{"5876", 587.57, 169087.0, 186101.5, 1, 17, 23, 26},
           // No lower level within 100 cm^-1: ILWN = 0.
           Case{"lower level not in the atom", 447.147, 150000.0, 191444.5, 1, 12, 0, 28},
           // Matching off: the profile code alone.
           Case{"NLTOPT 6", 447.147, 169087.0, 191444.5, 6, 12, -5, -5},
       }) {
    basicm.NLTOPT = c.nltopt;
    int iprf = 0, ilwn = -5, iun = -5;
    heset(1, c.alam, c.excl, c.excu, 1, iprf, ilwn, iun);
    EXPECT_EQ(iprf, c.iprf) << c.what;
    EXPECT_EQ(ilwn, c.ilwn) << c.what;
    EXPECT_EQ(iun, c.iun) << c.what;
  }
  // He I not explicit: only the profile code.
  auxind.IELHE1 = 0;
  int iprf = 0, ilwn = 3, iun = 4;
  heset(1, 438.793, 171135.0, 193918.0, 1, iprf, ilwn, iun);
  EXPECT_EQ(iprf, 20);
  EXPECT_EQ(ilwn, 3);
  EXPECT_EQ(iun, 4);
}

TEST_F(Heset, WeightThreeUpperTermNeedsASingletLowerLevel) {
  // 5015.68: 2 1S - 3 1P (singlet entry of weight 3). A weight-3 level at
  // n = 3 is accepted only after a lower level of weight 1.
  // Levels 20..25: the n = 3 level is a single term of weight 3.
  ionpar.NLAST(3) = 25;
  levpar.NQUANT(25) = 3;
  levpar.G(25) = 3;
  levpar.ENION(25) = (EION - 186209.4) * HC;
  int iprf = 0, ilwn = 0, iun = 0;
  heset(1, 501.568, 166277.4, 186209.4, 1, iprf, ilwn, iun);
  EXPECT_EQ(iprf, 15);
  EXPECT_EQ(ilwn, 22);
  EXPECT_EQ(iun, 25);
  // The lower level of weight 3 instead: no upper level.
  levpar.G(22) = 3;
  heset(1, 501.568, 166277.4, 186209.4, 1, iprf, ilwn, iun);
  EXPECT_EQ(iun, 0);
}

TEST(HesetHe2, HydrogenicQuantumNumbersFromTheEnergies) {
  auxind.IELHE2 = 4;
  ionpar.NFIRST(4) = 120;
  ionpar.NLAST(4) = 129;  // 10 levels
  struct Case {
    double excl, excu;
    int ilwn, iun;
  };
  for (const Case c : {Case{390141, 411477, 122, 123},     // 468.6 nm: n = 3 - 4
                       Case{390141, 438000, 122, -1},      // upper n = 22 > 10: left as it came
                       Case{0, 438916.15625, 120, -1}}) {  // at the limit: no quantum number
    int iprf = 0, ilwn = -1, iun = -1;
    heset(1, 468.6, c.excl, c.excu, 2, iprf, ilwn, iun);
    EXPECT_EQ(ilwn, c.ilwn) << c.excu;
    EXPECT_EQ(iun, c.iun) << c.excu;
    EXPECT_EQ(iprf, 0);
  }
}

}  // namespace
}  // namespace korvane
