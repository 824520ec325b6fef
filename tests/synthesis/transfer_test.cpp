// The plane-parallel solvers on analytic atmospheres: a source function
// linear in optical depth (exact Eddington flux), isothermal and grey
// Eddington atmospheres, the sqrt(eps) law of scattering atmospheres, the
// consistency of the edge solver with the formal solution, the intensity and
// diagnostic files, and the stops on input the solvers cannot handle.
#include "synthesis/transfer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "tests/synthesis/transfer_fixture.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::gauss_legendre01;
using test::log_grid;
using test::Transfer;

constexpr double HK = 4.79928144e-11;  // h/k of the solvers' Planck function

// Frequency integral of the solvers' Planck function at temperature t.
double planck_integral(double t) {
  const double pi4 = std::pow(std::numbers::pi, 4);
  return 0.014743e-45 * std::pow(t / HK, 4) * pi4 / 15.0;
}

// A depth grid of the linear-source test.
struct DepthGrid {
  const char* name;
  std::vector<double> cmass;
};

std::vector<DepthGrid> depth_grids() {
  std::vector<DepthGrid> g;
  {
    std::vector<double> m;
    for (int d = 0; d < 30; ++d) m.push_back(0.5 + 2.0 * d);
    g.push_back({"uniform", m});
  }
  g.push_back({"logarithmic", log_grid(1e-4, 1e2, 60)});
  {
    // Steps of irregular size, from very fine to very coarse.
    std::vector<double> m{0.0};
    unsigned s = 12345;
    for (int d = 1; d < 45; ++d) {
      s = s * 1103515245u + 12345u;
      const double u = double((s >> 8) % 1000) / 1000.0;
      m.push_back(m.back() + 1e-3 * std::pow(10.0, 4.0 * u) * (1.0 + 0.1 * d));
    }
    g.push_back({"irregular", m});
  }
  g.push_back({"two depths", {0.3, 4.0}});
  g.push_back({"MDEP depths", log_grid(1e-5, 1e3, MDEP)});
  return g;
}

TEST_F(Transfer, LinearSourceFunctionGivesTheEddingtonFluxExactly) {
  const std::vector<double> grid{3.0e15, 1.4e15, 9.0e14, 5.0e14, 2.0e14};
  for (const DepthGrid& g : depth_grids()) {
    SCOPED_TRACE(g.name);
    const int nd = static_cast<int>(g.cmass.size());
    std::vector<double> dens(g.cmass.size());
    std::vector<double> kap(g.cmass.size());
    for (int d = 0; d < nd; ++d) {
      dens[static_cast<std::size_t>(d)] = 1e-9 * std::pow(1e-3 + g.cmass[static_cast<std::size_t>(d)], 0.8);
      kap[static_cast<std::size_t>(d)] = 1.0 + 0.5 * std::sin(1.7 * d);
    }
    set_model(g.cmass, dens);
    set_grid(grid);
    const int nf = basnum.NFREQ;

    // Optical depth for a unit opacity scale.
    for (int d = 1; d <= nd; ++d)
      rteopa.RTABS(1, d) = kap[static_cast<std::size_t>(d - 1)] * dens[static_cast<std::size_t>(d - 1)];
    const std::vector<double> shape = tau_scale(1);
    const double t1 = shape[static_cast<std::size_t>(nd - 2)];
    const double t2 = shape[static_cast<std::size_t>(nd - 1)];

    // S = S0 (1 + tau) at every point; the bottom temperatures fix the ratio
    // B(T_ND)/B(T_ND-1) = (1 + c t2)/(1 + c t1), which sets each point's
    // opacity scale c.  A small enough temperature step keeps c positive.
    const double tlow = 6000.0;
    double thigh = 2.0 * tlow;
    auto ratio = [&](double f) { return planck_rt(f, thigh) / planck_rt(f, tlow); };
    while (ratio(grid.front()) >= 0.5 * t2 / t1 + 0.5 && t1 > 0) thigh = 0.5 * (thigh + tlow);
    modelp.TEMP(nd - 1) = tlow;
    modelp.TEMP(nd) = thigh;
    for (int d = 1; d < nd - 1; ++d) modelp.TEMP(d) = tlow;

    std::vector<double> s0(static_cast<std::size_t>(nf + 1));
    for (int ij = 1; ij <= nf; ++ij) {
      const double f = freqsy.FREQ(ij);
      const double beta = ratio(f);
      const double c = (beta - 1.0) / (t2 - beta * t1);
      ASSERT_GT(c, 0.0);
      s0[static_cast<std::size_t>(ij)] = planck_rt(f, tlow) / (1.0 + c * t1);
      for (int d = 1; d <= nd; ++d) {
        rteopa.RTABS(ij, d) =
            c * kap[static_cast<std::size_t>(d - 1)] * dens[static_cast<std::size_t>(d - 1)];
        rteopa.RTEMS(ij, d) = rteopa.RTABS(ij, d) * s0[static_cast<std::size_t>(ij)] *
                              (1.0 + c * shape[static_cast<std::size_t>(d - 1)]);
      }
    }
    // Check the construction: tau of each point is c times the shape.
    const auto tau3 = tau_scale(3);
    ASSERT_NEAR(rteopa.RTEMS(3, nd) / rteopa.RTABS(3, nd), s0[3] * (1.0 + tau3.back()),
                1e-12 * s0[3] * (1.0 + tau3.back()));

    // Output angles for the intensity file: 4 Gauss points.
    std::vector<double> mu;
    std::vector<double> wt;
    gauss_legendre01(4, mu, wt);
    for (int ispint : {0, 1}) {
      velpar.ISPINT = ispint;
      velpar.NMU = 4;
      for (int k = 1; k <= 4; ++k) {
        velpar.ANGMU(k) = mu[static_cast<std::size_t>(k - 1)];
        velpar.ANGWT(k) = wt[static_cast<std::size_t>(k - 1)];
      }
      rtecd();
      for (int ij = 1; ij <= nf; ++ij) {
        const double s = s0[static_cast<std::size_t>(ij)];
        const double expect = s / 4.0 + s / 6.0;  // S0/4 + S1/6 with S1 = S0
        EXPECT_NEAR(emflux.FLUX(ij), expect, 1e-11 * expect) << "point " << ij;
      }
      for (int d = 1; d <= nd; ++d) {
        EXPECT_EQ(consca.CSCEM(d, 1), 0.0);
        EXPECT_EQ(consca.CSCEM(d, 2), 0.0);
      }
    }
    // The printed intensities at the output angles are S0 + mu S1.
    const auto recs = intensity_records(10, 4);
    ASSERT_EQ(recs.size(), static_cast<std::size_t>(nf - 2));
    for (int ij = 3; ij <= nf; ++ij) {
      const double s = s0[static_cast<std::size_t>(ij)];
      for (int k = 0; k < 4; ++k) {
        const double expect = s * (1.0 + mu[static_cast<std::size_t>(k)]);
        EXPECT_NEAR(recs[static_cast<std::size_t>(ij - 3)].inten[static_cast<std::size_t>(k)], expect,
                    6e-6 * expect);
      }
    }
    io::reset_all();
    fs::remove("fort.10");
    fs::remove("fort.18");

    // A single output angle has no flux weight: the flux is still the
    // Eddington flux (over the built-in angles), and the record holds the
    // intensity at that angle, S0 + S1 at mu = 1.
    velpar.ISPINT = 1;
    velpar.NMU = 1;
    velpar.ANGMU(1) = 1;
    velpar.ANGWT(1) = 0;
    rtecd();
    const auto one = intensity_records(10, 1);
    ASSERT_EQ(one.size(), static_cast<std::size_t>(nf - 2));
    for (int ij = 3; ij <= nf; ++ij) {
      const double s = s0[static_cast<std::size_t>(ij)];
      EXPECT_NEAR(emflux.FLUX(ij), s / 4.0 + s / 6.0, 1e-11 * s) << "point " << ij;
      EXPECT_NEAR(one[static_cast<std::size_t>(ij - 3)].inten[0], 2.0 * s, 6e-6 * 2.0 * s);
    }
    io::reset_all();
    fs::remove("fort.10");
    fs::remove("fort.18");
  }
}

// Isothermal, purely absorbing atmosphere with a strong line in the set:
// H = B/4 and I = B at every point and angle; deep inside the edge solution
// has J = B and K/J = 1/3.
TEST_F(Transfer, IsothermalAtmosphereGivesAQuarterOfThePlanckFunction) {
  const double temp = 8000.0;
  const auto cmass = log_grid(1e-6, 1e3, 80);
  std::vector<double> dens;
  for (double m : cmass) dens.push_back(1e-8 * std::pow(m, 0.7));
  set_model(cmass, dens);
  for (int d = 1; d <= basnum.ND; ++d) modelp.TEMP(d) = temp;
  set_grid(log_grid(2e15, 3e14, 40));
  const int nf = basnum.NFREQ;
  for (int ij = 1; ij <= nf; ++ij) {
    const double line = ij > 2 ? 1e3 * std::exp(-std::pow((ij - 22) / 3.0, 2)) : 0.0;
    for (int d = 1; d <= basnum.ND; ++d) {
      const double chi =
          0.3 * modelp.DENS(d) * (1.0 + 0.2 * std::log10(modelp.CMASS(d) + 1.0)) * (1.0 + line);
      rteopa.RTABS(ij, d) = chi;
      rteopa.RTEMS(ij, d) = chi * planck_rt(freqsy.FREQ(ij), temp);
    }
  }
  std::vector<double> mu;
  std::vector<double> wt;
  gauss_legendre01(3, mu, wt);
  velpar.NMU = 3;
  for (int k = 1; k <= 3; ++k) {
    velpar.ANGMU(k) = mu[static_cast<std::size_t>(k - 1)];
    velpar.ANGWT(k) = wt[static_cast<std::size_t>(k - 1)];
  }
  for (int ispint : {0, 1}) {
    velpar.ISPINT = ispint;
    rtecd();
    EXPECT_EQ(basnum.NMUQ, 3);
    for (int ij = 1; ij <= nf; ++ij) {
      const double b = planck_rt(freqsy.FREQ(ij), temp);
      EXPECT_NEAR(emflux.FLUX(ij), 0.25 * b, 1e-12 * b) << "point " << ij;
    }
  }
  for (const auto& r : intensity_records(10, 3)) {
    const double b = planck_rt(CLIGHT_ANG / r.wlam, temp);
    for (double x : r.inten) EXPECT_NEAR(x, b, 6e-6 * b);
  }

  FeautrierSolution sol;
  for (int ij = 1; ij <= 2; ++ij) {
    rtecd_edge(ij, sol);
    const double b = planck_rt(freqsy.FREQ(ij), temp);
    for (int d = 1; d <= basnum.ND; ++d) {
      if (sol.TAU(d) < 30) continue;
      EXPECT_NEAR(sol.J(d), b, 1e-9 * b) << "depth " << d;
      EXPECT_NEAR(sol.FK(d), 1.0 / 3.0, 1e-9) << "depth " << d;
    }
  }
}

// Grey atmosphere with the Eddington temperature law T^4 = 3/4 Teff^4
// (tau + 2/3): the frequency-integrated source function is linear in tau,
// so the integrated flux is sigma Teff^4 / (4 pi) up to the depth and
// frequency discretisation; T(tau = 2/3) = Teff on the diagnostic lines.
TEST_F(Transfer, GreyEddingtonAtmosphereCarriesTheEffectiveTemperatureFlux) {
  const double teff = 10000.0;
  const double kappa = 0.4;
  std::vector<double> tau{0.0};
  for (double t : log_grid(1e-5, 1e3, MDEP - 1)) tau.push_back(t);
  std::vector<double> cmass;
  std::vector<double> dens;
  for (double t : tau) {
    cmass.push_back(t / kappa);
    dens.push_back(1e-10 * (1.0 + t));
  }
  set_model(cmass, dens);
  for (int d = 1; d <= basnum.ND; ++d) {
    modelp.TEMP(d) = teff * std::pow(0.75 * (tau[static_cast<std::size_t>(d - 1)] + 2.0 / 3.0), 0.25);
  }
  set_grid(log_grid(3e16, 1e12, MFRQ - 2));
  const int nf = basnum.NFREQ;
  for (int ij = 1; ij <= nf; ++ij) {
    for (int d = 1; d <= basnum.ND; ++d) {
      rteopa.RTABS(ij, d) = kappa * modelp.DENS(d);
      rteopa.RTEMS(ij, d) = rteopa.RTABS(ij, d) * planck_rt(freqsy.FREQ(ij), modelp.TEMP(d));
    }
  }
  iprntr.IPRNTR = 3;
  rtecd();

  double hint = 0;
  for (int ij = 3; ij < nf; ++ij) {
    hint += 0.5 * (freqsy.FREQ(ij) - freqsy.FREQ(ij + 1)) * (emflux.FLUX(ij) + emflux.FLUX(ij + 1));
  }
  const double expect = 0.25 * planck_integral(teff);
  EXPECT_NEAR(hint / expect, 1.0, 2e-4);

  // Depth of formation and the temperature there.
  const auto lines = lines_of(96);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(nf + 2));
  for (int ij = 1; ij <= nf; ++ij) {
    const int iref = refdep.IREF(ij);
    EXPECT_LE(tau[static_cast<std::size_t>(iref - 1)], TAU23);
    EXPECT_GT(tau[static_cast<std::size_t>(iref)], TAU23);
  }
  for (const std::string& l : lines) {
    ASSERT_GE(l.size(), 38u);
    const int iref = std::stoi(l.substr(14, 4));
    const double cm = std::stod(l.substr(18, 10));
    const double t23 = std::stod(l.substr(28, 10));
    EXPECT_EQ(iref, refdep.IREF(3));
    EXPECT_NEAR(cm * kappa, TAU23, 2e-3);
    EXPECT_NEAR(t23 / teff, 1.0, 1e-3) << l;
  }
}

// Coherent scattering with thermal part eps in an isothermal atmosphere:
// the surface source function is sqrt(eps) B, J thermalises at depth, the
// emergent flux tends to sqrt(eps/3) B as eps -> 0 (the first moment of the
// H-function is 2/sqrt(3) without absorption), the formal solution
// reproduces the edge solver's flux moment, and the one-equation J agrees
// with the angle solution.
TEST_F(Transfer, ScatteringAtmosphereFollowsTheSquareRootOfEpsilonLaw) {
  const double temp = 12000.0;
  for (const double eps : {0.5, 0.1, 1e-2, 1e-4, 1e-6}) {
    SCOPED_TRACE("eps " + std::to_string(eps));
    std::vector<double> cmass = log_grid(2e-6, 1e5, MDEP);
    std::vector<double> dens(cmass.size(), 1e-9);
    set_model(cmass, dens);
    for (int d = 1; d <= basnum.ND; ++d) modelp.TEMP(d) = temp;
    set_grid(log_grid(1.5e15, 1.2e15, 8));
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      for (int d = 1; d <= basnum.ND; ++d) {
        const double chi = modelp.DENS(d) * (ij == 2 ? 2.0 : 1.0);
        rteopa.RTABS(ij, d) = chi;
        rteopa.RTSCA(ij, d) = (1.0 - eps) * chi;
        rteopa.RTEMS(ij, d) = eps * chi * planck_rt(freqsy.FREQ(ij), temp);
      }
    }
    rtecd();
    FeautrierSolution sol;
    for (int ij = 1; ij <= 2; ++ij) {
      SCOPED_TRACE("point " + std::to_string(ij));
      const double b = planck_rt(freqsy.FREQ(ij), temp);
      const double stot = (rteopa.RTEMS(ij, 1) + consca.CSCEM(1, ij)) / rteopa.RTABS(ij, 1);
      EXPECT_NEAR(stot / (std::sqrt(eps) * b), 1.0, 1e-3);
      if (eps <= 1e-4) {
        EXPECT_NEAR(emflux.FLUX(ij) / (std::sqrt(eps / 3.0) * b), 1.0, 2.0 * std::sqrt(eps));
      }

      rtecd_edge(ij, sol);
      for (int d = 1; d <= basnum.ND; ++d) {
        EXPECT_NEAR(consca.CSCEM(d, ij), rteopa.RTSCA(ij, d) * sol.J(d), 1e-14 * b);
        double jang = 0;
        for (int i = 1; i <= NANGQ; ++i) jang += WANGQ[i - 1] * sol.JA(i, d);
        EXPECT_NEAR(sol.J(d) / jang, 1.0, 1e-7) << "depth " << d;
        if (sol.TAU(d) * std::sqrt(3 * eps) > 30) {
          EXPECT_NEAR(sol.J(d) / b, 1.0, 1e-6) << "depth " << d;
        }
      }
      // Emergent flux: formal solution against the moment f_H J(1).
      EXPECT_NEAR(emflux.FLUX(ij) / (sol.FH * sol.J(1)), 1.0, 3e-3);
    }
  }
}

// Without scattering the three angle equations decouple: each angle's j is
// the single-angle solution with the thermal source function.
TEST_F(Transfer, PureAbsorptionDecouplesTheAngles) {
  const auto cmass = log_grid(1e-3, 1e2, 50);
  std::vector<double> dens(cmass.size(), 1e-7);
  set_model(cmass, dens);
  set_grid({1e15, 9e14});
  for (int d = 1; d <= basnum.ND; ++d) {
    modelp.TEMP(d) = 5000.0 + 3000.0 * std::log10(1.0 + modelp.CMASS(d));
    for (int ij = 1; ij <= 2; ++ij) {
      rteopa.RTABS(ij, d) = 2e-7 * std::sqrt(modelp.CMASS(d)) * ij;
      rteopa.RTEMS(ij, d) = rteopa.RTABS(ij, d) * planck_rt(freqsy.FREQ(ij), modelp.TEMP(d));
    }
  }
  FeautrierSolution sol;
  for (int ij = 1; ij <= 2; ++ij) {
    rtecd_edge(ij, sol);
    for (int i = 1; i <= NANGQ; ++i) {
      EXPECT_NEAR(feautrier_intensity(sol, ANGQ[i - 1]), 2.0 * sol.JA(i, 1), 1e-10 * sol.JA(i, 1));
    }
  }
}

// Intensities at the output angles integrate with the angle weights to the
// flux on every record; the edge records of rtecd come before those of
// rtedfe on "fort.18", all other points go to "fort.10".
TEST_F(Transfer, IntensitiesIntegrateToTheFluxWithTheAngleWeights) {
  const auto cmass = log_grid(1e-4, 1e3, 70);
  std::vector<double> dens;
  for (double m : cmass) dens.push_back(1e-9 * std::pow(m, 0.9));
  set_model(cmass, dens);
  for (int d = 1; d <= basnum.ND; ++d)
    modelp.TEMP(d) = 7000.0 * std::pow(0.75 * (modelp.CMASS(d) + 0.67), 0.25);
  set_grid(log_grid(1.2e15, 1.0e15, 12));
  const int nf = basnum.NFREQ;
  for (int ij = 1; ij <= nf; ++ij) {
    const double line = ij > 2 ? 50.0 * std::exp(-std::pow((ij - 8) / 2.0, 2)) : 0.0;
    for (int d = 1; d <= basnum.ND; ++d) {
      const double kap = modelp.DENS(d) * (1.0 + line);
      const double sig = 0.5 * modelp.DENS(d);
      rteopa.RTABS(ij, d) = kap + sig;
      rteopa.RTSCA(ij, d) = sig;
      rteopa.RTEMS(ij, d) = kap * planck_rt(freqsy.FREQ(ij), modelp.TEMP(d));
    }
  }
  const int nmu = 6;
  std::vector<double> mu;
  std::vector<double> wt;
  gauss_legendre01(nmu, mu, wt);
  velpar.ISPINT = 1;
  velpar.NMU = nmu;
  for (int k = 1; k <= nmu; ++k) {
    velpar.ANGMU(k) = mu[static_cast<std::size_t>(k - 1)];
    velpar.ANGWT(k) = wt[static_cast<std::size_t>(k - 1)];
  }
  rtecd();

  auto angle_flux = [&](const IntensityRecord& r) {
    double f = 0;
    for (int k = 0; k < nmu; ++k)
      f += wt[static_cast<std::size_t>(k)] * mu[static_cast<std::size_t>(k)] *
           r.inten[static_cast<std::size_t>(k)];
    return 0.5 * f;
  };
  const auto edge = intensity_records(18, nmu);
  ASSERT_EQ(edge.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const int ij = 1 + k % 2;
    EXPECT_NEAR(edge[static_cast<std::size_t>(k)].wlam, freqsy.WLAM(ij), 1e-4);
    EXPECT_NEAR(angle_flux(edge[static_cast<std::size_t>(k)]) / edge[static_cast<std::size_t>(k)].flux, 1.0,
                2e-5);
  }
  for (int ij = 1; ij <= 2; ++ij) {
    // rtecd's own intensities against the formal solution's at the same point.
    EXPECT_NEAR(edge[static_cast<std::size_t>(ij - 1)].flux / emflux.FLUX(ij), 1.0, 1e-2);
    EXPECT_NEAR(edge[static_cast<std::size_t>(ij + 1)].flux / emflux.FLUX(ij), 1.0, 1e-5);
  }
  const auto rest = intensity_records(10, nmu);
  ASSERT_EQ(rest.size(), static_cast<std::size_t>(nf - 2));
  for (int ij = 3; ij <= nf; ++ij) {
    const auto& r = rest[static_cast<std::size_t>(ij - 3)];
    EXPECT_NEAR(r.wlam, freqsy.WLAM(ij), 1e-4);
    EXPECT_NEAR(r.flux / emflux.FLUX(ij), 1.0, 1e-5);
    EXPECT_NEAR(angle_flux(r) / r.flux, 1.0, 2e-5);
  }
  // The line is darker than the continuum around it.
  EXPECT_LT(emflux.FLUX(8), 0.9 * emflux.FLUX(3));
  EXPECT_FALSE(fs::exists("fort.96"));
}

TEST_F(Transfer, DepthOfFormationIsOneWhereTauNeverReachesTwoThirds) {
  set_model({0.0, 1.0, 2.0, 3.0}, {1.0, 1.0, 1.0, 1.0});
  set_grid({1e15, 8e14});
  for (int d = 1; d <= 4; ++d) {
    modelp.TEMP(d) = 6000.0;
    rteopa.RTABS(1, d) = 0.1;  // tau(4) = 0.3
    rteopa.RTABS(2, d) = 0.5;  // tau = 0, 0.5, 1.0, 1.5: passes 2/3 between depths 2 and 3
    rteopa.RTABS(3, d) = 0.1;
    rteopa.RTABS(4, d) = 0.5;
    for (int ij = 1; ij <= 4; ++ij)
      rteopa.RTEMS(ij, d) = rteopa.RTABS(ij, d) * planck_rt(freqsy.FREQ(ij), 6000.0);
  }
  iprntr.IPRNTR = 2;
  rtecd();
  EXPECT_EQ(refdep.IREF(1), 1);
  EXPECT_EQ(refdep.IREF(2), 2);
  EXPECT_EQ(refdep.IREF(3), 1);
  EXPECT_EQ(refdep.IREF(4), 2);
  EXPECT_FALSE(fs::exists("fort.96"));
  EXPECT_FALSE(fs::exists("fort.18"));
  EXPECT_FALSE(fs::exists("fort.10"));
}

// Input the solvers cannot handle stops the run with a message naming the
// set, the frequency point and the depth.
TEST_F(Transfer, UnsolvableInputStopsWithAMessage) {
  struct Case {
    const char* name;
    void (*spoil)();
    std::vector<std::string> words;
  };
  const std::vector<Case> cases{
      {"one depth", [] { basnum.ND = 1; }, {"rtecd", "ND = 1", "set 7"}},
      {"too many depths", [] { basnum.ND = MDEP + 1; }, {"rtecd", "ND = 101"}},
      {"zero edge opacity", [] { rteopa.RTABS(2, 5) = 0; }, {"rtecd", "set 7", "point 2, depth 5"}},
      {"negative line opacity", [] { rteopa.RTABS(6, 3) = -1e-3; }, {"rtedfe", "set 7", "point 6, depth 3"}},
      {"NaN opacity", [] { rteopa.RTABS(4, 10) = std::nan(""); }, {"rtedfe", "point 4, depth 10"}},
      {"zero density", [] { modelp.DENS(8) = 0; }, {"rtecd", "density", "depth 8"}},
      {"column mass not increasing", [] { modelp.CMASS(4) = modelp.CMASS(3); }, {"rtecd", "depth 3 to 4"}},
      {"too many angles",
       [] {
         velpar.ISPINT = 1;
         velpar.NMU = MMU + 1;
       },
       {"rtecd", "NMU = 21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_model(log_grid(1e-3, 1e2, 20), std::vector<double>(20, 1e-8));
    set_grid({1e15, 9.8e14, 9.6e14, 9.4e14});
    for (int d = 1; d <= 20; ++d) {
      modelp.TEMP(d) = 6000;
      for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
        rteopa.RTABS(ij, d) = 1e-8;
        rteopa.RTEMS(ij, d) = 1e-8 * planck_rt(freqsy.FREQ(ij), 6000);
      }
    }
    velpar.ISPINT = 0;
    velpar.NMU = 1;
    lblank.ISETNO = 7;
    c.spoil();
    try {
      rtecd();
      ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
      EXPECT_EQ(s.status, 1);
      for (const auto& w : c.words) EXPECT_NE(s.message.find(w), std::string::npos) << s.message;
    }
  }
}

}  // namespace
}  // namespace korvane
