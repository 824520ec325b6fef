// The solar example run as a user runs it: korvane on examples/sun with its
// text line list, and again with the list converted by tabrook. The
// spectrum lies below its continuum, the strong lines of the list are
// deepest at their list wavelengths and are in the identification table,
// and both forms of the list give the same spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::last_line;
using korvane::e2e::Point;
using korvane::e2e::read_points;

class SunExample : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    keep_failed_ = true;
    copy_in(fs::path(KORVANE_EXAMPLES) / "sun");
  }
  // Runs korvane; every routine of the run is built, so any stop fails.
  void run_korvane() {
    const auto r = run("korvane", "input", korvane::e2e::Streams::merged);
    ASSERT_EQ(r.status, 0) << last_line(r.out) << "\nrun folder: " << dir();
    // The control file's turbulent velocity reaches the run: a record out of
    // place (a missing molecular-list record) would read it as a list count.
    EXPECT_NE(r.out.find("CHANGED TO   VTURB = 1.000E+00  KM/S"), std::string::npos);
  }
};

TEST_F(SunExample, MetalLinesBelowTheContinuumAtTheirWavelengths) {
  run_korvane();
  if (HasFatalFailure()) return;
  const auto s = read_points(read("fort.7"));
  const auto c = read_points(read("fort.17"));
  ASSERT_GT(s.size(), 5000u);
  ASSERT_GE(c.size(), 2u);
  EXPECT_NEAR(s.front().wlam, 5000.0, 1e-3);
  EXPECT_GT(s.back().wlam, 5099.0);
  const auto cont = [&c](double w) {
    auto hi = std::lower_bound(c.begin(), c.end(), w, [](const Point& p, double x) { return p.wlam < x; });
    if (hi == c.begin()) ++hi;
    if (hi == c.end()) --hi;
    const Point lo = *(hi - 1);
    return lo.flux + (hi->flux - lo.flux) * (w - lo.wlam) / (hi->wlam - lo.wlam);
  };
  for (const Point& p : s) ASSERT_LE(p.flux / cont(p.wlam), 1.001) << p.wlam;

  // Strong Fe I lines of the list: the deepest point within 0.25 A lies
  // within 0.05 A of the list wavelength, and the table names the line
  // with a large equivalent width.
  const std::string table = read("fort.12");
  for (const double line : {5006.118, 5012.068, 5041.756, 5051.635, 5083.338}) {
    const Point* best = nullptr;
    for (const Point& p : s) {
      if (std::abs(p.wlam - line) <= 0.25 && (!best || p.flux / cont(p.wlam) < best->flux / cont(best->wlam)))
        best = &p;
    }
    ASSERT_NE(best, nullptr) << line;
    EXPECT_NEAR(best->wlam, line, 0.05) << line;
    EXPECT_LT(best->flux / cont(best->wlam), 0.4) << line;
    char key[32];
    std::snprintf(key, sizeof key, "%11.3f   Fe  I", line);
    const auto at = table.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    const std::string record = table.substr(at, table.find('\n', at) - at);
    // A strong line's estimate: tens of mA or more, and its mark.
    const double eqw = std::stod(record.substr(51, 8));
    const std::string mark = record.substr(60, 4);
    EXPECT_GT(eqw, 40) << record;
    EXPECT_TRUE(mark == "  **" || mark == " ***" || mark == "****") << record;
  }
}

TEST_F(SunExample, BinaryListFromTabrookGivesTheSameSpectrum) {
  run_korvane();
  if (HasFatalFailure()) return;
  const std::string text_spectrum = read("fort.7");

  const auto t = run("tabrook", "lines.txt");
  ASSERT_EQ(t.status, 0) << t.out << t.err;
  EXPECT_NE(t.out.find("number of parameters in the list; real,int:  10   1"), std::string::npos) << t.out;
  fs::rename(dir() / "fort.12", dir() / "lines.bin");
  write("fort.3", "'lines.bin' 1\n");
  fs::remove(dir() / "fort.7");
  run_korvane();
  if (HasFatalFailure()) return;
  EXPECT_EQ(read("fort.7"), text_spectrum);

  // The list may not be named "fort.12": the table would overwrite it.
  fs::rename(dir() / "lines.bin", dir() / "fort.12");
  write("fort.3", "'fort.12' 1\n");
  const auto r = run("korvane", "input", korvane::e2e::Streams::merged);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(last_line(r.out).find("rename"), std::string::npos) << last_line(r.out);
}

}  // namespace
