// The opacity table: collection of a set's opacity at the grid point, the
// reduction of a finished point onto the output wavelengths (averaging and
// interpolation), and the table files, byte for byte and line for line
// against files written from the layout alone (make_layout.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "optable/grid.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/optable/optable_tests.hpp"

namespace korvane {
namespace {

using optable_tests::lines_of;
using optable_tests::stop_of;

const double C_F = double(2.997925e18f);  // c in A/s as the table takes it

class Table : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basnum = Basnum{};
    iprntr.IPRNTR = 0;
    prfrgr = Prfrgr{1, 1, 1};
    prfrgr.NFCUM = 0;
    gridp0.NTEMP = 1;
    gridp0.NDENT(1) = 1;
    gridp0.TEMPG(1) = 8000;
    gridp0.DENSG(1, 1) = 1e-9;
    modelp.TEMP(1) = 8000;
    modelp.DENS(1) = 1e-9;
  }

  // A set of NFREQ points at the wavelengths WL (A), absorption KAPPA.
  static void set_of(const std::vector<double>& wl, const std::vector<double>& kappa) {
    basnum.NFREQ = static_cast<int>(wl.size());
    for (std::size_t i = 0; i < wl.size(); ++i) {
      freqsy.FREQ(static_cast<long>(i) + 1) = C_F / wl[i];
      abso(static_cast<long>(i) + 1) = kappa[i];
    }
  }

  // Collected points: wavelengths and ln(kappa/rho); the store beyond them
  // holds garbage, which no reduction may use.
  static void collected(const std::vector<double>& wl, const std::vector<double>& lnk) {
    const long n = static_cast<long>(wl.size());
    prfrgr.NFCUM = static_cast<int>(n);
    for (long i = 1; i <= n; ++i) {
      initab.WLTAB(i) = wl[static_cast<std::size_t>(i - 1)];
      initab.ABLTAB(i) = lnk[static_cast<std::size_t>(i - 1)];
    }
    for (long i = n + 1; i <= n + 3; ++i) {
      initab.WLTAB(i) = 1e3 * static_cast<double>(i);
      initab.ABLTAB(i) = 50;
    }
  }

  static void output_grid(const std::vector<double>& wl) {
    gridf0.NFGRID = static_cast<int>(wl.size());
    for (std::size_t i = 0; i < wl.size(); ++i) gridf0.WLGRID(static_cast<long>(i) + 1) = wl[i];
  }

  static float table_at(int k) { return fintab.FINTAB(prfrgr.INDEXT, prfrgr.INDEXN, k); }

  static inline Array1<double, MFRQ> abso;
};

TEST_F(Table, OugridTakesTheInnerPointsOfASet) {
  // Points 1 and 2 are the set edges and the last point is the next set's
  // first: a set of 3 adds nothing, one of 4 exactly point 3.
  const struct {
    int nfreq;
    int added;
  } cases[] = {{2, 0}, {3, 0}, {4, 1}, {7, 4}};
  for (const auto& c : cases) {
    std::vector<double> wl, kappa;
    for (int i = 1; i <= c.nfreq; ++i) {
      wl.push_back(4000 + 10 * i);
      kappa.push_back(1e-9 * i);
    }
    prfrgr.NFCUM = 5;
    set_of(wl, kappa);
    ougrid(abso);
    ASSERT_EQ(prfrgr.NFCUM, 5 + c.added) << c.nfreq;
    for (int n = 1; n <= c.added; ++n) {
      const int ij = n + 2;
      EXPECT_DOUBLE_EQ(initab.WLTAB(5 + n), C_F / (C_F / wl[ij - 1]));
      EXPECT_NEAR(initab.ABLTAB(5 + n), std::log(ij), 1e-14);  // kappa / rho = ij
    }
  }
}

TEST_F(Table, OugridEchoesThePointsAtPrintLevel4) {
  iprntr.IPRNTR = 4;
  set_of({5000, 6000, 5000, 5001, 5002}, {1, 1, 2e-9, 3e-9, 1});
  ougrid(abso);
  iprntr.IPRNTR = 3;
  set_of({5002, 6000, 5002, 5003}, {1, 1, 4e-9, 1});
  ougrid(abso);
  io::flush(27);
  char expected[200];
  std::snprintf(expected, sizeof expected, "%10d%14.5f%12.5f\n%10d%14.5f%12.5f\n", 1, C_F / (C_F / 5000),
                std::log(2.0), 2, C_F / (C_F / 5001), std::log(3.0));
  EXPECT_EQ(file_bytes("fort.27"), expected);
  EXPECT_EQ(prfrgr.NFCUM, 3);
}

TEST_F(Table, OugridStopsOnAnOpacityWithoutLogarithm) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {0.0, -1e-9, inf, std::numeric_limits<double>::quiet_NaN()}) {
    prfrgr.NFCUM = 0;
    set_of({5000, 6000, 5000, 5500, 6000}, {1, 1, 1e-9, bad, 1});
    const std::string msg = stop_of([] { ougrid(abso); });
    EXPECT_NE(msg.find("grid point 1, 1 (T = 8000 K"), std::string::npos) << msg;
    EXPECT_NE(msg.find("at 5500 A"), std::string::npos) << msg;
  }
}

TEST_F(Table, OugridStopsBeyondMFACC) {
  prfrgr.NFCUM = MFACC - 2;
  set_of({5000, 6000, 5000, 5500, 5600, 6000}, {1, 1, 1, 1, 1, 1});
  EXPECT_NE(stop_of([] { ougrid(abso); }).find("MFACC = 6000000"), std::string::npos);
  EXPECT_EQ(prfrgr.NFCUM, MFACC - 2);
}

// ln kappa linear in the wavelength: every straight-line value is exact.
double lnk_line(double wl) { return -20 + 0.01 * wl; }

TEST_F(Table, AveragingTakesTheLogOfTheMeanOpacity) {
  initab.INTRPF = 0;
  output_grid({100, 200, 300, 400});  // midpoints 150, 250, 350
  // Interval 1 takes every point up to 150, also the one far below 100;
  // interval 2 has none (the line through the next two points at 250);
  // interval 3 takes the rest.
  const std::vector<double> wl = {20, 120, 140, 260, 280, 290, 330};
  std::vector<double> lnk;
  for (double w : wl) lnk.push_back(lnk_line(w));
  collected(wl, lnk);
  const std::string out = io::printed([] { reduce_point(); });
  const auto mean_log = [&](std::size_t a, std::size_t b) {
    double s = 0;
    for (std::size_t i = a; i <= b; ++i) s += std::exp(lnk[i]);
    return std::log(s / static_cast<double>(b - a + 1));
  };
  EXPECT_FLOAT_EQ(table_at(1), static_cast<float>(mean_log(0, 2)));
  // Not the mean of the logarithms, which is smaller.
  EXPECT_GT(table_at(1), (lnk_line(20) + lnk_line(120) + lnk_line(140)) / 3 + 0.05);
  EXPECT_FLOAT_EQ(table_at(2), static_cast<float>(lnk_line(250)));
  EXPECT_FLOAT_EQ(table_at(3), static_cast<float>(mean_log(3, 6)));
  EXPECT_EQ(table_at(4), table_at(3));
  EXPECT_NE(out.find(" ingrid: warning: 1 of the 4 output wavelengths"), std::string::npos) << out;
}

TEST_F(Table, TheTailBeyondTheCollectedPointsFollowsTheLastTwo) {
  // Output wavelengths past the last point, an interval still open when the
  // points run out, and an empty interval whose next point is the last one:
  // none of them keeps the previous point's value.
  initab.INTRPF = 0;
  output_grid({100, 200, 300, 400, 500});  // midpoints 150, 250, 350, 450
  const struct {
    std::vector<double> wl;
    std::vector<double> expected;  // k = 1..4; k = 5 repeats k = 4
    int outside;
  } cases[] = {
      // 160 alone in interval 2, which is open when the points end; 350 and
      // 450 from the line through 140 and 160.
      {{50, 120, 140, 160}, {-1, lnk_line(160), lnk_line(350), lnk_line(450)}, 4},
      // Interval 2 is empty and its next point, 260, the last: the line
      // through 140 and 260; then 260 alone closes interval 3.
      {{50, 120, 140, 260}, {-1, lnk_line(250), lnk_line(260), lnk_line(450)}, 3},
  };
  for (const auto& c : cases) {
    for (int k = 1; k <= 5; ++k) fintab.FINTAB(1, 1, k) = 99;  // the previous point's values
    std::vector<double> lnk;
    for (double w : c.wl) lnk.push_back(lnk_line(w));
    collected(c.wl, lnk);
    const std::string out = io::printed([] { reduce_point(); });
    for (int k = 2; k <= 4; ++k)
      EXPECT_NEAR(table_at(k), c.expected[static_cast<std::size_t>(k - 1)], 4e-6) << k;
    EXPECT_EQ(table_at(5), table_at(4));
    EXPECT_EQ(out, " ingrid: warning: " + std::to_string(c.outside) +
                       " of the 5 output wavelengths lie outside the range of the points collected at grid "
                       "point 1, 1 (T = 8000 K, density value 1e-09), 50 to " +
                       std::to_string(static_cast<int>(c.wl.back())) + " A\n");
  }
}

TEST_F(Table, IntrpFindsTheBracketingPairOrTheEndPair) {
  // Y = X^2 tells which pair was used; the decreasing table is the mirror.
  const std::vector<double> xx = {0, 1, 3, 4, 7.5, 8, 10};
  const std::vector<double> expected = {-2, 1, 10, 16, 58, 64, 88};
  for (bool decreasing : {false, true}) {
    std::vector<double> x = {1, 2, 4, 8};
    if (decreasing) x = {8, 4, 2, 1};
    std::vector<double> y;
    for (double v : x) y.push_back(v * v);
    std::vector<double> yy(xx.size());
    intrp(x, y, xx, yy, 4, static_cast<int>(xx.size()));
    for (std::size_t k = 0; k < xx.size(); ++k) EXPECT_NEAR(yy[k], expected[k], 1e-12) << xx[k] << decreasing;
  }
}

TEST_F(Table, InterpolationOntoTheOutputGrid) {
  initab.INTRPF = 1;
  output_grid({100, 150, 200, 250});
  collected({110, 120, 180, 200}, {lnk_line(110), lnk_line(120), lnk_line(180), lnk_line(200)});
  const std::string out = io::printed([] { reduce_point(); });
  EXPECT_NEAR(table_at(1), lnk_line(100), 4e-6);  // below the first point: the first pair
  EXPECT_NEAR(table_at(2), lnk_line(150), 4e-6);
  EXPECT_NEAR(table_at(3), lnk_line(200), 4e-6);
  EXPECT_EQ(table_at(4), table_at(3));  // not lnk_line(250): the last repeats the one before
  EXPECT_NE(out.find(" ingrid: warning: 2 of the 4 output wavelengths"), std::string::npos) << out;
}

TEST_F(Table, APointWithFewerThanTwoCollectedPointsStops) {
  output_grid({100, 200});
  for (int n : {0, 1}) {
    collected(std::vector<double>(static_cast<std::size_t>(n), 150.0),
              std::vector<double>(static_cast<std::size_t>(n), -3.0));
    for (int intrpf : {0, 1}) {
      initab.INTRPF = intrpf;
      EXPECT_EQ(stop_of([] { reduce_point(); }),
                " ingrid: " + std::to_string(n) +
                    " opacity points collected at grid point 1, 1 (T = 8000 K, density value 1e-09); the "
                    "reduction onto the output wavelengths needs two at least");
    }
  }
}

// The grids of make_layout.py.
void fill_layout(int kdens) {
  for (int z = 1; z <= 92; ++z) {
    char sym[8];
    std::snprintf(sym, sizeof sym, "E%03d", z);
    atobln.TYPAT(z) = sym;
    atobln.ABUND(z) = 1.0 / (z * z * z);
    relabu.RELABU(z) = z == 2 ? 0.5 : (z == 26 ? 2.0 : 1.0);
  }
  molflg.IFMOL = 0;
  molflg.TMOLIM = 4500;
  opcpar = Opcpar{};
  opcpar.IOPHEM = opcpar.IOPOH = opcpar.IOH2H2 = opcpar.IOH2HE = opcpar.IOHHE = 1;
  opcpar.IOPHMI = 0;
  gridf0.NFGRID = 3;
  gridf0.WLGRID(1) = 1000;
  gridf0.WLGRID(2) = 2000;
  gridf0.WLGRID(3) = 4000;
  tabout.KDENS = kdens;
  tabout.TABNAM = "table.txt";
  gridp0.NTEMP = 2;
  if (kdens == 0) {
    auxind.IELHM = 2;  // H- explicit with hydrogen present: IOPHMP = 1
    gridp0.NDENT(1) = gridp0.NDENT(2) = 2;
    gridp0.TEMPG(1) = 5000;
    gridp0.TEMPG(2) = 20000;
    for (int i = 1; i <= 2; ++i) {
      gridp0.DENSG(i, 1) = 1e-10;
      gridp0.DENSG(i, 2) = 1e-8;
      for (int j = 1; j <= 2; ++j) gridp0.ELECG(i, j) = 1e12 * (2 * (i - 1) + j);
    }
  } else {
    auxind.IELHM = 0;
    gridp0.NDENT(1) = 1;
    gridp0.NDENT(2) = 2;
    gridp0.TEMPG(1) = 6000;
    gridp0.TEMPG(2) = 12000;
    gridp0.DENSG(1, 1) = 3e-9;
    gridp0.DENSG(2, 1) = 1e-9;
    gridp0.DENSG(2, 2) = 1e-7;
    gridp0.ELECG(1, 1) = 5e12;
    gridp0.ELECG(2, 1) = 2e13;
    gridp0.ELECG(2, 2) = 7e14;
  }
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= gridp0.NDENT(i); ++j) {
      for (int k = 1; k <= 3; ++k) {
        fintab.FINTAB(i, j, k) = static_cast<float>(std::log(i + 10 * j + 100 * k + 0.5) - 10);
      }
    }
  }
}

TEST_F(Table, TheTableFilesFollowTheirLayoutExactly) {
  const std::filesystem::path fixtures = std::filesystem::path(KORVANE_FIXTURES) / "optable";
  for (int kdens : {0, 21}) {
    const std::string name = kdens == 0 ? "kdens0" : "kdens21";
    std::filesystem::remove("table.txt");
    fill_layout(kdens);
    tabout.IBINGR = 0;
    const std::string out = io::printed([] { fingrd(); });
    io::flush_all();
    EXPECT_EQ(file_bytes("fort.63"), file_bytes((fixtures / (name + ".fort63")).string())) << name;
    const auto got = lines_of(file_bytes("table.txt"));
    const auto want = lines_of(file_bytes((fixtures / (name + ".txt")).string()));
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << name << " line " << i + 1;

    // The per-temperature echo on standard output: one line per
    // temperature and output wavelength, with its count and its values.
    const auto echo = lines_of(out);
    if (kdens == 0) {
      EXPECT_TRUE(echo.empty()) << out;
    } else {
      ASSERT_EQ(echo.size(), 6u) << out;
      std::istringstream last(echo.back().substr(echo.back().find(')') + 1));
      int i = 0, n = 0;
      float a = 0, b = 0;
      last >> i >> n >> a >> b;
      EXPECT_EQ(i, 2);
      EXPECT_EQ(n, 2);
      EXPECT_EQ(a, fintab.FINTAB(2, 1, 3));
      EXPECT_EQ(b, fintab.FINTAB(2, 2, 3));
      EXPECT_EQ(echo.front().rfind(" abs(1)", 0), 0u);
    }
    io::reset_all();
  }
}

TEST_F(Table, TheTextTableOnlyWhenAsked) {
  fill_layout(0);
  tabout.IBINGR = 1;
  fingrd();
  io::flush_all();
  EXPECT_FALSE(std::filesystem::exists("table.txt"));
  EXPECT_EQ(file_bytes("fort.63").size(), 2896u);

  // No table at all in the equation-of-state mode.
  io::reset_all();
  std::filesystem::remove("fort.63");
  basicm.IFEOS = 1;
  tabout.IBINGR = 0;
  fingrd();
  io::flush_all();
  EXPECT_FALSE(std::filesystem::exists("fort.63"));
  EXPECT_FALSE(std::filesystem::exists("table.txt"));
}

}  // namespace
}  // namespace korvane
