// The example star with He I levels of the special, He I fit, Opacity
// Project and averaged kinds (one with its own table), an extra cross-section table of "fort.57" and
// a non-explicit level set of "fort.50": korvane computes its spectrum over
// all sets, and the two tables take flux out of their own wavelength ranges
// only.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::Point;
using korvane::e2e::read_points;

class PhotoionisationRun : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    copy_in(fs::path(KORVANE_EXAMPLES) / "hot_star");
    copy_in(fs::path(KORVANE_FIXTURES) / "photoionisation");
  }
  korvane::e2e::RunResult run() const {
    return RunFolder::run("korvane", "input", korvane::e2e::Streams::merged);
  }
};

TEST_F(PhotoionisationRun, SpectrumOverAllSetsWithTheTablesInTheirRanges) {
  const auto with = run();
  ASSERT_EQ(with.status, 0) << with.out.substr(with.out.size() > 2000 ? with.out.size() - 2000 : 0);
  EXPECT_EQ(with.out.find("not available"), std::string::npos);
  EXPECT_NE(with.out.find("   1.00     2    82259.000       4"), std::string::npos);  // the set of "fort.50"
  const std::vector<Point> a = read_points(read("fort.7"));
  EXPECT_GT(read_points(read("fort.17")).size(), 30u);  // one record per set boundary
  ASSERT_GT(a.size(), 4000u);
  for (const Point& p : a) ASSERT_TRUE(std::isfinite(p.flux) && p.flux > 0) << p.wlam;

  // The same run without the two tables.
  fs::remove(dir() / "fort.57");
  fs::remove(dir() / "fort.50");
  const auto without = run();
  ASSERT_EQ(without.status, 0);
  const std::vector<Point> b = read_points(read("fort.7"));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    ASSERT_EQ(a[k].wlam, b[k].wlam);
    const double w = a[k].wlam, r = a[k].flux / b[k].flux;
    if (w >= 1300 && w <= 1700) {
      EXPECT_LT(r, 0.5) << w;  // 1 Mb from the He I ground state
    } else if (w >= 2500 && w <= 3500) {
      EXPECT_LT(r, 0.95) << w;  // 10 Mb from H I n = 2, on top of its Balmer continuum
    } else if (w > 4600) {
      EXPECT_EQ(r, 1.0) << w;  // sets beyond both tables
    }
    EXPECT_LE(r, 1 + 1e-12) << w;
  }
}

TEST_F(PhotoionisationRun, TablesOfTheModelAtomsMustExist) {
  // Kind 9 reads "RBF.DAT", kind 58 "fort.58".
  const struct {
    const char* file;
    const char* message;
  } cases[] = {{"RBF.DAT", "RBF.DAT"}, {"fort.58", " ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (1)"}};
  for (const auto& c : cases) {
    copy_in(fs::path(KORVANE_FIXTURES) / "photoionisation");
    fs::remove(dir() / c.file);
    const auto r = run();
    EXPECT_NE(r.status, 0) << c.file;
    EXPECT_NE(korvane::e2e::last_line(r.out).find(c.message), std::string::npos) << c.file << ": " << r.out;
  }
}

}  // namespace
