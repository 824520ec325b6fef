// Molecular line opacity of a set, on lines whose physics is known: the
// profile integrates to the line strength, a line without damping has the
// Doppler width of its molecule, the far wing is the Lorentz wing of the
// summed damping (with the H2 and He broadening of 9-number lists), the
// opacity scales with the molecule's density alone, the emission is the
// Planck function times the opacity, and nothing is added where nothing can be.
#include "profiles/molecular_opacity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/depth_quantities.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

constexpr double C_CM = 2.997925e10;  // cm/s
constexpr int kN = 1999;              // set points; the centre point is 1001
constexpr int kMid = (3 + kN) / 2;
constexpr int CO = 6, CN = 7;  // positions in the molecule table
constexpr double kNu0 = 6e14;  // Hz

class Molop : public ::testing::Test {
 protected:
  Array1<double, MFRQ> AB, EM;

  void SetUp() override {
    pretab();
    basicm = Basicm{};
    basnum = Basnum{};
    moltot = Moltot{};
    linctr = Linctr{};
    basnum.ND = 1;
    molflg.NMOLEC = 10;
    molflg.TMOLIM = 9000;
    molpar.AMASM(CO) = 28.0101;
    molpar.AMASM(CN) = 26.0174;
    modelp.TEMP(1) = 4000;
    modelp.VTURB2(1) = 1e10;  // 1 km/s
    modelp.ELEC(1) = 1e12;
    prfqua.VDWFAC(1) = 0;
    molpar.AH2MOL(1) = 0;
    modelp.POPNU(1, 1, 2) = 0;
    molpar.MOLNU(CO, 1) = 1e10;
    molpar.MOLNU(CN, 1) = 1e8;
    moltot.NMLIST = 1;
  }

  // Grid points 3..kN equidistant in frequency, DNU apart, centred on kNu0;
  // then the set's depth quantities of the molecules.
  static void grid(double dnu) {
    basnum.NFREQ = kN;
    for (int ij = 3; ij <= kN; ++ij) freqsy.FREQ(ij) = kNu0 - (ij - kMid) * dnu;
    freqsy.FREQ(1) = freqsy.FREQ(3);
    freqsy.FREQ(2) = freqsy.FREQ(kN);
    linctr.FRCON = (kN - 3) / (freqsy.FREQ(1) - freqsy.FREQ(2));
    iniblm();
  }
  // The 1/e half-width of molecule M at depth 1 for the set's reference
  // frequency, the mean of its edges: kNu0 on the grids of these tests.
  static double doppler_width(int m) {
    return kNu0 / C_CM * std::sqrt(modelp.VTURB2(1) + 1.651e8 * modelp.TEMP(1) / molpar.AMASM(m));
  }
  // A line of molecule M at grid point IJ with log gf, lower energy (cm^-1)
  // and the damping terms over 4 pi (Hz): radiative and Stark per electron.
  static void add_line(int m, int ij, double loggf, double elo, double grd, double gst = 0) {
    const int i = ++moltot.NMLSET(1);
    for (auto* v : {&moltot.MSETLN, &moltot.MLMOL, &linctr.IJCNTM}) v->ensure(i, 1);
    for (auto* v : {&moltot.MLELO, &moltot.MLGFL, &moltot.MLGRD, &moltot.MLGST, &moltot.MLGVW, &moltot.MLGH2,
                    &moltot.MLXH2, &moltot.MLGHE, &moltot.MLXHE})
      v->ensure(i, 1);
    moltot.MLFRQ.ensure(i, 1);
    moltot.NMLIN(1) = i;
    moltot.MSETLN(i, 1) = i;
    moltot.MLMOL(i, 1) = m;
    moltot.MLFRQ(i, 1) = freqsy.FREQ(ij);
    moltot.MLGFL(i, 1) = static_cast<float>(double(2.3025851f) * loggf - double(4.201467f));
    moltot.MLELO(i, 1) = static_cast<float>(double(1.4387887f) * elo);
    moltot.MLGRD(i, 1) = static_cast<float>(grd);
    moltot.MLGST(i, 1) = static_cast<float>(gst);
    moltot.MLGVW(i, 1) = 0;
    linctr.IJCNTM(i, 1) = ij;
  }
  // Line-centre opacity per unit profile of set line I at depth 1.
  static double centre(int i) {
    const int m = moltot.MLMOL(i, 1);
    return lindep.STIMS(1) * molpar.MOLNU(m, 1) *
           std::exp(double(moltot.MLGFL(i, 1)) - double(moltot.MLELO(i, 1)) / modelp.TEMP(1)) *
           molpar.DOPMOL(m, 1);
  }
};

TEST_F(Molop, ProfileIntegratesToTheLineStrength) {
  // a = 0.01 on 10 points per Doppler width; the window cut at about 30
  // Doppler widths, beyond which the Lorentz tail a / (sqrt(pi) v^2) is added.
  grid(0.1 * doppler_width(CO));
  const double dop = 1 / molpar.DOPMOL(CO, 1);
  const double a = 0.01;
  add_line(CO, kMid, -1, 2000, a * dop);
  const double AB0 = centre(1);
  const double AVAB = a * AB0 / 900;
  molop(1, AB, EM, AVAB, 1);
  int lo = kN, hi = 3;
  double sum = 0;
  for (int ij = 3; ij <= kN; ++ij) {
    if (AB(ij) == 0) continue;
    lo = std::min(lo, ij);
    hi = std::max(hi, ij);
    sum += AB(ij);
  }
  const double dnu = freqsy.FREQ(3) - freqsy.FREQ(4);
  ASSERT_GT(lo, 3);
  ASSERT_LT(hi, kN);
  const double vlo = (kMid - lo + 0.5) * dnu / dop, vhi = (hi - kMid + 0.5) * dnu / dop;
  EXPECT_NEAR(vlo, 30, 1);
  const double tail = AB0 * dop * a / std::sqrt(std::numbers::pi) * (1 / vlo + 1 / vhi);
  const double gf = 0.1;
  const double strength =
      0.02654 * gf * molpar.MOLNU(CO, 1) * std::exp(-1.4387887 * 2000 / modelp.TEMP(1)) * lindep.STIMS(1);
  EXPECT_NEAR((sum * dnu + tail) / strength, 1, 1e-3);
  EXPECT_GT(tail / strength, 1e-4) << "the tail matters at this precision";
}

TEST_F(Molop, WithoutDampingTheWidthIsTheDopplerWidthOfTheMolecule) {
  // CO at 4000 K with 1 km/s turbulence: 20 points per 1/e half-width.
  const double w = doppler_width(CO);
  grid(w / 20);
  ASSERT_NEAR(0.5 * (freqsy.FREQ(1) + freqsy.FREQ(2)) / kNu0, 1, 1e-14);
  add_line(CO, kMid, 0, 0, 0);
  molop(1, AB, EM, 1e-30, 1);
  ASSERT_GT(AB(kMid), 0);
  EXPECT_NEAR(AB(kMid) / centre(1), 1, 1e-6);
  for (const int k : {-20, 20}) EXPECT_NEAR(AB(kMid + k) / AB(kMid), std::exp(-1.0), 1e-5) << k;
  EXPECT_NEAR(AB(kMid + 40) / AB(kMid), std::exp(-4.0), 1e-5);
  // The width of a lighter molecule at the same temperature is larger.
  EXPECT_GT(doppler_width(CN), w);
  EXPECT_NEAR(1 / molpar.DOPMOL(CN, 1) / doppler_width(CN), 1, 1e-6);
}

TEST_F(Molop, FarWingIsTheLorentzWingOfTheSummedDamping) {
  // Radiative and Stark damping of a 7-number line; the H2 and He
  // broadening of a 9-number line at 296 K, where the exponents drop out:
  // width / 4 pi = 4.1388e-12 T (GH2 n(H2) + GHE n(He)).
  struct Case {
    const char* what;
    int mlbrd;
    double T, grd, gst;  // radiative and Stark (times ne) damping, Doppler widths
  };
  const double nh2 = 3e19, nhe = 2e18, gh2 = 0.07, ghe = 0.05;
  for (const Case c : {Case{"radiative and Stark", 0, 4000, 0.2, 0.3}, Case{"H2 and He", 1, 296, 0, 0}}) {
    moltot.NMLSET(1) = 0;
    moltot.MLBRD(1) = c.mlbrd;
    modelp.TEMP(1) = c.T;
    molpar.AH2MOL(1) = nh2;
    modelp.POPNU(1, 1, 2) = nhe;
    grid(0.25 * doppler_width(CO));
    const double d = 1 / molpar.DOPMOL(CO, 1);
    add_line(CO, kMid, 0, 0, c.grd * d, c.gst * d / modelp.ELEC(1));
    double a = c.grd + c.gst;
    if (c.mlbrd == 1) {
      moltot.MLGH2(1, 1) = static_cast<float>(gh2);
      moltot.MLXH2(1, 1) = 0.7f;
      moltot.MLGHE(1, 1) = static_cast<float>(ghe);
      moltot.MLXHE(1, 1) = 5.0f;
      a = 4.1388e-12 * 296 * (gh2 * nh2 + ghe * nhe) / d;
    }
    ASSERT_GT(a, 0.1) << c.what;
    molop(1, AB, EM, 0, 1);  // the whole set
    const double AB0 = centre(1);
    for (const int k : {-300, -200, -100, 100, 200, 300}) {
      const double v = std::abs(freqsy.FREQ(kMid + k) - freqsy.FREQ(kMid)) / d;
      EXPECT_NEAR(AB(kMid + k) / (AB0 * a / (std::sqrt(std::numbers::pi) * v * v)), 1, 0.02)
          << c.what << " at v = " << v;
    }
  }
}

TEST_F(Molop, OpacityScalesWithTheDensityOfItsMoleculeAlone) {
  // CO and CN lines far apart: doubling N/U of CO doubles the opacity and
  // emission inside the CO window exactly and leaves the CN window alone.
  grid(0.1 * doppler_width(CO));
  const double dop = 1 / molpar.DOPMOL(CO, 1);
  add_line(CO, kMid - 400, 0, 1000, 0.05 * dop);
  add_line(CN, kMid + 400, 0.5, 3000, 0.02 * dop);
  const double AVAB = 1e-3 * centre(1);
  molop(1, AB, EM, AVAB, 1);
  const Array1<double, MFRQ> ab1 = AB, em1 = EM;
  molpar.MOLNU(CO, 1) *= 2;
  molop(1, AB, EM, AVAB, 1);
  int co = 0, cn = 0;
  for (int ij = 3; ij <= kN; ++ij) {
    if (ab1(ij) == 0 && AB(ij) == 0) continue;
    if (ij < kMid) {
      if (ab1(ij) == 0) continue;  // the wider window of the stronger line
      ++co;
      EXPECT_EQ(AB(ij), 2 * ab1(ij)) << ij;
      EXPECT_EQ(EM(ij), 2 * em1(ij)) << ij;
    } else {
      ++cn;
      EXPECT_EQ(AB(ij), ab1(ij)) << ij;
      EXPECT_EQ(EM(ij), em1(ij)) << ij;
    }
  }
  EXPECT_GT(co, 50);
  EXPECT_GT(cn, 50);
  // LTE emission: the Planck function of the set's reference frequency.
  const double nur = 0.5 * (freqsy.FREQ(1) + freqsy.FREQ(2));
  const double x = 1e-15 * nur;
  const double B = 0.014743 * x * x * x / (std::exp(4.79928144e-11 * nur / modelp.TEMP(1)) - 1);
  EXPECT_NEAR(EM(kMid - 400) / AB(kMid - 400) / B, 1, 1e-6);
}

TEST_F(Molop, NothingWhereNothingCanBeAdded) {
  grid(0.1 * doppler_width(CO));
  const double dop = 1 / molpar.DOPMOL(CO, 1);
  add_line(CO, 3, 0, 0, 0.5 * dop);
  add_line(CO, kN, 0, 0, 0.5 * dop);
  struct Case {
    const char* what;
    void (*arm)();
    bool zero;
  };
  for (const Case& c : {
           Case{"a list in the set", [] {}, false},
           Case{"above TMOLIM", [] { modelp.TEMP(1) = 9001; }, true},
           Case{"no lines in the set", [] { moltot.NMLSET(1) = 0; }, true},
           Case{"list done", [] { moltot.MLDONE(1) = 1; }, true},
       }) {
    modelp.TEMP(1) = 4000;
    moltot.NMLSET(1) = 2;
    moltot.MLDONE(1) = 0;
    c.arm();
    for (int ij = 1; ij <= kN; ++ij) AB(ij) = EM(ij) = -1;
    molop(1, AB, EM, 1e-30, 1);
    EXPECT_EQ(AB(1), 0) << c.what;
    EXPECT_EQ(AB(2), 0) << c.what;
    EXPECT_EQ(EM(1), 0) << c.what;
    EXPECT_EQ(EM(2), 0) << c.what;
    double total = 0;
    for (int ij = 3; ij <= kN; ++ij) total += std::abs(AB(ij)) + std::abs(EM(ij));
    if (c.zero) {
      EXPECT_EQ(total, 0) << c.what;
    } else {
      EXPECT_GT(AB(3), 0) << c.what;
      EXPECT_GT(AB(kN), 0) << c.what;
    }
  }
}

TEST_F(Molop, ZeroReferenceOpacityGivesFiniteValues) {
  // No caller passes AVAB = 0; with it a damped line spans the whole set
  // and an undamped one keeps the narrow window.
  grid(0.1 * doppler_width(CO));
  const double dop = 1 / molpar.DOPMOL(CO, 1);
  add_line(CO, kMid, 0, 0, 0.1 * dop);
  add_line(CO, kMid + 300, 0, 0, 0);
  molop(1, AB, EM, 0, 1);
  for (int ij = 3; ij <= kN; ++ij) {
    ASSERT_TRUE(std::isfinite(AB(ij)) && std::isfinite(EM(ij))) << ij;
    EXPECT_GT(AB(ij), 0) << ij;
  }
  // The undamped line adds only near its centre.
  const Array1<double, MFRQ> both = AB;
  moltot.NMLSET(1) = 1;
  molop(1, AB, EM, 0, 1);
  EXPECT_GT(both(kMid + 300), AB(kMid + 300));
  EXPECT_EQ(both(kMid + 300 + 40), AB(kMid + 300 + 40));
}

}  // namespace
}  // namespace korvane
