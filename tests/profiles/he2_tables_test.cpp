// He II tabulated Stark profiles: the reader and its refusals, the Stark
// constant from the far wing, the interpolation with its fall-backs, the
// core-to-wing junction, and the opacity of He II lines of the line list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/profiles/helium_files.hpp"
#include "tests/profiles/line_grid.hpp"

namespace korvane {
namespace {

using test_tables::He2Block;
using test_tables::kHe2Lines;

constexpr double kC = 2.997925e18;  // Angstrom / s

// Centre of line i -> j as the reader forms it (air above 2000 A for i > 2).
double reader_centre(int i, int j) {
  const float d = 1.0f / float(i * i) - 1.0f / float(j * j);
  return (i > 2 ? 227.7776 : 227.838) / double(d);
}

// The 19 blocks, block(L) giving each.
std::string file_of(const std::function<He2Block(int L)>& block) {
  std::vector<He2Block> b;
  for (int L = 1; L <= 19; ++L) b.push_back(block(L));
  return test_tables::he2_file(b);
}

class He2Tables : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    std::filesystem::create_directory("data");
    inppar.AIRLIM = 2000;
    basicm.NLTOPT = 0;
    auxind.IELHE2 = 0;
    lasers.LASOFF = false;
    depths({{std::pow(10.0, 4.3), 1e15}});
  }
  struct Depth {
    double t, ne;
  };
  static void depths(const std::vector<Depth>& d) {
    basnum.ND = static_cast<int>(d.size());
    for (int id = 1; id <= basnum.ND; ++id) {
      modelp.TEMP(id) = d[id - 1].t;
      modelp.ELEC(id) = d[id - 1].ne;
      modelp.VTURB2(id) = 0;
    }
  }
  static void load(const std::function<He2Block(int)>& block) {
    put_file("data/he2prf.dat", file_of(block));
    he2ini();
  }
};

// ---- reader ---------------------------------------------------------------------

double tag(int L, int k, int t, int e) { return -20 + 0.5 * L + 0.1 * k + 0.01 * t + 0.001 * e; }

// Three offsets (the first raised to 1e-4) and temperatures; five densities
// for odd lines, seven (a record of two lines) for even ones.
He2Block small_block(int L) {
  const auto [i, j] = kHe2Lines[L - 1];
  std::vector<double> ne = {14, 14.5, 15, 15.5, 16};
  if (L % 2 == 0) ne = {13, 13.5, 14, 14.5, 15, 15.5, 16};
  return {i,
          j,
          {0.0, 0.5 + 0.01 * L, 4.0},
          {4.0, 4.3, 4.6},
          ne,
          [L](int k, int t, int e) { return tag(L, k, t, e); }};
}

TEST_F(He2Tables, EveryValueOfTheFileReachesItsMemberWithFiveAndSevenDensities) {
  load(small_block);
  for (int L = 1; L <= 19; ++L) {
    const He2Block b = small_block(L);
    EXPECT_EQ(he2prf.ILHE2(L), b.i);
    EXPECT_EQ(he2prf.JUHE2(L), b.j);
    ASSERT_EQ(he2prf.NWLHE2(L), 3);
    const double off[3] = {1e-4, b.offsets[1], 4.0};
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(he2dat.ALHE2(k, L), off[k - 1]);
      EXPECT_DOUBLE_EQ(he2prf.WLHE2(L, k), std::log10(off[k - 1]));
    }
    for (std::size_t e = 1; e <= b.logne.size(); ++e) EXPECT_EQ(he2dat.ANEHE2(e, L), b.logne[e - 1]);
    // The depth lies on the grid point log T 4.3, log ne 15 of every line.
    const int e15 = L % 2 == 0 ? 5 : 3;
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(he2prf.PRFHE2(L, 1, k), tag(L, k, 2, e15), 1e-12) << L << " " << k;
  }
  // The raw table is that of the last line.
  EXPECT_EQ(he2dat.NWLTB2, 3);
  EXPECT_EQ(he2dat.NTHE2, 3);
  EXPECT_EQ(he2dat.NEHE2, 5);
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(he2dat.TTHE2(t), small_block(19).logt[t - 1]);
    for (int e = 1; e <= 5; ++e) {
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(he2dat.PRFTB2(k, t, e), tag(19, k, t, e), 1e-12);
    }
  }
  EXPECT_FALSE(io::is_connected(67));
}

TEST_F(He2Tables, BadTablesStopWithAMessage) {
  const auto count = [](std::size_t n) { return std::vector<double>(n, 1.0); };
  const auto rising = [](std::size_t n) {
    std::vector<double> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = 13 + 0.25 * k;
    return v;
  };
  struct Case {
    int L;
    std::function<void(He2Block&)> spoil;
    const char* message;
  } cases[] = {
      {4, [&](He2Block& b) { b.offsets = rising(37); },
       " he2ini: ./data/he2prf.dat: table line 4 has 37 offsets, more than the limit 36\n"},
      {1, [](He2Block& b) { b.offsets = {1.0}; },
       " he2ini: ./data/he2prf.dat: table line 1 has 1 offsets, at least 2 are needed\n"},
      {7, [&](He2Block& b) { b.logt = rising(7); },
       " he2ini: ./data/he2prf.dat: table line 7 has 7 temperatures, more than the limit 6\n"},
      {2,
       [](He2Block& b) {
         b.logt = {4.0, 4.5};
       },
       " he2ini: ./data/he2prf.dat: table line 2 has 2 temperatures, at least 3 are needed\n"},
      {19, [&](He2Block& b) { b.logne = rising(12); },
       " he2ini: ./data/he2prf.dat: table line 19 has 12 densities, more than the limit 11\n"},
      {3, [&](He2Block& b) { b.logne = count(2); },
       " he2ini: ./data/he2prf.dat: table line 3 has 2 densities, at least 3 are needed\n"},
      {9,
       [](He2Block& b) {
         b.offsets = {0.0, 0.5, 0.5};
       },
       " he2ini: ./data/he2prf.dat: table line 9 offset 3: the offsets (raised to 1e-4) do not increase\n"},
      {5,
       [](He2Block& b) {
         b.offsets = {0.0, 0.00005, 0.5};
       },
       " he2ini: ./data/he2prf.dat: table line 5 offset 2: the offsets (raised to 1e-4) do not increase\n"},
      {6,
       [](He2Block& b) {
         b.logt = {4.0, 4.3, 4.3};
       },
       " he2ini: ./data/he2prf.dat: table line 6 temperature 3: the temperatures do not increase\n"},
      {11,
       [](He2Block& b) {
         b.logne = {14, 15, 14.5, 15.5, 16};
       },
       " he2ini: ./data/he2prf.dat: table line 11 density 3: the densities do not increase\n"},
      {8, [](He2Block& b) { b.i = 4, b.j = 5; },
       " he2ini: ./data/he2prf.dat: table line 8 is 4 -> 5, but the line at that place is 3 -> 4\n"},
  };
  for (const Case& c : cases) {
    io::reset_all();
    put_file("data/he2prf.dat", file_of([&c](int L) {
               He2Block b = small_block(L);
               if (L == c.L) c.spoil(b);
               return b;
             }));
    ::testing::internal::CaptureStdout();
    try {
      he2ini();
      ADD_FAILURE() << "no stop for " << c.message;
    } catch (const Stop& s) {
      EXPECT_NE(s.status, 0);
    }
    io::flush_all();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
  }
}

TEST_F(He2Tables, MissingFileStopsTheRun) { EXPECT_THROW(he2ini(), Stop); }

// ---- Stark constant -------------------------------------------------------------

// log10 of the quasi-static wing 1.5 beta^-2.5 per Hz, beta = dlam / (K F0),
// of a line at WL0 with Stark constant K at log10 ne = LOGNE.
double wing(double dlam, double k, double logne, double wl0) {
  const double kf0 = k * 1.25e-9 * std::pow(10.0, logne * 2 / 3);
  return std::log10(1.5 * std::pow(dlam / kf0, -2.5) * wl0 * wl0 / (kC * kf0));
}

double stark_constant(int L) { return 0.02 * L; }

He2Block wing_block(int L) {
  He2Block b = small_block(L);
  b.offsets = {0.5, 5, 40};
  b.logne = {14, 15, 16};
  const double wl0 = reader_centre(b.i, b.j);
  b.value = [=](int k, int, int e) { return wing(b.offsets[k - 1], stark_constant(L), b.logne[e - 1], wl0); };
  return b;
}

TEST_F(He2Tables, StarkConstantComesFromTheFarWing) {
  // A depth below the density range takes the approximate profile, whose
  // far wing at 40 A gives back the Stark constant of each line.
  depths({{8000, 1e12}});
  load(wing_block);
  const double f0 = 1.25e-9 * std::pow(1e12, 2.0 / 3.0);
  for (int L = 1; L <= 19; ++L) {
    const auto [i, j] = kHe2Lines[L - 1];
    const double wl0 = reader_centre(i, j);
    const double p = he2prf.PRFHE2(L, 1, 3);
    const double kf0 = std::pow(
        10.0, (p - std::log10(1.5) + 2.5 * std::log10(40.0) - 2 * std::log10(wl0) + std::log10(kC)) / 1.5);
    EXPECT_NEAR(kf0 / f0 / stark_constant(L), 1.0, 2e-3) << L;
  }
  // The constant of the last line from the values as stored (F8.3).
  const double xc =
      he2dat.PRFTB2(3, 1, 1) + 2.5 * std::log10(40.0) + 31.831 - 14 - 2 * std::log10(reader_centre(4, 7));
  EXPECT_NEAR(auxhyd.STKIJ, std::pow(10.0, (xc - 0.176) * 2 / 3), 1e-12 * auxhyd.STKIJ);
}

// ---- interpolation --------------------------------------------------------------

// Quadratic in x = log T - 4.3 and y = log ne - 16 with a cross term; short
// decimals on the grid, so that F8.3 holds them exactly.
double quadratic(double x, double y) { return -10 + x + x * x + 0.1 * y + 0.01 * y * y + 0.01 * x * y; }

He2Block quadratic_block(int L) {
  He2Block b = small_block(L);
  b.offsets = {0.5, 5, 20, 40, 60, 100, 200};
  b.logne = {14, 15, 16, 17, 18};
  b.value = [](int, int t, int e) { return quadratic(0.3 * (t - 2), e - 3.0); };
  return b;
}

TEST_F(He2Tables, InterpolatesOnePercentBeyondTheDensitiesAndFallsBackOutside) {
  load(quadratic_block);
  auxhyd.STKF0 = 0.01;
  auxhyd.STBNU = 1e-9;
  struct Case {
    double tl, anel, stdop;
    bool table;
  } cases[] = {
      {4.15, 15.3, 3, true},       {4.5, 17.6, 20, true},         {4.1, 1.009 * 18, 3, true},
      {4.4, 0.991 * 14, 3, true},  {4.1, 1.011 * 18, 3, false},   {4.4, 0.989 * 14, 3, false},
      {1.02 * 4.6, 16.2, 9, true}, {1.02 * 4.6, 16.2, 20, false}, {1.009 * 4.6, 16.2, 20, true},
  };
  for (const Case& c : cases) {
    auxhyd.STDOP = c.stdop;
    for (int k = 1; k <= 7; ++k) {
      double prof = 0, approx = 0;
      inthe2(prof, c.tl, c.anel, k, 19);
      inthe2(approx, c.tl, 0.0, k, 19);  // far below the densities
      const double expect = c.table ? quadratic(c.tl - 4.3, c.anel - 16) : approx;
      EXPECT_NEAR(prof, expect, 1e-12) << c.tl << " " << c.anel << " " << c.stdop << " point " << k;
    }
  }
}

TEST_F(He2Tables, ApproximateProfileIsADopplerCoreJoinedToTheQuasiStaticWing) {
  load(quadratic_block);
  auxhyd.STKF0 = 1;  // beta = the offset
  auxhyd.STBNU = 1e-9;
  for (double stdop : {4.6, 5.5, 30.0}) {
    auxhyd.STDOP = stdop;
    double ad = 0, div = 0;
    divhe2(ad, div);
    const double junction = div * stdop;
    for (int k = 1; k <= 7; ++k) {
      double prof = 0;
      inthe2(prof, 4.0, 0.0, k, 19);
      const double beta = he2dat.ALHE2(k, 19);
      const double x = beta / stdop;
      const double expect = beta <= junction ? std::exp(-x * x) / (std::sqrt(std::numbers::pi) * stdop)
                                             : 1.5 * std::pow(beta, -2.5);
      EXPECT_NEAR(std::pow(10.0, prof) / auxhyd.STBNU / expect, 1.0, 1e-6) << stdop << " " << beta;
    }
    // The two forms meet at the junction (a single wing: FAC 1).
    const double core = std::exp(-div * div) / (std::sqrt(std::numbers::pi) * stdop);
    EXPECT_NEAR(core / (1.5 * std::pow(junction, -2.5)), 1.0, 1e-3) << stdop;
  }
}

TEST_F(He2Tables, JunctionIsTheRootWhereverTheProfileUsesIt) {
  // The larger root of x^2 - 2.5 ln x = AD, by bisection; near STDOP 4.45
  // (AD 1.26) five Newton steps from the start value are not enough.
  const auto root = [](double ad) {
    double lo = std::sqrt(1.25), hi = 20;
    for (int it = 0; it < 200; ++it) {
      const double mid = 0.5 * (lo + hi);
      (mid * mid - 2.5 * std::log(mid) < ad ? lo : hi) = mid;
    }
    return lo;
  };
  for (double stdop : {4.46, 4.5, 4.8, 5.0, 5.821, 8.0, 50.0}) {
    auxhyd.STDOP = stdop;
    double ad = 0, div = -1;
    divhe2(ad, div);
    EXPECT_DOUBLE_EQ(ad, 1.5 * std::log(stdop) - 0.978);
    ASSERT_GT(ad, 1.26);
    EXPECT_NEAR(div, root(ad), 1e-4) << stdop;
  }
  // Below STDOP 4.45 the Stark form applies and DIV is left as it was.
  auxhyd.STDOP = 4.4;
  double ad = 0, div = -1;
  divhe2(ad, div);
  EXPECT_LE(ad, 1.26);
  EXPECT_EQ(div, -1);
}

// ---- list lines -----------------------------------------------------------------

// Profiles falling as dlam^-2.5 from the centre; one depth at T.
He2Block steep_block(int L) {
  He2Block b = small_block(L);
  b.offsets = {0.0, 0.01, 0.1, 1, 10, 100};
  b.logne = {14, 15, 16};
  b.value = [offsets = b.offsets](int k, int, int) {
    return -10 - 2.5 * std::log10(std::max(offsets[k - 1], 1e-3));
  };
  return b;
}

class He2ListLines : public He2Tables {
 protected:
  void SetUp() override {
    He2Tables::SetUp();
    depths({{30000, 1e15}});
    modelp.POPNU(1, 3, 2) = 1e13;
    load(steep_block);
  }
  static void grid(double blue, double red, int np) { testing::line_grid(blue, red, np); }
  struct Result {
    Array1<double, MFRQ> ab, em;
  };
  static Result run(int isp) {
    Result r;
    r.ab.fill(0);
    r.em.fill(0);
    phe2(isp, 1, r.ab, r.em);
    return r;
  }
  static double peak(const Result& r) { return testing::peak_wavelength(r.ab); }
};

TEST_F(He2ListLines, LineCentresInAirAndVacuum) {
  struct Case {
    int isp;
    double airlim, centre;
  } cases[] = {
      {6, 2000, 1640.4}, {6, 1e18, 1640.4}, {13, 2000, 4685.7}, {13, 1e18, 4686.95}, {24, 2000, 5411.4}};
  for (const Case& c : cases) {
    inppar.AIRLIM = c.airlim;
    grid(c.centre - 2, c.centre + 2, 401);
    EXPECT_NEAR(peak(run(c.isp)), c.centre, 0.06) << c.isp << " " << c.airlim;
  }
}

TEST_F(He2ListLines, LteEmissionAtTheCentreIsThePlanckFunctionTimesTheAbsorption) {
  // The ratio comes from the level energies, so it is B_nu at the line
  // centre (where the air wavelength of the grid differs by 3e-4).
  for (int isp : {6, 13, 24}) {
    const double wl = isp == 6 ? 1640.43 : isp == 13 ? 4685.70 : 5411.43;
    grid(wl - 0.05, wl + 0.05, 11);
    const Result r = run(isp);
    const int ij = 8;
    ASSERT_GT(r.ab(ij), 0) << isp;
    const double nu = freqsy.FREQ(ij);
    const double planck = 0.014743 * std::pow(1e-15 * nu, 3) / std::expm1(4.79928e-11 * nu / modelp.TEMP(1));
    EXPECT_NEAR(r.em(ij) / r.ab(ij) / planck, 1.0, 2e-3) << isp;
  }
}

TEST_F(He2ListLines, ModelPopulationsOnlyWithNonLteLinesAndInvertedLinesWithLasoff) {
  grid(4680, 4690, 51);
  const Result lte = run(13);
  // He II explicit: levels 10..14 are n = 1..5, 15 is He III; n = 4 over-populated.
  auxind.IELHE2 = 2;
  ionpar.NFIRST(2) = 10;
  ionpar.NLAST(2) = 14;
  ionpar.NNEXT(2) = 15;
  modelp.LEVPOP(15, 1) = 1e13;
  modelp.LEVPOP(12, 1) = 1.0;  // n = 3
  modelp.LEVPOP(13, 1) = 2.0;  // n = 4: 9/16 x 2 > 1
  struct Case {
    int nltopt;
    bool lasoff;
    const char* expect;
  } cases[] = {{0, false, "lte"}, {0, true, "lte"}, {1, true, "none"}, {1, false, "inverted"}};
  for (const Case& c : cases) {
    basicm.NLTOPT = c.nltopt;
    lasers.LASOFF = c.lasoff;
    const Result r = run(13);
    const std::string e = c.expect;
    for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
      if (e == "lte") {
        EXPECT_EQ(r.ab(ij), lte.ab(ij));
        EXPECT_EQ(r.em(ij), lte.em(ij));
      } else if (e == "none") {
        EXPECT_EQ(r.ab(ij), 0);
        EXPECT_EQ(r.em(ij), 0);
      } else {
        EXPECT_LT(r.ab(ij), 0);
        EXPECT_GT(r.em(ij), 0);
        // Absorption (n3 - 9/16 n4) and emission n4 9/16 of the same profile.
        const double f15 = 1e-15 * freqsy.FREQ(ij);
        EXPECT_NEAR(r.em(ij) / r.ab(ij), 0.014747 * f15 * f15 * f15 * 1.125 / (1 - 1.125), 1e-12) << ij;
      }
    }
  }
  // Points 1 and 2 are not touched.
  EXPECT_EQ(run(13).ab(1), 0);
}

}  // namespace
}  // namespace korvane
