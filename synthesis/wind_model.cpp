// The extended wind model: the hydrostatic model placed on a radius scale,
// points added out to RMAX, a beta-law velocity field joined to the
// continuity velocity, the densities from mass conservation (velset), and
// the dilution with the radiation temperatures of the explicit ions (radtem).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/wind_geometry.hpp"

namespace korvane {

namespace {

[[noreturn]] void bad_item(const std::string& what) {
  quit("velset: " + what + " (wind-model record of fort.55)");
}

// The items of the wind-model record that are neither in covel nor coradi.
struct WindRecord {
  double RMAX = 0;
  double AMLOSS = 0;
  int NDRAD = 0;
  int NDA = 0;
};

// Items that would make the model read values never set or overrun arrays.
void check_record(const WindRecord& w, int nd) {
  if (w.NDRAD > MDEP) quit("NDRAD too large");
  if (w.NDRAD < nd) {
    bad_item("NDRAD = " + std::to_string(w.NDRAD) + " is below the ND = " + std::to_string(nd) +
             " points of the hydrostatic model");
  }
  if (nd < 2) bad_item("the hydrostatic model has " + std::to_string(nd) + " point; at least 2 are needed");
  if (!(coradi.RSTAR > 0)) bad_item("RSTAR = " + message_number(coradi.RSTAR) + " must be positive");
  if (!(w.AMLOSS > 0)) bad_item("AMLOSS = " + message_number(w.AMLOSS) + " must be positive");
  if (coradi.NCORE < 1)
    bad_item("NCORE = " + std::to_string(coradi.NCORE) + "; at least 1 core ray is needed");
  const int nray = w.NDRAD + coradi.NCORE;
  if (nray > MRAY) {
    bad_item("NDRAD + NCORE = " + std::to_string(nray) + " rays exceed MRAY = " + std::to_string(MRAY));
  }
  if (coradi.NRDENS < 0 || coradi.NRDENS == 1 || coradi.NRDENS > MDENS) {
    bad_item("NRDENS = " + std::to_string(coradi.NRDENS) +
             " outside 0 and 2 .. MDENS = " + std::to_string(MDENS));
  }
  if (w.NDA > MDEP)
    bad_item("NDA = " + std::to_string(w.NDA) + " rows exceed MDEP = " + std::to_string(MDEP));
  if (coradi.NRFINE > nray) {
    bad_item("NRFINE = " + std::to_string(coradi.NRFINE) +
             " exceeds the NDRAD + NCORE = " + std::to_string(nray) + " rays");
  }
}

// Temperature, turbulence, composition and mean masses of point j to point i.
void copy_point(int j, int i) {
  auto& m = modelp;
  auto& ip = inppar;
  m.TEMP(i) = m.TEMP(j);
  m.VTURB2(i) = m.VTURB2(j);
  ip.WMM(i) = ip.WMM(j);
  ip.WMY(i) = ip.WMY(j);
  ip.YTOT(i) = ip.YTOT(j);
  for (int a = 1; a <= basnum.NATOM; ++a) {
    atopar.ABNAT(a, i) = atopar.ABNAT(a, j);
    atopar.ABNCH(a, i) = atopar.ABNCH(a, j);
  }
  for (int e = 1; e <= MELEM; ++e) atobln.ABNDEP(e, i) = atobln.ABNDEP(e, j);
}

}  // namespace

void velset() {
  // Kept for the run (velset runs once): relative radii, the velocity in
  // km/s, the capped continuity velocity, the densities before the extension
  // and the junction of the beta law.
  static Array1<double, MDEP> RREL;
  static Array1<double, MDEP> VEL0;
  static Array1<double, MDEP> VEL00;
  static Array1<double, MDEP> DEN0;
  static int NUMID = 0;
  static int IDC = 0;
  static double RC = 0;
  static double R0 = 0;

  WindRecord w;
  if (io::read_list_stat(55, coradi.RSTAR, w.RMAX, w.AMLOSS, covel.VINF, covel.BETA, w.NDRAD, coradi.NCORE,
                         coradi.NRFINE, coradi.NRDENS, w.NDA) != 0) {
    quit("velset: the wind-model record (after record B6w of fort.55) is missing or unreadable");
  }
  const int ND = basnum.ND;
  check_record(w, ND);
  const int NDRAD = w.NDRAD;
  const int N = NDRAD - ND;  // added points; hydrostatic point j becomes j + N
  const double VINF = covel.VINF;
  const double BETA = covel.BETA;

  auto& R = coradi.R;
  auto& m = modelp;
  if (coradi.RSTAR < 1e5) coradi.RSTAR *= 6.9598e10;
  const double RSTAR = coradi.RSTAR;
  covel.AMDOT = 6.3029e25 * w.AMLOSS;
  const double CON = covel.AMDOT / 1256600;

  // Radius scale of the hydrostatic points from the column masses; the
  // bottom of the model is the stellar radius.
  double z = 0;
  R(ND + N) = RSTAR;
  for (int j = ND - 1; j >= 1; --j) {
    const double dz = 2 * (m.CMASS(j + 1) - m.CMASS(j)) / (m.DENS(j + 1) + m.DENS(j));
    // Two points at one radius would give two rays one direction.
    if (!(dz > 0)) {
      quit("velset: the column mass of the model does not increase from depth " + std::to_string(j) + " to " +
           std::to_string(j + 1) + ", so the two have no distinct radii");
    }
    z += dz;
    R(j + N) = RSTAR + z;
  }
  for (int j = 1; j <= ND; ++j) {
    const int i = j + N;
    RREL(i) = R(i) / RSTAR;
    VEL0(i) = CON / (R(i) * R(i)) / m.DENS(j);
    VEL00(i) = std::min(VEL0(i), VINF);
  }

  // Added points, equidistant in 1/r from RMAX down to one step above the top.
  if (N > 0) {
    if (!(RREL(N + 1) < w.RMAX)) {
      bad_item("RMAX = " + message_number(w.RMAX) +
               " stellar radii does not lie above the top of the model at " + message_number(RREL(N + 1)) +
               " stellar radii, so the " + std::to_string(N) + " added points have no room");
    }
    const double u1 = 1 - 1 / RREL(N + 1);
    const double u2 = 1 - 1 / w.RMAX;
    const double du = (u2 - u1) / N;
    for (int i = 1; i <= N; ++i) {
      const double u = u2 - (i - 1) * du;
      RREL(i) = 1 / (1 - u);
      R(i) = RSTAR * RREL(i);
    }
  }

  // Junction of the beta law: candidate radii from the second-innermost
  // point outwards while some points still have their continuity velocity
  // below the beta law that starts there.
  const int mlo = N + 1;
  const int mhi = NDRAD - 1;
  double r0 = 0, R00 = 0, v = 0;
  int numid_last = 0;
  bool matched = false;
  for (int k = mhi; k >= mlo; --k) {
    r0 = RREL(k);
    NUMID = 0;
    double rsum = 0;
    int isum = 0;
    for (int mm = mhi; mm >= mlo; --mm) {
      const double x = std::max(1 - r0 / RREL(mm), 1e-6);
      v = VINF * std::pow(x, BETA);
      if (VEL0(mm) <= v) {
        ++NUMID;
        rsum += RREL(mm);
        isum += mm;
      }
    }
    if (NUMID == 0) break;
    matched = true;
    numid_last = NUMID;
    RC = rsum / NUMID;
    IDC = isum / NUMID;
    R00 = r0;
  }
  if (!matched) {
    bad_item("the beta law with VINF = " + message_number(VINF) + " km/s and BETA = " + message_number(BETA) +
             " exceeds the continuity velocity of the model nowhere (junction scan), so the velocity field "
             "cannot be joined");
  }
  NUMID = numid_last;
  const double V1 = VEL0(IDC);
  R0 = 0.5 * (R00 + r0);
  double V2 = v;
  if (R0 < RC) V2 = VINF * std::pow(1 - R0 / RC, BETA);
  io::write_fmt(6, "('numid,idc,rc,r0,v1,v2 ',2i4,4f10.5)", NUMID, IDC, RC, R0, V1, V2);

  // The beta law outside the junction; the innermost point keeps its
  // continuity velocity.
  for (int i = NDRAD - 1; i >= 1; --i) {
    if (RREL(i) > RC && RREL(i) > R0) VEL0(i) = VINF * std::pow(1 - R0 / RREL(i), BETA);
  }

  // Every per-depth quantity to the new indexing, from the bottom up.  The
  // turbulence and the column mass move too: the fine ray grids take their
  // steps from the one, the two-level line optical depths integrate the other.
  const int NLEVEL = basnum.NLEVEL;
  for (int j = ND; j >= 1; --j) {
    const int i = j + N;
    m.ELEC(i) = m.ELEC(j);
    m.CMASS(i) = m.CMASS(j);
    for (int l = 1; l <= NLEVEL; ++l) m.LEVPOP(l, i) = m.LEVPOP(l, j);
    copy_point(j, i);
    DEN0(i) = m.DENS(j);
  }
  for (int i = 1; i <= N; ++i) copy_point(N + 1, i);
  basicm.IDSTD += N;
  covel.VINF = 1e5 * VINF;

  io::write_fmt(6, "('    ID    M      TEMP       ELEC      DENS             ','R       Rrel     VEL'/)");

  // Densities from continuity, and the populations rescaled with them.
  for (int i = 1; i <= NDRAD; ++i) {
    if (VEL0(i) > 0) m.DENS(i) = CON / (R(i) * R(i)) / VEL0(i);
    covel.VEL(i) = 1e5 * VEL0(i);
  }
  for (int i = N + 1; i <= NDRAD; ++i) {
    const double f = m.DENS(i) / DEN0(i);
    m.ELEC(i) *= f;
    for (int l = 1; l <= NLEVEL; ++l) m.LEVPOP(l, i) *= f;
  }
  for (int i = 1; i <= N; ++i) {
    const double f = m.DENS(i) / m.DENS(N + 1);
    m.ELEC(i) = m.ELEC(N + 1) * f;
    for (int l = 1; l <= NLEVEL; ++l) m.LEVPOP(l, i) = m.LEVPOP(l, N + 1) * f;
  }

  // Column masses: the wind column from RMAX inwards over the added points,
  // which replaces the column above the top of the hydrostatic model.
  if (N > 0) {
    std::array<double, MDEP + 1> wcol{};
    for (int i = 1; i <= N; ++i)
      wcol[i + 1] = wcol[i] + 0.5 * (m.DENS(i) + m.DENS(i + 1)) * (R(i) - R(i + 1));
    const double offset = wcol[N + 1] - m.CMASS(N + 1);
    for (int i = N + 1; i <= NDRAD; ++i) m.CMASS(i) += offset;
    for (int i = 1; i <= N; ++i) m.CMASS(i) = wcol[i];
  }

  basnum.ND = NDRAD;
  if (coradi.NRDENS == 0) coradi.NRDENS = NDRAD;
  for (int i = 1; i <= NDRAD; ++i) opavel.CLUMP(i) = 1;

  // The extended model.
  for (int i = 1; i <= NDRAD; ++i) {
    io::write_fmt(6, "(1h ,i3,1pe10.3,0pf8.0,1p3e12.3,0pf10.4,0p2f8.2)", i, m.CMASS(i), m.TEMP(i), m.ELEC(i),
                  m.DENS(i), R(i), RREL(i), VEL0(i));
    io::write_fmt(96, "(1h ,i3,1pe10.3,0pf8.0,1p3e12.3,0pf10.4,0p2f8.2)", i, m.CMASS(i), m.TEMP(i), m.ELEC(i),
                  m.DENS(i), R(i), RREL(i), VEL0(i), VEL00(i));
  }

  // The model resampled at densities equidistant in their logarithm (printed
  // only); a single row is taken at the outermost density.
  if (w.NDA >= 1) {
    const int NDA = w.NDA;
    std::array<double, MDEP> x{}, d{}, col{};
    std::array<std::array<double, MDEP>, 5> res{};
    const double l1 = std::log(m.DENS(1));
    const double step = NDA > 1 ? (std::log(m.DENS(NDRAD)) - l1) / (NDA - 1) : 0.0;
    for (int k = 1; k <= NDA; ++k) d[k - 1] = std::exp(l1 + (k - 1) * step);
    const std::array<const Array1<double, MDEP>*, 5> cols{&m.TEMP, &m.ELEC, &coradi.R, &RREL, &VEL0};
    for (std::size_t c = 0; c < cols.size(); ++c) {
      std::array<double, MDEP> dd = d;
      std::copy_n(m.DENS.data(), NDRAD, x.data());
      std::copy_n(cols[c]->data(), NDRAD, col.data());
      interp(x, col, dd, res[c], NDRAD, NDA, 3, 1, 1);
    }
    for (int k = 1; k <= NDA; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      for (int unit : {6, 96}) {
        io::write_fmt(unit, "(1h ,i3,0pf8.0,1p3e12.3,0pf10.4,0p2f8.2)", k, res[0][q], res[1][q], d[q],
                      res[2][q], res[3][q], res[4][q]);
      }
    }
  }
}

void radtem() {
  const int ND = basnum.ND;
  const auto& R = coradi.R;
  auto& ov = opavel;
  for (int i = 1; i <= ND; ++i) {
    const double x = R(ND) / R(i);
    ov.DILUT(i) = 1 - std::sqrt(1 - x * x);
  }
  for (int s = 1; s <= 3; ++s) {
    const bool ion = velaux.ITRAD != 0 && s <= basnum.NION;
    const int l = ion ? ionpar.NFIRST(s) : 0;
    const int u = ion ? ionpar.NNEXT(s) : 0;
    for (int i = 1; i <= ND; ++i) {
      const double T = modelp.TEMP(i);
      ov.TRADIA(s, i) = T;
      if (!ion) continue;
      const double nl = modelp.LEVPOP(l, i);
      const double nu = modelp.LEVPOP(u, i);
      // An empty ground or continuum level has no radiation temperature.
      if (!(nl > 0) || !(nu > 0)) continue;
      const double a =
          2.0706e-16 * modelp.ELEC(i) * nu / nl * levpar.G(l) / levpar.G(u) / ov.DILUT(i) / std::sqrt(T);
      // Tr = a exp(E / k Tr), by Newton steps from the local temperature.
      double tr = T;
      for (int pass = 1; pass <= 100; ++pass) {
        const double xe = levpar.ENION(l) / (1.38054e-16 * tr);
        const double dt = (a * std::exp(xe) - tr) / (1 + xe);
        const double rel = dt / tr;
        tr += dt;
        if (std::abs(rel) <= 1e-3) break;
      }
      ov.TRADIA(s, i) = tr;
    }
  }
  io::write_fmt(6, "(/' radiation temperatures'/)");
  for (int i = 1; i <= ND; ++i) {
    io::write_fmt(6, "(i5,4f10.1)", i, modelp.TEMP(i), ov.TRADIA(1, i), ov.TRADIA(2, i), ov.TRADIA(3, i));
  }
}

}  // namespace korvane
