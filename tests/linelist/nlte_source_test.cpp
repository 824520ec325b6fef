// Opacity and source functions of non-LTE lines against what physics fixes
// them to: with LTE populations every non-LTE path gives the LTE line, with
// departure coefficients the source function and opacity follow the
// Boltzmann ratio of the levels, the two-level atom thermalises inwards from
// B sqrt(eps) at the surface, and the escape kernel agrees with its integral.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/nlte_lines.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/depth_quantities.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

constexpr double kT = 10000;
constexpr double kSigL = 1000, kSigU = 21000;           // level energies, cm^-1
constexpr double kNu0 = 2.997925e10 * (kSigU - kSigL);  // the line, Hz
constexpr int kN = 1999;                                // set points; the grid is symmetric about kNu0
constexpr int kLow = 1, kUp = 2;                        // explicit levels of C II
constexpr double kPop = 1e10;                           // N/U of C II

double planck(double nu, double T) {
  const double x = double(1e-15f) * nu;
  return 0.014743 * x * x * x / (std::exp(4.79928144e-11 * nu / T) - 1);
}

// One C II line at the reference frequency of a set, at ND depths of the
// same temperature, with its levels 1 and 2 explicit and their model-atom
// energies equal to the list's.
class NonLteLine : public ::testing::Test {
 public:
  Array1<double, MFRQ> AB, EM;

  void SetUp() override {
    pretab();
    basicm = Basicm{};
    basnum = Basnum{};
    lasers.LASOFF = true;
    set_depths(1);
    basnum.NFREQ = kN;
    basnum.NLEVEL = 3;
    auxind.IATH = 0;
    atobln.ENEV(6, 2) = 24.376;
    for (int z = 1; z <= MELEM; ++z) atobln.AMAS(z) = z == 6 ? 12.011 : 0;
    const double dnu = kNu0 * double(3.33564e-11f) * std::sqrt(1.651e8 * kT / 12.011);
    const int mid = (3 + kN) / 2;
    for (int ij = 3; ij <= kN; ++ij) freqsy.FREQ(ij) = kNu0 - (ij - mid) * 0.02 * dnu;
    freqsy.FREQ(1) = freqsy.FREQ(3);
    freqsy.FREQ(2) = freqsy.FREQ(kN);
    linctr.FRCON = (kN - 3) / (freqsy.FREQ(1) - freqsy.FREQ(2));
    linprf.NSETSP = 0;

    lintot.NLNSET = 1;
    for (auto* v : {&lintot.SETLIN, &lintot.LINNLC, &lintot.LINION, &lintot.LINLLO, &lintot.LINLUP,
                    &lintot.LINCON, &linprf.LINSPC, &linprf.LINPRC, &linprf.LINGRI})
      v->ensure(1);
    for (auto* v : {&lintot.LINELO, &lintot.LINEUP, &lintot.LINGFL, &lintot.LINBNU, &linprf.LINGRD,
                    &linprf.LINGST, &linprf.LINGVW})
      v->ensure(1);
    lintot.LINFRQ.ensure(1);
    linctr.IJCNTR.ensure(1);
    lintot.SETLIN(1) = 1;
    lintot.LINFRQ(1) = kNu0;
    lintot.LINION(1) = 602;
    lintot.LINELO(1) = static_cast<float>(double(1.4387887f) * kSigL);
    lintot.LINEUP(1) = static_cast<float>(double(1.4387887f) * kSigU);
    lintot.LINGFL(1) = static_cast<float>(double(2.3025851f) * -1 - double(4.201467f));
    const double x = double(1e-15f) * kNu0;
    lintot.LINBNU(1) = static_cast<float>(0.014743 * x * x * x);
    lintot.LINCON(1) = 5;
    linprf.LINSPC(1) = linprf.LINPRC(1) = linprf.LINGRI(1) = 0;
    linprf.LINGRD(1) = 1e8f;
    linprf.LINGST(1) = linprf.LINGVW(1) = 0;
    linctr.IJCNTR(1) = mid;

    levpar.G(kLow) = 2;
    levpar.G(kUp) = 4;
    levpar.ENION(kLow) = 3.9e-11;
    levpar.ENION(kUp) =
        levpar.ENION(kLow) - double(1.38054e-16f) * (double(lintot.LINEUP(1)) - lintot.LINELO(1));
    inibla();
  }

  // ND depths at kT; column mass from 1e-12 g cm^-2 on in steps of a factor 10.
  static void set_depths(int nd) {
    basnum.ND = nd;
    for (int id = 1; id <= nd; ++id) {
      modelp.TEMP(id) = kT;
      modelp.VTURB2(id) = 0;
      modelp.DENS(id) = 1e-9;
      modelp.ELEC(id) = 1e12;
      modelp.CMASS(id) = 1e-12 * std::pow(10.0, id - 1);
      modelp.ABSREF(id) = 1e-12;
      modelp.ABSCON(5, id) = 1e-12;
      inppar.WMM(id) = inppar.YTOT(id) = 1;
      prfqua.VDWFAC(id) = 0;
      molpar.AH2MOL(id) = 0;
      modelp.POPNU(id, 1, 1) = modelp.POPNU(id, 1, 2) = 0;
      modelp.POPNU(id, 2, 6) = kPop;
      modelp.POPNU(id, 1, 6) = kPop;
      nltpop.NLTPOP(6, 2, id) = 0;
    }
  }

  // Level populations with departure coefficients BL, BU at depth ID.
  static void populate(double bl, double bu, int id = 1) {
    modelp.LEVPOP(kLow, id) = bl * levpar.G(kLow) * kPop * std::exp(-lintot.LINELO(1) / kT);
    modelp.LEVPOP(kUp, id) = bu * levpar.G(kUp) * kPop * std::exp(-lintot.LINEUP(1) / kT);
  }

  // The LTE reference NLTPOP that gives the populations of the balance.
  static void lte_reference() {
    nltpop.NLTPOP(6, 2, 1) = kPop * std::exp(-11607.57147277065 * atobln.ENEV(6, 2) / kT);
  }

  // The line's opacity and emission at depth 1 in each of its forms.
  void lte() {
    lintot.LINNLC(1) = 0;
    linop(1, AB, EM, 1e30);
  }
  void explicit_levels(int llo, int lup) {
    lintot.LINNLC(1) = -1;
    lintot.LINLLO(1) = llo;
    lintot.LINLUP(1) = lup;
    linop(1, AB, EM, 1e30);
  }
  void tabulated(int ilwn, int iun, double gi = 2, double gj = 4) {
    lintot.LINNLC(1) = 3;
    nlte(1, ilwn, iun, gi, gj);
    linop(1, AB, EM, 1e30);
  }

  // Largest relative difference of two arrays over the points where A has opacity.
  static double max_rel(const Array1<double, MFRQ>& a, const Array1<double, MFRQ>& b) {
    double m = 0;
    for (int ij = 3; ij <= kN; ++ij) {
      if (a(ij) != 0) m = std::max(m, std::abs(b(ij) / a(ij) - 1));
    }
    return m;
  }
};

TEST_F(NonLteLine, LtePopulationsGiveTheLteLineOnEveryPath) {
  lte();
  const Array1<double, MFRQ> ab0 = AB, em0 = EM;
  ASSERT_GT(ab0(linctr.IJCNTR(1)), 0);
  struct Case {
    const char* what;
    bool reference;  // NLTPOP as the model reader gives it (else 0, as after a Kurucz model)
    void (*path)(NonLteLine&);
  };
  for (const Case& c : {
           Case{"explicit levels", false, [](NonLteLine& t) { t.explicit_levels(kLow, kUp); }},
           Case{"upper level from the reference", true, [](NonLteLine& t) { t.explicit_levels(kLow, 0); }},
           Case{"upper level from the balance", false, [](NonLteLine& t) { t.explicit_levels(kLow, 0); }},
           Case{"upper level alone explicit", false, [](NonLteLine& t) { t.explicit_levels(0, kUp); }},
           Case{"no explicit level, reference", true, [](NonLteLine& t) { t.explicit_levels(0, 0); }},
           Case{"no explicit level, balance", false, [](NonLteLine& t) { t.explicit_levels(0, 0); }},
           Case{"tabulated, explicit levels", false, [](NonLteLine& t) { t.tabulated(kLow, kUp); }},
           Case{"tabulated, upper from the reference", true, [](NonLteLine& t) { t.tabulated(kLow, 0); }},
           Case{"tabulated, upper from the balance", false, [](NonLteLine& t) { t.tabulated(kLow, 0); }},
       }) {
    populate(1, 1);
    nltpop.NLTPOP(6, 2, 1) = 0;
    if (c.reference) lte_reference();
    c.path(*this);
    EXPECT_LT(max_rel(ab0, AB), 1e-6) << c.what;
    EXPECT_LT(max_rel(em0, EM), 1e-6) << c.what;
  }
  // The two-level atom has the LTE opacity (its source function is not B).
  tabulated(-1, 0);
  EXPECT_LT(max_rel(ab0, AB), 1e-6);
}

TEST_F(NonLteLine, DepartureCoefficientsScaleOpacityAndSourceFunction) {
  lte();
  const int ic = linctr.IJCNTR(1);
  const double ab_lte = AB(ic);
  const double x = 4.79928144e-11 * kNu0 / kT;
  const double B = 0.014743 * std::pow(double(1e-15f) * kNu0, 3);
  struct Case {
    double bl, bu;
  };
  for (const Case c : {Case{0.5, 1}, Case{2, 0.3}, Case{1, 3}, Case{0.8, 0.8}}) {
    const double S = B / (c.bl / c.bu * std::exp(x) - 1);
    const double ab = ab_lte * c.bl * (1 - c.bu / c.bl * std::exp(-x)) / (1 - std::exp(-x));
    for (const bool table : {false, true}) {
      populate(c.bl, c.bu);
      if (table) {
        tabulated(kLow, kUp);
      } else {
        explicit_levels(kLow, kUp);
      }
      EXPECT_NEAR(EM(ic) / AB(ic) / S, 1, 1e-6) << c.bl << " " << c.bu << " table " << table;
      EXPECT_NEAR(AB(ic) / ab, 1, 1e-6) << c.bl << " " << c.bu << " table " << table;
    }
  }
  // An empty lower level: no opacity.
  populate(0, 1);
  lintot.LINNLC(1) = 3;
  nlte(1, kLow, kUp, 2, 4);
  EXPECT_EQ(linnlt.NLTOPA(3, 1), 0);
}

TEST_F(NonLteLine, LineWithoutWeightsGetsItsLteEntries) {
  // Entries left by an earlier portion are replaced.
  linnlt.NLTOPA(3, 1) = -7;
  linnlt.NLTSRC(3, 1) = -7;
  lintot.LINNLC(1) = 3;
  nlte(1, -1, 0, 0, 4);
  EXPECT_NEAR(linnlt.NLTSRC(3, 1) / planck(kNu0, kT), 1, 1e-12);
  const double opa = linnlt.NLTOPA(3, 1);
  nlte(1, -1, 0, 2, 4);  // the two-level atom's opacity is the LTE one
  EXPECT_DOUBLE_EQ(opa, linnlt.NLTOPA(3, 1));
  // A line without a table index is left alone.
  lintot.LINNLC(1) = 0;
  linnlt.NLTSRC(3, 1) = -7;
  nlte(1, -1, 0, 2, 4);
  EXPECT_EQ(linnlt.NLTSRC(3, 1), -7);
}

TEST_F(NonLteLine, TwoLevelOpacityIsTheLteCentreOpacityPerDopplerWidth) {
  // (1 - e^(-h nu/kT)) n/U e^(-E/kT) gf-term / dnu_D, dnu_D = nu/c sqrt(vt^2 + 2kT/m),
  // with 1/c = 3.33564e-11 s/cm and 2k/m_H = 1.651e8 cm^2 s^-2 K^-1 as 8-byte values.
  for (const double vt2 : {0.0, 4e10}) {
    modelp.VTURB2(1) = vt2;
    lintot.LINNLC(1) = 3;
    nlte(1, -1, 0, 2, 4);
    const double dop = kNu0 * 3.33564e-11 * std::sqrt(vt2 + 1.651e8 / 12.011 * kT);
    const double egf = static_cast<float>(std::exp(double(lintot.LINGFL(1))));
    const double expected = (1 - std::exp(-4.79928144e-11 * kNu0 / kT)) * kPop * egf *
                            std::exp(-double(lintot.LINELO(1)) / kT) / dop;
    EXPECT_NEAR(linnlt.NLTOPA(3, 1) / expected, 1, 1e-12) << vt2;
  }
}

// The two-level atom over 20 depths of one temperature, column mass 1e-12
// to 1e7 g cm^-2.
class TwoLevelAtom : public NonLteLine {
 protected:
  static constexpr int kND = 20;
  void SetUp() override {
    NonLteLine::SetUp();
    set_depths(kND);
    for (int id = 1; id <= kND; ++id) modelp.POPNU(id, 2, 6) = modelp.POPNU(id, 1, 6) = 1e7;
    lintot.LINNLC(1) = 3;
  }
  static std::vector<double> source_over_planck(int iun = 0) {
    nlte(1, -1, iun, 2, 4);
    std::vector<double> s;
    for (int id = 1; id <= kND; ++id) s.push_back(linnlt.NLTSRC(3, id) / planck(kNu0, kT));
    return s;
  }
  static double eps_of(int id, int ion = 2, int iun = 0) {
    return eps(kT, modelp.ELEC(id), double(2.997925e18f) / kNu0, ion, iun);
  }
};

TEST_F(TwoLevelAtom, CollisionsGiveThePlanckFunctionAtEveryDepth) {
  for (int id = 1; id <= kND; ++id) modelp.ELEC(id) = 1e30;
  ASSERT_GT(eps_of(1), 1 - 1e-12);
  for (const double s : source_over_planck()) EXPECT_NEAR(s, 1, 1e-9);
}

TEST_F(TwoLevelAtom, ThermalisesFromBSqrtEpsAtTheSurface) {
  const double e = eps_of(1);
  ASSERT_LT(e, 0.05);
  const std::vector<double> s = source_over_planck();
  // Optical depth about 1e-9 at depth 1, 1e10 at the bottom.
  EXPECT_NEAR(s.front() / std::sqrt(e), 1, 1e-6);
  EXPECT_NEAR(s.back(), 1, 1e-5);
  for (int k = 1; k < kND; ++k) EXPECT_GT(s[k], s[k - 1]) << k;
}

TEST_F(TwoLevelAtom, OpticalDepthByTheTrapezoidInColumnMass) {
  // Constant opacity per gram: tau = kappa (m - m(1)/2), kappa from
  // sqrt(pi) times the line-centre factor and the reference continuum
  // (in wind mode the continuum next to the line).
  for (const bool wind : {false, true}) {
    basicm.ISPHER = wind ? 1 : 0;
    for (int id = 1; id <= kND; ++id) {
      modelp.ABSREF(id) = wind ? 1e3 : 2e-9;
      modelp.ABSCON(5, id) = wind ? 2e-9 : 1e3;
    }
    const std::vector<double> s = source_over_planck();
    const double kappa = (double(1.77245f) * linnlt.NLTOPA(3, 1) + 2e-9) / modelp.DENS(1);
    for (int id = 1; id <= kND; ++id) {
      const double tau = kappa * (modelp.CMASS(id) - modelp.CMASS(1) / 2);
      const double e = eps_of(id);
      EXPECT_NEAR(s[id - 1] / std::sqrt(e / (e + (1 - e) * xk2dop(tau))), 1, 1e-9) << id << " wind " << wind;
    }
  }
}

TEST_F(TwoLevelAtom, CollisionRateIsLinearInDensityAndNeutralsIgnoreTheUpperLevel) {
  const double lam = 5000;
  const auto ratio = [&](double ne, int ion, int iun) {
    const double e = eps(8000, ne, lam, ion, iun);
    return e / (1 - e);
  };
  for (const int ion : {1, 2, 3}) {
    EXPECT_NEAR(ratio(2e12, ion, 0) / ratio(1e12, ion, 0), 2, 1e-9) << ion;
    const double e = eps(8000, 1e12, lam, ion, 0);
    EXPECT_TRUE(e > 0 && e < 1) << ion;
  }
  EXPECT_EQ(eps(8000, 1e12, lam, 1, 0), eps(8000, 1e12, lam, 1, 4));
  EXPECT_NEAR(ratio(1e12, 2, 0) / ratio(1e12, 2, 4), double(7.75e-8f) / double(2.58e-8f), 1e-9);
  // Through the table: a neutral line has one source function whatever IUN.
  lintot.LINION(1) = 601;
  const std::vector<double> s0 = source_over_planck(0), s1 = source_over_planck(1);
  EXPECT_EQ(s0, s1);
  lintot.LINION(1) = 602;
  EXPECT_NE(source_over_planck(0), source_over_planck(1));
}

// E2(z), the second exponential integral.
double e2(double z) { return z > 0 ? std::exp(-z) + z * std::expint(-z) : 1.0; }

// K2(tau) = integral of phi(x) E2(tau phi(x)) dx, phi(x) = exp(-x^2)/sqrt(pi).
double k2_integral(double tau) {
  constexpr int n = 20000;
  constexpr double L = 12, h = 2 * L / n;
  double s = 0;
  for (int i = 0; i <= n; ++i) {
    const double x = -L + i * h;
    const double phi = std::exp(-x * x) / std::sqrt(std::numbers::pi);
    s += (i == 0 || i == n ? 0.5 : 1) * phi * e2(tau * phi);
  }
  return s * h;
}

TEST(EscapeKernel, AgreesWithItsIntegral) {
  // Exact at the surface; the rational fits hold to a few 1e-3 near
  // tau = 11, where they meet, and closely on either side.
  EXPECT_EQ(xk2dop(0), 1);
  EXPECT_EQ(xk2dop(-1), 1);
  struct Case {
    double tau, tol;
  };
  for (const Case c : {Case{1e-3, 1e-8}, Case{0.3, 1e-8}, Case{2, 1e-8}, Case{5, 1e-5}, Case{11, 1e-2},
                       Case{20, 2e-3}, Case{100, 1e-4}, Case{1e4, 1e-7}, Case{1e6, 1e-6}}) {
    EXPECT_NEAR(xk2dop(c.tau) / k2_integral(c.tau), 1, c.tol) << c.tau;
  }
}

TEST(EscapeKernel, DecreasesOnBothSidesOfTheJoinWhichIsSmooth) {
  double prev = xk2dop(0);
  for (double t = 0.05; t <= 11; t += 0.05) {
    EXPECT_LT(xk2dop(t), prev) << t;
    prev = xk2dop(t);
  }
  const double below = xk2dop(11), above = xk2dop(std::nextafter(11.0, 12.0));
  EXPECT_LT(std::abs(above / below - 1), 1e-3);
  prev = above;
  for (double t = 11.5; t < 1e8; t *= 1.5) {
    EXPECT_LT(xk2dop(t), prev) << t;
    prev = xk2dop(t);
  }
}

}  // namespace
}  // namespace korvane
