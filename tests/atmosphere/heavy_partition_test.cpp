// Heavy-element packed rows, the Fe and Ni tables, and the built-in tables
// against the published files they were transcribed from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "atmosphere/partition_functions.hpp"
#include "atmosphere/pf_tables.hpp"
#include "common/stop.hpp"
#include "partition_test_util.hpp"

namespace korvane {
namespace {

using pftab::NNN;

double heav(int iat, int izi, double T, double ne) {
  double U = 0;
  pfheav(iat, izi, 3, T, ne, U);
  return U;
}

// Value number j (1..10) packed in a row.
double packed_value(const int* row, int j) {
  const double scale[5] = {0, 0.001, 0.01, 0.1, 1};
  const int e = row[(j - 1) / 2];
  const int k = j % 2 == 1 ? e / 100000 : (e % 100000) / 10;
  return k * scale[e % 10];
}

TEST(HeavyTable, HoldsTheGivenRows) {
  const int ga1[6] = {403245601, 493151431, 529654331, 559358091, 611065171, 600000};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(NNN(k, 1), ga1[k - 1]);
  EXPECT_EQ(NNN(6, 2), 2050900);                 // Ga II
  EXPECT_EQ(NNN(6, 3 * (38 - 31) + 1), 569202);  // Sr I
  // Exactly these ions carry an asymptotic weight.
  const std::set<std::pair<int, int>> with_g = {{35, 1}, {36, 1}, {36, 2}, {37, 1}, {37, 2},
                                                {38, 1}, {47, 1}, {48, 1}, {48, 2}, {53, 1},
                                                {54, 1}, {56, 1}, {80, 1}, {82, 1}};
  std::set<std::pair<int, int>> found;
  for (int n = 1; n <= 207; ++n) {
    if (NNN(6, n) % 100 != 0) found.insert({31 + (n - 1) / 3, (n - 1) % 3 + 1});
    for (int k = 1; k <= 5; ++k) {
      EXPECT_GE(NNN(k, n) % 10, 1) << n;
      EXPECT_LE(NNN(k, n) % 10, 4) << n;
    }
    EXPECT_GT(NNN(6, n) / 100, 0) << n;
  }
  EXPECT_EQ(found, with_g);
}

// At its ten temperatures (j + 0.5) x IP x 2000/11 a row gives its values
// (never below 1), for every heavy ion at low density.
TEST(HeavyTable, RowsReproduceTheirTenValues) {
  const double ga1[10] = {4.032, 4.560, 4.931, 5.143, 5.296, 5.433, 5.593, 5.809, 6.110, 6.517};
  for (int j = 1; j <= 10; ++j)
    EXPECT_NEAR(heav(31, 1, (j + 0.5) * 6.0 * 2000.0 / 11.0, 1e8), ga1[j - 1], 1e-4);
  for (int n = 1; n <= 207; ++n) {
    const int iat = 31 + (n - 1) / 3, izi = (n - 1) % 3 + 1;
    const double t2000 = 0.001 * (NNN(6, n) / 100) * 2000.0 / 11.0;
    for (int j = 1; j <= 10; ++j) {
      const double want = std::max(1.0, packed_value(&NNN(1, n), j));
      EXPECT_NEAR(heav(iat, izi, (j + 0.5) * t2000, 1e8), want, 2e-6 * want + 1e-6)
          << iat << " " << izi << " " << j;
    }
  }
}

TEST(HeavyTable, ExtrapolatesBelowTheFirstPoint) {
  // Ga I at 1000 K: 4.032 + 0.528 DT with DT near -0.583.
  EXPECT_NEAR(heav(31, 1, 1000, 1e12), 3.724, 2e-3);
  // An ion without asymptotic weight does not depend on the density.
  EXPECT_DOUBLE_EQ(heav(31, 1, 20000, 1e10), heav(31, 1, 20000, 1e18));
}

// Sr I carries an asymptotic term: it acts only where the lowering reaches 0.1 eV.
TEST(HeavyTable, AsymptoticTermNeedsAStrongLowering) {
  const double T = 25000;  // above 4 x T2000 of Sr I
  EXPECT_DOUBLE_EQ(heav(38, 1, T, 1e12), heav(38, 1, T, 1e14));
  EXPECT_NE(heav(38, 1, T, 1e12), heav(38, 1, T, 1e19));
}

// Above 11 x T2000 of Kr I, with its asymptotic term active, Kr I lowers kT for
// the asymptotic term of Kr II as well (within the same call).
TEST(HeavyTable, KryptonTwoUsesTheTemperatureThatKryptonOneLowered) {
  const double T = 40000, ne = 1e18;
  const int kr1 = 3 * (36 - 31) + 1, kr2 = kr1 + 1;
  ASSERT_NE(NNN(6, kr1) % 100, 0);
  ASSERT_NE(NNN(6, kr2) % 100, 0);
  const double t2000 = 0.0010000000474974513 * (NNN(6, kr1) / 100) * 181.81817626953125;
  ASSERT_GT(T, 11 * t2000);
  const double debye = std::sqrt(3.4524424593997824e17 * 1.38054e-16 * T / (2 * ne));
  const double potlow = std::min(1.0, 1.439999977037587e-7 / debye);
  ASSERT_GE(potlow, 0.10000000149011612);
  double tv_lowered = 11 * t2000 * 8.617099956609309e-05, tv_plain = 8.6171e-5 * T;
  const double want = pf_packed_row(&NNN(1, kr2), 2, T, potlow, tv_lowered);
  const double plain = pf_packed_row(&NNN(1, kr2), 2, T, potlow, tv_plain);
  ASSERT_GT(std::abs(want - plain), 1e-6 * want);
  EXPECT_NEAR(heav(36, 2, T, ne), want, 1e-12 * want);
}

// Fe tables: pressure independence at low temperature, the edges of the grid.
TEST(IronTables, GridEdgesAndPressureIndependence) {
  double a = 0, b = 0;
  for (double T : {3000.0, 9000.0, 24000.0}) {
    pffe(4, T, 1e8, a);
    pffe(4, T, 1e18, b);
    EXPECT_DOUBLE_EQ(a, b) << T;
  }
  pffe(4, 3000, 1e12, a);
  EXPECT_NEAR(std::log10(a), 0.778, 1e-6);  // Fe IV ground 5S: U = 6
  // Outside the pressure grid: the nearest pressure point.
  pffe(6, 60000, 1e5, a);  // Pe < 1e-2
  pffe(6, 60000, 1e-2 / (1.38054e-16 * 60000), b);
  EXPECT_NEAR(a, b, 1e-9 * b);
  pffe(6, 60000, 1e22, a);  // Pe > 1e7
  pffe(6, 60000, 1e7 / (1.38054e-16 * 60000), b);
  EXPECT_NEAR(a, b, 1e-9 * b);
  // Above 150000 K the last row, below 3000 K the first.
  pffe(5, 200000, 1e14, a);
  pffe(5, 150000, 1e14 * 150000.0 / 200000.0, b);
  EXPECT_NEAR(a, b, 1e-9 * b);
  pffe(4, 2000, 1e12, a);
  pffe(4, 3000, 1e12, b);
  EXPECT_DOUBLE_EQ(a, b);
  EXPECT_THROW(pffe(3, 10000, 1e12, a), Stop);
}

// Ni tables: the ground weight below 12000 K, continuity at 200000 K (where
// the two tables meet), dU/dT, and extrapolation above 350000 K.
TEST(NickelTables, EdgesContinuityAndDerivative) {
  double U, dut, dun;
  pfni(6, 11000, U, dut, dun);
  EXPECT_EQ(U, 6.0);
  EXPECT_EQ(dut, 0.0);
  pfni(4, 12000, U, dut, dun);
  EXPECT_NEAR(U, std::pow(10.0, double(pftab::ni::P4A(2))), 1e-7 * U);
  EXPECT_EQ(dun, 0.0);
  double below, at, above;
  for (int s = 4; s <= 9; ++s) {
    pfni(s, 199999.5, below, dut, dun);
    pfni(s, 200000, at, dut, dun);
    EXPECT_GT(dut, 0) << s;
    pfni(s, 200000.5, above, dut, dun);
    EXPECT_NEAR(at, below, 2e-4 * at) << s;
    EXPECT_NEAR(at, above, 2e-4 * at) << s;
    // dU/dT against a centred difference inside one interval.
    double up, dn;
    pfni(s, 150600, up, dut, dun);
    pfni(s, 150400, dn, dut, dun);
    pfni(s, 150500, U, dut, dun);
    EXPECT_NEAR(dut, (up - dn) / 200.0, 1e-3 * std::abs(dut) + 1e-12) << s;
  }
  double u350, u375, u400;
  pfni(4, 350000, u350, dut, dun);
  pfni(4, 375000, u375, dut, dun);
  pfni(4, 400000, u400, dut, dun);
  EXPECT_NEAR(std::log10(u400) - std::log10(u375), std::log10(u375) - std::log10(u350), 1e-9);
  EXPECT_GT(u400, u350);
}

// The built-in tables against the published files, when those are installed.
class PublishedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pftest::shared_partition_dir();
    if (dir_.empty()) GTEST_SKIP() << "published partition tables not installed (KORVANE_SHARED_DATA)";
  }
  std::string dir_;
};

TEST_F(PublishedTables, HeavyRowsAreRows147To353OfThePackedTable) {
  const auto lines = pftest::data_lines(dir_ + "/kurucz-packed-partition-functions.txt");
  ASSERT_EQ(lines.size(), 374u);
  for (int r = 147; r <= 353; ++r) {
    std::istringstream in(lines[r - 1]);
    int row = 0;
    in >> row;
    ASSERT_EQ(row, r);
    for (int k = 1; k <= 6; ++k) {
      int v = 0;
      in >> v;
      EXPECT_EQ(NNN(k, r - 146), v) << r << " " << k;
    }
  }
}

TEST_F(PublishedTables, LevelGroupBlocksEqualTheFile) {
  using namespace pftab;
  const auto lines = pftest::data_lines(dir_ + "/level-groups-tbh66.txt");
  int g = 0, m = 0, blocks = 0;
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "BLOCK") {
      int b, z, stage, ggrnd, ngrp;
      std::string sym, roman;
      in >> b >> z >> stage >> sym >> roman >> ggrnd >> ngrp;
      EXPECT_EQ(GGRND(b), ggrnd) << b;
      EXPECT_EQ(NGRP(b), ngrp) << b;
      ++blocks;
    } else if (kind == "GROUP") {
      double xl, ei;
      int gp, nt;
      in >> xl >> gp >> ei >> nt;
      ++g;
      EXPECT_EQ(XLGRP(g), float(xl));
      EXPECT_EQ(GPGRP(g), gp);
      EXPECT_EQ(EIGRP(g), float(ei));
      EXPECT_EQ(NTRM(g), nt);
    } else if (kind == "TERM") {
      double e, w;
      in >> e >> w;
      ++m;
      EXPECT_EQ(ETRM(m), float(e));
      // H I and C II keep the rounded weights of their printed blocks.
      EXPECT_NEAR(GTRM(m), w, 1e-3) << m;
      if (w != 747.5023 && w != 435.8093) {
        EXPECT_EQ(GTRM(m), float(w)) << m;
      }
    }
  }
  EXPECT_EQ(blocks, 42);
  EXPECT_EQ(g, NGROUP);
  EXPECT_EQ(m, NTERM);
  EXPECT_EQ(GTRM(2), 747.502f);
}

// The Fe and Ni tables at grid points that the iron-group table shares
// (10000 K and 100000 K, lowest lowering): equal within the 3-decimal rounding of log10 U.
TEST_F(PublishedTables, IronGroupTablesReproducePfironAtSharedNodes) {
  const auto lines = pftest::data_lines(dir_ + "/pfiron.txt");
  int checked = 0;
  for (const auto& line : lines) {
    std::istringstream in(line);
    int z, stage;
    double T, u500;
    in >> z >> stage >> T >> u500;
    if (stage < 4 || stage > 9 || (T != 10000 && T != 100000)) continue;
    double U = 0, dut, dun;
    if (z == 26) {
      pffe(stage, T, 1e-2 / (1.38054e-16 * T), U);  // Pe = 1e-2
    } else {
      pfni(stage, T, U, dut, dun);
      if (T < 12000) continue;
    }
    EXPECT_NEAR(std::log10(U), std::log10(u500), 6e-4) << z << " " << stage << " " << T;
    ++checked;
  }
  EXPECT_EQ(checked, 6 * 2 + 6);
}

}  // namespace
}  // namespace korvane
