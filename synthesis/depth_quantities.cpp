#include "synthesis/depth_quantities.hpp"

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

// Reference frequency of a standard-mode set: the mean of its two edges, or
// its only point.
double reference_frequency() {
  return basnum.NFREQ == 1 ? freqsy.FREQ(1) : 0.5 * (freqsy.FREQ(1) + freqsy.FREQ(2));
}

// Boltzmann, Planck and stimulated-emission factors at frequency NUR, all depths.
void set_lindep(double nur) {
  const double x = double(1e-15f) * nur;
  const double b = 0.014743 * x * x * x;  // 2 h nu^3 / c^2
  const double hkf = 4.79928144e-11 * nur;
  for (int id = 1; id <= basnum.ND; ++id) {
    const double e = std::exp(hkf / modelp.TEMP(id));
    lindep.BOLTS(id) = 1 / e;
    lindep.PLANKS(id) = b / (e - 1);
    lindep.STIMS(id) = 1 - lindep.BOLTS(id);
  }
}

// Inverse Doppler width 1 / (X v_D / c) of a particle of mass AMASS amu.
double inverse_doppler(double x, int id, double amass) {
  const double vd = std::sqrt(modelp.VTURB2(id) + 1.651e8 * modelp.TEMP(id) / amass);
  return 1 / (x * double(3.33564e-11f) * vd);
}

}  // namespace

void inibla() {
  if (lintot.NLNSET == 0) return;
  const bool wind = basicm.ISPHER > 0;
  const double nur = wind ? 0.5 * (freqsy.FREQC(1) + freqsy.FREQC(basnum.NFREQC)) : reference_frequency();
  const double x = wind ? 1.0 : nur;  // wind mode: widths per unit frequency
  set_lindep(nur);
  for (int id = 1; id <= basnum.ND; ++id) {
    const double t = modelp.TEMP(id);
    // Neutral hydrogen: the nuclei less the protons when hydrogen is explicit.
    const double anh =
        auxind.IATH > 0 ? modelp.DENS(id) / (inppar.WMM(id) * inppar.YTOT(id)) - modelp.LEVPOP(auxind.NKH, id)
                        : modelp.POPNU(id, 1, 1);
    const double anhe = modelp.POPNU(id, 1, 2);
    prfqua.VDWFAC(id) = std::pow(double(1e-4f) * t, double(0.45f)) *
                        (anh + double(0.42f) * anhe + double(0.85f) * molpar.AH2MOL(id));
    for (int z = 1; z <= MELEM; ++z) {
      if (atobln.AMAS(z) > 0) prfqua.DOPINV(z, id) = inverse_doppler(x, id, atobln.AMAS(z));
    }
  }
}

void iniblm() {
  if (molflg.NMOLEC > MMOL) {
    stop_run(" iniblm: NMOLEC = " + std::to_string(molflg.NMOLEC) +
             " molecules exceed MMOL = " + std::to_string(MMOL));
  }
  const double nur = reference_frequency();
  set_lindep(nur);
  for (int id = 1; id <= basnum.ND; ++id) {
    for (int m = 1; m <= molflg.NMOLEC; ++m) {
      if (molpar.AMASM(m) > 0) molpar.DOPMOL(m, id) = inverse_doppler(nur, id, molpar.AMASM(m));
    }
  }
}

}  // namespace korvane
