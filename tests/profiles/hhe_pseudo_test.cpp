// The H-He Lyman-alpha table and its profile, and the hydrogen
// pseudo-continuum: its opacity, LTE emission and table reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/lyman_hhe.hpp"
#include "profiles/pseudo_continuum.hpp"
#include "profiles/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/profiles/helium_files.hpp"

namespace korvane {
namespace {

constexpr double kTwoPi = double(6.2831855f);

// ---- H-He Lyman alpha -------------------------------------------------------

class LymanHHe : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    calhhe.NHHE = 0;  // read at the next call
    hhebrd.NUNHHE = 2;
    hhebrd.STHE = 1e19;
  }
  void TearDown() override {
    calhhe.NHHE = 0;
    io::InTempDir::TearDown();
  }
  static double prof(double x, double ahe = 1e19) {
    double p = -1;
    lyahhe(x, ahe, p);
    return p;
  }
  // Wavelengths decreasing in the file, so increasing once reversed.
  static constexpr const char* kTable = "1300 1.0\n1250, 3.0\n 1220 5.0\n1216 9.0\n";
};

TEST_F(LymanHHe, TableIsInterpolatedAndExtrapolatedBelowItsFirstPoint) {
  put_file("fort.67", kTable);
  EXPECT_EQ(prof(1310), 0.0);  // above the largest wavelength
  EXPECT_EQ(calhhe.NHHE, 4);
  EXPECT_EQ(calhhe.XHHE(1), 1216);
  EXPECT_EQ(calhhe.SHHE(4), 1.0);
  EXPECT_FALSE(io::is_connected(67));
  struct Case {
    double x, s;
  } cases[] = {{1300, 1}, {1275, 2}, {1235, 4}, {1220, 5}, {1218, 7}, {1216, 9}, {1210, 15}};
  for (const Case& c : cases) EXPECT_NEAR(prof(c.x), kTwoPi * c.s, 1e-12) << c.x;
  // Linear in the helium density, over the density of the table.
  EXPECT_NEAR(prof(1235, 3e17), kTwoPi * 4 * 3e17 / 1e19, 1e-14);
  hhebrd.STHE = 2e19;
  EXPECT_NEAR(prof(1235, 3e17), kTwoPi * 4 * 3e17 / 2e19, 1e-14);
}

TEST_F(LymanHHe, WavenumberDistancesBecomeWavelengthsWithNunhheOne) {
  put_file("fort.67", "0 9.0\n500 5.0\n2000 3.0\n");
  hhebrd.NUNHHE = 1;
  (void)prof(1200);
  ASSERT_EQ(calhhe.NHHE, 3);
  const double sigma[3] = {2000, 500, 0};  // reversed
  for (int k = 1; k <= 3; ++k) {
    const double wl = 1 / (double(8.2259165e-4f) + double(1e-8f) * sigma[k - 1]);
    EXPECT_DOUBLE_EQ(calhhe.XHHE(k), wl) << k;
  }
  EXPECT_NEAR(calhhe.XHHE(3), 1e8 / 82259.165, 1e-3);  // the line itself
  EXPECT_NEAR(prof(calhhe.XHHE(2)), kTwoPi * 5, 1e-12);
  // NUNHHE 2 takes the same numbers as wavelengths.
  calhhe.NHHE = 0;
  hhebrd.NUNHHE = 2;
  (void)prof(1200);
  EXPECT_EQ(calhhe.XHHE(1), 2000);
}

TEST_F(LymanHHe, AtMostAThousandPairsAreRead) {
  std::string text;
  for (int k = 0; k < 1200; ++k) text += std::to_string(2000 - 0.5 * k) + " " + std::to_string(k) + "\n";
  put_file("fort.67", text);
  (void)prof(1200);
  ASSERT_EQ(calhhe.NHHE, 1000);
  EXPECT_EQ(calhhe.XHHE(1), 2000 - 0.5 * 999);  // the 1000th pair
  EXPECT_EQ(calhhe.SHHE(1000), 0);
}

TEST_F(LymanHHe, TableIsReadFromFort67AfterAProfileTableUsedUnit67) {
  std::filesystem::create_directory("data");
  std::vector<test_tables::He2Block> blocks;
  for (const auto& [i, j] : test_tables::kHe2Lines) {
    blocks.push_back({i, j, {0.1, 1.0}, {4.0, 4.3, 4.6}, {14, 15, 16}, [](int, int, int) { return -10.0; }});
  }
  put_file("data/he2prf.dat", test_tables::he2_file(blocks));
  basnum.ND = 1;
  modelp.TEMP(1) = 20000;
  modelp.ELEC(1) = 1e15;
  modelp.VTURB2(1) = 0;
  he2ini();
  put_file("fort.67", kTable);
  EXPECT_NEAR(prof(1235), kTwoPi * 4, 1e-12);
  // Also when unit 67 is still connected to another file.
  calhhe.NHHE = 0;
  put_file("other", "1 2\n3 4\n");
  io::open(67, "other", "OLD");
  EXPECT_NEAR(prof(1235), kTwoPi * 4, 1e-12);
}

TEST_F(LymanHHe, TableOfFewerThanTwoPairsStops) {
  for (const char* text : {"", "1216 9.0\n", "1216 9.0\nnot a number\n1300 1.0\n"}) {
    if (*text != '\0') put_file("fort.67", text);  // "": no file at all
    calhhe.NHHE = 0;
    hhebrd.NUNHHE = 1;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(prof(1200), Stop);
    io::flush_all();
    const std::string n = *text == '\0' ? "0" : "1";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " lyahhe: the H-He Lyman-alpha table \"fort.67\" has " + n +
                  " points, at least 2 are needed (NUNHHE = 1)\n");
  }
}

// ---- pseudo-continuum --------------------------------------------------------

constexpr double kC = double(2.997925e18f);

class PseudoContinuum : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    basnum.ND = 3;
    modelp.TEMP(1) = 30000;
    gompar.HGLIM = 1e14;
    // ln sigma at 6000, 5000, ... 2000 A, a zigzag in wavelength.
    gomopa.NGOM = 5;
    for (int k = 1; k <= 5; ++k) {
      gomopa.FRGOM(k) = kC / kWl[k - 1];
      gomopa.WLGOM(k) = kC / gomopa.FRGOM(k);
      gomopa.OPGOM(k, 1) = kLnSigma[k - 1];
    }
  }
  static constexpr double kWl[5] = {6000, 5000, 4000, 3000, 2000};
  static constexpr double kLnSigma[5] = {-37, -38.5, -37.5, -39, -38};
  void TearDown() override {
    gomopa.NGOM = 0;
    io::InTempDir::TearDown();
  }
  // The straight line between the two table points around WL.
  static double ln_sigma(double wl) {
    int k = 0;
    while (k < 3 && kWl[k + 1] > wl) ++k;
    return kLnSigma[k] + (wl - kWl[k]) * (kLnSigma[k + 1] - kLnSigma[k]) / (kWl[k + 1] - kWl[k]);
  }
  // Set edges, then NP points from BLUE to RED (Angstrom).
  static void grid(double blue, double red, int np) {
    freqsy.FREQ(1) = kC / blue;
    freqsy.FREQ(2) = kC / red;
    for (int k = 0; k < np; ++k) freqsy.FREQ(3 + k) = kC / (blue + (red - blue) * k / (np - 1));
    basnum.NFREQ = np + 2;
  }
  std::vector<double> pj = {3e10, 5e8, 1e8};
};

TEST_F(PseudoContinuum, AddsTheCrossSectionTimesTheLowerLevelsAndItsLteEmission) {
  grid(1000, 7000, 61);
  Array1<double, MFRQ> ab, em, ab1, em1;
  ab.fill(0);
  em.fill(0);
  ghydop(1, 3, basnum.NFREQ, pj, ab, em);
  ab1.fill(1);
  em1.fill(2);
  ghydop(1, 3, basnum.NFREQ, pj, ab1, em1);
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
    // Added to what the arrays hold.
    EXPECT_EQ(ab1(ij), 1 + ab(ij));
    EXPECT_EQ(em1(ij), 2 + em(ij));
    const double fr = freqsy.FREQ(ij);
    const double wl = kC / fr;
    if (fr < gomopa.FRGOM(1) || fr > gomopa.FRGOM(5)) {
      EXPECT_TRUE(ab(ij) == 0 && em(ij) == 0) << wl;
      continue;
    }
    // The n = 1 absorbers beyond the n = 2 ionisation limit, else n = 2.
    const double p = fr > double(8.22013e14f) ? 2 * pj[0] : 8 * pj[1];
    const double kappa = std::exp(ln_sigma(wl)) * p;
    EXPECT_NEAR(ab(ij), kappa, 1e-12 * kappa) << wl;
    const double x = std::exp(-4.79928e-11 * fr / 30000);
    const double planck = 0.014743 * std::pow(1e-15 * fr, 3) * x / (1 - x);
    EXPECT_NEAR(em(ij) / kappa / planck, 1, 1e-6) << wl;
  }
  // The table's first frequency takes its first value.
  basnum.NFREQ = 3;
  freqsy.FREQ(3) = gomopa.FRGOM(1);
  ab.fill(0);
  ghydop(1, 3, 3, pj, ab, em);
  EXPECT_NEAR(ab(3), std::exp(gomopa.OPGOM(1, 1)) * 8 * pj[1], 1e-14 * ab(3));
}

TEST_F(PseudoContinuum, SetEdgesBeforeTheGridGiveTheValuesOfAFreshSearch) {
  // With IHLCON = 1 the range starts with the blue and red set edges.
  grid(2100, 5900, 40);
  Array1<double, MFRQ> ab, em;
  ab.fill(0);
  em.fill(0);
  ghydop(1, 1, basnum.NFREQ, pj, ab, em);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    Array1<double, MFRQ> one, e1;
    one.fill(0);
    e1.fill(0);
    ghydop(1, ij, ij, pj, one, e1);
    EXPECT_EQ(ab(ij), one(ij)) << ij;
  }
}

TEST_F(PseudoContinuum, EmptyTableAddsNothing) {
  gomopa.NGOM = 0;
  grid(2100, 5900, 10);
  Array1<double, MFRQ> ab, em;
  ab.fill(1);
  em.fill(2);
  ghydop(1, 1, basnum.NFREQ, pj, ab, em);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_TRUE(ab(ij) == 1 && em(ij) == 2) << ij;
}

// gomhyd.dat: counts; a skipped record; temperatures (eV); a skipped
// record; ln ne values; per point the photon energy (eV) in columns 41-57
// and NT records of NE values.
std::string gom_file(int ngom, int nt, int ne, const std::vector<double>& tev,
                     const std::vector<double>& lnne, const std::vector<double>& energy,
                     double (*value)(int k, double lnt, double lnne)) {
  std::string s =
      std::to_string(ngom) + " " + std::to_string(nt) + " " + std::to_string(ne) + "\n temperatures\n";
  for (double t : tev) s += " " + test_tables::full(t);
  s += "\n densities\n";
  for (double e : lnne) s += " " + test_tables::full(e);
  s += "\n";
  for (std::size_t k = 0; k < energy.size(); ++k) {
    char b[80];
    std::snprintf(b, sizeof b, "%-40s%17.14f", " photon energy (eV)", energy[k]);
    s += std::string(b) + "\n";
    for (double t : tev) {
      for (double e : lnne) s += " " + test_tables::full(value(static_cast<int>(k), std::log(11610 * t), e));
      s += "\n";
    }
  }
  return s;
}

double plane(int k, double lnt, double lnne) { return 1.5 * k + 0.25 * lnt - 0.125 * lnne; }

TEST_F(PseudoContinuum, ReaderInterpolatesTheTableToTheDenseDepths) {
  put_file("gomhyd.dat", gom_file(3, 3, 3, {1, 2, 4}, {34, 36, 38}, {3.4, 5.0, 13.6}, plane));
  // Depth 1 inside the second cells, depth 2 in the first temperature cell,
  // depth 3 below HGLIM.
  modelp.TEMP(1) = 30000;
  modelp.ELEC(1) = std::exp(37.0);
  modelp.TEMP(2) = 15000;
  modelp.ELEC(2) = std::exp(36.5);
  modelp.TEMP(3) = 30000;
  modelp.ELEC(3) = 1e10;
  for (int k = 1; k <= 3; ++k) gomopa.OPGOM(k, 3) = -7;
  gomini();
  ASSERT_EQ(gomopa.NGOM, 3);
  const double energy[3] = {3.4, 5.0, 13.6};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_DOUBLE_EQ(gomopa.FRGOM(k), 2.418573e14 * energy[k - 1]);
    EXPECT_DOUBLE_EQ(gomopa.WLGOM(k), kC / gomopa.FRGOM(k));
    EXPECT_NEAR(gomopa.OPGOM(k, 1), plane(k - 1, std::log(30000.0), 37) - 36.748463, 1e-12) << k;
    // No weight inside the first cell: the first temperature's values.
    EXPECT_NEAR(gomopa.OPGOM(k, 2), plane(k - 1, std::log(11610.0), 36.5) - 36.748463, 1e-12) << k;
    EXPECT_EQ(gomopa.OPGOM(k, 3), -7);
  }
  EXPECT_FALSE(io::is_connected(53));
}

TEST_F(PseudoContinuum, ReaderRefusesTablesThatDoNotFit) {
  struct Case {
    int ngom, nt, ne;
    const char* message;
  } cases[] = {
      {1001, 3, 3, " gomini: gomhyd.dat: 1001 points, more than the limit 1000\n"},
      {3, 11, 3, " gomini: gomhyd.dat: 11 temperatures, more than the limit 10\n"},
      {3, 3, 11, " gomini: gomhyd.dat: 11 density values, more than the limit 10\n"},
      {1, 3, 3, " gomini: gomhyd.dat: 1 points, at least 2 are needed\n"},
  };
  for (const Case& c : cases) {
    io::reset_all();
    put_file("gomhyd.dat", gom_file(c.ngom, c.nt, c.ne, {1, 2, 4}, {34, 36, 38}, {3.4, 5.0, 13.6}, plane));
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(gomini(), Stop);
    io::flush_all();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
  }
}

}  // namespace
}  // namespace korvane
