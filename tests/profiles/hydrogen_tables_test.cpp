#include "profiles/hydrogen_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "profiles/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/profiles/table_files.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_tables::BlockLine;
using test_tables::GridLine;

const double kLog3 = std::log10(3.0);

// Vacuum centre wavelength of hydrogen line i -> j, Angstrom.
double centre(int i, int j) { return 911.7536 / (1.0 / (i * i) - 1.0 / (j * j)); }

// The quasi-static far wing 3 alpha^-2.5 K^1.5 per unit alpha = dlambda/F0
// (both wings of the Holtsmark profile of a line with Stark constant K).
double wing_per_alpha(double log_alpha, double k) { return kLog3 - 2.5 * log_alpha + 1.5 * std::log10(k); }

// The same wing per Hz at the offset dlambda (Angstrom) and density 10^logne.
double wing_per_hz(double dlam, double k, double logne, double wl0) {
  const double f0 = 1.25e-9 * std::pow(10.0, logne * 2.0 / 3.0);
  return kLog3 - 2.5 * std::log10(dlam) + 1.5 * std::log10(k * f0) + 2.0 * std::log10(wl0) -
         std::log10(2.997925e18);
}

struct Depth {
  double t, vturb2, ne;
};

class HydrogenTables : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    inppar.AIRLIM = 1e18;
    fs::create_directory("data");
  }
  static void set_depths(const std::vector<Depth>& d) {
    basnum.ND = static_cast<int>(d.size());
    for (int id = 1; id <= basnum.ND; ++id) {
      modelp.TEMP(id) = d[id - 1].t;
      modelp.VTURB2(id) = d[id - 1].vturb2;
      modelp.ELEC(id) = d[id - 1].ne;
    }
  }
  // log10 T with the turbulence folded in, as the tables are entered.
  static double tl(int id) { return std::log10(modelp.TEMP(id) + 6.06e-9 * modelp.VTURB2(id)); }
  static double nel(int id) { return std::log10(modelp.ELEC(id)); }
  // Runs hydini and returns what it printed.
  static std::string load(int ihydpr) {
    hheprf.IHYDPR = ihydpr;
    ::testing::internal::CaptureStdout();
    try {
      hydini();
    } catch (...) {
      io::flush_all();
      (void)::testing::internal::GetCapturedStdout();
      throw;
    }
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }
};

// ---- yint ---------------------------------------------------------------------

TEST(Yint, ReproducesAParabolaInsideAndOutsideItsPoints) {
  const std::array<double, 3> x{1, 2, 3}, y{1, 4, 9};
  for (double at : {1.0, 1.5, 2.0, 2.75, 3.0, 0.0, -2.0, 4.5})
    EXPECT_DOUBLE_EQ(yint(x, y, at), at * at) << at;
  // Uneven points of 3x^2 - 2x + 1.
  const auto p = [](double v) { return 3 * v * v - 2 * v + 1; };
  const std::array<double, 3> u{-1.0, 0.5, 4.0}, w{p(-1.0), p(0.5), p(4.0)};
  for (double at : {-3.0, 0.0, 2.2, 6.0}) EXPECT_NEAR(yint(u, w, at), p(at), 1e-12 * std::abs(p(at))) << at;
}

// ---- block layout -------------------------------------------------------------

// Grids: log alpha -2..2, log ne 13..15, log T 3.7..4.6.
constexpr double kTmin = 3.7, kTmax = 4.6, kNemin = 13.0;
constexpr double kA = -0.3, kB = 0.4;  // slopes in log T and log ne

BlockLine block_line(int i, int j, double k) {
  BlockLine l{i, j, -2.0, kNemin, kTmin, 0.25, 0.5, 0.3, 17, 5, 4, nullptr};
  l.value = [l, k](int w, int t, int e) {
    return wing_per_alpha(l.log_offset(w), k) + kA * (l.log_t(t) - kTmin) + kB * (l.log_ne(e) - kNemin);
  };
  return l;
}

// Values linear in log T and log ne: the two-point interpolation gives them
// exactly, inside the grids and, for the temperature, beyond them.
double block_value(double log_alpha, double k, double tl, double nel) {
  return wing_per_alpha(log_alpha, k) + kA * (tl - kTmin) + kB * (nel - kNemin);
}

TEST_F(HydrogenTables, BlockLayoutNumbersLinesAcrossBlocksAndInterpolatesLinearly) {
  // Seven lines in blocks of 3 and 4, read from unit 23 (IHYDPR 3).
  const int lines[7][2] = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {4, 5}};
  std::vector<std::vector<BlockLine>> blocks(2);
  for (int l = 0; l < 7; ++l)
    blocks[l < 3 ? 0 : 1].push_back(block_line(lines[l][0], lines[l][1], 0.01 * (l + 1)));
  put_file("fort.23", test_tables::block_file(blocks));
  set_depths({{8000, 0, 1e14},
              {20000, 1e12, 3e14},
              {1e5, 0, 1e15},
              {6000, 0, std::pow(10.0, 0.99 * kNemin + 1e-9)}});
  EXPECT_EQ(load(3), " ntab   2\n");
  EXPECT_EQ(hheprf.IHYDPR, 23);
  EXPECT_EQ(hydprf.IHYTAB, 1);
  EXPECT_EQ(hydprf.NLHYD, 7);
  for (int l = 0; l < 7; ++l) EXPECT_EQ(hydprf.ILHYD(lines[l][0], lines[l][1]), l + 1);
  EXPECT_EQ(hydprf.ILHYD(1, 4), 0);
  EXPECT_NEAR(hydprf.WL0HYD(2, 3), centre(2, 3), 1e-4);
  for (int L = 1; L <= 7; ++L) {
    const double k = 0.01 * L;
    for (int id = 1; id <= 4; ++id) {
      for (int w = 1; w <= 17; ++w) {
        const double la = -2.0 + (w - 1) * 0.25;
        EXPECT_NEAR(hydprf.PRFHYD(L, id, w), block_value(la, k, tl(id), nel(id)), 1e-11)
            << "line " << L << " depth " << id << " offset " << w;
      }
    }
  }
  EXPECT_NEAR(hydprf.ALHYD(17, 3), 100.0, 1e-12);
  EXPECT_EQ(hydprf.ANEHYD(5, 3), 15.0);
  EXPECT_NEAR(hydprf.TTHYD(4, 3), kTmax, 1e-15);
}

// Where the table does not reach, the block layout takes the approximate
// profile in its own unit (per alpha): in the far wing that is the wing law
// the table itself follows, so the line opacity converts it once, like the
// tabulated points.
TEST_F(HydrogenTables, BlockLayoutFallBackIsPerUnitAlphaLikeTheTable) {
  const double k = 0.0177;
  put_file("fort.40", test_tables::block_file({{block_line(2, 3, k)}}));
  set_depths({{8000, 0, 1e14}, {1e5, 0, 1.05e13}, {8000, 0, 1e12}, {8000, 0, 1e16}});
  load(40);
  EXPECT_EQ(hheprf.IHYDPR, 40);
  // The Stark constant comes from the far wing at the first grid point (to
  // the 7 digits of the log10 3 in the formula).
  const double kij = auxhyd.STKIJ;
  EXPECT_NEAR(kij, k, 1e-6 * k);
  // Depth 2: hotter than the grid with a broad Doppler core; depths 3 and 4:
  // densities below and above the grid.  At the widest offset (alpha = 100,
  // beta far beyond the core) the approximate profile is the wing law.
  for (int id = 2; id <= 4; ++id) {
    EXPECT_NEAR(hydprf.PRFHYD(1, id, 17), wing_per_alpha(2.0, kij), 1e-12) << id;
    EXPECT_NE(hydprf.PRFHYD(1, id, 17), block_value(2.0, k, tl(id), nel(id))) << id;
  }
  EXPECT_NEAR(hydprf.PRFHYD(1, 1, 17), block_value(2.0, k, tl(1), nel(1)), 1e-11);
}

TEST_F(HydrogenTables, NamedBlockFilesAreReadOnTheirUnits) {
  struct Case {
    int ihydpr;
    const char* file;
    int unit;
    const char* out;
  } cases[] = {
      {1, "data/lemke.dat", 21,
       " -----------\n reading Lemke tables; ihydpr = 21\n -----------\n ntab   1\n"},
      {21, "data/lemke.dat", 21,
       " -----------\n reading Lemke tables; ihydpr = 21\n -----------\n ntab   1\n"},
      {2, "data/tremblay.dat", 22,
       " -----------\n reading Tremblay tables; ihydpr = 22\n -----------\n ntab   1\n"},
  };
  set_depths({{8000, 0, 1e14}});
  for (const auto& c : cases) {
    io::reset_all();
    put_file(c.file, test_tables::block_file({{block_line(1, 2, 0.01)}}));
    EXPECT_EQ(load(c.ihydpr), c.out);
    EXPECT_EQ(hheprf.IHYDPR, c.unit);
    EXPECT_EQ(hydprf.ILHYD(1, 2), 1);
    fs::remove(c.file);
  }
}

TEST_F(HydrogenTables, HydtabRefreshesOneLineAtANewGridPoint) {
  const double k = 0.02;
  put_file("fort.23", test_tables::block_file({{block_line(1, 2, k), block_line(2, 3, 2 * k)}}));
  set_depths({{8000, 0, 1e14}});
  load(3);
  const double before = hydprf.PRFHYD(2, 1, 5);
  modelp.TEMP(1) = 25000;
  modelp.ELEC(1) = 5e14;
  hydtab(1, 3, 1);  // no table: nothing changes
  EXPECT_EQ(hydprf.PRFHYD(2, 1, 5), before);
  hydtab(2, 3, 1);
  EXPECT_NEAR(auxhyd.STKIJ, 2 * k, 1e-6 * k);
  for (int w = 1; w <= 17; ++w) {
    EXPECT_NEAR(hydprf.PRFHYD(2, 1, w), block_value(-2.0 + (w - 1) * 0.25, 2 * k, tl(1), nel(1)), 1e-11) << w;
  }
}

// ---- single-file layout ------------------------------------------------------

const int kGridLines[12][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4},
                               {2, 5}, {2, 6}, {3, 4}, {3, 5}, {4, 5}, {2, 10}};
const std::vector<double> kOffsets{0.0, 0.1, 0.3, 1.0, 3.0, 10.0, 30.0};
const std::vector<double> kLogT{3.7, 4.0, 4.3, 4.6};
const std::vector<double> kLogNe{13.0, 13.5, 14.0, 14.5, 15.0};

double stark_constant(int L) { return 0.004 * L; }

// The Holtsmark wing per Hz at the first grid point, plus terms quadratic in
// log T and log ne that the three-point interpolation reproduces exactly.
double grid_value(int L, double dlam, double tl, double nel) {
  const double x = tl - kLogT[0], z = nel - kLogNe[0];
  const int i = kGridLines[L - 1][0], j = kGridLines[L - 1][1];
  return wing_per_hz(std::max(dlam, 1e-4), stark_constant(L), kLogNe[0], centre(i, j)) - 0.2 * x +
         0.5 * x * x + 0.3 * z - 0.1 * z * z + 0.05 * x * z;
}

std::vector<GridLine> grid_lines() {
  std::vector<GridLine> out;
  for (int L = 1; L <= 12; ++L) {
    out.push_back(
        {kGridLines[L - 1][0], kGridLines[L - 1][1], kOffsets, kLogT, kLogNe,
         [L](int k, int t, int e) { return grid_value(L, kOffsets[k - 1], kLogT[t - 1], kLogNe[e - 1]); }});
  }
  return out;
}

TEST_F(HydrogenTables, SingleFileLayoutReadsTwelveLinesAndInterpolatesQuadratically) {
  put_file("data/hydprf.dat", test_tables::grid_file(grid_lines()));
  set_depths({{8000, 0, 1e14}, {20000, 1e12, 3e14}, {15000, 0, 2e13}});
  EXPECT_EQ(load(-1), " reading Schoening-Butler tables\n");
  EXPECT_EQ(hheprf.IHYDPR, -67);
  EXPECT_EQ(hydprf.IHYTAB, 0);
  for (int L = 1; L <= 12; ++L) EXPECT_EQ(hydprf.ILHYD(kGridLines[L - 1][0], kGridLines[L - 1][1]), L);
  EXPECT_EQ(hydprf.ILHYD(2, 1), 0);  // the 12th line is 2 -> 10 whatever its record says
  EXPECT_EQ(hydprf.NWLHYD(5), 7);
  EXPECT_EQ(hydprf.ALHYD(1, 5), 1e-4);  // an offset 0 is kept at 1e-4
  EXPECT_DOUBLE_EQ(hydprf.WLHYD(5, 1), -4.0);
  // The Stark constant of the last line from its far wing, to the precision
  // of the constants the formula carries.
  EXPECT_NEAR(auxhyd.STKIJ / stark_constant(12), 1.0, 1e-3);
  for (int L = 1; L <= 12; ++L) {
    for (int id = 1; id <= 3; ++id) {
      for (int k = 1; k <= 7; ++k) {
        EXPECT_NEAR(hydprf.PRFHYD(L, id, k), grid_value(L, kOffsets[k - 1], tl(id), nel(id)), 1e-10)
            << "line " << L << " depth " << id << " offset " << k;
      }
    }
  }
}

// Outside the density grid the single-file layout takes the approximate
// profile per Hz: in the far wing the Holtsmark wing at the depth's density.
TEST_F(HydrogenTables, SingleFileLayoutFallBackIsPerHz) {
  put_file("data/hydprf.dat", test_tables::grid_file(grid_lines()));
  set_depths({{8000, 0, 1e12}, {8000, 0, 1e16}});
  load(-1);
  for (int id = 1; id <= 2; ++id) {
    const int L = 5;  // 2 -> 3
    EXPECT_NEAR(hydprf.PRFHYD(L, id, 7), wing_per_hz(30.0, stark_constant(L), nel(id), centre(2, 3)), 1e-3)
        << id;
  }
}

// ---- tables that do not fit ---------------------------------------------------

TEST_F(HydrogenTables, TablesThatDoNotFitTheArraysAreRefused) {
  const auto with = [](auto change) {
    BlockLine l = block_line(2, 3, 0.01);
    change(l);
    return test_tables::block_file({{l}});
  };
  std::vector<BlockLine> many;
  for (int l = 0; l < 79; ++l) many.push_back(block_line(1, 2, 0.01));
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {with([](BlockLine& l) { l.nwl = 56; }),
       " hydini: fort.23: table line 1 has 56 offsets, more than the limit 55\n"},
      {with([](BlockLine& l) { l.nt = 8; }),
       " hydini: fort.23: table line 1 has 8 temperatures, more than the limit 7\n"},
      {with([](BlockLine& l) { l.ne = 21; }),
       " hydini: fort.23: table line 1 has 21 densities, more than the limit 20\n"},
      {with([](BlockLine& l) { l.ne = 1; }),
       " hydini: fort.23: table line 1 has 1 densities, at least 2 are needed\n"},
      {with([](BlockLine& l) { l.nwl = 1; }),
       " hydini: fort.23: table line 1 has 1 offsets, at least 2 are needed\n"},
      {with([](BlockLine& l) { l.i = 5, l.j = 6; }),
       " hydini: fort.23: table line 1 is 5 -> 6, outside the lines 1..4 -> 2..22\n"},
      {with([](BlockLine& l) { l.j = 23; }),
       " hydini: fort.23: table line 1 is 2 -> 23, outside the lines 1..4 -> 2..22\n"},
      {test_tables::block_file({many}), " hydini: fort.23: more table lines than the limit 78\n"},
  };
  set_depths({{8000, 0, 1e14}});
  for (const auto& c : cases) {
    io::reset_all();
    put_file("fort.23", c.text);
    ::testing::internal::CaptureStdout();
    hheprf.IHYDPR = 3;
    EXPECT_THROW(hydini(), Stop);
    io::flush_all();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(out.find('\n') + 1), c.message);
  }
}

TEST_F(HydrogenTables, SingleFileGridsNeedThreePointsForTheQuadraticWindow) {
  std::vector<GridLine> lines = grid_lines();
  lines[3].log_t = {3.7, 4.0};
  put_file("data/hydprf.dat", test_tables::grid_file(lines));
  set_depths({{8000, 0, 1e14}});
  ::testing::internal::CaptureStdout();
  hheprf.IHYDPR = -1;
  EXPECT_THROW(hydini(), Stop);
  io::flush_all();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            " reading Schoening-Butler tables\n"
            " hydini: ./data/hydprf.dat: table line 4 has 2 temperatures, at least 3 are needed\n");
}

TEST_F(HydrogenTables, MissingTableFileStopsTheRun) {
  set_depths({{8000, 0, 1e14}});
  hheprf.IHYDPR = 2;
  EXPECT_THROW(hydini(), Stop);
}

}  // namespace
}  // namespace korvane
