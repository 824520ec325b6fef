// The atomic line list of an opacity-table grid point (inilin_grid through
// inilin): the scaled selection ratio and its thresholds (relaxed before the
// first strong line and in the far infrared), the hydrogen line that ends
// the relaxed start, run mode -6, the set-up flag, the continuum next to the
// line, the extent from the line's own strength, second records of a text
// list, the portion and special-width limits, and a repeated grid point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/records.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/linelist/list_setup.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;
constexpr double T = 20000;
constexpr double KAPPA = 1e-6;  // continuum absorption at every continuum point, cm^-1
// The ratio in use for the fixture's OPRMIN of 1e-3: 1e-6, raised to the
// lower bound 1e-5.
const double S = double(1e-5f);

// One line of the list; the strength ABID against the continuum is set
// through the stage density of its element (each line its own element).
struct Line {
  double alam;
  double abid;
  int z;
  double anum = 0;  // 0: z.00
  int inext = 0;
};

// The stage density that gives a neutral line of log gf 0 and lower level 0
// at ALAM the strength ABID against the continuum KAPPA.
double popnu_for(double alam, double abid) {
  const double dop = std::sqrt(1.4e7 * T) * 1e7 / alam;
  return abid * dop * KAPPA / std::exp(double(2.3025851f) * 0 - double(4.201467f));
}

std::string record(const Line& l) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%10.4f %6.2f 0.0 0.0 1.0 20000.0 2.0 8.0 -5.0 -7.0 %d\n", l.alam,
                l.anum != 0 ? l.anum : l.z, l.inext);
  return buf;
}

class GridLines : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basnum = Basnum{};
    testing::one_depth_list();
    basicm.MODRUN = -3;
    igrddd.IGRSET = 1;
    blapar.OPRMIN = 1e-3;
    blapar.CUTOFF = 0.05;
    blapar.DOPSTD = std::sqrt(1.4e7 * T);
    nxtini.ALAST = 10000;
    modelp.TEMP(1) = T;
    modelp.ABSREF(1) = 0;
    for (int z = 1; z <= MELEM; ++z) {
      for (int j = 1; j <= 3; ++j) modelp.POPNU(1, j, z) = 0;
    }
    // A continuum grid over the whole range, absorption only.
    basnum.NFREQC = 100;
    for (int i = 1; i <= 100; ++i) {
      freqsy.WLAMC(i) = 400 * std::pow(10000.0 / 400, (i - 1) / 99.0);
      freqsy.FREQC(i) = C_NM / freqsy.WLAMC(i);
      conabs.GABSC(i) = KAPPA;
      conabs.GSCAC(i) = 0;
    }
  }

  // Writes the list, each line's strength set through its element.
  static void list(const std::vector<Line>& lines, const std::string& after_second = "") {
    std::string s;
    for (const Line& l : lines) {
      s += record(l);
      if (l.inext != 0) s += after_second;
      const int stage = l.anum != 0 ? static_cast<int>(std::lround((l.anum - l.z) * 100)) + 1 : 1;
      modelp.POPNU(1, stage, l.z) = popnu_for(l.alam, l.abid);
    }
    put_file("list.txt", s);
  }

  // Runs the reader over 400 nm to END; returns what it printed.
  static std::string read(double end = 10000) {
    limpar.ALAM0 = 400;
    limpar.FRFIN = C_NM / end;
    io::reset_all();
    return io::printed([] { inilin(); });
  }

  static std::vector<double> loaded() {
    std::vector<double> w;
    for (int il = 1; il <= lintot.NLNTOT; ++il) w.push_back(std::round(C_NM / lintot.LINFRQ(il) * 1e4) / 1e4);
    return w;
  }
};

TEST_F(GridLines, TheSelectionRatioIsScaledForTheCallOnly) {
  // The ratio in use shows after the first strong line: 1.02 times it is
  // kept, 0.98 times it dropped.
  const struct {
    double entry, used;
  } cases[] = {
      {1e-3, double(1e-5f)}, {0.05, double(0.001f) * 0.05}, {1, double(1e-4f)}, {1e-4, double(1e-5f)}};
  for (const auto& c : cases) {
    blapar.OPRMIN = c.entry;
    list({{500, 1, 3}, {510, 1.02 * c.used, 4}, {520, 0.98 * c.used, 5}, {530, 1, 6}, {540, 1, 7}});
    read();
    EXPECT_EQ(loaded(), (std::vector<double>{500, 510, 530, 540})) << c.entry;
    EXPECT_EQ(blapar.OPRMIN, c.entry);
  }
}

TEST_F(GridLines, WeakLinesAreKeptUntilTheFirstStrongOne) {
  list({{500, 1e-3 * S, 3},
        {501, 0.5e-6 * S, 4},  // below 1e-6 of the ratio: dropped even before
        {502, 2e-6 * S, 5},
        {503, 10 * S, 6},  // the first strong line
        {504, 1e-3 * S, 7},
        {505, 2 * S, 8},
        {506, 1, 9},
        {507, 1, 10}});
  const std::string out = read();
  EXPECT_EQ(loaded(), (std::vector<double>{500, 502, 503, 505, 506, 507}));
  EXPECT_NE(out.find("\n read line list with alam0, alast   400.000 10000.000  0.000E+00  1.000E-06\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n ATOMIC LINES        :         6\n"), std::string::npos) << out;
}

TEST_F(GridLines, FarInfraredThresholds) {
  // After the first strong line: the ratio below 9500 nm, 1e-9 of it up to
  // 9950 nm, 1e-19 of it beyond.
  list({{500, 1, 3},
        {9400, 0.5 * S, 4},
        {9600, 2e-9 * S, 5},
        {9610, 0.5e-9 * S, 6},
        {9960, 2e-19 * S, 7},
        {9970, 0.5e-19 * S, 8},
        {9980, 1, 9},
        {9990, 1, 10}});
  read(9995);
  EXPECT_EQ(loaded(), (std::vector<double>{500, 9600, 9960, 9980, 9990}));
}

TEST_F(GridLines, AHydrogenLineEndsTheRelaxedStartAndIsDropped) {
  list({{500, 2 * S, 1, 1.00}, {510, 1e-3 * S, 3}, {520, 2 * S, 4}, {530, 2 * S, 5}, {540, 2 * S, 6}});
  read();
  EXPECT_EQ(loaded(), (std::vector<double>{520, 530, 540}));

  // He II lines are dropped after the threshold too while they have their own treatment.
  he2par.IFHE2 = 1;
  list({{500, 2 * S, 2, 2.01}, {510, 1e-3 * S, 3}, {520, 2 * S, 4}, {530, 2 * S, 5}});
  read();
  EXPECT_EQ(loaded(), (std::vector<double>{520, 530}));
}

TEST_F(GridLines, RunMode6AndAGridNotSetUpKeepNoLine) {
  list({{500, 1, 3}, {510, 1, 4}, {520, 1, 5}});
  basicm.MODRUN = -6;
  read();
  EXPECT_EQ(lintot.NLNTOT, 0);

  basicm.MODRUN = -3;
  igrddd.IGRSET = 0;
  lintot.NLNTOT = 7;
  EXPECT_EQ(read(), "");
  EXPECT_EQ(lintot.NLNTOT, 7);
}

TEST_F(GridLines, TheExtentFollowsTheLinesOwnStrength) {
  // EXT = DOP sqrt(10 ABID / ratio): the same for the same line whatever was
  // read before it, and independent of the line's element.
  for (int z : {26, 5, 60}) {
    list({{500, 4e4 * S, z}, {510, 1, 3}, {520, 1, 4}});
    read();
    const double dop = std::sqrt(1.4e7 * T) * 1e7 / 500;
    EXPECT_NEAR(lintot.LINEXT(1) / (dop * std::sqrt(10 * 4e4)), 1, 1e-6) << z;
  }
}

TEST_F(GridLines, TheContinuumIndexAdvancesOnePointPerRecord) {
  // Lines far beyond the first continuum points: each record moves the
  // index by one point, so after three records the continuum is the mean
  // of points 4 and 5, scattering included.
  for (int i = 1; i <= 100; ++i) {
    conabs.GABSC(i) = KAPPA * i;
    conabs.GSCAC(i) = 0.1 * KAPPA;
  }
  list({{9000, 1e9, 3}, {9001, 1e9, 4}, {9002, 1e9, 5}});
  read();
  EXPECT_DOUBLE_EQ(modelp.ABSREF(1), 0.5 * (KAPPA * 5 + 0.1 * KAPPA + KAPPA * 4 + 0.1 * KAPPA));
}

TEST_F(GridLines, ASecondRecordIsNotALine) {
  // The second record of the middle line (widths and a profile code) would
  // be read as a line of wavelength 1.5 nm, out of order.
  list({{500, 1, 3}, {510, 1, 4, 0, 1}, {520, 1, 5}, {530, 1, 6}}, "1.5 2.5 3.5 4.5 0 0 -1\n");
  read();
  ASSERT_EQ(loaded(), (std::vector<double>{500, 510, 520, 530}));
  EXPECT_EQ(linprf.LINPRC(2), -1);
  EXPECT_EQ(linprf.LINGRI(2), 1);
  EXPECT_FLOAT_EQ(linprf.GRIWID(4, 1), 4.5f);
  EXPECT_EQ(lintot.LINNLC(2), 0);
}

TEST_F(GridLines, PortionAndSpecialWidthLimits) {
  std::vector<Line> lines;
  for (int k = 0; k < 12; ++k) lines.push_back({500.0 + k, 1, 3 + k, 0, 1});
  list(lines, "1 2 3 4 0 0 -1\n");
  const std::string out = read();
  EXPECT_NE(
      out.find("0 **** MORE LINES WITH GRIEM PROFILES THAN MGRIEM\n       FOR LINES WITH LAMBDA GREATER "
               "THAN       510.0000  NM\n"),
      std::string::npos)
      << out;
  EXPECT_EQ(lintot.NLNTOT, 12);

  mlin0_portion = 3;
  const std::string cut = read();
  EXPECT_NE(
      cut.find("0 **** MORE LINES THAN MLIN0, LINE LIST TRUNCATED \n       AT LAMBDA       503.0000  NM\n"),
      std::string::npos)
      << cut;
  EXPECT_EQ(lintot.NLNTOT, 3);
  EXPECT_EQ(nxtini.NXTLIN, 1);
  // The cut ends CUTOFF before the last line kept, and the interval then 4
  // Doppler widths before the second-to-last.
  const double doplam = blapar.DOPSTD * 1e7 * 400 / C_NM;
  EXPECT_NEAR(C_NM / limpar.FRFIN, 501 - 4 * doplam, 1e-9);
}

TEST_F(GridLines, ARepeatedPointKeepsTheSameLines) {
  list({{500, 1e-3 * S, 3}, {510, 2 * S, 4}, {520, 0.5 * S, 5}, {530, 3 * S, 26}, {540, 1, 6}, {550, 1, 7}});
  read();
  const std::vector<double> first = loaded();
  const float ext = lintot.LINEXT(2);
  // The next point is the same: the grid set-up rewinds the list.
  read();
  EXPECT_EQ(loaded(), first);
  EXPECT_EQ(lintot.LINEXT(2), ext);
  EXPECT_EQ(first.size(), 5u);
}

}  // namespace
}  // namespace korvane
