// Feautrier transfer with coherent scattering solved at every point of a set,
// the deepest point taken as the midplane of a symmetric slab, and the
// contribution functions of the lines whose centres lie on grid points.
#include <cmath>
#include <cstdio>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

namespace {

// Label of ionisation stage n in the contribution-function header.  A stage
// outside the table prints its number, right-aligned in the four columns.
std::string stage_label(int n) {
  static constexpr const char* LABEL[9] = {" I  ", " II ", " III", " IV ", " V  ",
                                           " VI ", " VII", "VIII", " IX "};
  if (n >= 1 && n <= 9) return LABEL[n - 1];
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", n);
  return buf;
}

// Optical depth beyond which a contribution is taken as exactly 0.
constexpr double TAU_CUT = 70.0;

// Contribution functions at set point ij, from the output-angle solution
// jlast of its last angle: points 1 and 2 keep their continuum profiles; a
// line-centre point writes the contributions to its emergent intensity and to
// its relative line depression on unit 97.
void contribution_functions(int ij, const FeautrierSolution& s, const Array1<double, MDEP>& jlast,
                            double cm23, double tm23) {
  const int nd = basnum.ND;
  // The profile of the last output angle: the emergent intensity at the
  // surface, j below it.
  auto profile = [&](int d) { return d == 1 ? 2.0 * jlast(1) : jlast(d); };
  const int il = ctrfun.ILNCTR(ij);
  if (il <= 0) {
    if (ij == 1) {
      for (int d = 1; d <= nd; ++d) ctrfun.CFUC1(d) = profile(d);
    } else if (ij == 2) {
      for (int d = 1; d <= nd; ++d) ctrfun.CFUC2(d) = profile(d);
    }
    return;
  }

  const auto& m = modelp.CMASS;
  const auto& rho = modelp.DENS;
  const double fr = freqsy.FREQ(ij);
  const double w0 = (fr - freqsy.FREQ(2)) / (freqsy.FREQ(1) - freqsy.FREQ(2));
  double tauc = 0.5 * m(1) * rteopa.RTABS(1, 1) / rho(1);
  for (int d = 1; d <= nd; ++d) {
    const double chi1 = rteopa.RTABS(1, d);
    const double chi2 = rteopa.RTABS(2, d);
    const double etac = rteopa.RTEMS(2, d) + (rteopa.RTEMS(1, d) - rteopa.RTEMS(2, d)) * w0;
    const double ic = ctrfun.CFUC2(d) + (ctrfun.CFUC1(d) - ctrfun.CFUC2(d)) * w0;
    linop(d, ctrfun.CFABL, ctrfun.CFEML, blapar.OPRMIN * 0.5 * (chi1 + chi2));
    const double chil = ctrfun.CFABL(ij);
    if (ic > 0) {
      ctrfun.CFOPA(d) = etac / ic + chil;
      // Without line opacity there is no depression (and no line source
      // function).
      ctrfun.CFDEP(d) = chil != 0 ? (1.0 - ctrfun.CFEML(ij) / chil / ic) * (tauc / chi1) * chil : 0.0;
    } else {
      // No continuum intensity to compare with: no depression, and the line
      // opacity alone attenuates.
      ctrfun.CFOPA(d) = chil;
      ctrfun.CFDEP(d) = 0;
    }
    const double chi = rteopa.RTABS(ij, d);
    ctrfun.CFINT(d) =
        s.TAU(d) > TAU_CUT ? 0.0 : (chi * tauc / chi1) * (rteopa.RTEMS(ij, d) / chi) * std::exp(-s.TAU(d));
    if (d < nd) tauc += 0.5 * (chi1 / rho(d) + rteopa.RTABS(1, d + 1) / rho(d + 1)) * (m(d + 1) - m(d));
  }

  // Attenuation of the depression by the line and continuum above, and the
  // normalisations, which leave out the deepest point.
  double taur = 0.5 * m(1) * ctrfun.CFOPA(1) / rho(1);
  double ni = 0.5 * (m(2) - m(1)) * ctrfun.CFINT(1);
  double nr = 0.5 * (m(2) - m(1)) * ctrfun.CFDEP(1);
  for (int d = 1; d < nd; ++d) {
    const double att = std::exp(-taur);
    ctrfun.CFDEP(d) *= att;
    if (d == 1) {
      nr *= att;
    } else {
      ni += 0.5 * (m(d + 1) - m(d - 1)) * ctrfun.CFINT(d);
      nr += 0.5 * (m(d + 1) - m(d - 1)) * ctrfun.CFDEP(d);
    }
    if (taur > TAU_CUT) ctrfun.CFDEP(d) = 0;
    taur += 0.5 * (ctrfun.CFOPA(d) / rho(d) + ctrfun.CFOPA(d + 1) / rho(d + 1)) * (m(d + 1) - m(d));
  }
  ctrfun.CFDEP(nd) = 0;

  const int code = lintot.LINION(il);
  io::write_fmt(97, "(i5,f11.4,2x,2a4,i8,1pe12.4,0pf10.1)", il, CLIGHT_ANG / fr, atobln.TYPAT(code / 100),
                stage_label(code % 100), refdep.IREF(ij), cm23, tm23);
  // A normalisation of 0 (nothing contributes) prints zeros.
  const double rni = ni != 0 ? 1.0 / ni : 0.0;
  const double rnr = nr != 0 ? 1.0 / nr : 0.0;
  for (int d = 1; d <= nd; ++d) {
    io::write_fmt(97, "(i4,1p4e12.4)", d, m(d), s.TAU(d), ctrfun.CFINT(d) * rni, ctrfun.CFDEP(d) * rnr);
  }
}

}  // namespace

void rte() {
  basnum.NMUQ = NANGQ;
  const int nfreq = basnum.NFREQ;
  const bool intensities = velpar.ISPINT != 0;
  check_transfer_input("rte", 1, nfreq, intensities);
  const bool contributions = intensities && iprntr.IPRNTR == 4;

  static FeautrierSolution s;
  static Array1<double, MDEP> jlast;
  for (int ij = 1; ij <= nfreq; ++ij) {
    rte_point(ij, s);
    emflux.FLUX(ij) = s.FH * s.J(1);
    refdep.IREF(ij) = s.IREF;
    double cm23 = 0;
    double tm23 = 0;
    if (iprntr.IPRNTR > 2) write_diagnostic(ij, s, cm23, tm23);
    if (!intensities) continue;
    write_intensities(ij <= 2 ? 18 : 10, ij, s, &jlast);
    if (contributions) contribution_functions(ij, s, jlast, cm23, tm23);
  }
}

}  // namespace korvane
