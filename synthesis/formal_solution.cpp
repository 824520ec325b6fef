// Formal solution of the transfer equation at every point of a set by
// discontinuous linear finite elements along a few outgoing rays, with the
// scattering emissivity of the set edges interpolated in frequency.
#include <algorithm>
#include <span>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

void rtedfe() {
  const int nd = basnum.ND;
  const int nfreq = basnum.NFREQ;
  check_transfer_input("rtedfe", 1, nfreq, velpar.ISPINT > 0);

  // Angle set of the flux integral: the output angles when intensities are
  // requested, else the built-in three. Output angles that carry no flux
  // weight at all (a single angle has weight 0) would give a flux of 0 at
  // every point: the built-in angles are then swept too and give the flux,
  // and the output angles only their intensities.
  int nang = 0;
  int nout = 0;  // the first nout angles are the output angles
  double amu[MMU + NANGQ];
  double wmu[MMU + NANGQ];
  auto add_builtin = [&] {
    for (int k = 0; k < NANGQ; ++k, ++nang) {
      amu[nang] = ANGQ[k];
      wmu[nang] = WANGQ[k] * ANGQ[k];
    }
  };
  if (velpar.ISPINT > 0) {
    nout = velpar.NMU;
    double weight = 0;
    for (; nang < nout; ++nang) {
      amu[nang] = velpar.ANGMU(nang + 1);
      wmu[nang] = velpar.ANGWT(nang + 1) * amu[nang];
      weight += wmu[nang];
    }
    if (weight == 0) add_builtin();
  } else {
    add_builtin();
  }

  static Array1<double, MDEP> hcm;   // half column-mass steps
  static Array1<double, MDEP> rrho;  // 1 / density
  static Array1<double, MDEP> chr;   // extinction per gram
  static Array1<double, MDEP> src;   // total source function
  static Array1<double, MDEP> tau;
  static Array1<double, MDEP> dtau;
  for (int d = 1; d < nd; ++d) hcm(d) = 0.5 * (modelp.CMASS(d + 1) - modelp.CMASS(d));
  for (int d = 1; d <= nd; ++d) rrho(d) = 1.0 / modelp.DENS(d);

  double inten[MMU + NANGQ];
  for (int ij = 1; ij <= nfreq; ++ij) {
    const double w1 = freqsy.CIW2(ij);
    const double w2 = freqsy.CIW1(ij);
    for (int d = 1; d <= nd; ++d) {
      const double chi = rteopa.RTABS(ij, d);
      chr(d) = chi * rrho(d);
      src(d) = (w1 * consca.CSCEM(d, 1) + w2 * consca.CSCEM(d, 2) + rteopa.RTEMS(ij, d)) / chi;
    }
    tau(1) = 0;
    for (int d = 1; d < nd; ++d) {
      dtau(d) = (chr(d) + chr(d + 1)) * hcm(d);
      tau(d + 1) = tau(d) + dtau(d);
    }
    const int iref = depth_two_thirds(tau, nd);
    refdep.IREF(ij) = iref;

    const double fr = freqsy.FREQ(ij);
    const double bbot = planck_rt(fr, modelp.TEMP(nd));
    const double bgrad = (bbot - planck_rt(fr, modelp.TEMP(nd - 1))) / dtau(nd - 1);

    // Upward sweep element by element; the deepest element is entered so
    // that its lower end carries the diffusion intensity exactly. The angles
    // are swept side by side, depth by depth: each angle's recurrence waits
    // on its own divisions only, so they overlap.
    double rmu[MMU + NANGQ];
    for (int k = 0; k < nang; ++k) {
      rmu[k] = 1.0 / amu[k];
      const double t = dtau(nd - 1) * rmu[k];
      const double den = t * t + 2.0 * t + 2.0;
      const double ibot = bbot + amu[k] * bgrad;
      const double iin = (t * src(nd - 1) + den * ibot - t * (1.0 + t) * src(nd)) / (2.0 * (1.0 + t));
      inten[k] = (2.0 * iin + t * src(nd) + t * (1.0 + t) * src(nd - 1)) / den;
    }
    for (int d = nd - 2; d >= 1; --d) {
      for (int k = 0; k < nang; ++k) {
        const double t = dtau(d) * rmu[k];
        const double den = t * t + 2.0 * t + 2.0;
        inten[k] = (2.0 * inten[k] + t * src(d + 1) + t * (1.0 + t) * src(d)) / den;
      }
    }
    double flux = 0;
    for (int k = 0; k < nang; ++k) flux += wmu[k] * inten[k];
    flux *= 0.5;
    emflux.FLUX(ij) = flux;

    if (velpar.ISPINT > 0) {
      constexpr double FLOOR = double(1e-40f);
      for (int k = 0; k < nout; ++k) inten[k] = std::max(inten[k], FLOOR);
      io::write_fmt(ij <= 2 ? 18 : 10, "(1H ,F15.5,1PE15.5/(1P5E15.5))", freqsy.WLAM(ij), flux,
                    std::span<const double>(inten, static_cast<std::size_t>(nout)));
    }

    if (iprntr.IPRNTR > 2) {
      auto at23 = [&](double y0, double y1) { return at_two_thirds(tau, iref, y0, y1); };
      double sth[2];
      double ssc[2];
      for (int l = 0; l < 2; ++l) {
        const int d = iref + l;
        sth[l] = rteopa.RTEMS(ij, d) / rteopa.RTABS(ij, d);
        ssc[l] = (w1 * consca.CSCEM(d, 1) + w2 * consca.CSCEM(d, 2)) / rteopa.RTABS(ij, d);
      }
      const double cm = at23(modelp.CMASS(iref), modelp.CMASS(iref + 1));
      const double tm = at23(modelp.TEMP(iref), modelp.TEMP(iref + 1));
      const double wl = CLIGHT_ANG_F / fr;
      io::write_fmt(96, "(1H ,I3,F10.3,I4,1PE10.3,0PF10.1,1X,1P3E10.3)", ij, wl, iref, cm, tm,
                    at23(sth[0], sth[1]), at23(ssc[0], ssc[1]), at23(src(iref), src(iref + 1)));
    }
  }
}

}  // namespace korvane
