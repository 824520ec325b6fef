// The molecular lines of a set: a list done stays done, the fifth of the
// atomic cutoff, the wing tests on both sides, the nearest grid point, the
// reuse of the previous set's sample against a fresh scan, the resume point
// of the identification-only mode, and the limit of lines per set.
#include "synthesis/molecular_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;
double nu_of(double lam) { return C_NM / lam; }

struct Line {
  double lam;  // nm
  double ext;  // half-extent, Hz
};

class Molset : public ::testing::Test {
 protected:
  void SetUp() override {
    basicm = Basicm{};
    lblank = Lblank{};
    blapar = Blapar{};
    mlinre = Mlinre{};
    moltot = Moltot{};
    alendm = Alendm{};
    linctr = Linctr{};
    moltot.NMLIST = 1;
    blapar.SPACE = 0.001;
    blapar.CUTOFF = 0.5;  // the molecular cutoff is 0.1 nm
    alendm.WLMEND(1) = 1e9;
    lblank.ISETNO = 1;
    mlinm_set = MLINM;
  }
  void TearDown() override { mlinm_set = MLINM; }

  // A set grid of points 3..N from LAM0 to LAM1 nm, the steps varied by up to
  // JITTER of their mean; points 1 and 2 the edges.
  static void grid(double lam0, double lam1, int n, double jitter = 0) {
    basnum.NFREQ = n;
    std::vector<double> w(static_cast<std::size_t>(n - 2), 0.0);
    double sum = 0;
    for (int k = 1; k < n - 2; ++k) {
      w[static_cast<std::size_t>(k)] = 1 + jitter * std::sin(1.7 * k);
      sum += w[static_cast<std::size_t>(k)];
    }
    double lam = lam0;
    for (int ij = 3; ij <= n; ++ij) {
      lam += (ij > 3 ? w[static_cast<std::size_t>(ij - 3)] / sum * (lam1 - lam0) : 0);
      freqsy.FREQ(ij) = nu_of(ij == n ? lam1 : lam);
    }
    freqsy.FREQ(1) = freqsy.FREQ(3);
    freqsy.FREQ(2) = freqsy.FREQ(n);
  }
  static void load(const std::vector<Line>& lines) {
    const long n = static_cast<long>(lines.size());
    moltot.MLFRQ.ensure(n, 1);
    moltot.MLEXT.ensure(n, 1);
    for (long i = 1; i <= n; ++i) {
      moltot.MLFRQ(i, 1) = nu_of(lines[static_cast<std::size_t>(i - 1)].lam);
      moltot.MLEXT(i, 1) = static_cast<float>(lines[static_cast<std::size_t>(i - 1)].ext);
    }
    moltot.NMLIN(1) = static_cast<int>(n);
  }
  static std::vector<int> sample() {
    std::vector<int> v;
    for (int i = 1; i <= moltot.NMLSET(1); ++i) v.push_back(moltot.MSETLN(i, 1));
    return v;
  }
  // The frequency step of the wing tests at the set start LAM0.
  static double snu(double lam0) { return blapar.SPACE * double(3e16f) / (lam0 * lam0); }
};

TEST_F(Molset, AListWhoseLastLineReadLiesBeforeTheSetIsDone) {
  grid(500.0, 500.2, 203);
  load({{500.1, 1e9}});
  alendm.WLMEND(1) = 499.99;
  molset(1);
  EXPECT_EQ(moltot.MLDONE(1), 1);
  EXPECT_EQ(moltot.NMLSET(1), 0);
  // Done for every later set, whatever the list holds then.
  alendm.WLMEND(1) = 1e9;
  for (int set = 2; set <= 3; ++set) {
    lblank.ISETNO = set;
    grid(500.0 + 0.2 * (set - 1), 500.2 + 0.2 * (set - 1), 203);
    molset(1);
    EXPECT_EQ(moltot.NMLSET(1), 0) << set;
  }
  // A list whose last line read lies in the set is not done.
  moltot.MLDONE(1) = 0;
  alendm.WLMEND(1) = 500.01;
  grid(500.0, 500.2, 203);
  molset(1);
  EXPECT_EQ(moltot.MLDONE(1), 0);
  EXPECT_EQ(sample(), (std::vector<int>{1}));
}

TEST_F(Molset, OnlyLinesWithinAFifthOfTheCutoffAreSampled) {
  grid(500.0, 500.2, 203);
  const double strong = 1e20;  // Hz: a wing that reaches everything
  load({{499.899, strong}, {499.901, strong}, {500.1, 0}, {500.299, strong}, {500.301, strong}});
  molset(1);
  EXPECT_EQ(sample(), (std::vector<int>{2, 3, 4}));
}

TEST_F(Molset, WingTestsOnBothSides) {
  // Lines 0.05 nm before and after the set; their extent E decides, against
  // the frequency step S_nu: before, E + S_nu must reach nu1; after, nu2.
  grid(500.0, 500.2, 203);
  const double nu1 = freqsy.FREQ(1), nu2 = freqsy.FREQ(2);
  const double s = snu(500.0);
  const double before = nu_of(499.95) - nu1 - s;  // the extent that just reaches
  const double after = nu2 - nu_of(500.25) - s;
  struct Case {
    double lam, ext;
    bool sampled;
  };
  for (const Case c : {Case{499.95, 0.99 * before, false}, Case{499.95, 1.01 * before, true},
                       Case{500.25, 0.99 * after, false}, Case{500.25, 1.01 * after, true}}) {
    moltot.MLDONE(1) = 0;
    load({{c.lam, c.ext}});
    molset(1);
    EXPECT_EQ(moltot.NMLSET(1), c.sampled ? 1 : 0) << c.lam << " " << c.ext;
  }
}

TEST_F(Molset, CentresAreTheNearestGridPoints) {
  // An uneven grid; lines inside the set get the nearest point by brute
  // force; a line beyond the set keeps its estimate.
  const int n = 400;
  grid(500.0, 500.4, n, 0.3);
  std::vector<Line> lines;
  for (int k = 0; k < 150; ++k)
    lines.push_back({500.0005 + 0.399 * (k * 0.6180339887 - std::floor(k * 0.6180339887)), 5e9});
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.lam < b.lam; });
  lines.push_back({500.45, 1e12});
  load(lines);
  molset(1);
  ASSERT_EQ(moltot.NMLSET(1), 151);
  for (int i = 1; i <= 150; ++i) {
    const double nu0 = moltot.MLFRQ(moltot.MSETLN(i, 1), 1);
    int best = 3;
    for (int j = 3; j <= n; ++j) {
      if (std::abs(freqsy.FREQ(j) - nu0) < std::abs(freqsy.FREQ(best) - nu0)) best = j;
    }
    EXPECT_EQ(linctr.IJCNTM(i, 1), best) << C_NM / nu0;
  }
  const double frcon = (n - 3) / (freqsy.FREQ(1) - freqsy.FREQ(2));
  EXPECT_EQ(linctr.IJCNTM(151, 1), static_cast<int>(3 + (freqsy.FREQ(1) - nu_of(500.45)) * frcon));
  EXPECT_GT(linctr.IJCNTM(151, 1), n);
}

// Lines over 500-501 nm with extents from narrow to reaching several sets.
std::vector<Line> spread_lines() {
  std::vector<Line> v;
  for (int k = 0; k < 300; ++k) {
    const double lam = 499.85 + 0.0043 * k;
    const double ext = (k % 7 == 0) ? 3e11 : (k % 5 == 0 ? 4e10 : 2e9);
    v.push_back({lam, ext});
  }
  return v;
}

TEST_F(Molset, ReuseOfThePreviousSampleEqualsAFreshScan) {
  load(spread_lines());
  std::vector<std::vector<int>> reused, fresh;
  std::vector<std::vector<int>> reused_ij;
  for (const bool reuse : {true, false}) {
    moltot.MLDONE(1) = 0;
    for (int set = 1; set <= 4; ++set) {
      grid(500.0 + 0.2 * (set - 1), 500.2 + 0.2 * (set - 1), 203);
      lblank.ISETNO = reuse ? set : 1;
      molset(1);
      (reuse ? reused : fresh).push_back(sample());
      if (reuse) {
        std::vector<int> ij;
        for (int i = 1; i <= moltot.NMLSET(1); ++i) ij.push_back(linctr.IJCNTM(i, 1));
        reused_ij.push_back(ij);
      }
    }
  }
  EXPECT_EQ(reused, fresh);
  // The samples overlap: the reuse path was exercised.
  int shared = 0;
  for (int a : reused[1]) {
    for (int b : reused[0]) shared += a == b;
  }
  EXPECT_GT(shared, 3);
  EXPECT_FALSE(reused[3].empty());
}

TEST_F(Molset, IdentificationModeResumesAfterThePreviousSetsLastLine) {
  // Line 2 lies in set 1 with a wing that reaches set 2; line 3 lies just
  // beyond set 1, out of its reach.
  load({{500.05, 0}, {500.15, 1e12}, {500.25, 0}, {500.35, 0}});
  struct Case {
    int modrun;
    std::vector<int> second;
  };
  for (const Case& c : {Case{0, {2, 3, 4}}, Case{-1, {3, 4}}}) {
    basicm.MODRUN = c.modrun;
    moltot.MLDONE(1) = 0;
    grid(500.0, 500.2, 203);
    lblank.ISETNO = 1;
    molset(1);
    EXPECT_EQ(sample(), (std::vector<int>{1, 2})) << c.modrun;
    grid(500.2, 500.4, 203);
    lblank.ISETNO = 2;
    molset(1);
    EXPECT_EQ(sample(), c.second) << c.modrun;
  }
}

TEST_F(Molset, MoreLinesThanTheLimitStop) {
  mlinm_set = 3;
  grid(500.0, 500.2, 203);
  load({{500.01, 0}, {500.02, 0}, {500.03, 0}});
  molset(1);
  EXPECT_EQ(moltot.NMLSET(1), 3);
  load({{500.01, 0}, {500.02, 0}, {500.03, 0}, {500.04, 0}});
  int status = 0;
  const std::string out = io::printed([&] {
    try {
      molset(1);
    } catch (const Stop& s) {
      status = s.status;
    }
  });
  EXPECT_EQ(out, " nlinm,mlinm           4           3\n too many molecular lines in a set\n");
  EXPECT_NE(status, 0);
}

}  // namespace
}  // namespace korvane
