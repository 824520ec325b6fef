// Rays of constant impact parameter through the wind: impact parameters,
// direction cosines, path lengths, projected velocities, fine grids along
// the rays and their indices into the radial density grid (setray); the
// angle-integration weights of the mean intensity and the flux (wgtjh1,
// with the tridiagonal solver tridag).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "synthesis/records.hpp"
#include "synthesis/wind_geometry.hpp"

namespace korvane {

namespace {

constexpr double CLIGHT = 2.997925e10;  // cm/s

[[noreturn]] void no_fine_grid(int iu, const std::string& why) {
  quit("setray: ray " + std::to_string(iu) + " " + why + "; such rays need NRFINE below " +
       std::to_string(iu) + " (wind-model record)");
}

// Index k in 2..NRDENS and weight of DENSX(k) for density rho, the search
// going on from pointer q (which only moves forward along a ray).
void density_index(double rho, int& q, int& k, double& w) {
  const auto& DENSX = extmod.DENSX;
  const int nr = coradi.NRDENS;
  while (q <= nr && rho >= DENSX(q)) ++q;
  k = std::clamp(q, 2, nr);
  w = (rho - DENSX(k - 1)) / (DENSX(k) - DENSX(k - 1));
}

// Fine grid of ray iu (2 <= iu <= NRFINE) resolving its projected velocity.
void fine_ray(int iu) {
  auto& cr = coradi;
  auto& ex = extmod;
  auto& cf = coraf;
  const int nd = cr.NDRAY(iu);
  const bool central = !(cr.PRAY(iu) > 0);

  // Table along the near half from the deepest crossed point outwards.
  std::array<double, MDEP> v{}, y{};
  for (int m = 1; m <= nd; ++m) {
    const int d = nd - m + 1;
    v[m - 1] = CLIGHT * covel.VZRAY(iu, d);
    y[m - 1] = central ? cr.R(d) : covel.VEL(d);
  }
  const int order = iu <= 8 ? 2 : 4;
  // Two equal abscissae inside one interpolation window divide by zero.
  for (int a = 1; a <= nd; ++a) {
    for (int b = a + 1; b <= std::min(nd, a + order - 1); ++b) {
      if (v[a - 1] == v[b - 1]) {
        no_fine_grid(iu, "has the same projected velocity at depths " + std::to_string(nd - b + 1) + " and " +
                             std::to_string(nd - a + 1) +
                             ", so its fine grid cannot be interpolated (a constant or zero velocity)");
      }
    }
  }

  // Fine projected velocities from the outer boundary inwards.
  std::array<double, MPRAY> vf{}, yf{};
  int npt = 1;
  vf[0] = CLIGHT * covel.VZRAY(iu, 1);
  for (int id = 1; id <= nd - 1; ++id) {
    const double v1 = CLIGHT * covel.VZRAY(iu, id);
    const double v2 = CLIGHT * covel.VZRAY(iu, id + 1);
    const double nfd = std::trunc((v1 - v2) / covel.DVFINE(id)) + 1;
    if (!(nfd >= 1)) {
      no_fine_grid(iu, "has its projected velocity rising inwards by more than DVFINE from depth " +
                           std::to_string(id) + " to " + std::to_string(id + 1) +
                           ", so that interval gets no fine point");
    }
    if (npt + nfd > MPRAY) quit("Too many points in fine grid - SETRAY");
    const int nf = static_cast<int>(nfd);
    for (int k = 1; k <= nf; ++k) vf[static_cast<std::size_t>(npt++)] = v1 - k * (v1 - v2) / nf;
  }
  cr.NPTRAY(iu) = npt;
  interp(v, y, vf, yf, nd, npt, order, 0, 0);

  std::array<double, MPRAY> z{}, rho{};
  for (int k = 1; k <= npt; ++k) {
    const double vk = vf[static_cast<std::size_t>(k - 1)];
    const double yk = yf[static_cast<std::size_t>(k - 1)];
    double r;
    if (!central) {
      const double mu = vk / yk;
      if (!(std::abs(mu) < 1)) {
        no_fine_grid(iu, "gets a direction cosine of " + std::to_string(mu) + " at fine point " +
                             std::to_string(k) + " from its interpolated velocities");
      }
      r = cr.PRAY(iu) / std::sqrt(1 - mu * mu);
      ex.VRFINE(iu, k) = yk;
      z[static_cast<std::size_t>(k - 1)] = mu * r;
    } else {
      r = yk;
      ex.VRFINE(iu, k) = vk;
      z[static_cast<std::size_t>(k - 1)] = r;
    }
    cf.VZFINE(iu, k) = vk / CLIGHT;
    rho[static_cast<std::size_t>(k - 1)] = covel.AMD4PI / (r * r * ex.VRFINE(iu, k));
  }
  const bool noncore = iu <= cr.NRAYNC;
  if (noncore) {
    for (int k = 1; k <= npt; ++k) cf.VZFINE(iu, 2 * npt - k) = -cf.VZFINE(iu, k);
  }
  for (int k = 1; k < npt; ++k) {
    cf.DZFINE(iu, k) = z[static_cast<std::size_t>(k - 1)] - z[static_cast<std::size_t>(k)];
  }
  cf.DZFINE(iu, npt) = cf.DZFINE(iu, npt - 1);

  ex.KYRAY(iu, 1) = 2;
  ex.YDRAY(iu, 1) = 0;
  int q = 1;
  for (int k = 2; k <= npt; ++k) {
    density_index(rho[static_cast<std::size_t>(k - 1)], q, ex.KYRAY(iu, k), ex.YDRAY(iu, k));
  }
  if (noncore) {
    for (int k = 1; k <= npt; ++k) {
      ex.KYRAY(iu, 2 * npt - k) = ex.KYRAY(iu, k);
      ex.YDRAY(iu, 2 * npt - k) = ex.YDRAY(iu, k);
    }
  }
}

}  // namespace

void setray() {
  auto& cr = coradi;
  auto& cv = covel;
  auto& ex = extmod;
  auto& ca = comang;
  auto& cf = coraf;
  const int ND = basnum.ND;
  const auto& R = cr.R;

  // Radial density grid of the wind opacity table.
  if (cr.NRDENS == 0 || cr.NRDENS == ND) {
    cr.NRDENS = ND;
    for (int k = 1; k <= ND; ++k) ex.DENSX(k) = modelp.DENS(k);
  } else {
    const double l1 = std::log(modelp.DENS(1));
    const double step = (std::log(modelp.DENS(ND)) - l1) / (cr.NRDENS - 1);
    for (int k = 1; k <= cr.NRDENS; ++k) ex.DENSX(k) = std::exp(l1 + (k - 1) * step);
  }

  // One non-core ray tangent to every point, NCORE core rays down to p = 0.
  cr.NRAYNC = ND;
  for (int id = 1; id <= ND; ++id) {
    cr.PRAY(id) = R(id);
    cr.NDRAY(id) = id;
  }
  for (int c = 1; c <= cr.NCORE; ++c) {
    cr.PRAY(ND + c) = cr.RSTAR * (cr.NCORE - c) / cr.NCORE;
    cr.NDRAY(ND + c) = ND;
  }
  cr.NRAY = ND + cr.NCORE;
  const int NRAY = cr.NRAY;
  for (int id = 1; id <= ND; ++id) {
    for (int iu = id; iu <= NRAY; ++iu) {
      const double x = cr.PRAY(iu) / R(id);
      ca.AMUR(iu, id) = std::sqrt(1 - x * x);
    }
  }

  // Path lengths and projected velocities at the depth crossings.
  cr.DZRAY(1, 1) = 0;
  cv.VZRAY(1, 1) = 0;
  cr.NPTRAY(1) = cr.NDRAY(1);
  for (int iu = 2; iu <= NRAY; ++iu) {
    cr.NPTRAY(iu) = cr.NDRAY(iu);
    const int n = std::min(iu, ND);
    for (int id = 1; id <= n - 1; ++id) {
      cr.DZRAY(iu, id) = R(id) * ca.AMUR(iu, id) - R(id + 1) * ca.AMUR(iu, id + 1);
      cv.VZRAY(iu, id) = cv.VEL(id) * ca.AMUR(iu, id) / CLIGHT;
      cv.VZRAY(iu, 2 * cr.NDRAY(iu) - id) = -cv.VZRAY(iu, id);
    }
    cr.DZRAY(iu, n) = cr.DZRAY(iu, n - 1);
    cv.VZRAY(iu, n) = 0;
    if (iu > cr.NRAYNC) cv.VZRAY(iu, ND) = cv.VEL(ND) * ca.AMUR(iu, ND) / CLIGHT;
  }

  cv.AMD4PI = cv.AMDOT / (4 * std::numbers::pi);
  for (int id = 1; id <= ND; ++id)
    cv.DVFINE(id) = 0.3 * std::sqrt(modelp.VTURB2(id) + 1.6e7 * modelp.TEMP(id));

  for (int iu = 2; iu <= cr.NRFINE; ++iu) fine_ray(iu);

  // Rays without a fine grid take the density indices of the depth points
  // from the central ray.
  if (cr.NRFINE < NRAY) {
    ex.KYRAY(NRAY, 1) = 2;
    ex.YDRAY(NRAY, 1) = 0;
    int q = 1;
    for (int k = 2; k <= cr.NPTRAY(NRAY); ++k)
      density_index(modelp.DENS(k), q, ex.KYRAY(NRAY, k), ex.YDRAY(NRAY, k));
    for (int iu = std::max(cr.NRFINE + 1, 1); iu <= NRAY; ++iu) {
      const int n = cr.NPTRAY(iu);
      for (int k = 1; k <= n; ++k) {
        ex.KYRAY(iu, k) = ex.KYRAY(NRAY, k);
        ex.YDRAY(iu, k) = ex.YDRAY(NRAY, k);
        cf.VZFINE(iu, k) = cv.VZRAY(iu, k);
        cf.DZFINE(iu, k) = cr.DZRAY(iu, k);
      }
      if (iu <= cr.NRAYNC) {
        for (int k = 1; k <= n; ++k) {
          ex.KYRAY(iu, 2 * n - k) = ex.KYRAY(iu, k);
          ex.YDRAY(iu, 2 * n - k) = ex.YDRAY(iu, k);
          cf.VZFINE(iu, 2 * n - k) = -cf.VZFINE(iu, k);
        }
      }
    }
  }

  int nftot = 0;
  for (int iu = 2; iu <= NRAY; ++iu) nftot += iu <= cr.NRAYNC ? 2 * cr.NPTRAY(iu) - 1 : cr.NPTRAY(iu);
  io::write_list(10, "NFTOT=", nftot);
}

void tridag(std::span<const double> A, std::span<const double> B, std::span<const double> C,
            std::span<const double> R, std::span<double> U, int N) {
  static std::array<double, MRAY> gam;
  const auto at = [](auto& s, int j) -> auto& { return s[static_cast<std::size_t>(j - 1)]; };
  double bet = at(B, 1);
  at(U, 1) = at(R, 1) / bet;
  for (int j = 2; j <= N; ++j) {
    at(gam, j) = at(C, j - 1) / bet;
    bet = at(B, j) - at(A, j) * at(gam, j);
    at(U, j) = (at(R, j) - at(A, j) * at(U, j - 1)) / bet;
  }
  for (int j = N - 1; j >= 1; --j) at(U, j) -= at(gam, j + 1) * at(U, j + 1);
}

void wgtjh1() {
  const int ND = basnum.ND;
  const int N = coradi.NRAY;
  auto& ca = comang;
  // Per point, indexed by ray: widths, trapezoid and spline-correction parts,
  // the three diagonals of S and T, the transposed system and its solution.
  std::array<double, MRAY + 2> h{}, a{}, b{}, sl{}, sd{}, su{}, tl{}, td{}, tu{};
  std::array<double, MRAY> ra{}, rb{}, rc{}, rr{}, u{};
  for (int id = 1; id <= ND; ++id) {
    const auto mu = [&](int i) { return ca.AMUR(i, id); };
    for (int i = id + 1; i <= N; ++i) h[i] = mu(i) - mu(i - 1);
    for (int i = id; i <= N; ++i) {
      const double hl = i > id ? h[i] : 0.0;
      const double hr = i < N ? h[i + 1] : 0.0;
      a[i] = 0.5 * (hl + hr);
      b[i] = -(hl * hl * hl + hr * hr * hr) / 24;
      sl[i] = sd[i] = su[i] = tl[i] = td[i] = tu[i] = 0;
      if (i == id) {
        sd[i] = hr / 3;
        su[i] = hr / 6;
        td[i] = -1 / hr;
        tu[i] = 1 / hr;
      } else if (i < N) {
        const double s = hl + hr;
        const double g = 6 / s;
        sl[i] = hl / s;
        sd[i] = 2;
        su[i] = hr / s;
        tl[i] = g / hl;
        td[i] = -6 / (hl * hr);
        tu[i] = g / hr;
      } else {
        sd[i] = 1;
      }
    }
    // S^T u = b on the rows id..N.
    const int n = N - id + 1;
    for (int r = 1; r <= n; ++r) {
      const int i = id + r - 1;
      ra[static_cast<std::size_t>(r - 1)] = i > id ? su[i - 1] : 0.0;
      rb[static_cast<std::size_t>(r - 1)] = sd[i];
      rc[static_cast<std::size_t>(r - 1)] = i < N ? sl[i + 1] : 0.0;
      rr[static_cast<std::size_t>(r - 1)] = b[i];
    }
    tridag(ra, rb, rc, rr, u, n);
    const auto uu = [&](int i) { return u[static_cast<std::size_t>(i - id)]; };
    for (int i = id; i <= N; ++i) {
      double w = a[i] + td[i] * uu(i);
      if (i > id) w += tu[i - 1] * uu(i - 1);
      if (i < N) w += tl[i + 1] * uu(i + 1);
      ca.WJRAY(i, id) = w;
    }
  }

  const auto mu1 = [&](int i) { return ca.AMUR(i, 1); };
  ca.WHRAY(1) = 0.5 * mu1(1) * (mu1(2) - mu1(1));
  for (int i = 2; i <= N - 1; ++i) ca.WHRAY(i) = 0.5 * mu1(i) * (mu1(i + 1) - mu1(i - 1));
  ca.WHRAY(N) = 0.5 * mu1(N) * (mu1(N) - mu1(N - 1));
}

}  // namespace korvane
