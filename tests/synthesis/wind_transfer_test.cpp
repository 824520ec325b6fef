// Transfer in the spherical wind against cases physics can judge: an opaque
// isothermal envelope (J = B, the flux of a blackbody), an absorbing shell on
// an opaque core (the exact ray intensities), an optically thin scattering
// shell (J = W B), the plane-parallel limit against the plane-parallel
// solver, with and without scattering; and in moving winds the comoving
// table read at rest and at its ends, a Doppler-shifted absorption line, and
// the P-Cygni profile of an optically thin scattering line.
#include "synthesis/wind_transfer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"
#include "tests/common/io_test_util.hpp"
#include "wind_fixture.hpp"

namespace korvane {
namespace {

using windtest::Shell;
constexpr double C_ANG = 2.997925e18;  // Angstrom/s
constexpr double C_CM = 2.997925e10;   // cm/s

class WindTransfer : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    iprntr.IPRNTR = 0;
    conscv.SCEMW.fill(0);
    copac.ABSW.fill(0);
    copac.SRCW.fill(0);
  }

  // The set and continuum grids on the same wavelengths (Angstrom, increasing).
  static void set_grid(const std::vector<double>& wl) {
    const int n = static_cast<int>(wl.size());
    basnum.NFREQ = basnum.NFRSAV = basnum.NFREQC = n;
    for (int ij = 1; ij <= n; ++ij) {
      const double w = wl[static_cast<std::size_t>(ij - 1)];
      freqsy.WLAM(ij) = freqsy.WLAMSV(ij) = freqsy.WLAMC(ij) = w;
      freqsy.FREQ(ij) = freqsy.FREQSV(ij) = freqsy.FREQC(ij) = C_ANG / w;
    }
    for (int ij = 1; ij <= n; ++ij) {
      const int c = std::min(ij, std::max(n - 1, 1));
      freqsy.IJCI(ij) = c;
      freqsy.CIW1(ij) =
          n > 1 ? (freqsy.FREQ(ij) - freqsy.FREQC(c + 1)) / (freqsy.FREQC(c) - freqsy.FREQC(c + 1)) : 1;
    }
  }

  // Continuum absorption chi, thermal emission eta and scattering sigma of
  // every point and frequency, for rtesca and (as the set's table) rtewin.
  template <class Chi, class Eta, class Sig>
  static void set_opacity(Chi chi, Eta eta, Sig sig) {
    for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
      for (int k = 1; k <= basnum.ND; ++k) {
        conopa.ABSCW(ij, k) = copac.ABSW(ij, k) = chi(ij, k);
        conopa.EMSCW(ij, k) = eta(ij, k);
        conopa.SCACW(ij, k) = sig(ij, k);
        copac.SRCW(ij, k) = eta(ij, k) / chi(ij, k);
      }
    }
  }

  // rtesca, returning its iteration records.
  static std::string continuum() {
    ::testing::internal::CaptureStdout();
    rtesca();
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }

  // The emergent flux sum of rays from..NRAY (or of one ray) at every set point.
  static std::vector<double> ray_flux(int from = 2, int to = 0) {
    if (to == 0) to = coradi.NRAY;
    for (int ij = 1; ij <= basnum.NFRSAV; ++ij) emflux.FLUX(ij) = 0;
    for (int iu = from; iu <= to; ++iu) rtewin(iu);
    std::vector<double> f;
    for (int ij = 1; ij <= basnum.NFRSAV; ++ij) f.push_back(emflux.FLUX(ij));
    return f;
  }

  // The shortest path between two points of any ray.
  static double shortest_path() {
    double l = 1e300;
    for (int iu = 2; iu <= coradi.NRAY; ++iu) {
      for (int k = 1; k < coradi.NDRAY(iu); ++k) l = std::min(l, coradi.DZRAY(iu, k));
    }
    return l;
  }
};

// ITRALI of every iteration record.
std::vector<int> iterations(const std::string& records) {
  std::vector<int> its;
  std::istringstream in(records);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" IJ,LAM,ITRALI,DJ", 0) != 0) continue;
    std::istringstream f(line.substr(18));
    int ij, it;
    double lam;
    f >> ij >> lam >> it;
    its.push_back(it);
  }
  return its;
}

TEST_F(WindTransfer, OpaqueIsothermalEnvelopeRadiatesLikeABlackbody) {
  Shell s;
  s.vel = [](double) { return 0.0; };
  windtest::build(s);
  set_grid({4000, 5000, 6000});
  const double chi = 1e3 / shortest_path();
  const double t = s.temp;
  set_opacity([&](int, int) { return chi; },
              [&](int ij, int) { return chi * planck_rt(freqsy.FREQC(ij), t); },
              [](int, int) { return 0.0; });
  const std::string records = continuum();

  // Without scattering the second formal solution repeats the first.
  EXPECT_EQ(iterations(records), (std::vector<int>{1, 2, 1, 2, 1, 2})) << records;
  const double b = planck_rt(freqsy.FREQC(3), t);
  for (int d = 2; d <= s.nd; ++d) EXPECT_NEAR(coradi.AJMEAN(d) / b, 1.0, 1e-6) << d;
  // Ray 1 (mu = 0) takes no part at the outermost point, where nothing comes in.
  EXPECT_NEAR(coradi.AJMEAN(1) / (0.5 * b * (1 - comang.WJRAY(1, 1))), 1.0, 1e-6);
  for (int ij = 1; ij <= 3; ++ij) {
    const double bij = planck_rt(freqsy.FREQC(ij), t);
    const double w = freqsy.WLAMC(ij);
    EXPECT_NEAR(emflux.FLUXC(ij) / (0.5 * 0.5 * bij * C_ANG / (w * w)), 1.0, 1e-6) << ij;
    EXPECT_EQ(conscv.SCEMW(ij, 5), 0.0);
  }
  const auto flux = ray_flux();
  for (int ij = 1; ij <= 3; ++ij)
    EXPECT_NEAR(flux[ij - 1] / (0.5 * planck_rt(freqsy.FREQ(ij), t)), 1.0, 1e-6);
}

TEST_F(WindTransfer, AbsorbingShellOnAnOpaqueCore) {
  // Points crowd towards the outer boundary, where every ray that does not
  // hit the core starts its sweep.
  Shell s;
  s.vel = [](double) { return 0.0; };
  s.nd = 40;
  s.ncore = 10;
  s.radius = [](double t) { return 1 + 9 * (1 - (1 - t) * (1 - t)); };
  windtest::build(s);
  set_grid({5000});
  basicm.IRTOPT = 17;
  const double r1 = coradi.R(1);
  const double chi = 0.4 / r1;  // optical diameter 0.8
  const double b = planck_rt(freqsy.FREQ(1), s.temp);
  set_opacity([&](int, int) { return chi; }, [&](int, int) { return chi * b; }, [](int, int) { return 0.0; });
  const auto flux = ray_flux();
  double expected = 0;
  for (int iu = 2; iu <= coradi.NRAY; ++iu) {
    const double p = coradi.PRAY(iu);
    const double in = iu > coradi.NRAYNC ? b : b * (1 - std::exp(-2 * chi * std::sqrt(r1 * r1 - p * p)));
    expected += comang.WHRAY(iu) * in;
  }
  EXPECT_NEAR(flux[0] / expected, 1.0, 1e-3);
}

TEST_F(WindTransfer, ThinScatteringShellSeesTheDilutedCore) {
  // J = W B with W = (1 - sqrt(1 - (R*/r)^2)) / 2.  The edge of the core
  // lies between the ray grazing it and the first core ray, so the error
  // falls as the core rays crowd: about 1/NCORE far out, more near the star.
  const int ncores[2] = {4, 40};
  std::vector<double> error[2];
  std::vector<double> radius;
  for (int c = 0; c < 2; ++c) {
    Shell s;
    s.vel = [](double) { return 0.0; };
    s.ncore = ncores[c];
    windtest::build(s);
    set_grid({5000});
    const double chi = 1e-5 / coradi.R(1);
    set_opacity([&](int, int) { return chi; }, [](int, int) { return 0.0; }, [&](int, int) { return chi; });
    continuum();
    const double b = planck_rt(freqsy.FREQC(1), s.temp);
    radius.clear();
    for (int d = 1; d <= s.nd; ++d) {
      const double x = coradi.RSTAR / coradi.R(d);
      const double w = 0.5 * (1 - std::sqrt(1 - x * x));
      error[c].push_back(std::abs(coradi.AJMEAN(d) / (w * b) - 1));
      radius.push_back(1 / x);
    }
  }
  for (std::size_t d = 0; d < radius.size(); ++d) {
    EXPECT_LT(error[1][d], 0.5 * error[0][d]) << "r = " << radius[d];
    if (radius[d] >= 2) {
      EXPECT_LT(error[1][d], 0.03) << "r = " << radius[d];
    }
  }
}

// A static atmosphere 1e-4 stellar radii thick, exponential with the radial
// optical depth 1e-4 .. 100 at 4000 A, a grey temperature law; the same
// opacities solved by the wind solvers and by the plane-parallel ones.
class PlaneParallelLimit : public WindTransfer {
 protected:
  static constexpr double TEFF = 20000;
  static constexpr double ALBEDO = 0.5;

  void solve(double albedo, std::vector<double>& wind_flux, std::vector<double>& wind_cont,
             std::vector<double>& pp_flux, std::string& records) {
    Shell s;
    s.vel = [](double) { return 0.0; };
    s.nd = 50;
    s.ncore = 50;
    const double hs = 1e-4 / std::log(1e6);  // scale height in stellar radii
    s.radius = [](double t) { return 1 + 1e-4 * t; };
    s.dens = [hs](double x) { return 1e-9 * std::exp(-(x - 1) / hs); };
    windtest::build(s);
    const int nd = s.nd;
    const double hcm = hs * s.rstar;
    // Opacity per gram so that the radial optical depth at the bottom is 100.
    const double kappa = 100 / (hcm * 1e-9);
    for (int d = 1; d <= nd; ++d) {
      const double tau = 100 * std::exp(-(coradi.R(d) / s.rstar - 1) / hs);
      modelp.TEMP(d) = TEFF * std::pow(0.75 * (tau + 2.0 / 3.0), 0.25);
    }
    modelp.TEMP(nd) = modelp.TEMP(nd - 1);
    set_grid({4000, 6000});
    const auto chi = [&](int ij, int k) { return kappa * (ij == 1 ? 1.0 : 1.3) * modelp.DENS(k); };
    const auto eta = [&](int ij, int k) {
      return (1 - albedo) * chi(ij, k) * planck_rt(freqsy.FREQC(ij), modelp.TEMP(k));
    };
    const auto sig = [&](int ij, int k) { return albedo * chi(ij, k); };
    set_opacity(chi, eta, sig);
    records = continuum();
    wind_flux = ray_flux();
    wind_iref = {refdep.IREF(1), refdep.IREF(2)};
    wind_cont.clear();
    for (int ij = 1; ij <= 2; ++ij) wind_cont.push_back(emflux.FLUXC(ij));

    // The plane-parallel set: edges 1, 2 and the grid points 3, 4 on the
    // same two frequencies; column masses from the densities.
    modelp.CMASS(1) = 0;
    for (int d = 1; d < nd; ++d) {
      modelp.CMASS(d + 1) =
          modelp.CMASS(d) + 0.5 * (modelp.DENS(d) + modelp.DENS(d + 1)) * (coradi.R(d) - coradi.R(d + 1));
    }
    const double nu[4] = {freqsy.FREQC(1), freqsy.FREQC(2), freqsy.FREQC(1), freqsy.FREQC(2)};
    basnum.NFREQ = 4;
    velpar.ISPINT = 0;
    for (int ij = 1; ij <= 4; ++ij) {
      const int c = ij == 1 || ij == 3 ? 1 : 2;
      freqsy.FREQ(ij) = nu[ij - 1];
      freqsy.WLAM(ij) = C_ANG / nu[ij - 1];
      freqsy.CIW1(ij) = c == 1 ? 0.0 : 1.0;
      freqsy.CIW2(ij) = c == 1 ? 1.0 : 0.0;
      for (int d = 1; d <= nd; ++d) {
        rteopa.RTABS(ij, d) = chi(c, d);
        rteopa.RTEMS(ij, d) = eta(c, d);
        rteopa.RTSCA(ij, d) = sig(c, d);
      }
    }
    rtecd();
    pp_flux = {emflux.FLUX(3), emflux.FLUX(4)};
    pp_iref = {refdep.IREF(3), refdep.IREF(4)};
  }
  // Where the optical depth passes 2/3: a point of the central ray, which
  // has the depth points; a depth of the plane-parallel solution.
  std::vector<int> wind_iref, pp_iref;
};

TEST_F(PlaneParallelLimit, FluxesAgreeWithThePlaneParallelSolver) {
  for (double albedo : {0.0, ALBEDO}) {
    SCOPED_TRACE("albedo " + std::to_string(albedo));
    std::vector<double> wind, cont, pp;
    std::string records;
    solve(albedo, wind, cont, pp, records);
    for (int ij = 1; ij <= 2; ++ij) {
      const double nu = C_ANG / (ij == 1 ? 4000.0 : 6000.0);
      EXPECT_NEAR(0.5 * wind[ij - 1] / pp[ij - 1], 1.0, 0.01) << ij << "\n" << records;
      EXPECT_NEAR(cont[ij - 1] * C_ANG / (nu * nu) / pp[ij - 1], 1.0, 0.01) << ij;
    }
    EXPECT_EQ(wind_iref, pp_iref);
    EXPECT_GT(wind_iref[0], 1);
    const auto its = iterations(records);
    if (albedo == 0) {
      EXPECT_EQ(its, (std::vector<int>{1, 2, 1, 2}));
    } else {
      // Converged: the last record of each frequency is within the tolerance.
      EXPECT_LT(its.back(), 11) << records;
    }
  }
}

// ---- Moving winds ----

// An opaque static envelope with the source function 1 + ij^2 at set point
// ij: each emergent intensity shows which table point a ray read.
class ComovingTable : public WindTransfer {
 protected:
  void SetUp() override {
    WindTransfer::SetUp();
    Shell s;
    s.vel = [](double) { return 0.0; };
    windtest::build(s);
    set_grid({5000, 5001, 5002, 5003, 5004});
    const double chi = 1e3 / shortest_path();
    set_opacity([&](int, int) { return chi; }, [&](int ij, int) { return chi * (1 + ij * ij); },
                [](int, int) { return 0.0; });
    chi_ = chi;
  }
  static void set_velocity(double vz) {
    for (int iu = 2; iu <= coradi.NRAY; ++iu) {
      for (int k = 1; k <= 2 * coradi.NPTRAY(iu) - 1; ++k) coraf.VZFINE(iu, k) = vz;
    }
  }
  double chi_ = 0;
};

TEST_F(ComovingTable, PointsAtRestReadTheirOwnPointAndShiftedOnesTheEnds) {
  basicm.IRTOPT = 17;
  conscv.SCEMW.fill(7.0);  // left out with IRTOPT = 17
  const struct {
    const char* name;
    double vz;  // projected velocity of every point, units of c
    int reads;  // table point read at every set point; 0: its own
  } cases[] = {
      {"at rest", 0.0, 0}, {"receding beyond the set", -0.01, 1}, {"approaching beyond the set", 0.01, 5}};
  for (const auto& c : cases) {
    set_velocity(c.vz);
    const auto flux = ray_flux();
    for (int ij = 1; ij <= 5; ++ij) {
      const int read = c.reads == 0 ? ij : c.reads;
      EXPECT_NEAR(flux[ij - 1] / (0.5 * (1 + read * read)), 1.0, 1e-12) << c.name << " point " << ij;
    }
  }
  // With scattering the emissivity sigma J enters the source function.
  basicm.IRTOPT = 0;
  set_velocity(0);
  const auto flux = ray_flux();
  for (int ij = 1; ij <= 5; ++ij)
    EXPECT_NEAR(flux[ij - 1] / (0.5 * (1 + ij * ij + 7.0 / chi_)), 1.0, 1e-12) << ij;
}

// A wind of constant velocity v with a narrow comoving absorption line at
// 5000 A in an emitting continuum of optical depth about 1.
class ConstantVelocityWind : public WindTransfer {
 protected:
  static constexpr double V = 1e7;
  static constexpr double LINE = 5000;

  void SetUp() override {
    WindTransfer::SetUp();
    Shell s;
    s.vel = [](double) { return V; };
    s.ncore = 6;
    s.nrfine = s.nd + s.ncore - 1;  // all rays but the central one, whose velocity is constant
    windtest::build(s);
    std::vector<double> wl;
    for (double w = 4997; w <= 5003.0001; w += 0.02) wl.push_back(w);
    set_grid(wl);
    basicm.IRTOPT = 17;
    width_ = LINE * std::sqrt(1.6e7 * s.temp) / C_CM;  // Doppler width
    b_ = planck_rt(C_ANG / LINE, s.temp);
  }
  // The comoving table: continuum of optical diameter about 1 with the
  // source function B, and a purely absorbing line of the given strength.
  void table(double strength) const {
    const double chic = 0.5 / coradi.R(1);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      const double x = (freqsy.WLAM(ij) - LINE) / width_;
      for (int k = 1; k <= basnum.ND; ++k) {
        const double chil = strength * chic * std::exp(-x * x);
        copac.ABSW(ij, k) = chic + chil;
        copac.SRCW(ij, k) = chic * b_ / (chic + chil);
      }
    }
  }
  double width_ = 0, b_ = 0;
};

TEST_F(ConstantVelocityWind, TheLineIsBlueshiftedOnTheCentralRayAndRedshiftedOnFarHalves) {
  const int nray = coradi.NRAY;
  const int noncore = coradi.NRAYNC / 2;
  table(0);
  const auto central0 = ray_flux(nray, nray);
  const auto ray0 = ray_flux(noncore, noncore);
  table(1e3);
  const auto central = ray_flux(nray, nray);
  const auto ray = ray_flux(noncore, noncore);

  const int jmin = static_cast<int>(std::min_element(central.begin(), central.end()) - central.begin()) + 1;
  const double step = freqsy.WLAMSV(2) - freqsy.WLAMSV(1);
  EXPECT_NEAR(freqsy.WLAMSV(jmin), LINE / (1 + V / C_CM), step);
  EXPECT_LT(central[jmin - 1], 0.5 * central0[jmin - 1]);

  // Red of the line plus three widths no comoving point of a core ray
  // absorbs; the far half of a non-core ray does.
  double deficit_central = 0, deficit_ray = 0;
  for (int ij = 1; ij <= basnum.NFRSAV; ++ij) {
    if (freqsy.WLAMSV(ij) < LINE + 3 * width_) continue;
    deficit_central = std::max(deficit_central, 1 - central[ij - 1] / central0[ij - 1]);
    deficit_ray = std::max(deficit_ray, 1 - ray[ij - 1] / ray0[ij - 1]);
  }
  EXPECT_LT(deficit_central, 1e-12);
  EXPECT_GT(deficit_ray, 0.05);
}

// An optically thin scattering line in a shell at 5 to 10 stellar radii
// moving at v = 300 km/s, its source function the diluted core W B; a
// negligible continuum.  The core rays, equidistant in p, cover the disk
// only to half their last interval, which takes about 1/NCORE off the
// absorption: hence many of them.
TEST_F(WindTransfer, ThinScatteringLineMakesAPCygniProfile) {
  constexpr double V = 3e7;
  constexpr double LINE = 5000;
  Shell s;
  s.nd = 60;
  s.ncore = 60;
  s.temp = 1e4;
  s.radius = [](double t) { return 1 + 9 * t; };
  s.vel = [](double) { return V; };
  s.nrfine = s.nd + s.ncore - 1;
  windtest::build(s);
  for (int iu = 2; iu <= coradi.NRAY; ++iu) ASSERT_LE(coradi.NPTRAY(iu), MPRAY);
  std::vector<double> wl;
  for (double w = 4993; w <= 5007.0001; w += 0.02) wl.push_back(w);
  set_grid(wl);
  basicm.IRTOPT = 17;
  conscv.SCEMW.fill(1.0);  // not used with IRTOPT = 17
  const double dl = LINE * std::sqrt(1.6e7 * s.temp) / C_CM;
  const double b = planck_rt(C_ANG / LINE, s.temp);
  const double chil0 = 0.01 / (5 * s.rstar);  // line-centre optical depth 0.01 along the central ray
  const double chic = 1e-8 / coradi.R(1);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double x = (freqsy.WLAM(ij) - LINE) / dl;
    for (int k = 1; k <= s.nd; ++k) {
      const double r = coradi.R(k) / s.rstar;
      const double chil = r >= 5 ? chil0 * std::exp(-x * x) : 0.0;
      const double w = 0.5 * (1 - std::sqrt(1 - 1 / (r * r)));
      copac.ABSW(ij, k) = chic + chil;
      copac.SRCW(ij, k) = chil * w * b / (chic + chil);
    }
  }
  const auto flux = ray_flux();
  double core = 0;  // flux weight of the core, seen through the shell
  for (int iu = coradi.NRAYNC + 1; iu <= coradi.NRAY; ++iu) core += comang.WHRAY(iu);

  const double vin = V * std::sqrt(1 - 1.0 / 25);
  const double margin = 3 * dl / LINE * C_CM;
  double absorbed = 0, emitted = 0, flat_sum = 0;
  std::vector<double> flat;
  for (int ij = 1; ij <= basnum.NFRSAV; ++ij) {
    const double dv = (freqsy.WLAMSV(ij) - LINE) / LINE * C_CM;  // observer-frame velocity shift
    const double excess = flux[ij - 1] / (core * planck_rt(freqsy.FREQSV(ij), s.temp)) - 1;
    const double dw = freqsy.WLAMSV(2) - freqsy.WLAMSV(1);
    if (excess < -1e-6) {
      EXPECT_TRUE(dv > -V - margin && dv < -vin + margin) << "absorption at " << dv / 1e5 << " km/s";
      absorbed -= excess * dw;
    } else {
      emitted += excess * dw;
    }
    if (std::abs(dv) < 0.9 * V && !(dv > -V - margin && dv < -vin + margin)) {
      flat.push_back(excess);
      flat_sum += excess;
    }
    if (std::abs(dv) > V + margin) {
      EXPECT_NEAR(excess, 0, 1e-6) << "beyond the wind velocity at " << dv / 1e5 << " km/s";
    }
  }
  ASSERT_GT(absorbed, 0);
  EXPECT_NEAR(emitted / absorbed, 1.0, 0.03);
  const double mean = flat_sum / static_cast<double>(flat.size());
  EXPECT_GT(mean, 0);
  for (double e : flat) EXPECT_NEAR(e / mean, 1.0, 0.1);
}

}  // namespace
}  // namespace korvane
