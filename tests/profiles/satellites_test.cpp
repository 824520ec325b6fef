/*
 * Checks how getlal loads the quasi-molecular satellite tables of the hydrogen lines and how
 * allard turns them into a profile. The tests write small tables into a temporary directory, set
 * the request switches in quasun, run getlal and then evaluate allard at chosen wavelengths and
 * densities. Both functions communicate through global records, so the fixture resets these before
 * each test, and a table must be loaded before its profile is evaluated. Coefficients linear in
 * the wavelength let interpolated values be compared with closed formulas.
 */
#include "profiles/satellites.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "profiles/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// These constants are rounded to float and then widened. A plain double literal differs by up to
// about 6e-8 relative, which the 1e-13 tolerances below would not accept.
constexpr double kLya = double(1215.67f);
constexpr double kCa = double(5.444315e-23f);
constexpr double kCc = double(2.4423493e-21f);

// A satellite table: header, then per row the wavelength and c1..c5(lambda).
std::string table(int n, double lam1, double dlam, double lognrm1, double lognrm2, double exp1, double exp2,
                  const std::function<double(int col, double lam)>& c) {
  std::ostringstream s;
  // Seventeen significant digits bring a double back unchanged from text, so loaded values can be
  // compared exactly.
  s.precision(17);
  s << n << " " << lognrm1 << " " << lognrm2 << " " << exp1 << " " << exp2 << "\n";
  for (int k = 0; k < n; ++k) {
    const double lam = lam1 + k * dlam;
    s << lam;
    for (int col = 1; col <= 5; ++col) s << " " << c(col, lam);
    s << "\n";
  }
  return s.str();
}

// Coefficients linear in the wavelength, each column its own slope.
double linear(int col, double lam) { return col * (1.0 + 0.01 * (lam - 1000.0)); }

class Satellites : public io::InTempDir {
 protected:
  void SetUp() override {
    // The base class goes first, because the data directory below has to be made inside the
    // temporary directory.
    io::InTempDir::SetUp();
    quasun = Quasun{};
    for (Callard* t : {&callarda, &callardb, &callardg, &callardc}) {
      t->NQSAT = 7;  // stale: getlal must clear it
      t->IQSWRN = 0;
    }
    fs::create_directory("data");
  }
  // Runs getlal and returns what it printed.
  static std::string load() {
    ::testing::internal::CaptureStdout();
    try {
      getlal();
    } catch (...) {
      // Buffered output must reach stdout before the capture ends. The capture must end before the
      // rethrow, since googletest allows only one stdout capture at a time.
      io::flush_all();
      (void)::testing::internal::GetCapturedStdout();
      throw;
    }
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }
  // Runs getlal expecting a stop; returns the printed message.
  static std::string refused() {
    ::testing::internal::CaptureStdout();
    try {
      getlal();
      ADD_FAILURE() << "getlal accepted the table";
    } catch (const Stop& s) {
      EXPECT_NE(s.status, 0);
    }
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }
  static double prof(double x, double popi, double anp, int i, int j) {
    // The result comes back through the reference argument. Starting from -1 ensures that an
    // expected 0 was really written by allard.
    double p = -1;
    allard(x, popi, anp, p, i, j);
    return p;
  }
};

TEST_F(Satellites, AllSwitchesZeroReadNoFileAndEmptyTheTables) {
  // With the directory gone, an attempt to read a table would fail, and the later check for an
  // empty directory also shows that nothing was created.
  fs::remove("data");
  const std::string out = load();
  EXPECT_EQ(out, "\n");
  for (const Callard* t : {&callarda, &callardb, &callardg, &callardc}) EXPECT_EQ(t->NQSAT, 0);
  EXPECT_EQ(quasun.NUNALP, 0);
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
  // Empty tables give no satellite profile, Lyman alpha included.
  EXPECT_EQ(prof(1300.0, 1e16, 1e16, 1, 2), 0.0);
  EXPECT_EQ(prof(1030.0, 1e16, 1e16, 1, 3), 0.0);
  EXPECT_EQ(prof(6600.0, 1e16, 1e16, 2, 3), 0.0);
}

TEST_F(Satellites, RequestedTablesAreLoadedAndAnnounced) {
  io::InTempDir::put_file("data/laquasi.dat", table(5, 1100.0, 50.0, 14.0, 15.0, 0.5, 0.25, linear));
  io::InTempDir::put_file("data/lhquasi.dat", table(3, 6500.0, 100.0, 16.0, 17.0, 0.0, 1.0, linear));
  quasun.NUNALP = 1;
  // A switch need not be 1 to request a table: 5 works too, and both switches hold 67 after
  // loading.
  quasun.NUNBAL = 5;
  const std::string out = load();
  EXPECT_EQ(out,
            "\n"
            " read quasi-molecular data for L alpha\n"
            " read quasi-molecular data for H alpha\n"
            "\n");
  EXPECT_EQ(quasun.NUNALP, 67);
  EXPECT_EQ(quasun.NUNBAL, 67);
  EXPECT_EQ(quasun.NUNBET, 0);
  EXPECT_EQ(callarda.NQSAT, 5);
  EXPECT_EQ(callardb.NQSAT, 0);
  EXPECT_EQ(callardc.NQSAT, 3);
  // The header gives the normalising densities as decimal logarithms, so 14 becomes 1e14.
  EXPECT_DOUBLE_EQ(callarda.QSNRM1, 1e14);
  EXPECT_DOUBLE_EQ(callarda.QSNRM2, 1e15);
  EXPECT_EQ(callarda.QSEXP2, 0.25);
  EXPECT_EQ(callarda.QSATAB(5, 1), 1300.0);
  // Column 1 holds the wavelength, so c3 sits in column 4. Row 2 is at 1150, where c3 = 3 * (1 +
  // 1.5) = 7.5.
  EXPECT_DOUBLE_EQ(callarda.QSATAB(2, 4), linear(3, 1150.0));
}

// With the normalising coefficients 0 the profile is the density expansion
// itself: each column scales with its own power of the two densities.
TEST_F(Satellites, ExpansionColumnsGoWithTheDensitiesTheirSquaresAndTheirProduct) {
  io::InTempDir::put_file("data/laquasi.dat", table(5, 1100.0, 50.0, 14.0, 15.0, 0.0, 0.0, linear));
  quasun.NUNALP = 1;
  load();
  const double x = 1170.0;  // between rows 2 and 3: the coefficients are linear there
  const auto c = [x](int col) { return linear(col, x); };
  // The first two cases leave one kind of perturber alone; the others bring in the product term.
  // For rh = 2 and rp = 0 the sum is 2 * 2.7 + 4 * 5.4 = 27.
  struct Case {
    double rh, rp;
  } cases[] = {{2.0, 0.0}, {0.0, 3.0}, {2.0, 3.0}, {0.5, 0.25}};
  for (const auto& k : cases) {
    const double expected =
        kCa * (k.rh * c(1) + k.rh * k.rh * c(2) + k.rp * c(3) + k.rp * k.rp * c(4) + k.rh * k.rp * c(5));
    EXPECT_NEAR(prof(x, k.rh * 1e14, k.rp * 1e15, 1, 2), expected, 1e-13 * expected) << k.rh << " " << k.rp;
  }
}

TEST_F(Satellites, NormalisingFactorDividesByTheSeriesOfTheReducedDensities) {
  io::InTempDir::put_file("data/laquasi.dat", table(5, 1100.0, 50.0, 14.0, 15.0, 0.5, 0.25, linear));
  quasun.NUNALP = 1;
  load();
  ::testing::internal::CaptureStdout();  // the density warning
  const double rh = 0.4, rp = 0.8, x = 1100.0;
  // Here vs = 0.2 + 0.2 = 0.4, so the divisor is the exponential series to second order, 1 + 0.4 +
  // 0.08 = 1.48.
  const double vs = 0.5 * rh + 0.25 * rp;
  const double s = rh * linear(1, x) + rh * rh * linear(2, x) + rp * linear(3, x) + rp * rp * linear(4, x) +
                   rh * rp * linear(5, x);
  const double expected = kCa * s / (1.0 + vs + vs * vs / 2.0);
  EXPECT_NEAR(prof(x, rh * 1e14, rp * 1e15, 1, 2), expected, 1e-13 * expected);
  io::flush_all();
  (void)::testing::internal::GetCapturedStdout();
}

TEST_F(Satellites, LymanAlphaWingIsContinuousAtTheTableEndAndFallsAsTheMinusFiveHalvesPower) {
  io::InTempDir::put_file("data/laquasi.dat", table(5, 1100.0, 50.0, 14.0, 15.0, 0.0, 0.0, linear));
  quasun.NUNALP = 1;
  load();
  const double last = 1300.0;
  const double at_end = prof(last, 1e14, 1e15, 1, 2);
  ASSERT_GT(at_end, 0.0);
  // Over a step of 1e-9 the wing itself falls by only about 3e-11 relative, so a larger change
  // would be a jump at the junction.
  EXPECT_NEAR(prof(last + 1e-9, 1e14, 1e15, 1, 2), at_end, 1e-9 * at_end);
  // Beyond the table: the last row's value times the distance ratio to -5/2.
  for (double x : {1400.0, 2000.0, 5000.0}) {
    EXPECT_NEAR(prof(x, 1e14, 1e15, 1, 2) / at_end, std::pow((x - kLya) / (last - kLya), -2.5), 1e-13) << x;
  }
  // Below the first row there is nothing.
  EXPECT_EQ(prof(1099.99, 1e14, 1e15, 1, 2), 0.0);
  EXPECT_GT(prof(1100.0, 1e14, 1e15, 1, 2), 0.0);
}

TEST_F(Satellites, LymanBetaAndBalmerAlphaEndAtTheirTables) {
  io::InTempDir::put_file("data/lbquasi.dat", table(4, 1000.0, 10.0, 14.0, 15.0, 0.0, 0.0, linear));
  io::InTempDir::put_file("data/lhquasi.dat", table(4, 6500.0, 50.0, 14.0, 15.0, 0.0, 0.0, linear));
  quasun.NUNBET = 1;
  quasun.NUNBAL = 1;
  load();
  // The last row, 1000 + 3 * 10 = 1030, still belongs to the table; just beyond it the profile is
  // 0, with no extrapolated wing as for Lyman alpha.
  EXPECT_GT(prof(1030.0, 1e14, 1e15, 1, 3), 0.0);
  EXPECT_EQ(prof(1030.01, 1e14, 1e15, 1, 3), 0.0);
  EXPECT_EQ(prof(999.99, 1e14, 1e15, 1, 3), 0.0);
  EXPECT_EQ(prof(1010.0, 1e14, 1e15, 1, 4), 0.0);  // Lyman gamma not loaded
  EXPECT_EQ(prof(1010.0, 1e14, 1e15, 1, 5), 0.0);  // no table for such a line
  // Balmer alpha: only the protons act.
  for (double popi : {0.0, 1e10, 1e20}) EXPECT_EQ(prof(6600.0, popi, 0.0, 2, 3), 0.0) << popi;
  const double rp = 2.0, x = 6575.0;
  // Only c3 and c4 enter, despite the large popi. At 6575 they are 170.25 and 227, so the sum is 2
  // * 170.25 + 4 * 227 = 1248.5.
  const double expected = kCc * (rp * linear(3, x) + rp * rp * linear(4, x));
  EXPECT_NEAR(prof(x, 1e20, rp * 1e15, 2, 3), expected, 1e-13 * expected);
  EXPECT_EQ(prof(6650.01, 0.0, 1e15, 2, 3), 0.0);
}

TEST_F(Satellites, DensityWarningIsPrintedOncePerTable) {
  io::InTempDir::put_file("data/laquasi.dat", table(5, 1100.0, 50.0, 14.0, 15.0, 1.0, 1.0, linear));
  io::InTempDir::put_file("data/lgquasi.dat", table(5, 900.0, 50.0, 14.0, 15.0, 1.0, 1.0, linear));
  quasun.NUNALP = 1;
  quasun.NUNGAM = 1;
  load();
  ::testing::internal::CaptureStdout();
  prof(1200.0, 0.1e14, 0.1e15, 1, 2);  // below the limit: no warning
  // Each of these calls has a reduced density of 0.5, against 0.1 + 0.1 = 0.2 in the quiet call
  // above. Only the first one prints, as the table's IQSWRN flag is then set.
  for (int k = 0; k < 5; ++k) prof(1200.0, 0.5e14, 0.0, 1, 2);
  for (int k = 0; k < 3; ++k) prof(950.0, 0.0, 0.5e15, 1, 4);
  io::flush_all();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "           warning: density too high for Lyman alpha expansion\n"
            "           warning: density too high for Lyman gamma expansion\n");
  EXPECT_EQ(callarda.IQSWRN, 1);
  // The Lyman beta table was never used, so its own flag stays clear.
  EXPECT_EQ(callardb.IQSWRN, 0);
}

TEST_F(Satellites, TablesThatCannotBeUsedAreRefused) {
  struct Case {
    const char* file;
    // Points into the global quasun. Assigning a fresh Quasun in the loop keeps the address valid
    // and clears the switches of earlier cases, whose files still lie in the directory.
    int* sw;
    std::string text;
    const char* message;
  } cases[] = {
      {"data/lbquasi.dat", &quasun.NUNBET, table(1401, 900.0, 0.1, 14, 15, 0, 0, linear),
       " getlal: ./data/lbquasi.dat has 1401 rows, more than the limit 1400\n"},
      {"data/lgquasi.dat", &quasun.NUNGAM, table(1, 900.0, 0.1, 14, 15, 0, 0, linear),
       " getlal: ./data/lgquasi.dat has 1 rows, at least 2 are needed\n"},
      {"data/laquasi.dat", &quasun.NUNALP, table(3, 1100.0, 50.0, 14, 15, 0, 0, linear),
       " getlal: ./data/laquasi.dat ends at 1200.000 A, not beyond the Lyman alpha centre 1215.67 A\n"},
  };
  for (const auto& c : cases) {
    io::reset_all();
    quasun = Quasun{};
    io::InTempDir::put_file(c.file, c.text);
    *c.sw = 1;
    // The whole output is compared, so neither the leading blank line nor an announcement of a
    // successful load may come before the refusal.
    EXPECT_EQ(refused(), c.message);
  }
}

TEST_F(Satellites, MissingRequestedTableStopsTheRun) {
  quasun.NUNBAL = 1;
  EXPECT_THROW(getlal(), Stop);
}

}  // namespace
}  // namespace korvane
