// The dispatch of the atomic partition functions, the level-group formula,
// the level sums and the published values they must meet.
#include "atmosphere/partition_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/stop.hpp"
#include "control/records.hpp"
#include "partition_test_util.hpp"

namespace korvane {
namespace {

using pftest::pf;

class Partf : public pftest::ScratchDir {};

double via_pffe(int izi, double T, double ne) {
  double U = 0;
  pffe(izi, T, ne, U);
  return U;
}
double via_pfni(int izi, double T) {
  double U = 0, dut = 0, dun = 0;
  pfni(izi, T, U, dut, dun);
  return U;
}
double via_pfheav(int iat, int izi, double T, double ne) {
  double U = 0;
  pfheav(iat, izi, 3, T, ne, U);
  return U;
}

// Each row: the ion and conditions, the switches, and the source that must answer.
TEST_F(Partf, DispatchChoosesTheSourceInOrder) {
  struct Case {
    const char* what;
    int iat, izi;
    double T, ne;
    int modpf, iirwin;
    std::function<double()> expect;
  };
  const double ne = 1e13;
  const Case cases[] = {
      {"Fe V, iron table whatever the switches", 26, 5, 40000, ne, -1, 1,
       [&] { return via_pffe(5, 40000, ne); }},
      {"Fe V, iron table in mode 1", 26, 5, 8000, ne, 1, 1, [&] { return via_pffe(5, 8000, ne); }},
      {"Ni IX, nickel table", 28, 9, 150000, ne, 0, 1, [&] { return via_pfni(9, 150000); }},
      {"Fe III, level-group block 105", 26, 3, 9000, ne, 0, 0,
       [&] { return pf_level_groups(105, 3, 9000, ne, 40); }},
      {"Ga I, heavy-element table", 31, 1, 6000, ne, 0, 1, [&] { return via_pfheav(31, 1, 6000, ne); }},
      {"Ba II, heavy-element table", 56, 2, 12000, ne, -1, 0, [&] { return via_pfheav(56, 2, 12000, ne); }},
      {"Ti VII, ground weight 9", 22, 7, 60000, ne, -1, 1, [] { return 9.0; }},
      {"Ca I, Irwin fit below 16000 K", 20, 1, 10000, ne, 0, 1,
       [] { return pftest::fixture_u(20, 1, 10000); }},
      {"Ca I, level groups at 20000 K", 20, 1, 20000, ne, 0, 1,
       [&] { return pf_level_groups(74, 1, 20000, ne, 40); }},
      {"Ca I, level groups without Irwin", 20, 1, 10000, ne, 0, 0,
       [&] { return pf_level_groups(74, 1, 10000, ne, 40); }},
      {"H II, 1", 1, 2, 20000, ne, 0, 1, [] { return 1.0; }},
      {"H II, 1 in mode -1", 1, 2, 8000, ne, -1, 0, [] { return 1.0; }},
      {"H II, 1 in mode 1", 1, 2, 8000, ne, 1, 0, [] { return 1.0; }},
      {"Li III, 2", 3, 3, 30000, ne, 0, 1, [] { return 2.0; }},
      {"Co V, 25", 27, 5, 30000, ne, 0, 1, [] { return 25.0; }},
      {"Mg III in mode 1, ground weight of the Ne sequence", 12, 3, 30000, ne, 1, 1, [] { return 1.0; }},
      {"C IV in mode -1, its level-group block", 6, 4, 30000, ne, -1, 0,
       [&] { return pf_level_groups(14, 4, 30000, ne, pftest::balance_xmax(30000, ne, 4)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pfstds.MODPF(c.iat) = c.modpf;
    molflg.IIRWIN = c.iirwin;
    const double want = c.expect();
    EXPECT_NEAR(pf(c.iat, c.izi, c.T, c.ne, 40), want, 1e-12 * want);
    pfstds.MODPF(c.iat) = 0;
  }
}

// A bare nucleus has U = 1 in every mode, also beyond the hydrogenic tables.
TEST_F(Partf, BareNucleusIsOneInEveryMode) {
  const int ions[][2] = {{1, 2}, {2, 3}, {5, 6}, {6, 7}, {8, 9}, {9, 10}, {26, 27}, {30, 31}};
  for (int mode : {-1, 0, 1}) {
    for (const auto& ion : ions) {
      SCOPED_TRACE(std::to_string(ion[0]) + " stage " + std::to_string(ion[1]) + " mode " +
                   std::to_string(mode));
      pfstds.MODPF(ion[0]) = mode;
      EXPECT_EQ(pf(ion[0], ion[1], 80000, 1e14), 1.0);
    }
  }
}

// Stages 6 to 9 of light elements: hydrogen-like ions by the hydrogenic sum of
// their own charge (U near 2 while n = 2 lies far above kT), others their ground weight.
TEST_F(Partf, StagesAboveTheBlocksOfLightElements) {
  EXPECT_EQ(pf(7, 6, 100000, 1e14), 1.0);  // N VI, He-like
  EXPECT_EQ(pf(8, 6, 100000, 1e14), 2.0);  // O VI, Li-like
  EXPECT_EQ(pf(8, 7, 100000, 1e14), 1.0);  // O VII
  for (int z : {6, 7, 8}) {
    const double U = pf(z, z, 150000, 1e14);
    EXPECT_GE(U, 2.0);
    EXPECT_LT(U, 2.001);
  }
  // The same ion in the level-table mode.
  pfstds.MODPF(8) = -1;
  EXPECT_NEAR(pf(8, 8, 150000, 1e14), 2.0, 1e-3);
}

// Cu I and Zn I (29 and 30 electrons) in the ground-weight mode: 2S and 1S.
TEST_F(Partf, GroundWeightModeCoversCopperAndZinc) {
  pfstds.MODPF(29) = 1;
  pfstds.MODPF(30) = 1;
  EXPECT_EQ(pf(29, 1, 5000, 1e13), 2.0);
  EXPECT_EQ(pf(30, 1, 5000, 1e13), 1.0);
  EXPECT_EQ(pf(30, 2, 5000, 1e13), 2.0);
}

TEST_F(Partf, StagesWithoutAPartitionFunctionStopWithAMessage) {
  struct Bad {
    int iat, izi;
    const char* text;
  };
  const Bad bad[] = {
      {40, 4, "pfspec: no partition function for element 40, stage 4"},
      {1, 3, "partf: no partition function for element 1, stage 3"},
      {0, 1, "partf: no partition function for element 0, stage 1"},
      {26, 0, "partf: no partition function for element 26, stage 0"},
      {50, 7, "partf: no partition function for element 50, stage 7"},
  };
  for (const auto& b : bad) {
    try {
      pf(b.iat, b.izi, 10000, 1e13);
      ADD_FAILURE() << "no stop for " << b.iat << " " << b.izi;
    } catch (const Stop& s) {
      EXPECT_EQ(s.message, b.text);
      EXPECT_NE(s.status, 0);
    }
  }
  double U = 0;
  EXPECT_THROW(pfspec(12, 1, 10000, 1e13, U), Stop);
  EXPECT_THROW(pf(26, 2, 0, 1e13, 40), Stop);
  EXPECT_THROW(pf(26, 2, 5000, 0, 40), Stop);
}

// Block 1 against the direct sum of 2 n^2 10^(-theta E_n) over n <= XMAX with
// E_n = 13.595 (1 - 1/n^2) eV.
TEST_F(Partf, LevelGroupsOfHydrogenMatchTheDirectSum) {
  for (double T : {6000.0, 10000.0, 15000.0}) {
    const double theta = 5040.4 / T;
    double direct = 0;
    for (int n = 1; n <= 68; ++n)
      direct += 2.0 * n * n * std::pow(10.0, -theta * 13.595 * (1.0 - 1.0 / (n * n)));
    EXPECT_NEAR(pf_level_groups(1, 1, T, 1e13, 68), direct, 1e-3 * direct) << T;
  }
  EXPECT_NEAR(pf_level_groups(1, 1, 10000, 1e13, 68), 2.0304, 1e-4);
}

// C II (block 12, two groups of three terms, after eleven earlier blocks)
// evaluated by hand from its published groups: catches a wrong first group or
// first term of a block.
TEST_F(Partf, LevelGroupsOfCarbonTwoMatchItsPublishedGroups) {
  struct Group {
    double xl, gp, ei, e[3], g[3];
  };
  const Group groups[2] = {{6, 2, 24.376, {0.008, 16.546, 21.614}, {4.0003, 17.0841, 82.9154}},
                           {5, 18, 30.868, {5.688, 15.801, 26.269}, {15.9808, 48.2044, 435.809}}};
  const auto S = [](double x) { return x / 3 * (x * x + 1.5 * x + 0.5); };
  for (double T : {8000.0, 20000.0, 40000.0}) {
    const double xmax = 25, theta = 5040.4 / T, A = 31.321 * 4 * theta;
    double U = 2;
    for (const auto& g : groups) {
      for (int m = 0; m < 3; ++m)
        if (theta * g.e[m] <= 20) U += g.g[m] * std::pow(10.0, -theta * g.e[m]);
      U += std::pow(10.0, -theta * g.ei) * g.gp *
           (S(xmax) - S(g.xl) + A * (xmax - g.xl) * (1 + 0.5 * A / g.xl / xmax));
    }
    EXPECT_NEAR(pf_level_groups(12, 2, T, 1e13, xmax), U, 1e-4 * U) << T;
  }
}

// An XMAX below the group's first level drives the total negative: U is GGRND.
TEST_F(Partf, LevelGroupsBelowTheFirstGroupLevelGiveTheGroundWeight) {
  EXPECT_EQ(pf_level_groups(1, 1, 50000, 1e13, 0.5), 2.0);
  EXPECT_EQ(pf_level_groups(12, 2, 80000, 1e13, 0.5), 2.0);  // C II
  EXPECT_GT(pf_level_groups(1, 1, 50000, 1e13, 12), 2.0);
}

// Published values at 5000 K (Irwin 1981; Gray's tables): the level-group
// blocks with the cut-off the ionisation balance passes.
TEST_F(Partf, LevelGroupsMeetPublishedValues) {
  const double ne = 1e13;
  EXPECT_NEAR(pf(26, 1, 5000, ne), 27.8, 1.0);  // Fe I
  EXPECT_NEAR(pf(26, 2, 5000, ne), 42.8, 1.5);  // Fe II
  EXPECT_NEAR(pf(20, 2, 5000, ne), 2.2, 0.1);   // Ca II
  EXPECT_NEAR(pf(1, 1, 10000, ne), 2.0, 0.2);   // H I
  EXPECT_NEAR(pf(2, 1, 10000, ne), 1.0, 1e-3);  // He I
  EXPECT_NEAR(pf(6, 1, 5000, ne), 9.2, 0.3);    // C I
  EXPECT_NEAR(pf(8, 1, 5000, ne), 8.86, 0.3);   // O I
  EXPECT_NEAR(pf(12, 2, 5000, ne), 2.0, 0.05);  // Mg II
}

// The stand-in blocks (packed ten-point rows) give sound values too.
TEST_F(Partf, StandInBlocksGiveSoundValues) {
  const double ne = 1e13;
  EXPECT_NEAR(pf(22, 1, 5000, ne), 29.4, 1.5);  // Ti I
  EXPECT_NEAR(pf(3, 1, 5000, ne), 2.1, 0.1);    // Li I
  EXPECT_NEAR(pf(25, 1, 5000, ne), 6.4, 0.1);   // Mn I
  EXPECT_EQ(pf(29, 4, 30000, ne), 21.0);        // Cu IV, ground weight only
  for (int z = 3; z <= 30; ++z) {
    for (int s = 1; s <= 5 && s <= z; ++s) {
      const double U = pf(z, s, 12000, ne);
      EXPECT_TRUE(std::isfinite(U) && U >= 1.0) << z << " " << s << " " << U;
    }
  }
}

// Every element and every stage the hot-star ionisation balance treats
// (H..O up to the bare nucleus, F..Zn to stage 9, heavier to stage 3) gets a
// finite U of at least 1, in the standard and the level-table modes.
TEST_F(Partf, EveryStageOfTheBalanceIsSound) {
  for (int mode : {0, -1}) {
    for (int z = 1; z <= 99; ++z) {
      if (mode < 0 && z != 1 && z != 2 && z != 6 && z != 7 && z != 8) continue;
      pfstds.MODPF(z) = mode;
      const int top = z <= 8 ? z + 1 : z <= 30 ? 9 : 3;
      for (int s = 1; s <= top; ++s) {
        for (double T : {3000.0, 8000.0, 20000.0, 60000.0, 200000.0}) {
          for (double ne : {1e9, 1e14, 1e17}) {
            const double U = pf(z, s, T, ne);
            EXPECT_TRUE(std::isfinite(U) && U >= 1.0) << z << " " << s << " " << T << " " << ne << " " << U;
          }
        }
      }
      pfstds.MODPF(z) = 0;
    }
  }
}

// In the level-table mode the occupation weight stays within 0..1, so dense
// hot gas cannot drive U below the ground weight.
TEST_F(Partf, LevelSumsKeepWeightsBetweenZeroAndOne) {
  pfstds.MODPF(1) = -1;
  EXPECT_GE(pf(1, 1, 20000, 1e14), 2.0);
  EXPECT_NEAR(pf(1, 1, 10000, 1e13), 2.0, 0.01);
  // Only the levels with n^4 below 10^P (P = 14.49 - 0.6667 log10 ne) count.
  for (double ne : {1e10, 1e14, 1e17}) {
    const double T = 30000;
    const double P = 14.49 - 0.6667 * std::log10(ne);
    double lower = 0;
    const double ET = T / 11604.8;
    for (int n = 1; n <= 100; ++n) {
      const double W = std::clamp(P - 4 * std::log10(n), 0.0, 1.0);
      lower += 2.0 * n * n * W * std::exp(-13.5878 * (1.0 - 1.0 / (n * n)) / ET);
    }
    EXPECT_NEAR(pf(1, 1, T, ne), lower, 1e-5 * lower) << ne;
  }
}

// He II in the level-table mode uses energies scaled by Z^2: near 2 at 50000 K.
TEST_F(Partf, LevelTablesOfIonsScaleTheHydrogenEnergies) {
  pfstds.MODPF(2) = -1;
  EXPECT_NEAR(pf(2, 2, 50000, 1e14), 2.0, 0.3);
  EXPECT_NEAR(pf(2, 1, 20000, 1e14), 1.0, 0.02);
}

}  // namespace
}  // namespace korvane
