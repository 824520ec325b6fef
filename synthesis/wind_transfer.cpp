// Transfer in the spherical wind by discontinuous linear finite elements
// along the rays: the continuum with its coherent scattering by accelerated
// Lambda iteration (rtesca), and the observer-frame formal solution of a set
// with Doppler-shifted opacities (rtewin).
#include "synthesis/wind_transfer.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

namespace {

using RayArray = std::array<double, 2 * MPRAY>;
using DensArray = std::array<double, MDENS>;
using DepthArray = std::array<double, MDEP>;

// Element (1-based) i of a work array.
template <class A>
auto& el(A& a, int i) {
  return a[static_cast<std::size_t>(i - 1)];
}

// Starting value I- at the far end n of a ray from which the first step of
// the sweep returns the boundary intensity ic, Delta the last optical-depth step.
double boundary_start(double ic, double dlt, double sn, double sn1) {
  return ((dlt * dlt + 2 * (1 + dlt)) * ic - dlt * (1 + dlt) * sn + dlt * sn1) / (2 * (1 + dlt));
}

// Diffusion intensity at the core: B(T_ND) plus its gradient over the last step.
double core_intensity(double freq, double dlt) {
  const int nd = basnum.ND;
  const double b = planck_rt(freq, modelp.TEMP(nd));
  return b + (b - planck_rt(freq, modelp.TEMP(nd - 1))) / dlt;
}

// Values given at the depths, four-point Lagrange in log density onto DENSX.
void to_density_grid(const DepthArray& values, DensArray& result) {
  DepthArray x{}, y = values;
  DensArray xx{};
  const int nd = basnum.ND;
  const int nr = coradi.NRDENS;
  std::copy_n(modelp.DENS.data(), nd, x.data());
  std::copy_n(extmod.DENSX.data(), nr, xx.data());
  interp(x, y, xx, result, nd, nr, 4, 1, 0);
}

// Values at the n points of a ray with densities rho, Lagrange in log density
// (and of the values, when logy) onto the first m depth points.
void ray_to_depths(const RayArray& rho, const RayArray& values, int n, int m, int npol, int logy,
                   DepthArray& result) {
  RayArray x = rho, y = values;
  DepthArray xx{};
  std::copy_n(modelp.DENS.data(), m, xx.data());
  interp(x, y, xx, result, n, m, npol, 1, logy);
}

}  // namespace

void rtesca() {
  // Mean intensity of every depth, carried from one frequency to the next.
  static DepthArray J{};

  const int ND = basnum.ND;
  const int NRDENS = coradi.NRDENS;
  const int NRAY = coradi.NRAY;
  const bool same_grid = NRDENS == ND;
  auto& cr = coradi;
  auto& ex = extmod;
  auto& cp = conopa;

  // Density grid and ray work arrays.
  DensArray jx{}, chix{}, srcx{}, sigx{};
  RayArray rho{}, chi{}, src{}, eps{}, dtau{}, im{}, ip{}, lm{}, lp{}, uin{}, lin{}, u{}, lam{};
  DepthArray lstar{}, epsd{}, ud{}, lamd{}, col{};

  for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
    const double nu = freqsy.FREQC(ij);
    if (ij == 1) {
      for (int id = 1; id <= ND; ++id) el(J, id) = planck_rt(nu, modelp.TEMP(id));
    }

    // Opacity, thermal source and scattering on the density grid.
    if (same_grid) {
      for (int k = 1; k <= ND; ++k) {
        ex.DENSX(k) = modelp.DENS(k);
        el(chix, k) = cp.ABSCW(ij, k);
        el(srcx, k) = cp.EMSCW(ij, k) / cp.ABSCW(ij, k);
        el(sigx, k) = cp.SCACW(ij, k);
      }
    } else {
      for (int id = 1; id <= ND; ++id) el(col, id) = cp.ABSCW(ij, id);
      to_density_grid(col, chix);
      for (int id = 1; id <= ND; ++id) el(col, id) = cp.EMSCW(ij, id) / cp.ABSCW(ij, id);
      to_density_grid(col, srcx);
      for (int id = 1; id <= ND; ++id) el(col, id) = cp.SCACW(ij, id);
      to_density_grid(col, sigx);
    }

    int itrali = 0;
    double djtot = 0;
    int ncentral = 0;
    do {
      ++itrali;
      emflux.FLUXC(ij) = 0;
      for (int id = 1; id <= ND; ++id) {
        cr.AJMEAN(id) = 0;
        el(lstar, id) = 0;
      }
      if (same_grid) {
        jx = {};
        std::copy_n(J.data(), ND, jx.data());
      } else {
        to_density_grid(J, jx);
      }

      for (int iu = 1; iu <= NRAY; ++iu) {
        const bool fine = iu <= cr.NRFINE;
        const int n = fine ? cr.NPTRAY(iu) : cr.NDRAY(iu);
        if (n <= 1) continue;
        for (int k = 1; k <= n; ++k) {
          const int q = ex.KYRAY(iu, k);
          const double w = ex.YDRAY(iu, k);
          const auto at = [&](const DensArray& x) { return (1 - w) * el(x, q - 1) + w * el(x, q); };
          el(rho, k) = (1 - w) * ex.DENSX(q - 1) + w * ex.DENSX(q);
          el(chi, k) = at(chix);
          el(eps, k) = at(sigx) / el(chi, k);
          el(src, k) = at(srcx) + el(eps, k) * at(jx);
        }
        for (int k = 1; k < n; ++k) {
          const double len = fine ? coraf.DZFINE(iu, k) : cr.DZRAY(iu, k);
          el(dtau, k) = 0.5 * (el(chi, k) + el(chi, k + 1)) * len;
        }

        // Node value of a direction from its two element ends at node k:
        // am, ap are weighted by the optical depths of the elements below / above.
        const auto node = [&](const RayArray& a, const RayArray& b, int k, bool inward) {
          if (k == 1 || k == n) return el(a, k);
          const double dm = el(dtau, k - 1);
          const double dp = el(dtau, k);
          return inward ? (el(a, k) * dp + el(b, k) * dm) / (dm + dp)
                        : (el(a, k) * dm + el(b, k) * dp) / (dm + dp);
        };

        // Inward sweep, nothing incident at the outer boundary.
        el(im, 1) = 0;
        el(lm, 1) = 0;
        for (int k = 1; k < n; ++k) {
          const double t = el(dtau, k);
          const double d = t * t + 2 * t + 2;
          el(ip, k) = (2 * (1 + t) * el(im, k) + t * (1 + t) * el(src, k) - t * el(src, k + 1)) / d;
          el(im, k + 1) = (2 * el(im, k) + t * el(src, k) + t * (1 + t) * el(src, k + 1)) / d;
          el(lp, k) = (t * (1 + t) + 2 * (1 + t) * el(lm, k)) / d;
          el(lm, k + 1) = t * (1 + t) / d;
        }
        for (int k = 1; k <= n; ++k) {
          el(uin, k) = node(im, ip, k, true);
          el(lin, k) = node(lm, lp, k, true);
        }

        // Outward sweep from the tangent point (the far half mirrors the
        // near half) or from the core.
        const bool core = iu > cr.NRAYNC;
        double icore = 0;
        if (core) {
          const double t = el(dtau, n - 1);
          icore = core_intensity(nu, t);
          el(im, n) = boundary_start(icore, t, el(src, n), el(src, n - 1));
        }
        for (int k = n - 1; k >= 1; --k) {
          const double t = el(dtau, k);
          const double d = t * t + 2 * t + 2;
          el(ip, k + 1) = (2 * (1 + t) * el(im, k + 1) + t * (1 + t) * el(src, k + 1) - t * el(src, k)) / d;
          el(im, k) = (2 * el(im, k + 1) + t * el(src, k + 1) + t * (1 + t) * el(src, k)) / d;
          el(lp, k + 1) = (t * (1 + t) + 2 * (1 + t) * el(lm, k + 1)) / d;
          el(lm, k) = t * (1 + t) / d;
        }
        for (int k = 1; k <= n; ++k) {
          el(u, k) = el(uin, k) + node(im, ip, k, false);
          el(lam, k) = el(lin, k) + node(lm, lp, k, false);
        }
        // At the core the outward intensity is the core value itself, which
        // does not depend on the source function.  (The start value I-_n is
        // only the device that makes the first step return it; taken as the
        // node value it is off by Delta/2 (I_c - S_n), and its dependence on
        // S_n, missing from the operator's diagonal, makes the iteration
        // diverge under an optically thick last step with scattering.)
        if (core) {
          el(u, n) = el(uin, n) + icore;
          el(lam, n) = el(lin, n);
        }

        const int ndr = cr.NDRAY(iu);
        if (fine) {
          const int m = std::min(ndr, 4);
          ray_to_depths(rho, u, n, ndr, m, 0, ud);
          ray_to_depths(rho, lam, n, ndr, m, 0, lamd);
        } else {
          std::copy_n(u.data(), ndr, ud.data());
          std::copy_n(lam.data(), ndr, lamd.data());
        }
        for (int d = 1; d <= ndr; ++d) {
          cr.AJMEAN(d) += comang.WJRAY(iu, d) * el(ud, d);
          el(lstar, d) += comang.WJRAY(iu, d) * el(lamd, d);
        }
        emflux.FLUXC(ij) += comang.WHRAY(iu) * el(im, 1);
        ncentral = n;
      }

      // Scattering ratio at the depths from the central ray, on log axes
      // unless it vanishes somewhere.
      bool positive = true;
      for (int k = 1; k <= ncentral; ++k) positive = positive && el(eps, k) > 0;
      ray_to_depths(rho, eps, ncentral, ND, 4, positive ? 1 : 0, epsd);

      // Correction with the diagonal of the Lambda operator.
      djtot = 0;
      for (int d = 1; d <= ND; ++d) {
        cr.AJMEAN(d) *= 0.5;
        el(lstar, d) *= 0.5;
        const double dj = (cr.AJMEAN(d) - el(J, d)) / (1 - el(lstar, d) * el(epsd, d));
        el(J, d) += dj;
        djtot = std::max(djtot, std::abs(dj / el(J, d)));
      }
      io::write_fmt(6, "(' IJ,LAM,ITRALI,DJ',i5,f10.2,i5,1p2e12.3)", ij, CLIGHT_ANG / nu, itrali, djtot,
                    0.001);
    } while (djtot > 1e-3 && itrali <= 10);

    if (same_grid) {
      jx = {};
      std::copy_n(J.data(), ND, jx.data());
    } else {
      to_density_grid(J, jx);
    }
    for (int k = 1; k <= NRDENS; ++k) conscv.SCEMW(ij, k) = el(jx, k) * el(sigx, k);
    const double wl = freqsy.WLAMC(ij);
    emflux.FLUXC(ij) = 0.5 * CLIGHT_ANG * emflux.FLUXC(ij) / (wl * wl);
  }
}

void rtewin(int IU) {
  // Source function and optical depth of every point along the ray for a
  // block of set points: the frequencies are independent, so each step along
  // the ray runs over the block.
  constexpr int NB = 64;
  static double SRC[2 * MPRAY][NB];
  static double TAU[2 * MPRAY][NB];

  auto& cr = coradi;
  const bool noncore = IU <= cr.NRAYNC;
  const int n = noncore ? 2 * cr.NPTRAY(IU) - 1 : cr.NPTRAY(IU);
  if (n == 1) return;
  const int NFREQ = basnum.NFREQ;
  const int NFRSAV = basnum.NFRSAV;
  const double* wl = freqsy.WLAM.data();  // WLAM(i) = wl[i - 1]

  const bool fine = IU <= cr.NRFINE;
  const int p = fine ? cr.NPTRAY(IU) : cr.NDRAY(IU);
  const bool central = IU == cr.NRAY;
  const bool scatter = basicm.IRTOPT != 17;
  const double whray = comang.WHRAY(IU);
  // Column q of a table: X(i, q) = column[i - 1].
  const auto column = [](const auto& table, int q) {
    return table.data() + static_cast<std::size_t>(MFRQ) * (q - 1);
  };

  double chi_prev[NB], chi_k[NB];
  for (int j0 = 1; j0 <= NFRSAV; j0 += NB) {
    const int nb = std::min(NB, NFRSAV - j0 + 1);
    int istart = 1;  // bracket of the block's first point at the previous ray point
    for (int k = 1; k <= n; ++k) {
      const int q = extmod.KYRAY(IU, k);
      const double w = extmod.YDRAY(IU, k);
      const double fac = 1 + coraf.VZFINE(IU, k);
      const double* A0 = column(copac.ABSW, q - 1);
      const double* A1 = column(copac.ABSW, q);
      const double* S0 = column(copac.SRCW, q - 1);
      const double* S1 = column(copac.SRCW, q);
      const double* C0 = column(conscv.SCEMW, q - 1);
      const double* C1 = column(conscv.SCEMW, q);
      // The search starts at the block's first point (where a point at rest
      // reads), then goes on from the bracket of the point before; any start
      // gives the same bracket.
      int i = k == 1 ? j0 : istart;
      for (int b = 0; b < nb; ++b) {
        const double lc = freqsy.WLAMSV(j0 + b) * fac;
        // The comoving table point: clamped at the ends, else WLAM(i) <= lc < WLAM(i+1).
        double x, s;
        int it;
        if (lc <= wl[0] || lc >= wl[NFREQ - 1]) {
          it = lc <= wl[0] ? 1 : NFREQ;
          x = (1 - w) * A0[it - 1] + w * A1[it - 1];
          s = (1 - w) * S0[it - 1] + w * S1[it - 1];
        } else {
          i = std::clamp(i, 1, NFREQ - 1);
          while (wl[i - 1] > lc) --i;
          while (wl[i] <= lc) ++i;
          it = i;
          const double f = (wl[i] - lc) / (wl[i] - wl[i - 1]);
          const double x0 = f * A0[i - 1] + (1 - f) * A0[i];
          const double x1 = f * A1[i - 1] + (1 - f) * A1[i];
          const double s0 = f * S0[i - 1] + (1 - f) * S0[i];
          const double s1 = f * S1[i - 1] + (1 - f) * S1[i];
          x = (1 - w) * x0 + w * x1;
          s = (1 - w) * s0 + w * s1;
        }
        if (scatter) {
          const int c = freqsy.IJCI(it);
          const double sc0 = (1 - w) * C0[c - 1] + w * C1[c - 1];
          const double sc1 = (1 - w) * C0[c] + w * C1[c];
          const double wc = freqsy.CIW1(it);
          s += (wc * sc0 + (1 - wc) * sc1) / x;
        }
        if (b == 0) istart = it;
        chi_k[b] = x;
        SRC[k - 1][b] = s;
      }
      // A short last block fills its remaining lanes, so that the loops
      // below run over whole blocks.
      for (int b = nb; b < NB; ++b) {
        chi_k[b] = chi_k[0];
        SRC[k - 1][b] = SRC[k - 1][0];
      }

      // Optical depth from the observer; the far half retraces the near half.
      if (k == 1) {
        for (int b = 0; b < NB; ++b) TAU[0][b] = 0;
      } else {
        const int m = k - 1 < p ? k - 1 : 2 * p - k;
        const double len = fine ? coraf.DZFINE(IU, m) : cr.DZRAY(IU, m);
        for (int b = 0; b < NB; ++b) TAU[k - 1][b] = TAU[k - 2][b] + 0.5 * (chi_prev[b] + chi_k[b]) * len;
      }
      std::copy_n(chi_k, NB, chi_prev);
    }

    if (central) {
      for (int b = 0; b < nb; ++b) {
        int iref = 1;
        for (int k = 1; k < n; ++k) {
          if (TAU[k - 1][b] <= TAU23 && TAU23 < TAU[k][b]) iref = k;
        }
        refdep.IREF(j0 + b) = iref;
      }
    }

    // Far-end boundary (the core, or nothing behind the envelope), then the
    // sweep towards the observer.
    double in[NB];
    for (int b = 0; b < NB; ++b) {
      const int j = j0 + std::min(b, nb - 1);
      const double dlast = TAU[n - 1][b] - TAU[n - 2][b];
      const double ic = noncore ? 0.0 : core_intensity(freqsy.FREQSV(j), dlast);
      in[b] = boundary_start(ic, dlast, SRC[n - 1][b], SRC[n - 2][b]);
    }
    for (int k = n - 1; k >= 1; --k) {
      const double* t1 = TAU[k];
      const double* t0 = TAU[k - 1];
      const double* s1 = SRC[k];
      const double* s0 = SRC[k - 1];
      for (int b = 0; b < NB; ++b) {
        const double t = t1[b] - t0[b];
        const double d = t * t + 2 * t + 2;
        in[b] = (2 * in[b] + t * s1[b] + t * (1 + t) * s0[b]) / d;
      }
    }
    for (int b = 0; b < nb; ++b) emflux.FLUX(j0 + b) += whray * in[b];
  }
}

}  // namespace korvane
