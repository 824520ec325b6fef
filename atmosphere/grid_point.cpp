// State of an opacity-table grid point: the electron density, mass density
// and mean mass per particle of depth 1 from its temperature and one
// density-like value, then its ionisation balance and LTE populations.

#include "atmosphere/grid_point.hpp"

#include <cmath>
#include <cstdio>

#include "atmosphere/electron_density.hpp"
#include "atmosphere/ionisation.hpp"
#include "atmosphere/lte_populations.hpp"
#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

void densit(double RHO, int IDENS0) {
  static Array2<double, MLEV, MLEV> A;
  static Array1<double, MLEV> B;
  static Array1<double, MLEV> X;

  modelp.CMASS(1) = 0;
  // With molecules at a cool point the mean mass of the previous point serves.
  if (molflg.IFMOL <= 0 || modelp.TEMP(1) > molflg.TMOLIM) {
    inppar.WMM(1) = 1.67333e-24 * inppar.WMY(1) / inppar.YTOT(1);
  }
  double AN = 0, ANE = 0;
  if (IDENS0 == 0) {
    modelp.ELEC(1) = RHO;
    todens(1, modelp.TEMP(1), AN, modelp.ELEC(1));
    modelp.DENS(1) = inppar.WMM(1) * (AN - modelp.ELEC(1));
  } else if (IDENS0 < 0) {
    AN = RHO / modelp.TEMP(1) / 1.38054e-16;
    eldens(1, modelp.TEMP(1), AN, ANE);
    modelp.ELEC(1) = ANE;
    modelp.DENS(1) = (AN - modelp.ELEC(1)) * inppar.WMM(1);
  } else if (IDENS0 == 1) {
    modelp.DENS(1) = RHO;
    rhonen(1, modelp.TEMP(1), RHO, AN, ANE);
    modelp.ELEC(1) = ANE;
    modelp.DENS(1) = RHO;
  } else if (IDENS0 == 2) {
    if (!(modelp.ELEC(1) > 0)) {
      stop_run(
          "densit: density kind 2 takes the electron density of a model grid point, but ELEC(1) is not "
          "positive: the grid is not taken from a model");
    }
    rhonen(1, modelp.TEMP(1), RHO, AN, ANE);
    modelp.DENS(1) = RHO;
  }

  inimod();
  wnstor(1);
  sabolf(1);
  ratmat(1, A, B);
  levsol(A, B, X, basnum.NLEVEL, 1);
  for (int J = 1; J <= basnum.NLEVEL; ++J) modelp.LEVPOP(J, 1) = X(J);
}

void todens(int ID, double T, double& AN, double ANE) {
  // The coefficients of eldens whatever the reference atom, and the bare
  // Saha factor for n(H+) ne / n(H), without the partition functions.
  const HydrogenCoefficients H = hydrogen_coefficients(T);
  const double QH = H.QH0;
  double Q = 0;
  state(ID, T, ANE, Q);
  const double G2 = QH / ANE;
  const double G3 = H.QM * ANE;
  const double A = 1 + G2 + G3;
  const double D = G2 - G3;
  double F1 = 0, FE = 0;
  if (!closed_form_start(H, T, Q, ANE, G2, A, D, F1, FE)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "todens: no closed-form hydrogen balance at depth %d, T = %.1f K, ne = %.4E cm^-3", ID, T,
                  ANE);
    stop_run(text);
  }
  double NHTOT = ANE / FE;
  double NH = F1 * NHTOT;
  // One refinement by charge conservation, HHN hydrogen nuclei per neutral atom.
  const double AE = NH / ANE;
  const double GG = H.QP * AE;
  const double E = H.Q2 * NH;
  const double HHN = A + 2 * (GG + E);
  NH = ANE / (HHN * Q + D + GG);
  NHTOT = HHN * NH;
  AN = NHTOT * inppar.YTOT(ID) + ANE;
}

void rhonen(int ID, double T, double RHO, double& AN, double& ANE) {
  // Starting electron fraction of the first grid point, by temperature.
  if (ID == 1 && nerela.NERELA == 0) {
    nerela.NERELA = 0.5;
    if (T < 9000) nerela.NERELA = double(0.4f);
    if (T < 8000) nerela.NERELA = double(0.1f);
    if (T < 7000) nerela.NERELA = double(0.01f);
    if (T < 6000) nerela.NERELA = double(0.001f);
    if (T < 5500) nerela.NERELA = double(1e-4f);
  }
  for (int IT = 1;; ++IT) {
    AN = RHO / inppar.WMM(ID) / (1 - nerela.NERELA);
    const double ANE0 = nerela.NERELA * AN;
    eldens(ID, T, AN, ANE);
    nerela.NERELA = ANE / AN;
    io::write_fmt(6, "(/' **** rhonen it,id,t,r,N,Ne,wmm,ner',2i4,f7.0,1p5e11.4)", IT, ID, T, RHO, AN, ANE,
                  inppar.WMM(ID), nerela.NERELA);
    if (std::abs((ANE - ANE0) / ANE0) < 9.999999747378752e-6 || IT > 49) break;
  }
}

}  // namespace korvane
