/*
 * Checks the table reader by writing small blue and red files into a temporary directory, loading
 * them with xenini, and comparing the stored profiles with the closed form that generated them.
 * That form is linear in log T and log ne, so linear interpolation, and extrapolation beyond the
 * grids, must reproduce it to rounding. The state lives in the global records: the model depths,
 * the files and the switch IHXENB have to be set before load runs.
 */
#include "profiles/xenomorph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "profiles/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/profiles/table_files.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_tables::BlockLine;

// A line whose halves are linear in log T and log ne: the blue half rises
// with the offset, the red half falls, and each line has its own level.
BlockLine half(int i, int j, double level, double sign) {
  // The density grid starts at a value set by i, so a mix-up of lines shows: 1-2 covers log ne
  // 13.1 to 14.6, 3-4 covers 13.3 to 14.8. Log T runs from 3.7 to 4.3 for all.
  BlockLine l{i, j, 8.0, 13.0 + 0.1 * i, 3.7, 0.5, 0.5, 0.3, 6, 4, 3, nullptr};
  // The closure holds its own copy of l, taken while value is still empty, so it stays valid after
  // the return.
  l.value = [l, level, sign](int k, int t, int e) {
    return level + sign * 0.1 * k - 0.4 * (l.log_t(t) - l.tmin) + 0.7 * (l.log_ne(e) - l.anemin);
  };
  return l;
}
double half_value(const BlockLine& l, double level, double sign, int k, double tl, double nel) {
  return level + sign * 0.1 * k - 0.4 * (tl - l.tmin) + 0.7 * (nel - l.anemin);
}

const int kLines[5][2] = {{1, 2}, {2, 3}, {2, 4}, {1, 3}, {3, 4}};

class Xenomorph : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    basnum.ND = 3;
    const double t[3] = {6000, 12000, 60000}, ne[3] = {1e12, 3e14, 2e16};  // the outer two beyond the grids
    for (int id = 1; id <= 3; ++id) {
      modelp.TEMP(id) = t[id - 1];
      modelp.ELEC(id) = ne[id - 1];
      modelp.VTURB2(id) = 1e12;  // not folded into the temperature here
    }
    xenprf.ILXEN(2, 3) = 9;  // stale
  }
  // Blue and red files of two blocks of 2 and 3 lines.
  static void write_files(int red_lines = 5) {
    std::vector<std::vector<BlockLine>> blue(2), red(2);
    for (int l = 0; l < 5; ++l) {
      blue[l < 2 ? 0 : 1].push_back(half(kLines[l][0], kLines[l][1], -l, 1.0));
      if (l < red_lines) red[l < 2 ? 0 : 1].push_back(half(kLines[l][0], kLines[l][1], -l - 0.5, -1.0));
    }
    put_file("xenomorph.blue.dat", test_tables::block_file(blue));
    put_file("xenomorph.red.dat", test_tables::block_file(red));
  }
  static std::string load() {
    ::testing::internal::CaptureStdout();
    // A stop is swallowed here so that its message can be compared; a test that needs the
    // exception calls xenini itself.
    try {
      xenini();
    } catch (...) {
      io::flush_all();
      return ::testing::internal::GetCapturedStdout();
    }
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Xenomorph, SwitchedOffItOnlyClearsTheLineIndex) {
  xenprf.IHXENB = 0;
  EXPECT_EQ(load(), "");
  EXPECT_EQ(xenprf.ILXEN(2, 3), 0);
  EXPECT_EQ(xenprf.IHXENB, 0);
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(Xenomorph, ReadsBothHalvesAndInterpolatesThemAtEveryDepth) {
  write_files();
  xenprf.IHXENB = 1;
  EXPECT_EQ(load(), " -----------\n reading XENOMORPH tables; ihxen = 23 24\n -----------\n");
  EXPECT_EQ(xenprf.IHXENB, 23);
  for (int l = 0; l < 5; ++l) EXPECT_EQ(xenprf.ILXEN(kLines[l][0], kLines[l][1]), l + 1);
  EXPECT_EQ(xenprf.ILXEN(1, 4), 0);
  EXPECT_DOUBLE_EQ(xenprf.XNEMIN, 13.3);  // ANEMIN of the last line read
  EXPECT_EQ(xenprf.WLXEN(4, 6), 10.5);
  for (int l = 0; l < 5; ++l) {
    const BlockLine b = half(kLines[l][0], kLines[l][1], -l, 1.0);
    for (int id = 1; id <= 3; ++id) {
      const double tl = std::log10(modelp.TEMP(id)), nel = std::log10(modelp.ELEC(id));
      for (int k = 1; k <= 6; ++k) {
        EXPECT_NEAR(xenprf.PRFXB(l + 1, id, k), half_value(b, -l, 1.0, k, tl, nel), 1e-12) << l << id << k;
        // The blue line serves here too, because both halves share the grid origins that
        // half_value reads.
        EXPECT_NEAR(xenprf.PRFXR(l + 1, id, k), half_value(b, -l - 0.5, -1.0, k, tl, nel), 1e-12)
            << l << id << k;
      }
    }
  }
}

TEST_F(Xenomorph, XentabRefreshesTheProfilesAtANewGridPoint) {
  write_files();
  xenprf.IHXENB = 1;
  load();
  modelp.TEMP(1) = 20000;
  modelp.ELEC(1) = 5e15;
  // Depth 2 must keep this value, since xentab(1) refreshes depth 1 alone.
  const double deeper = xenprf.PRFXB(3, 2, 4);
  xentab(1);
  const BlockLine b = half(kLines[2][0], kLines[2][1], -2, 1.0);
  EXPECT_NEAR(xenprf.PRFXB(3, 1, 4), half_value(b, -2, 1.0, 4, std::log10(20000.0), std::log10(5e15)), 1e-12);
  EXPECT_EQ(xenprf.PRFXB(3, 2, 4), deeper);
}

TEST_F(Xenomorph, RedFileWithOtherLinesOrOversizedLinesIsRefused) {
  xenprf.IHXENB = 1;
  write_files(4);
  EXPECT_EQ(load(),
            " -----------\n reading XENOMORPH tables; ihxen = 23 24\n -----------\n"
            " xenini: xenomorph.red.dat lists fewer lines than the 5 of xenomorph.blue.dat\n");

  io::reset_all();
  xenprf.IHXENB = 1;
  BlockLine wide = half(1, 2, 0, 1);
  wide.nwl = 60;
  put_file("xenomorph.blue.dat", test_tables::block_file({{wide}}));
  const std::string out = load();
  // The search starts before the final newline, so only the last line of output is compared.
  EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1),
            " xenini: xenomorph.blue.dat: table line 1 has 60 offsets, more than the limit 55\n");
}

TEST_F(Xenomorph, MissingRedFileStopsTheRun) {
  write_files();
  fs::remove("xenomorph.red.dat");
  xenprf.IHXENB = 1;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(xenini(), Stop);
  io::flush_all();
  (void)::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace korvane
