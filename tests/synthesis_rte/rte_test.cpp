// The Feautrier solver with exact scattering at every point on analytic
// slabs: a source function linear in optical depth (Eddington-Barbier exact),
// the sqrt(eps) law, the Milne problem against Chandrasekhar's H-function,
// the energy balance of a symmetric slab, the moment consistency of the two
// passes, agreement with the edge solver plus formal solution, the files it
// writes and the stops on input it cannot solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "linop_double.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"
#include "tests/synthesis/transfer_fixture.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::gauss_legendre01;
using test::log_grid;
using test::Transfer;

class Rte : public Transfer {
 protected:
  void SetUp() override {
    Transfer::SetUp();
    ctrfun.ILNCTR.fill(0);
    rte_double::log = rte_double::Log{};
  }

  // A depth grid whose optical depths on rte's scale (with the layer above
  // depth 1) are tau for unit opacity per gram: m(1) = 2 tau(1),
  // m(d) = tau(d) + tau(1).  Unit density.
  static void set_tau_grid(const std::vector<double>& tau) {
    std::vector<double> m;
    for (std::size_t d = 0; d < tau.size(); ++d) m.push_back(d == 0 ? 2 * tau[0] : tau[d] + tau[0]);
    set_model(m, std::vector<double>(tau.size(), 1.0));
    for (int d = 1; d <= basnum.ND; ++d) modelp.TEMP(d) = 10000;
  }

  // Point ij with opacity per gram kappa, scattering ratio r(d) and thermal
  // source function s(d) over the grid of set_tau_grid.
  template <class R, class S>
  static void set_point(int ij, double kappa, R r, S s) {
    for (int d = 1; d <= basnum.ND; ++d) {
      const double chi = kappa * modelp.DENS(d);
      rteopa.RTABS(ij, d) = chi;
      rteopa.RTSCA(ij, d) = r(d) * chi;
      rteopa.RTEMS(ij, d) = s(d) * chi;
    }
  }

  // Output angles mu, each of weight 1/NMU (the weights enter only the check
  // flux of the records).
  static void set_angles(const std::vector<double>& mu) {
    velpar.NMU = static_cast<int>(mu.size());
    for (int k = 1; k <= velpar.NMU; ++k) {
      velpar.ANGMU(k) = mu[static_cast<std::size_t>(k - 1)];
      velpar.ANGWT(k) = 1.0 / velpar.NMU;
    }
  }
};

// S = 1 + tau without scattering in a slab of half-thickness 100: the
// emergent intensity is S(tau = mu) = 1 + mu and the Eddington flux
// S(2/3)/4 = 5/12.  Only the differencing errs, at second order or better.
TEST_F(Rte, LinearSourceFunctionGivesEddingtonBarbierToSecondOrder) {
  const std::vector<double> mus{1.0, 0.75, 0.5, 0.25, 0.1};
  std::vector<double> errors;
  for (int n : {50, 60, 99}) {
    SCOPED_TRACE(std::to_string(n) + " depths");
    set_tau_grid(log_grid(1e-6, 100.0, n));
    set_grid({1e15});
    for (int ij = 1; ij <= 3; ++ij) {
      set_point(
          ij, 1.0, [](int) { return 0.0; },
          [](int d) { return 1.0 + modelp.CMASS(d) - 0.5 * modelp.CMASS(1); });
    }
    rte();
    double err = std::abs(emflux.FLUX(3) / (5.0 / 12.0) - 1.0);
    EXPECT_LT(err, 1e-3) << "flux " << emflux.FLUX(3);
    FeautrierSolution s;
    rte_point(3, s);
    for (double mu : mus) {
      const double i = feautrier_intensity(s, mu);
      EXPECT_NEAR(i / (1.0 + mu), 1.0, 1e-3) << "mu " << mu;
      err = std::max(err, std::abs(i / (1.0 + mu) - 1.0));
    }
    errors.push_back(err);
  }
  // 99 points on the same logarithmic range halve the step of 50.
  EXPECT_LE(errors[2], 0.25 * errors[0]) << errors[0] << " " << errors[2];
}

// Chandrasekhar's H-function of conservative isotropic scattering, from
// 1/H(mu) = 1/2 int_0^1 mu' H(mu') / (mu + mu') dmu' iterated on 96 Gauss
// points.
class HFunction {
 public:
  HFunction() {
    gauss_legendre01(96, x_, w_);
    h_.assign(x_.size(), 1.0);
    for (int it = 0; it < 10000; ++it) {
      // The geometric mean of old and new removes the error in scale, which
      // the plain iteration only flips (a multiple c H gives H / c).
      double change = 0;
      std::vector<double> next(x_.size());
      for (std::size_t k = 0; k < x_.size(); ++k) {
        next[k] = std::sqrt(h_[k] * (*this)(x_[k]));
        change = std::max(change, std::abs(next[k] - h_[k]));
      }
      h_ = next;
      if (change < 1e-13) return;
    }
    ADD_FAILURE() << "H-function iteration did not converge";
  }
  double operator()(double mu) const {
    double s = 0;
    for (std::size_t k = 0; k < x_.size(); ++k) s += w_[k] * x_[k] * h_[k] / (mu + x_[k]);
    return 1.0 / (0.5 * s);
  }

 private:
  std::vector<double> x_, w_, h_;
};

// A symmetric slab for the scattering cases.
struct Slab {
  const char* name;
  std::vector<double> tau;           // rte's optical depths, the last the midplane
  std::vector<double> r, s;          // scattering ratio and thermal source per depth
  double eps = 0;                    // > 0: constant thermal part 1 - r and B = 1
  bool milne = false;                // conservative layer above an emitting one
  static constexpr double TOP = 20;  // optical thickness of the Milne layer
};

std::vector<Slab> slabs() {
  std::vector<Slab> out;
  for (double eps : {1e-2, 1e-3, 1e-4}) {
    Slab sl{"eps", log_grid(1e-6, 10.0 / std::sqrt(eps) * 1.5, MDEP), {}, {}, eps};
    sl.r.assign(sl.tau.size(), 1.0 - eps);
    sl.s.assign(sl.tau.size(), eps);
    out.push_back(sl);
  }
  {
    // tau from 1e-6 to 10, then closing in on the interface at 20 and
    // leaving it on the far side by steps that change gradually (Hermite
    // differencing wants neighbouring steps of similar size), to the
    // midplane at 120.
    Slab sl{"Milne", log_grid(1e-6, 10.0, 40), {}, {}, 0, true};
    for (double u : log_grid(10.0, 1e-2, 26)) {
      if (u < 10.0) sl.tau.push_back(Slab::TOP - u);
    }
    sl.tau.push_back(Slab::TOP);
    for (double u : log_grid(1e-2, 100.0, 30)) sl.tau.push_back(Slab::TOP + u);
    for (double t : sl.tau) {
      const bool below = t > Slab::TOP;
      sl.r.push_back(below ? 0.0 : 1.0);
      sl.s.push_back(below ? 1.0 : 0.0);
    }
    out.push_back(sl);
  }
  {
    // Scattering ratio and thermal source both varying with depth; the
    // thermal source, linear in tau, has a kink at the midplane of the
    // slab, which the grid resolves.
    Slab sl{"graded", log_grid(1e-5, 15.0, 60), {}, {}};
    for (double u : log_grid(15.0, 1e-2, 31)) {
      if (u < 15.0) sl.tau.push_back(30.0 - u);
    }
    sl.tau.push_back(30.0);
    for (double t : sl.tau) {
      sl.r.push_back(0.9 / (1.0 + 0.2 * std::sqrt(t)));
      sl.s.push_back((1.0 - sl.r.back()) * (1.0 + 0.3 * t));
    }
    out.push_back(sl);
  }
  return out;
}

class RteSlab : public Rte {
 protected:
  static void build(const Slab& sl) {
    set_tau_grid(sl.tau);
    set_grid({1e15});
    for (int ij = 1; ij <= 3; ++ij) {
      set_point(
          ij, 1.0, [&](int d) { return sl.r[static_cast<std::size_t>(d - 1)]; },
          [&](int d) { return sl.s[static_cast<std::size_t>(d - 1)]; });
    }
  }
};

// Every slab: the flux leaving the surface is the net emission of the
// half-slab, int (S - (1 - r) J) dtau, with zero flux at the midplane (the
// trapezoid rule with its leading error term, dtau^3 f''/12, taken off);
// and the one-equation J is the angle mean of the three-angle j to rounding
// (the surface steps of 1e-6 against depths of 100 cost about seven digits).
TEST_F(RteSlab, EnergyBalanceAndMomentConsistency) {
  for (const Slab& sl : slabs()) {
    SCOPED_TRACE(std::string(sl.name) + " eps " + std::to_string(sl.eps));
    build(sl);
    rte();
    FeautrierSolution s;
    rte_point(3, s);
    EXPECT_DOUBLE_EQ(emflux.FLUX(3), s.FH * s.J(1));
    const int nd = basnum.ND;
    auto f = [&](int d) { return s.STH(d) - (1.0 - s.RSC(d)) * s.J(d); };
    auto f2 = [&](int d) {
      d = std::clamp(d, 2, nd - 1);
      return 2 * ((f(d + 1) - f(d)) / s.DTAU(d) - (f(d) - f(d - 1)) / s.DTAU(d - 1)) /
             (s.DTAU(d) + s.DTAU(d - 1));
    };
    double net = 0;
    for (int d = 1; d < nd; ++d) {
      const double h = s.DTAU(d);
      net += 0.5 * h * (f(d) + f(d + 1)) - h * h * h / 12 * 0.5 * (f2(d) + f2(d + 1));
    }
    EXPECT_NEAR(net / emflux.FLUX(3), 1.0, 1e-4);
    for (int d = 1; d <= nd; ++d) {
      double jang = 0;
      for (int i = 1; i <= NANGQ; ++i) jang += WANGQ[i - 1] * s.JA(i, d);
      EXPECT_NEAR(s.J(d) / jang, 1.0, 1e-8) << "depth " << d;
    }
  }
}

// Constant eps and B = 1 thicker than ten thermalisation lengths: the total
// source function at the surface is sqrt(eps) B.
TEST_F(RteSlab, SurfaceSourceFunctionIsTheSquareRootOfEpsilon) {
  for (const Slab& sl : slabs()) {
    if (sl.eps == 0) continue;
    SCOPED_TRACE("eps " + std::to_string(sl.eps));
    build(sl);
    FeautrierSolution s;
    rte_point(3, s);
    EXPECT_NEAR((s.STH(1) + s.RSC(1) * s.J(1)) / std::sqrt(sl.eps), 1.0, 0.02);
  }
}

// A conservative layer of optical thickness 20 above an emitting one: the
// flux dK/dtau is constant through the layer and equals the emergent flux,
// J(0)/H = sqrt(3), and the emergent intensities follow H(mu)/H(1).
TEST_F(RteSlab, MilneProblemFollowsTheHFunction) {
  const HFunction hfun;
  EXPECT_NEAR(hfun(1.0), 2.9078, 1e-4);  // Chandrasekhar's table
  EXPECT_NEAR(hfun(0.0), 1.0, 1e-6);
  for (const Slab& sl : slabs()) {
    if (!sl.milne) continue;
    build(sl);
    FeautrierSolution s;
    rte_point(3, s);
    const double flux = s.FH * s.J(1);
    ASSERT_GT(flux, 0);
    for (int d = 1; d + 1 <= basnum.ND && s.TAU(d + 2) <= Slab::TOP; ++d) {
      const double dk = (s.FK(d + 1) * s.J(d + 1) - s.FK(d) * s.J(d)) / s.DTAU(d);
      EXPECT_NEAR(dk / flux, 1.0, 1e-5) << "depth " << d;
    }
    EXPECT_NEAR(s.J(1) / flux, std::sqrt(3.0), 0.005 * std::sqrt(3.0));
    const double i1 = feautrier_intensity(s, 1.0);
    for (double mu = 0.1; mu < 1.0; mu += 0.1) {
      EXPECT_NEAR((feautrier_intensity(s, mu) / i1) / (hfun(mu) / hfun(1.0)), 1.0, 0.01) << "mu " << mu;
    }
  }
}

// The one-equation J is the angle mean of the three-angle j to rounding, and
// without scattering each angle of the three-angle system is the
// single-angle solution of the thermal source function.
TEST_F(Rte, PureAbsorptionDecouplesTheAngles) {
  set_tau_grid(log_grid(3e-5, 80.0, 55));
  set_grid({1e15});
  set_point(
      3, 1.0, [](int) { return 0.0; }, [](int d) { return 2.0 + std::sin(0.3 * d) + 0.01 * d * d; });
  FeautrierSolution s;
  rte_point(3, s);
  Array1<double, MDEP> j;
  for (int i = 1; i <= NANGQ; ++i) {
    feautrier_intensity(s, ANGQ[i - 1], &j);
    for (int d = 1; d <= basnum.ND; ++d) EXPECT_NEAR(j(d) / s.JA(i, d), 1.0, 1e-10) << i << " " << d;
  }
  for (int d = 1; d <= basnum.ND; ++d) {
    double jang = 0;
    for (int i = 1; i <= NANGQ; ++i) jang += WANGQ[i - 1] * s.JA(i, d);
    EXPECT_NEAR(s.J(d) / jang, 1.0, 1e-10) << d;
  }
  EXPECT_NEAR(s.FK(basnum.ND), 1.0 / 3.0, 0.05);  // computed at the midplane too
  EXPECT_NE(s.FK(basnum.ND), 1.0 / 3.0);
}

// At the midplane the output-angle system scatters the angle's own
// intensity: where the midplane layer is conservative and emits nothing,
// every output angle's j has zero slope there, j(ND) = j(ND-1), whatever J.
TEST_F(Rte, OutputAnglesScatterTheirOwnIntensityAtTheMidplane) {
  set_tau_grid(log_grid(1e-4, 2.0, 40));
  set_grid({1e15});
  const int nd = basnum.ND;
  set_point(
      3, 1.0, [nd](int d) { return d >= nd - 1 ? 1.0 : 0.4; },
      [nd](int d) { return d >= nd - 1 ? 0.0 : 1.0; });
  FeautrierSolution s;
  rte_point(3, s);
  Array1<double, MDEP> j;
  for (double mu : {1.0, 0.7, 0.3, 0.05}) {
    feautrier_intensity(s, mu, &j);
    EXPECT_NEAR(j(nd) / j(nd - 1), 1.0, 1e-12) << "mu " << mu;
    EXPECT_GT(std::abs(j(nd) / s.J(nd) - 1.0), 1e-3) << "mu " << mu;
  }
}

// An LTE semi-infinite atmosphere (thick enough that the midplane is not
// seen, the layer above too thin to matter), its opacity per gram constant
// with depth at each point: rte's flux is the three-angle flux of the exact
// formal solution, and rtecd with the formal solution gives the same flux
// and, away from ties, the same depth of formation at every point.
TEST_F(Rte, AgreesWithTheExactSolutionAndTheEdgeSolver) {
  const double teff = 8000;
  auto temp = [&](double tau) { return teff * std::pow(0.75 * (tau + 2.0 / 3.0), 0.25); };
  const auto cmass = log_grid(1e-6, 300.0, MDEP);
  std::vector<double> dens;
  for (double m : cmass) dens.push_back(1e-10 * std::pow(m, 0.8));
  set_model(cmass, dens);
  for (int d = 1; d <= basnum.ND; ++d) modelp.TEMP(d) = temp(0.4 * modelp.CMASS(d));
  set_grid(log_grid(8e14, 2e14, 40));
  const int nf = basnum.NFREQ;
  std::vector<double> kap(static_cast<std::size_t>(nf + 1));
  for (int ij = 1; ij <= nf; ++ij) {
    const double line = ij > 2 ? 30.0 * std::exp(-std::pow((ij - 20) / 3.0, 2)) : 0.0;
    kap[static_cast<std::size_t>(ij)] = 0.4 * (1.0 + 0.5 * std::cos(0.2 * ij)) * (1.0 + line);
    for (int d = 1; d <= basnum.ND; ++d) {
      rteopa.RTABS(ij, d) = kap[static_cast<std::size_t>(ij)] * modelp.DENS(d);
      rteopa.RTEMS(ij, d) = rteopa.RTABS(ij, d) * planck_rt(freqsy.FREQ(ij), modelp.TEMP(d));
    }
  }
  rtecd();
  std::vector<double> flux(static_cast<std::size_t>(nf + 1));
  std::vector<int> iref(static_cast<std::size_t>(nf + 1));
  for (int ij = 1; ij <= nf; ++ij) {
    flux[static_cast<std::size_t>(ij)] = emflux.FLUX(ij);
    iref[static_cast<std::size_t>(ij)] = refdep.IREF(ij);
  }
  emflux.FLUX.fill(0);
  refdep.IREF.fill(0);
  rte();
  EXPECT_EQ(basnum.NMUQ, 3);
  int compared = 0;
  FeautrierSolution s;
  for (int ij = 1; ij <= nf; ++ij) {
    SCOPED_TRACE("point " + std::to_string(ij));
    EXPECT_NEAR(emflux.FLUX(ij) / flux[static_cast<std::size_t>(ij)], 1.0, 1e-3);
    if (ij % 4 == 1) {
      // H = 1/2 sum w mu int B(T(t)) exp(-t/mu) dt/mu, t = kappa m, by the
      // midpoint rule in ln t.
      const double k = kap[static_cast<std::size_t>(ij)];
      const int n = 20000;
      const double a = std::log(1e-10);
      const double b = std::log(5000.0);
      double h = 0;
      for (int i = 0; i < NANGQ; ++i) {
        const double mu = ANGQ[i];
        double inten = 0;
        for (int l = 0; l < n; ++l) {
          const double t = std::exp(a + (b - a) * (l + 0.5) / n);
          inten += planck_rt(freqsy.FREQ(ij), temp(0.4 * t / k)) * std::exp(-t / mu) / mu * t;
        }
        h += 0.5 * WANGQ[i] * mu * inten * (b - a) / n;
      }
      EXPECT_NEAR(emflux.FLUX(ij) / h, 1.0, 1e-4);
    }
    rte_point(ij, s);
    ASSERT_LT(s.TAUMIN, 1e-4);
    ASSERT_GT(s.TAU(basnum.ND), 50);
    bool tie = false;
    for (int d = 1; d <= basnum.ND; ++d) tie = tie || std::abs(s.TAU(d) - TAU23) <= s.TAUMIN;
    if (tie) continue;
    EXPECT_EQ(refdep.IREF(ij), iref[static_cast<std::size_t>(ij)]);
    ++compared;
  }
  EXPECT_GT(compared, nf - 3);
}

// Which units a run writes at the print level and intensity switch given.
TEST_F(Rte, FilesFollowTheIntensitySwitchAndThePrintLevel) {
  struct Case {
    const char* name;
    int ispint, iprntr;
    bool f96, f97;  // intensities go to 18 and 10 whenever ispint != 0
  };
  const Case cases[] = {
      {"no intensities, print level 4", 0, 4, true, false},
      {"negative switch, print level 0", -1, 0, false, false},
      {"print level 3", 1, 3, true, false},
      {"print level 4", 2, 4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    io::reset_all();
    for (const char* f : {"fort.10", "fort.18", "fort.96", "fort.97"}) fs::remove(f);
    rte_double::log = rte_double::Log{};
    set_tau_grid(log_grid(1e-5, 50.0, 30));
    set_grid({1.3e15, 1.25e15, 1.2e15, 1.15e15});
    const int nf = basnum.NFREQ;
    for (int ij = 1; ij <= nf; ++ij) {
      set_point(
          ij, 1.0 + (ij == 4 ? 5.0 : 0.0), [](int) { return 0.3; },
          [](int d) { return 0.7 * (1.0 + 0.1 * d); });
    }
    ctrfun.ILNCTR(4) = 1;  // a line centre, of Fe II
    lintot.LINION.ensure(1);
    lintot.LINION(1) = 2602;
    atobln.TYPAT(26) = " Fe ";
    set_angles({1.0, 0.6, 0.2});
    velpar.ISPINT = c.ispint;
    iprntr.IPRNTR = c.iprntr;
    rte();
    for (int ij = 1; ij <= nf; ++ij) EXPECT_GT(emflux.FLUX(ij), 0) << ij;
    for (int ij = 1; ij <= nf; ++ij) EXPECT_GE(refdep.IREF(ij), 1) << ij;
    EXPECT_EQ(fs::exists("fort.96"), c.f96);
    EXPECT_EQ(fs::exists("fort.97"), c.f97);
    if (c.f96) {
      EXPECT_EQ(lines_of(96).size(), static_cast<std::size_t>(nf));
    }
    if (c.ispint == 0) {
      EXPECT_FALSE(fs::exists("fort.18"));
      EXPECT_FALSE(fs::exists("fort.10"));
      continue;
    }
    const auto edge = intensity_records(18, 3);
    const auto rest = intensity_records(10, 3);
    ASSERT_EQ(edge.size(), 2u);
    ASSERT_EQ(rest.size(), static_cast<std::size_t>(nf - 2));
    for (int ij = 1; ij <= nf; ++ij) {
      const auto& r =
          ij <= 2 ? edge[static_cast<std::size_t>(ij - 1)] : rest[static_cast<std::size_t>(ij - 3)];
      EXPECT_NEAR(r.wlam, freqsy.WLAM(ij), 1e-4) << ij;
      double f = 0;
      for (int k = 1; k <= 3; ++k)
        f += velpar.ANGWT(k) * velpar.ANGMU(k) * r.inten[static_cast<std::size_t>(k - 1)];
      EXPECT_NEAR(r.flux / (0.5 * f), 1.0, 1e-5) << ij;
    }
    EXPECT_EQ(rte_double::log.calls.size(), c.f97 ? static_cast<std::size_t>(basnum.ND) : 0u);
  }
}

// Input rte cannot solve stops with a message naming the value and the limit.
TEST_F(Rte, UnsolvableInputStopsWithAMessage) {
  struct Case {
    const char* name;
    void (*spoil)();
    std::vector<std::string> words;  // empty: the run goes through
  };
  const std::vector<Case> cases{
      {"too many points", [] { basnum.NFREQ = MFRQ + 1; }, {"rte", "NFREQ = 2001", "MFRQ = 2000", "set 3"}},
      {"one depth", [] { basnum.ND = 1; }, {"rte", "ND = 1"}},
      {"zero extinction at a grid point", [] { rteopa.RTABS(5, 4) = 0; }, {"rte", "point 5, depth 4"}},
      {"density", [] { modelp.DENS(2) = -1; }, {"rte", "density", "depth 2"}},
      {"column mass", [] { modelp.CMASS(6) = modelp.CMASS(5); }, {"rte", "depth 5 to 6"}},
      {"no angles with intensities asked for",
       [] {
         velpar.ISPINT = -1;
         velpar.NMU = 0;
       },
       {"rte", "NMU = 0", "1 to 20"}},
      {"too many angles",
       [] {
         velpar.ISPINT = 1;
         velpar.NMU = MMU + 1;
       },
       {"rte", "NMU = 21"}},
      {"no angles and no intensities", [] { velpar.NMU = 0; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_tau_grid(log_grid(1e-4, 30.0, 12));
    set_grid({1e15, 9.9e14, 9.8e14});
    for (int ij = 1; ij <= basnum.NFREQ; ++ij)
      set_point(
          ij, 1.0, [](int) { return 0.1; }, [](int) { return 1.0; });
    velpar.ISPINT = 0;
    velpar.NMU = 1;
    lblank.ISETNO = 3;
    c.spoil();
    try {
      rte();
      EXPECT_TRUE(c.words.empty()) << "no stop";
    } catch (const Stop& s) {
      EXPECT_FALSE(c.words.empty()) << s.message;
      EXPECT_EQ(s.status, 1);
      for (const auto& w : c.words) EXPECT_NE(s.message.find(w), std::string::npos) << s.message;
    }
  }
}

// rtecd and the formal solution do not use the output angles when they
// write no intensities, so a negative switch with no angles goes through.
TEST_F(Rte, EdgeSolverIgnoresTheAnglesWithoutIntensities) {
  set_tau_grid(log_grid(1e-4, 30.0, 12));
  set_grid({1e15, 9.9e14});
  for (int ij = 1; ij <= basnum.NFREQ; ++ij)
    set_point(
        ij, 1.0, [](int) { return 0.1; }, [](int) { return 1.0; });
  velpar.ISPINT = -1;
  velpar.NMU = 0;
  EXPECT_NO_THROW(rtecd());
  EXPECT_GT(emflux.FLUX(3), 0);
}

}  // namespace
}  // namespace korvane
