// The frequency grid and line sample of a set: the equidistant continuum
// grid walked set by set over a range, line-centred grids from small
// hand-made line tables, a grid that fills, the run-mode-1 shift and
// extension, the set-loop limit, the special-profile list and the limits.
#include "synthesis/set_grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;  // nm/s
double nu_of(double lam) { return C_NM / lam; }
double lam_of(double nu) { return C_NM / nu; }

struct Line {
  double lam;   // nm
  double ext;   // half-extent of the wings, Hz
  int spc = 0;  // special-profile code
};

// What one call of iniset left behind.
struct SetResult {
  int isetno = 0;
  int isetlm = 0;
  double start = 0;  // ALAM0 on entry
  double next = 0;   // ALAM0 on return
  double alend = 0;
  std::vector<double> freq, wfreq;  // points 1..NFREQ
  std::vector<int> ilnctr, setlin;
};

class SetGrid : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    reset_records();
  }
  // The members iniset reads, at the values of a plain synthesis set at 500 nm.
  static void reset_records() {
    basicm = Basicm{};
    basnum = Basnum{};
    lblank = Lblank{};
    blapar = Blapar{};
    limpar = Limpar{};
    nxtini = Nxtini{};
    mlinre = Mlinre{};
    molflg.IFMOL = 0;
    moltot.NMLIST = 0;
    covel.VINF = 0;
    lintot = Lintot{};
    linprf = Linprf{};
    auxind = Auxind{};
    he2par = He2par{};
    basnum.NFREQS = MFRQ;
    blapar.SPACE = 0.01;
    blapar.CUTOFF = 0.5;
    blapar.DOPSTD = 1e5;
    limpar.ALAM0 = 500;
    lblank.ISETNO = 1;
  }

  static void load(const std::vector<Line>& lines) {
    const long n = static_cast<long>(lines.size());
    lintot.LINFRQ.ensure(n);
    lintot.LINEXT.ensure(n);
    linprf.LINSPC.ensure(n);
    for (long i = 1; i <= n; ++i) {
      const Line& l = lines[static_cast<std::size_t>(i - 1)];
      lintot.LINFRQ(i) = nu_of(l.lam);
      lintot.LINEXT(i) = static_cast<float>(l.ext);
      linprf.LINSPC(i) = l.spc;
    }
    lintot.NLNTOT = static_cast<int>(n);
  }
  static void end_at(double lam) { limpar.FRFIN = nu_of(lam); }

  // One call of iniset for set ISETNO.
  static SetResult one_set(int isetno) {
    SetResult r;
    lblank.ISETNO = r.isetno = isetno;
    r.start = limpar.ALAM0;
    iniset();
    r.isetlm = lblank.ISETLM;
    r.next = limpar.ALAM0;
    r.alend = nxtini.ALEND;
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      r.freq.push_back(freqsy.FREQ(ij));
      r.wfreq.push_back(freqsy.WFREQ(ij));
      r.ilnctr.push_back(ctrfun.ILNCTR(ij));
    }
    for (int il = 1; il <= lintot.NLNSET; ++il) r.setlin.push_back(lintot.SETLIN(il));
    return r;
  }
  // The set loop of the main routine over one portion.
  static std::vector<SetResult> set_loop() {
    std::vector<SetResult> sets;
    int isetno = 0;
    do {
      sets.push_back(one_set(++isetno));
      if (isetno > 100) break;
    } while (isetno < lblank.ISETLM);
    return sets;
  }
};

template <class T>
T at(const std::vector<T>& v, int ij) {
  return v[static_cast<std::size_t>(ij - 1)];
}

// Trapezoid weights: they add up to the width of the set, both over the grid
// and over the two edge points.
void expect_weights_span_the_set(const SetResult& s) {
  const int n = static_cast<int>(s.freq.size());
  double sum = 0;
  for (int ij = 3; ij <= n; ++ij) sum += at(s.wfreq, ij);
  const double width = at(s.freq, 3) - at(s.freq, n);
  EXPECT_NEAR(sum, width, 1e-12 * width) << "set " << s.isetno;
  EXPECT_EQ(at(s.wfreq, 1), at(s.wfreq, 2));
  EXPECT_NEAR(at(s.wfreq, 1) + at(s.wfreq, 2), width, 1e-12 * width);
  EXPECT_EQ(at(s.freq, 1), at(s.freq, 3));
  EXPECT_EQ(at(s.freq, 2), at(s.freq, n));
}

TEST_F(SetGrid, ContinuumSetsWalkTheRangeAndShareTheirBoundaryPoints) {
  basicm.MODRUN = 2;
  basnum.NFREQS = 50;  // 48 grid points, 4.7 nm per set at a step of 0.1 nm
  blapar.SPACE = 0.1;
  limpar.ALAM0 = 400;
  end_at(412.34);
  const auto sets = set_loop();

  ASSERT_EQ(sets.size(), 3u);
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const SetResult& r = sets[s];
    const int n = static_cast<int>(r.freq.size());
    const bool last = s + 1 == sets.size();
    EXPECT_EQ(r.isetlm, last ? r.isetno : r.isetno + 1) << "set " << r.isetno;
    EXPECT_EQ(n, last ? 3 + 30 : 50);  // 409.4 to 412.34 nm: 29.4 steps and the end point
    EXPECT_DOUBLE_EQ(at(r.freq, 3), nu_of(r.start));
    for (int ij = 4; ij < n; ++ij)
      EXPECT_NEAR(lam_of(at(r.freq, ij)) - lam_of(at(r.freq, ij - 1)), 0.1, 1e-9);
    expect_weights_span_the_set(r);
    EXPECT_DOUBLE_EQ(r.alend, lam_of(at(r.freq, n)));
    if (!last) {
      // The next set starts on this set's last point.
      EXPECT_DOUBLE_EQ(r.next, lam_of(at(r.freq, n)));
      EXPECT_NEAR(at(sets[s + 1].freq, 3) / at(r.freq, n), 1.0, 1e-15);
    }
  }
  // The last set ends exactly at the final wavelength, with half the last
  // interval as the end point's weight and a full interior weight before it.
  const SetResult& r = sets.back();
  const int n = static_cast<int>(r.freq.size());
  EXPECT_EQ(at(r.freq, n), limpar.FRFIN);
  EXPECT_DOUBLE_EQ(at(r.wfreq, n), 0.5 * (at(r.freq, n - 1) - at(r.freq, n)));
  EXPECT_DOUBLE_EQ(at(r.wfreq, n - 1), 0.5 * (at(r.freq, n - 2) - at(r.freq, n)));
  EXPECT_NEAR(r.alend, 412.34, 1e-9);

  // Wavelengths and the edge interpolation weights of the last set.
  for (int ij = 1; ij <= n; ++ij) {
    EXPECT_EQ(freqsy.WLAM(ij), 2.997925e18 / freqsy.FREQ(ij));
    EXPECT_NEAR(freqsy.CIW1(ij) + freqsy.CIW2(ij), 1.0, 1e-14);
  }
  EXPECT_EQ(freqsy.CIW1(1), 0.0);
  EXPECT_EQ(freqsy.CIW1(2), 1.0);
  // The 8-byte speed of light: the 32-bit one would put the end 1.5e-4 A off.
  EXPECT_NEAR(freqsy.WLAM(2), 4123.4, 1e-9);
}

TEST_F(SetGrid, StepScalesWithTheSetStartUnlessGivenNegative) {
  struct Case {
    double space, alamr, step2;
  };
  // The second set starts at 404.7 nm (the first set is 47 steps of 0.1 nm
  // from 400 when scaled by 400 / 400).
  const Case cases[] = {{0.1, 0, 0.1}, {0.1, 400, 0.1 * 404.7 / 400}, {-0.1, 400, 0.1}};
  for (const Case& c : cases) {
    reset_records();
    basicm.MODRUN = 2;
    basnum.NFREQS = 50;
    blapar.SPACE = c.space;
    blapar.ALAMR = c.alamr;
    limpar.ALAM0 = 400;
    end_at(500);
    one_set(1);
    const SetResult r = one_set(2);
    EXPECT_NEAR(lam_of(at(r.freq, 4)) - lam_of(at(r.freq, 3)), c.step2, 1e-9) << c.space << " " << c.alamr;
  }
}

TEST_F(SetGrid, LastSetWithOneGridPointBeforeTheEndWeighsBothHalves) {
  basicm.MODRUN = 2;
  blapar.SPACE = 0.1;
  limpar.ALAM0 = 400;
  end_at(400.05);
  const SetResult r = one_set(1);
  ASSERT_EQ(r.freq.size(), 4u);
  EXPECT_EQ(at(r.freq, 4), limpar.FRFIN);
  const double half = 0.5 * (at(r.freq, 3) - at(r.freq, 4));
  EXPECT_DOUBLE_EQ(at(r.wfreq, 3), half);
  EXPECT_DOUBLE_EQ(at(r.wfreq, 4), half);
  expect_weights_span_the_set(r);
  EXPECT_EQ(r.isetlm, r.isetno);
}

// Lines of the hand-made table below, by their index in the portion.
enum : int { L_FAR_BLUE = 1, L_BLUE, L_WING_IN, L_A, L_B, L_CLOSE, L_C, L_D };

std::vector<Line> few_lines() {
  return {
      {499.20, 1e9},     // beyond CUTOFF before the set: never scanned
      {499.80, 1e9},     // before the set, its wing does not reach it
      {499.90, 1.5e11},  // before the set, its wing reaches into it
      {500.055, 5e10},   // first section
      {500.3055, 5e10},  // its wings and those of L_A do not meet: a gap
      {500.3056, 5e10},  // closer than the minimum distance to L_B
      {500.3365, 1e12},  // a wide line right after L_B: no gap
      {500.6, 5e10},     // beyond the end of the range
  };
}

TEST_F(SetGrid, LineCentredGridFromAFewLines) {
  load(few_lines());
  end_at(500.45);
  const SetResult r = one_set(1);
  const int n = static_cast<int>(r.freq.size());

  EXPECT_EQ(r.setlin, (std::vector<int>{L_WING_IN, L_A, L_B, L_CLOSE, L_C, L_D}));
  EXPECT_EQ(r.isetlm, r.isetno);  // the range ends inside the set
  EXPECT_EQ(at(r.freq, n), limpar.FRFIN);
  for (int ij = 4; ij <= n; ++ij) EXPECT_LT(at(r.freq, ij), at(r.freq, ij - 1));
  expect_weights_span_the_set(r);

  // Every line that got a section has a grid point on its centre, marked.
  std::vector<int> centre(9, 0);
  for (int ij = 3; ij <= n; ++ij) {
    const int il = at(r.ilnctr, ij);
    if (il == 0) continue;
    centre[static_cast<std::size_t>(il)] = ij;
    EXPECT_NEAR(lam_of(at(r.freq, ij)), few_lines()[static_cast<std::size_t>(il - 1)].lam, 1e-9);
  }
  EXPECT_GT(centre[L_A], 3);
  EXPECT_GT(centre[L_B], centre[L_A]);
  EXPECT_EQ(centre[L_C], centre[L_B] + 4);  // 0.031 nm at most 0.01 nm apart: 4 equal steps
  EXPECT_EQ(centre[L_CLOSE], 0);
  EXPECT_EQ(centre[L_WING_IN], 0);

  // From the set start to L_A: 6 equal steps of 0.055/6 nm, none skipped.
  EXPECT_EQ(centre[L_A], 3 + 6);
  for (int ij = 4; ij <= centre[L_A]; ++ij) {
    EXPECT_NEAR(lam_of(at(r.freq, ij)) - lam_of(at(r.freq, ij - 1)), 0.055 / 6, 1e-9);
  }
  // Between L_A and L_B (26 candidates 0.2505/26 nm apart) the points between
  // the red reach of L_A and the blue reach of L_B are left out; the grid
  // jumps from the last point within the one to the first within the other.
  const double spac = 0.01 * double(3e16f) / (500.0 * 500.0);
  const double reach_a = nu_of(500.055) - 5e10 - spac;
  const double reach_b = nu_of(500.3055) + 5e10 + spac;
  const double w0 = 0.2505 / 26;
  int before = 0, after = 0;
  for (int ij = centre[L_A] + 1; ij < centre[L_B]; ++ij) {
    const double f = at(r.freq, ij);
    EXPECT_FALSE(f < reach_a && f > reach_b) << "point " << ij << " in the gap at " << lam_of(f);
    (f >= reach_a ? before : after) += 1;
  }
  EXPECT_EQ(before + after, centre[L_B] - centre[L_A] - 1);
  EXPECT_LT(before + after, 25);
  const double gap_lo = at(r.freq, centre[L_A] + before);
  const double gap_hi = at(r.freq, centre[L_A] + before + 1);
  EXPECT_LT(lam_of(reach_a) - lam_of(gap_lo), w0 * (1 + 1e-9));
  EXPECT_LT(lam_of(gap_hi) - lam_of(reach_b), w0 * (1 + 1e-9));

  // Grid points nearest to the set's line centres.
  for (int il = 1; il <= lintot.NLNSET; ++il) {
    const double nu0 = lintot.LINFRQ(lintot.SETLIN(il));
    const int ij = linctr.IJCNTR(il);
    if (nu0 > at(r.freq, 3)) {
      EXPECT_LE(ij, 3) << "line " << il;
      continue;
    }
    if (nu0 < at(r.freq, n)) continue;
    for (int j = 3; j <= n; ++j) {
      EXPECT_LE(std::abs(at(r.freq, ij) - nu0), std::abs(at(r.freq, j) - nu0) * (1 + 1e-12))
          << "line " << il << " point " << j;
    }
  }
}

TEST_F(SetGrid, FullGridEndsTheSetAndTheNextSetResumesThere) {
  // Lines every 0.0155 nm: two points each; 18 grid points fill in the
  // section of line 9.
  std::vector<Line> lines;
  for (int k = 1; k <= 11; ++k) lines.push_back({500 + 0.0155 * k, 1e9});
  lines.push_back({500.30, 1e12});  // 12: beyond the set, its wing reaches back
  lines.push_back({501.00, 1e13});  // 13: beyond ALSTOP + CUTOFF: the scan ends here
  lines.push_back({501.05, 1e13});
  load(lines);
  basnum.NFREQS = 20;
  end_at(510);

  const SetResult s1 = one_set(1);
  ASSERT_EQ(s1.freq.size(), 20u);
  EXPECT_EQ(s1.setlin, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12}));
  EXPECT_EQ(s1.isetlm, 2);
  EXPECT_DOUBLE_EQ(limpar.ALSTOP, lam_of(at(s1.freq, 20)));
  EXPECT_EQ(s1.next, limpar.ALSTOP);
  EXPECT_GT(lam_of(at(s1.freq, 20)), 500 + 0.0155 * 8);
  EXPECT_LT(lam_of(at(s1.freq, 20)), 500 + 0.0155 * 9);
  expect_weights_span_the_set(s1);

  // Second set, reusing the first set's list: the same grid and sample as a
  // fresh scan of the portion from the same start.
  const SetResult s2 = one_set(2);
  EXPECT_NEAR(at(s2.freq, 3) / at(s1.freq, 20), 1.0, 1e-15);
  EXPECT_EQ(s2.setlin.front(), 9);
  EXPECT_EQ(s2.isetlm, 3);
  limpar.ALAM0 = s2.start;
  const SetResult fresh = one_set(1);
  EXPECT_EQ(fresh.setlin, s2.setlin);
  EXPECT_EQ(fresh.freq, s2.freq);
}

TEST_F(SetGrid, TooManyLinesInASetStops) {
  load(std::vector<Line>(MSETL + 1, Line{500.05, 1e9}));
  end_at(510);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(one_set(1), Stop);
  io::flush_all();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  too many lines in a set\n");
}

TEST_F(SetGrid, RunModeOneSkipsAnEmptyStartAndExtendsBeyondTheLastLine) {
  basicm.MODRUN = 1;
  load({{502.0, 1e9}, {502.2, 1e9}});
  end_at(510);
  const SetResult r = one_set(1);
  const int n = static_cast<int>(r.freq.size());
  EXPECT_DOUBLE_EQ(r.freq[2], nu_of(502.0 - 0.5 + double(1e-4f)));
  EXPECT_EQ(r.setlin, (std::vector<int>{1, 2}));
  // The extension stops at the first point beyond CUTOFF past the last line,
  // without a line marker; the lines ran out, so the set loop ends.
  const double last = lam_of(at(r.freq, n));
  EXPECT_GT(last, 502.7);
  EXPECT_LT(last, 502.7 + 0.01);
  EXPECT_EQ(r.ilnctr.back(), 0);
  EXPECT_EQ(std::count(r.ilnctr.begin(), r.ilnctr.end(), 1), 1);
  EXPECT_EQ(std::count(r.ilnctr.begin(), r.ilnctr.end(), 2), 1);
  EXPECT_EQ(r.isetlm, r.isetno);
  expect_weights_span_the_set(r);
}

TEST_F(SetGrid, SetLoopLimit) {
  struct Case {
    const char* what;
    double start2;  // start of the second set, nm
    double alend;   // end of the previous set as the loop left it
    double alastm;  // end of the loaded portion of molecular list 2 (0: none)
    int isetlm;     // expected, relative to ISETNO = 2
    int irelod;
  };
  // The second set spans start2 .. start2 + 4.7 nm.
  const Case cases[] = {
      {"an ordinary set", 400, 399, 0, 3, 0},
      {"not beyond the previous set's end", 400, 410, 0, 2, 0},
      {"start not advanced by 0.001 nm", 395.0005, 399, 0, 2, 0},
      {"molecular portion ends inside", 400, 399, 402, 2, 1},
      {"molecular portion ends beyond", 400, 399, 406, 3, 0},
  };
  for (const Case& c : cases) {
    reset_records();
    basicm.MODRUN = 2;
    basnum.NFREQS = 50;
    blapar.SPACE = 0.1;
    end_at(500);
    molflg.IFMOL = 1;
    moltot.NMLIST = 2;
    mlinre.ALASTM(2) = c.alastm;
    limpar.ALAM0 = 395;
    one_set(1);
    limpar.ALAM0 = c.start2;
    nxtini.ALEND = c.alend;
    const SetResult r = one_set(2);
    EXPECT_EQ(r.isetlm, c.isetlm) << c.what;
    EXPECT_EQ(lintot.IRELOD, c.irelod) << c.what;
  }
}

TEST_F(SetGrid, HeIILinesWithTabulatedProfilesAreListed) {
  load({{500.05, 1e9, 7}, {500.10, 1e9, 0}, {500.15, 1e9, 12}, {500.20, 1e9, 3}});
  end_at(500.25);
  one_set(1);
  ASSERT_EQ(linprf.NSETSP, 2);
  EXPECT_EQ(linprf.SETSPC(1), 7);
  EXPECT_EQ(linprf.SETSPC(2), 12);

  reset_records();
  std::vector<Line> many;
  for (int k = 1; k <= MSETSP + 1; ++k) many.push_back({500 + 0.01 * k, 1e9, 6});
  load(many);
  end_at(501);
  try {
    one_set(1);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("MSETSP = 20"), std::string::npos) << s.message;
  }
}

TEST_F(SetGrid, SetWithoutLinesInReachIsOnePointAndEndsTheLoop) {
  load({{480, 1e9}});
  end_at(510);
  const SetResult r = one_set(1);
  ASSERT_EQ(r.freq.size(), 3u);
  EXPECT_EQ(at(r.freq, 1), at(r.freq, 2));
  for (int ij = 1; ij <= 3; ++ij) {
    EXPECT_EQ(freqsy.CIW1(ij), 0.0);
    EXPECT_EQ(freqsy.CIW2(ij), 1.0);
  }
  EXPECT_EQ(linctr.FRCON, 0.0);
  EXPECT_EQ(r.isetlm, r.isetno);
  EXPECT_DOUBLE_EQ(r.alend, 500);
}

TEST_F(SetGrid, BadStepOrPointCountStops) {
  end_at(510);
  blapar.SPACE = 0;
  EXPECT_THROW(one_set(1), Stop);
  reset_records();
  end_at(510);
  basnum.NFREQS = MFRQ + 1;
  try {
    one_set(1);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("MFRQ = 2000"), std::string::npos) << s.message;
  }
}

TEST_F(SetGrid, WindGridStartsAtPointOneOnTheContinuumGrid) {
  basicm.ISPHER = 1;
  auxind.IATH = 1;
  inppar.LOGG = 4;
  basnum.NFREQC = 50;
  for (int k = 1; k <= 50; ++k) {
    freqsy.WLAMC(k) = 4000 * std::pow(1.5, (k - 1) / 49.0);  // Angstrom
    freqsy.FREQC(k) = CLIGHT_ANG / freqsy.WLAMC(k);
  }
  blapar.ALAMR = 500;
  load({{500.05, 1e11}, {500.3, 1e11}});
  end_at(500.2);
  const SetResult r = one_set(1);
  const int n = static_cast<int>(r.freq.size());
  EXPECT_EQ(at(r.freq, 1), nu_of(500));
  EXPECT_EQ(at(r.freq, n), limpar.FRFIN);
  EXPECT_EQ(basnum.NFRSAV, n);
  double sum = 0;
  for (int ij = 1; ij <= n; ++ij) {
    sum += at(r.wfreq, ij);
    const int k = freqsy.IJCI(ij);
    EXPECT_GE(freqsy.FREQC(k), freqsy.FREQ(ij));
    EXPECT_LT(freqsy.FREQC(k + 1), freqsy.FREQ(ij));
    EXPECT_GE(freqsy.CIW1(ij), 0.0);
    EXPECT_LE(freqsy.CIW1(ij), 1.0);
    EXPECT_EQ(freqsy.FREQSV(ij), freqsy.FREQ(ij));
    EXPECT_EQ(hylpaw.IHYLW(ij), 1);  // Balmer range outside the windows of log g 4
    EXPECT_EQ(hylpaw.ISERHW(ij), 2);
  }
  EXPECT_NEAR(sum, at(r.freq, 1) - at(r.freq, n), 1e-12 * sum);
  EXPECT_DOUBLE_EQ(linctr.FRCON, (n - 1) / (at(r.freq, 1) - at(r.freq, n)));
}

TEST_F(SetGrid, IdentificationModeResumesAfterThePreviousSetAndKeepsTheDerivedArrays) {
  basicm.MODRUN = -1;
  std::vector<Line> lines;
  for (int k = 1; k <= 30; ++k) lines.push_back({500 + 0.0155 * k, 1e9});
  load(lines);
  basnum.NFREQS = 20;
  end_at(510);
  freqsy.WLAM(3) = -1;
  const SetResult s1 = one_set(1);
  EXPECT_EQ(freqsy.WLAM(3), -1);
  const SetResult s2 = one_set(2);
  ASSERT_FALSE(s2.setlin.empty());
  EXPECT_EQ(s2.setlin.front(), s1.setlin.back() + 1);
}

}  // namespace
}  // namespace korvane
