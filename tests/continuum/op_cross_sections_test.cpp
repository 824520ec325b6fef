// Opacity Project fits on a hand-written "RBF.DAT": an H I 1s fit made from
// the hydrogenic cross-section with its Gaunt factor, a duplicate label, a
// label differing in case only, and a level without points.
#include "continuum/op_cross_sections.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "continuum/cross_sections.hpp"
#include "continuum/records.hpp"
#include "tests/continuum/continuum_fixture.hpp"

namespace korvane {
namespace {

using test::kH;
using test::kRyd;

// The hydrogenic 1s cross-section with its bound-free Gaunt factor (Mb).
double hydrogen_1s(double nu) { return 2.815e29 / (nu * nu * nu) * gaunt(1, nu) / 1e-18; }

// A fit record block: the level record and its points (X, log10 sigma).
std::string level(const std::string& label, const std::vector<std::pair<double, double>>& points) {
  std::string s = "'" + label + "' " + std::to_string(points.size()) + "\n";
  int k = 0;
  for (const auto& [x, y] : points) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d %.12f %.12f\n", ++k, x, y);
    s += buf;
  }
  return s;
}

// 21 header lines, then the element and ion blocks around the given levels.
std::string rbf(const std::string& levels, int nlevels) {
  std::string s;
  for (int k = 1; k <= 21; ++k) s += "header line " + std::to_string(k) + ", skipped 1 2 3\n";
  s += "1\nelement block\n of hydrogen\n skipped\n1\n'H1' 1 1 " + std::to_string(nlevels) + "\n";
  return s + levels;
}

// The 1s fit: 15 points X = 0, 0.1, ..., 1.4 of log10(nu / nu0).
std::vector<std::pair<double, double>> fit_1s() {
  std::vector<std::pair<double, double>> p;
  for (int k = 0; k < 15; ++k) {
    const double x = 0.1 * k;
    p.push_back({x, std::log10(hydrogen_1s(kRyd * std::pow(10.0, x)))});
  }
  return p;
}

class OpFits : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    topb.LOPREAD = false;
    topb.NTOTOP = 0;
    put_file("RBF.DAT", rbf(level("1s", fit_1s()) + level("1s", {{0, 0.0}, {1, 0.0}}) +
                                level("1S", {{0, 1.0}, {1, 1.0}}) + level("2s", {}),
                            4));
    // Level 1 of an H I atom, kind 1 or 9 (label "1s"): sigk's route to both.
    test::AtomBuilder b;
    b.atom(1, {{1, 1, {{kRyd, 2, 1, 1}}}}, 1);
    printp.LEVLAB(1) = "1s";
  }
  static double sigma(const char* label, double X) {
    return topbas(kRyd * std::pow(10.0, X), kRyd, FixedString<10>(label));
  }
  static double sigk_kind(int kind, double FR) {
    trapar.BFKIND(1) = kind;
    return sigk(FR, 1, 0);
  }
};

TEST_F(OpFits, HydrogenFitAgainstTheHydrogenicCrossSection) {
  // At threshold the 1s cross-section is 6.30e-18 cm^2.
  EXPECT_NEAR(sigma("1s", 0) / 6.30e-18, 1, 0.005);
  // Between the fit points within 1 % of the hydrogenic kind with its
  // Gaunt factor; the fit's own points within rounding.
  for (int k = 0; k < 28; ++k) {
    const double FR = kRyd * std::pow(10.0, 0.05 * k) * (1 + 1e-12);
    const double tol = k % 2 == 0 ? 1e-7 : 0.01;  // ln 10 held to 32 bits: 3e-8 per unit of log10
    EXPECT_NEAR(sigk_kind(9, FR) / sigk_kind(1, FR), 1, tol) << k;
  }
}

TEST_F(OpFits, OutsideTheFitTheEndIntervalsAreExtended) {
  const auto p = fit_1s();
  const auto line = [](std::pair<double, double> a, std::pair<double, double> b, double x) {
    return std::pow(10.0, a.second + (x - a.first) * (b.second - a.second) / (b.first - a.first)) * 1e-18;
  };
  // (3e-7: the fits hold ln 10 to 32 bits, 3.2e-8 per unit of log10 sigma.)
  for (double x : {-0.05, -0.2}) EXPECT_NEAR(sigma("1s", x) / line(p[0], p[1], x), 1, 3e-7) << x;
  for (double x : {1.5, 2.3}) EXPECT_NEAR(sigma("1s", x) / line(p[13], p[14], x), 1, 3e-7) << x;
}

TEST_F(OpFits, LabelsMatchInAllTenCharacters) {
  // The first of two equal labels serves; a label differing in case is
  // another level; a label the file lacks gives 0 and writes nothing.
  EXPECT_NEAR(sigma("1s", 0.5) / (hydrogen_1s(kRyd * std::pow(10.0, 0.5)) * 1e-18), 1, 1e-6);
  EXPECT_NEAR(sigma("1S", 0.5), 10e-18, 1e-24);
  for (const char* missing : {"3s", " 1s", "1s.", ""}) EXPECT_EQ(sigma(missing, 0.5), 0.0) << missing;
  EXPECT_EQ(topb.NTOTOP, 4);
  io::flush(61);
  EXPECT_FALSE(std::filesystem::exists("fort.61"));
}

TEST_F(OpFits, LevelWithoutPointsWritesOneLinePerCall) {
  for (double x : {0.0, 0.3, 0.9}) EXPECT_EQ(sigma("2s", x), 0.0);
  io::flush(61);
  const std::string line = "SIGMA.......: OP DATA NOT AVAILABLE FOR LEVEL 2s        \n";
  std::ifstream in("fort.61");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, line + line + line);
}

TEST_F(OpFits, FileFaults) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    std::string message;
  };
  std::string many;
  for (int k = 1; k <= 201; ++k) many += level("L" + std::to_string(k), {{0, 0.0}, {1, 0.0}});
  std::vector<std::pair<double, double>> sixteen(16, {0.0, 0.0});
  const Case cases[] = {
      {"missing", "", "RBF.DAT"},
      {"201 levels", rbf(many, 201), "opdata: \"RBF.DAT\": level 'L201' is level 201, more than 200"},
      {"16 points", rbf(level("1s", sixteen), 1),
       "opdata: \"RBF.DAT\": level '1s' has 16 points, more than 15"},
      {"short", rbf(level("1s", fit_1s()).substr(0, 60), 1), "RBF.DAT"},
  };
  for (const Case& c : cases) {
    io::reset_all();
    topb.LOPREAD = false;
    std::filesystem::remove("RBF.DAT");
    if (!c.file.empty()) put_file("RBF.DAT", c.file);
    try {
      sigma("1s", 0);
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const Stop& s) {
      EXPECT_NE(s.message.find(c.message), std::string::npos) << c.what << ": " << s.message;
      EXPECT_EQ(s.status, 1);
    }
  }
}

}  // namespace
}  // namespace korvane
