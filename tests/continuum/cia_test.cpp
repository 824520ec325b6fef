// Collision-induced absorption readers on generated tables in the exact
// layouts, and on the published tables when they are installed.
#include "continuum/cia.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/stop.hpp"
#include "continuum_fixture.hpp"

namespace korvane {
namespace {

using test::cia_node;
using test::cia_table;

constexpr double kAmagat2 = 1.385277010511674e-39;  // 1 / Loschmidt^2, cm^6
constexpr double kC = 2.997925e10;                  // cm/s, as the readers hold it

// One member of the family with its file, grid and a call for densities N1, N2.
struct Member {
  const char* name;
  const char* file;
  int rows;
  std::vector<double> TG;
  std::function<double(double T, double N1, double N2, double FR)> op;
};

std::vector<Member> members() {
  return {
      {"H-He",
       "data/CIA_HHe.dat",
       43,
       {1000, 1500, 2250, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000},
       [](double T, double a, double b, double FR) {
         double OP = -1;
         cia_hhe(T, a, b, FR, OP);
         return OP;
       }},
      {"H2-H",
       "data/CIA_H2H.dat",
       67,
       {1000, 1500, 2000, 2500},
       [](double T, double a, double b, double FR) {
         double OP = -1;
         cia_h2h(T, a, b, FR, OP);
         return OP;
       }},
      {"H2-He",
       "data/CIA_H2He.dat",
       242,
       {1000, 2000, 3000, 4000, 5000, 6000, 7000},
       [](double T, double a, double b, double FR) {
         double OP = -1;
         cia_h2he(T, a, b, FR, OP);
         return OP;
       }},
      // H2-H2 takes one density for both partners.
      {"H2-H2",
       "data/CIA_H2H2.dat",
       1000,
       {1000, 2000, 3000, 4000, 5000, 6000, 7000},
       [](double T, double a, double, double FR) {
         double OP = -1;
         cia_h2h2(T, a, FR, OP);
         return OP;
       }},
  };
}

class CiaTest : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    for (const Member& m : members()) put_file(m.file, cia_table(m.rows, static_cast<int>(m.TG.size())));
  }
};

TEST_F(CiaTest, NodeValuesAreReproduced) {
  const double N1 = 3e16, N2 = 2e15;
  for (const Member& m : members()) {
    const int NT = static_cast<int>(m.TG.size());
    const double n2 = std::string(m.name) == "H2-H2" ? N1 : N2;
    for (int i : {1, 2, m.rows / 2, m.rows - 1, m.rows}) {
      for (int j = 1; j <= NT; ++j) {
        const double OP = m.op(m.TG[static_cast<std::size_t>(j - 1)], N1, N2, 100.0 * i * kC);
        EXPECT_NEAR(OP / (cia_node(i, j) * N1 * n2 * kAmagat2), 1, 1e-12)
            << m.name << " row " << i << " T " << j;
      }
    }
  }
}

TEST_F(CiaTest, InterpolationIsLinearInTheLogarithm) {
  for (const Member& m : members()) {
    // Half-way in wavenumber and temperature: the geometric mean of the four corners.
    const double T = 0.5 * (m.TG[1] + m.TG[2]);
    const double OP = m.op(T, 1, 1, 250.0 * kC);
    const double mean = std::pow(cia_node(2, 2) * cia_node(3, 2) * cia_node(2, 3) * cia_node(3, 3), 0.25);
    EXPECT_NEAR(OP / (mean * kAmagat2), 1, 1e-12) << m.name;
  }
}

TEST_F(CiaTest, AboveTheLastTemperatureTheLastColumn) {
  for (const Member& m : members()) {
    const double Tlast = m.TG.back();
    EXPECT_NEAR(m.op(3 * Tlast, 1, 1, 350.0 * kC) / m.op(Tlast, 1, 1, 350.0 * kC), 1, 1e-12) << m.name;
  }
}

TEST_F(CiaTest, OutsideTheWavenumbersExpMinus50) {
  for (const Member& m : members()) {
    EXPECT_NEAR(m.op(1500, 1e20, 1e20, 50.0 * kC) / (std::exp(-50.0) * 1e40 * kAmagat2), 1, 1e-12) << m.name;
    EXPECT_NEAR(m.op(1500, 1e20, 1e20, 100.0 * (m.rows + 1) * kC) / (std::exp(-50.0) * 1e40 * kAmagat2), 1,
                1e-12)
        << m.name;
  }
}

TEST_F(CiaTest, BelowTheFirstTemperatureWarningAndZero) {
  const std::vector<Member> all = members();
  for (const Member& m : all) m.op(2000, 1, 1, 300 * kC);  // load first: no reading message below
  for (const Member& m : all) {
    io::flush(6);
    testing::internal::CaptureStdout();
    const double OP = m.op(999.9, 1e18, 1e18, 300 * kC);
    io::flush(6);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(OP, 0) << m.name;
    EXPECT_EQ(out, std::string("\nWarning: requested temperature is below 1000. K\nCIA ") + m.name +
                       " opacity set to 0\n\n");
  }
  // 1000 K itself is the first column, without a warning.
  io::flush(6);
  testing::internal::CaptureStdout();
  const double OP = all[0].op(1000, 1, 1, 300 * kC);
  io::flush(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NEAR(OP / (cia_node(3, 1) * kAmagat2), 1, 1e-12);
}

TEST_F(CiaTest, FirstCallAnnouncesTheReading) {
  io::flush(6);
  testing::internal::CaptureStdout();
  double OP = 0;
  cia_h2he(3000, 1, 1, 300 * kC, OP);
  cia_h2he(3000, 1, 1, 400 * kC, OP);
  io::flush(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading in H2-He CIA opacity tables...\n");
}

TEST_F(CiaTest, TheTablesDoNotTakeTheIntensityFileUnit) {
  // fort.10 (unit 10) is open with a record when the first table is read.
  io::write_line(10, "first record");
  double OP = 0;
  cia_hhe(3000, 1, 1, 300 * kC, OP);
  EXPECT_FALSE(io::is_connected(kCiaUnit));
  io::write_line(10, "second record");
  io::close(10);
  std::ifstream f("fort.10");
  std::string a, b;
  std::getline(f, a);
  std::getline(f, b);
  EXPECT_EQ(a, "first record");
  EXPECT_EQ(b, "second record");
}

TEST_F(CiaTest, MissingOrShortFileStops) {
  std::filesystem::remove("data/CIA_H2H.dat");
  double OP = 0;
  EXPECT_THROW(cia_h2h(1500, 1, 1, 300 * kC, OP), Stop);
  // A table one data record short meets the end of its file.
  std::string t = cia_table(66, 4);
  put_file("data/CIA_H2H.dat", t);
  EXPECT_THROW(cia_h2h(1500, 1, 1, 300 * kC, OP), Stop);
}

TEST_F(CiaTest, WavenumbersMustBeMonotonic) {
  std::string t = cia_table(43, 11);
  // Make row 5 repeat the wavenumber of row 4.
  const auto p = t.find("\n500.0");
  ASSERT_NE(p, std::string::npos);
  t.replace(p + 1, 5, "400.0");
  put_file("data/CIA_HHe.dat", t);
  double OP = 0;
  try {
    cia_hhe(3000, 1, 1, 300 * kC, OP);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("data record 5"), std::string::npos) << s.message;
  }
}

TEST_F(CiaTest, NonPositiveCoefficientCountsAsNoAbsorption) {
  std::string t = cia_table(43, 11);
  const auto p = t.find("\n500.0");
  const auto q = t.find(' ', p + 1);
  const auto r = t.find(' ', q + 1);
  t.replace(q + 1, r - q - 1, "0.0");  // row 5, 1000 K
  put_file("data/CIA_HHe.dat", t);
  double OP = 0;
  cia_hhe(1000, 1, 1, 500 * kC, OP);
  EXPECT_NEAR(OP / (std::exp(-50.0) * kAmagat2), 1, 1e-12);
}

// The published tables, when installed: node values as printed in the files.
TEST_F(CiaTest, PublishedTables) {
  const std::filesystem::path dir = std::filesystem::path(KORVANE_SHARED_DATA) / "cia";
  if (!std::filesystem::exists(dir / "CIA_H2H2.dat")) GTEST_SKIP() << "published CIA tables not installed";
  std::filesystem::remove_all("data");
  std::filesystem::create_directory_symlink(dir, "data");
  double OP = 0;
  cia_h2h2(1000, 1, 20 * kC, OP);
  EXPECT_NEAR(OP / (4.675e-9 * kAmagat2), 1, 1e-12);
  cia_h2h(2500, 1, 1, 200 * kC, OP);
  EXPECT_NEAR(OP / (2.855e-6 * kAmagat2), 1, 1e-12);
  cia_h2he(1000, 1, 1, 50 * kC, OP);
  EXPECT_NEAR(OP / (8.62986e-8 * kAmagat2), 1, 1e-12);
  cia_hhe(1500, 1, 1, 100 * kC, OP);
  EXPECT_NEAR(OP / (6.12895e-7 * kAmagat2), 1, 1e-12);
  // Every table loads its full row count: its last wavenumber still interpolates.
  cia_h2h2(3000, 1, 19999.0 * kC, OP);
  EXPECT_GT(OP, std::exp(-49.0) * kAmagat2);
}

}  // namespace
}  // namespace korvane
