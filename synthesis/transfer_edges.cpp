// Transfer with coherent scattering at the two set-edge points: a three-angle
// Feautrier solution gives the Eddington factors, a one-equation solution
// with them the mean intensity J, and sigma*J is handed to the formal solver.
// The same machinery, with the deepest point as a midplane, serves rte.
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

double planck_rt(double freq, double temp) {
  const double x = 1e-15 * freq;
  return 0.014743 * x * x * x / (std::exp(4.79928144e-11 * freq / temp) - 1.0);
}

int depth_two_thirds(const Array1<double, MDEP>& tau, int nd) {
  for (int d = 1; d < nd; ++d) {
    if (tau(d) <= TAU23 && TAU23 < tau(d + 1)) return d;
  }
  return 1;
}

double at_two_thirds(const Array1<double, MDEP>& tau, int iref, double y0, double y1) {
  const double t0 = tau(iref);
  const double t1 = tau(iref + 1);
  double x0;
  double x1;
  if (t0 > 0) {
    const double t = std::log(t1 / t0);
    x0 = std::log(t1 / TAU23) / t;
    x1 = std::log(TAU23 / t0) / t;
  } else {
    x1 = (TAU23 - t0) / (t1 - t0);
    x0 = 1.0 - x1;
  }
  if (y0 > 0 && y1 > 0) return std::exp(x0 * std::log(y0) + x1 * std::log(y1));
  return x0 * y0 + x1 * y1;
}

namespace {

std::string number_text(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4E", x);
  return buf;
}

[[noreturn]] void bad_input(const char* who, const std::string& what) {
  stop_run(std::string(who) + ": " + what + " in set " + std::to_string(lblank.ISETNO));
}

}  // namespace

void check_transfer_input(const char* who, int ij1, int ij2, bool output_angles) {
  const int nd = basnum.ND;
  if (basnum.NFREQ > MFRQ) {
    bad_input(who, "NFREQ = " + std::to_string(basnum.NFREQ) +
                       " frequency points exceed MFRQ = " + std::to_string(MFRQ));
  }
  if (output_angles && (velpar.NMU < 1 || velpar.NMU > MMU)) {
    bad_input(who, "number of intensity angles NMU = " + std::to_string(velpar.NMU) + " outside 1 to " +
                       std::to_string(MMU));
  }
  if (nd < 2 || nd > MDEP) {
    bad_input(who, "cannot solve with ND = " + std::to_string(nd) + " depth points (2 to " +
                       std::to_string(MDEP) + " needed)");
  }
  if (!(modelp.CMASS(1) >= 0)) {
    bad_input(who, "column mass " + number_text(modelp.CMASS(1)) + " at depth 1");
  }
  for (int d = 1; d <= nd; ++d) {
    if (!(modelp.DENS(d) > 0)) {
      bad_input(who,
                "density not positive (" + number_text(modelp.DENS(d)) + ") at depth " + std::to_string(d));
    }
    if (d < nd && !(modelp.CMASS(d + 1) > modelp.CMASS(d))) {
      bad_input(who, "column mass does not increase from depth " + std::to_string(d) + " to " +
                         std::to_string(d + 1));
    }
  }
  for (int ij = ij1; ij <= ij2; ++ij) {
    for (int d = 1; d <= nd; ++d) {
      const double chi = rteopa.RTABS(ij, d);
      if (!(chi > 0)) {
        bad_input(who, "extinction not positive (" + number_text(chi) + ") at frequency point " +
                           std::to_string(ij) + ", depth " + std::to_string(d));
      }
    }
  }
}

namespace {

// 1 - exp(-x) by its series, for a thin layer.
double thin_layer(double x) { return x * (1.0 - 0.5 * x * (1.0 - x / 3.0 * (1.0 - 0.25 * x))); }

// 0.01 as a 4-byte constant: below it the series stands for 1 - exp(-x).
constexpr double THIN = double(0.01f);

// Hermite (fourth-order) differencing weights of an interior depth with the
// optical-depth steps dm above and dp below it.
struct Hermite {
  double AL, GA, A, B, C;
};

Hermite hermite(double dm, double dp) {
  const double d0 = 0.5 * (dm + dp);
  Hermite h{};
  h.AL = 1.0 / (dm * d0);
  h.GA = 1.0 / (dp * d0);
  h.A = (1.0 - 0.5 * h.AL * dp * dp) / 6.0;
  h.C = (1.0 - 0.5 * h.GA * dm * dm) / 6.0;
  h.B = 1.0 - h.A - h.C;
  return h;
}

// One row of the Feautrier system of one angle at depth d:
//   -A j(d-1) + M j(d) - C j(d+1) = SM Stot(d-1) + S0 Stot(d) + SP Stot(d+1) + EXTRA,
// surface with the layer above (escape factor p), Hermite differencing h
// inside; at the bottom the diffusion approximation or the midplane of a
// symmetric slab (second order, zero net flux).
struct Row {
  double A = 0, M = 0, C = 0;
  double SM = 0, S0 = 0, SP = 0;
  double EXTRA = 0;
};

Row feautrier_row(const FeautrierSolution& s, int nd, int d, double mu, double p, const Hermite& h) {
  Row r;
  if (d == 1) {
    const double dt = s.DTAU(1);
    const double del = dt / (3.0 * mu);
    r.M = 1.0 + mu / dt + del;
    r.C = mu / dt - 0.5 * del;
    r.S0 = p + del;
    r.SP = 0.5 * del;
  } else if (d < nd) {
    const double mu2 = mu * mu;
    r.A = h.AL * mu2 - h.A;
    r.M = h.B + (h.AL + h.GA) * mu2;
    r.C = h.GA * mu2 - h.C;
    r.SM = h.A;
    r.S0 = h.B;
    r.SP = h.C;
  } else if (s.MIDPLANE) {
    const double dt = s.DTAU(nd - 1);
    const double beta = 0.5 * dt / mu;
    r.A = mu / dt;
    r.M = mu / dt + beta;
    r.S0 = beta;
  } else {
    const double dt = s.DTAU(nd - 1);
    r.A = mu / dt;
    r.M = 1.0 + mu / dt;
    r.EXTRA = s.BBOT + mu * s.BGRAD;
  }
  return r;
}

using Mat3 = double[3][3];

// Solves m x = rhs for ncol right-hand columns in place (rhs becomes x), by
// elimination without pivoting; m is destroyed.
void solve3(Mat3& m, double rhs[3][4], int ncol) {
  for (int k = 0; k < 3; ++k) {
    const double piv = 1.0 / m[k][k];
    for (int i = k + 1; i < 3; ++i) {
      const double f = m[i][k] * piv;
      if (f == 0) continue;
      for (int j = k + 1; j < 3; ++j) m[i][j] -= f * m[k][j];
      for (int c = 0; c < ncol; ++c) rhs[i][c] -= f * rhs[k][c];
    }
  }
  for (int k = 2; k >= 0; --k) {
    for (int c = 0; c < ncol; ++c) {
      double x = rhs[k][c];
      for (int j = k + 1; j < 3; ++j) x -= m[k][j] * rhs[j][c];
      rhs[k][c] = x / m[k][k];
    }
  }
}

// Solves -a(d) x(d-1) + b(d) x(d) - c(d) x(d+1) = l(d), d = 1..nd, with
// a(1) = c(nd) = 0.
void solve_tridiagonal(const Array1<double, MDEP>& a, const Array1<double, MDEP>& b,
                       const Array1<double, MDEP>& c, const Array1<double, MDEP>& l, Array1<double, MDEP>& x,
                       int nd) {
  static Array1<double, MDEP> e;
  static Array1<double, MDEP> z;
  e(1) = c(1) / b(1);
  z(1) = l(1) / b(1);
  for (int d = 2; d <= nd; ++d) {
    const double den = 1.0 / (b(d) - a(d) * e(d - 1));
    e(d) = c(d) * den;
    z(d) = (l(d) + a(d) * z(d - 1)) * den;
  }
  x(nd) = z(nd);
  for (int d = nd - 1; d >= 1; --d) x(d) = z(d) + e(d) * x(d + 1);
}

// Hermite weights of the interior depth d of s.
Hermite hermite_at(const FeautrierSolution& s, int d, int nd) {
  return d > 1 && d < nd ? hermite(s.DTAU(d - 1), s.DTAU(d)) : Hermite{};
}

// The scattering problem at set point ij with the bottom condition that
// s.MIDPLANE selects: optical depths, three-angle Feautrier solution,
// Eddington factors and the one-equation J.
void solve_point(int ij, FeautrierSolution& s) {
  const int nd = basnum.ND;

  // Optical depths by the trapezoid rule in column mass, with the layer
  // above depth 1.
  s.TAUMIN = 0.5 * modelp.CMASS(1) * rteopa.RTABS(ij, 1) / modelp.DENS(1);
  s.TAU(1) = s.TAUMIN;
  for (int d = 1; d < nd; ++d) {
    s.DTAU(d) = 0.5 * (modelp.CMASS(d + 1) - modelp.CMASS(d)) *
                (rteopa.RTABS(ij, d) / modelp.DENS(d) + rteopa.RTABS(ij, d + 1) / modelp.DENS(d + 1));
    s.TAU(d + 1) = s.TAU(d) + s.DTAU(d);
  }
  for (int d = 1; d <= nd; ++d) {
    s.STH(d) = rteopa.RTEMS(ij, d) / rteopa.RTABS(ij, d);
    s.RSC(d) = rteopa.RTSCA(ij, d) / rteopa.RTABS(ij, d);
  }
  s.IREF = depth_two_thirds(s.TAU, nd);

  const double fr = freqsy.FREQ(ij);
  s.BBOT = planck_rt(fr, modelp.TEMP(nd));
  s.BGRAD = (s.BBOT - planck_rt(fr, modelp.TEMP(nd - 1))) / s.DTAU(nd - 1);

  // Three-angle Feautrier system, angles coupled through J = sum w j.
  double p[NANGQ];
  double q = 0;
  for (int i = 0; i < NANGQ; ++i) {
    const double x = s.TAUMIN / ANGQ[i];
    p[i] = x <= THIN ? thin_layer(x) : 1.0 - std::exp(-x);
    q += WANGQ[i] * ANGQ[i] * p[i];
  }
  static Array1<std::array<double, 9>, MDEP> dmat;
  static Array1<std::array<double, 3>, MDEP> zvec;
  for (int d = 1; d <= nd; ++d) {
    const Hermite h = hermite_at(s, d, nd);
    Mat3 a{};
    Mat3 m{};
    double rhs[3][4]{};
    for (int i = 0; i < NANGQ; ++i) {
      const Row r = feautrier_row(s, nd, d, ANGQ[i], p[i], h);
      const double rm = d > 1 ? s.RSC(d - 1) : 0.0;
      const double rp = d < nd ? s.RSC(d + 1) : 0.0;
      for (int k = 0; k < NANGQ; ++k) {
        a[i][k] = r.SM * rm * WANGQ[k];
        m[i][k] = -r.S0 * s.RSC(d) * WANGQ[k];
        rhs[i][k] = r.SP * rp * WANGQ[k];
      }
      a[i][i] += r.A;
      m[i][i] += r.M;
      rhs[i][i] += r.C;
      rhs[i][3] = r.EXTRA + r.S0 * s.STH(d) + (d > 1 ? r.SM * s.STH(d - 1) : 0.0) +
                  (d < nd ? r.SP * s.STH(d + 1) : 0.0);
    }
    if (d > 1) {
      // M - A D(d-1) and L + A Z(d-1).
      const auto& dp = dmat(d - 1);
      const auto& zp = zvec(d - 1);
      for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
          double s3 = 0;
          for (int l = 0; l < 3; ++l) s3 += a[i][l] * dp[3 * l + k];
          m[i][k] -= s3;
        }
        for (int l = 0; l < 3; ++l) rhs[i][3] += a[i][l] * zp[l];
      }
    }
    solve3(m, rhs, 4);
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) dmat(d)[3 * i + k] = rhs[i][k];
      zvec(d)[i] = rhs[i][3];
    }
  }
  for (int i = 0; i < 3; ++i) s.JA(i + 1, nd) = zvec(nd)[i];
  for (int d = nd - 1; d >= 1; --d) {
    for (int i = 0; i < 3; ++i) {
      double x = zvec(d)[i];
      for (int k = 0; k < 3; ++k) x += dmat(d)[3 * i + k] * s.JA(k + 1, d + 1);
      s.JA(i + 1, d) = x;
    }
  }

  // Eddington factors (rtecd takes 1/3 at the deepest point); where J
  // vanishes (no radiation at all) the isotropic values stand in, which
  // leaves the J solution at zero.
  const int dk = s.MIDPLANE ? nd : nd - 1;
  for (int d = 1; d <= dk; ++d) {
    double jm = 0;
    double km = 0;
    for (int i = 0; i < NANGQ; ++i) {
      jm += WANGQ[i] * s.JA(i + 1, d);
      km += WANGQ[i] * ANGQ[i] * ANGQ[i] * s.JA(i + 1, d);
    }
    s.FK(d) = jm != 0 ? km / jm : 1.0 / 3.0;
    if (d == 1) {
      double hm = 0;
      for (int i = 0; i < NANGQ; ++i) hm += WANGQ[i] * ANGQ[i] * s.JA(i + 1, 1);
      s.FH = jm != 0 ? hm / jm : 0.5;
    }
  }
  if (!s.MIDPLANE) s.FK(nd) = 1.0 / 3.0;

  // One-equation solution for J with the Eddington factors.
  static Array1<double, MDEP> ca;
  static Array1<double, MDEP> cb;
  static Array1<double, MDEP> cc;
  static Array1<double, MDEP> cl;
  {
    const double dt = s.DTAU(1);
    const double del = dt / 3.0;
    ca(1) = 0;
    cb(1) = s.FK(1) / dt + s.FH + del - s.RSC(1) * (q + del);
    cc(1) = s.FK(2) / dt - 0.5 * del * (1.0 - s.RSC(2));
    cl(1) = (q + del) * s.STH(1) + 0.5 * del * s.STH(2);
  }
  for (int d = 2; d < nd; ++d) {
    const Hermite h = hermite(s.DTAU(d - 1), s.DTAU(d));
    ca(d) = h.AL * s.FK(d - 1) - h.A * (1.0 - s.RSC(d - 1));
    cb(d) = (1.0 - s.RSC(d)) * h.B + (h.AL + h.GA) * s.FK(d);
    cc(d) = h.GA * s.FK(d + 1) - h.C * (1.0 - s.RSC(d + 1));
    cl(d) = h.A * s.STH(d - 1) + h.B * s.STH(d) + h.C * s.STH(d + 1);
  }
  {
    const double dt = s.DTAU(nd - 1);
    ca(nd) = s.FK(nd - 1) / dt;
    cc(nd) = 0;
    if (s.MIDPLANE) {
      cb(nd) = s.FK(nd) / dt + 0.5 * dt * (1.0 - s.RSC(nd));
      cl(nd) = 0.5 * dt * s.STH(nd);
    } else {
      cb(nd) = s.FK(nd) / dt + 0.5;
      cl(nd) = 0.5 * s.BBOT + s.BGRAD / 3.0;
    }
  }
  solve_tridiagonal(ca, cb, cc, cl, s.J, nd);
}

}  // namespace

void rtecd_edge(int ij, FeautrierSolution& s) {
  s.MIDPLANE = false;
  solve_point(ij, s);
}

void rte_point(int ij, FeautrierSolution& s) {
  s.MIDPLANE = true;
  solve_point(ij, s);
}

double feautrier_intensity(const FeautrierSolution& s, double mu, Array1<double, MDEP>* jmu) {
  const int nd = basnum.ND;
  static Array1<double, MDEP> stot;
  static Array1<double, MDEP> ca;
  static Array1<double, MDEP> cb;
  static Array1<double, MDEP> cc;
  static Array1<double, MDEP> cl;
  static Array1<double, MDEP> jm;
  for (int d = 1; d <= nd; ++d) stot(d) = s.STH(d) + s.RSC(d) * s.J(d);
  const double x = s.TAUMIN / mu;
  const double p = x < THIN ? thin_layer(x) : 1.0 - std::exp(-x);
  for (int d = 1; d <= nd; ++d) {
    const Row r = feautrier_row(s, nd, d, mu, p, hermite_at(s, d, nd));
    ca(d) = r.A;
    cb(d) = r.M;
    cc(d) = r.C;
    cl(d) =
        r.EXTRA + r.S0 * stot(d) + (d > 1 ? r.SM * stot(d - 1) : 0.0) + (d < nd ? r.SP * stot(d + 1) : 0.0);
    if (d == nd && s.MIDPLANE) {
      // The scattering term at the midplane takes this angle's own j; the
      // thermal source alone stands on the right.
      cb(d) -= r.S0 * s.RSC(d);
      cl(d) = r.S0 * s.STH(d);
    }
  }
  Array1<double, MDEP>& j = jmu != nullptr ? *jmu : jm;
  solve_tridiagonal(ca, cb, cc, cl, j, nd);
  return 2.0 * j(1);
}

void write_intensities(int unit, int ij, const FeautrierSolution& s, Array1<double, MDEP>* jlast) {
  const int nmu = velpar.NMU;
  double inten[MMU];
  double fchk = 0;
  for (int k = 1; k <= nmu; ++k) {
    inten[k - 1] = feautrier_intensity(s, velpar.ANGMU(k), k == nmu ? jlast : nullptr);
    fchk += velpar.ANGWT(k) * velpar.ANGMU(k) * inten[k - 1];
  }
  fchk *= 0.5;
  io::write_fmt(unit, "(1H ,F15.5,1PE15.5/(1P5E15.5))", freqsy.WLAM(ij), fchk,
                std::span<const double>(inten, static_cast<std::size_t>(nmu)));
}

void write_diagnostic(int ij, const FeautrierSolution& s, double& cmass23, double& temp23) {
  const int ir = s.IREF;
  auto at23 = [&](double y0, double y1) { return at_two_thirds(s.TAU, ir, y0, y1); };
  cmass23 = at23(modelp.CMASS(ir), modelp.CMASS(ir + 1));
  temp23 = at23(modelp.TEMP(ir), modelp.TEMP(ir + 1));
  const double r = at23(s.RSC(ir), s.RSC(ir + 1));
  const double st = at23(s.STH(ir), s.STH(ir + 1));
  const double rj = at23(s.RSC(ir) * s.J(ir), s.RSC(ir + 1) * s.J(ir + 1));
  const double wl = CLIGHT_ANG_F / freqsy.FREQ(ij);
  io::write_fmt(96, "(1H ,I3,F10.3,I4,1PE10.3,0PF10.1,1X,1P3E10.3,E11.3)", ij, wl, ir, cmass23, temp23, r, st,
                rj, st + rj);
}

void rtecd() {
  basnum.NMUQ = NANGQ;
  check_transfer_input("rtecd", 1, 2, velpar.ISPINT > 0);
  const int nd = basnum.ND;

  static FeautrierSolution s;
  for (int ij = 1; ij <= 2; ++ij) {
    rtecd_edge(ij, s);
    for (int d = 1; d <= nd; ++d) consca.CSCEM(d, ij) = rteopa.RTSCA(ij, d) * s.J(d);
    if (velpar.ISPINT > 0) write_intensities(18, ij, s);
    if (iprntr.IPRNTR > 2) {
      double cm23;
      double tm23;
      write_diagnostic(ij, s, cm23, tm23);
    }
  }
  rtedfe();
}

}  // namespace korvane
