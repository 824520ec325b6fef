// LTE ionisation balance of all elements: a Saha chain per element whose
// stage temperatures may be radiation temperatures, anchored at the dominant
// stage so that no ratio overflows.

#include "atmosphere/ionisation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "atmosphere/op_fractions.hpp"
#include "atmosphere/partition_functions.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

// ENEV holds eight potentials, so the balance treats at most nine stages.
constexpr int MAXSTG = 9;

// Saha temperature of stage J of element Z at depth ID: the radiation
// temperature of the stage's potential class when one is set. The ninth
// stage has no potential of its own and takes the class of the eighth.
double stage_temperature(int Z, int J, int ID, double T) {
  const double TR = opavel.TRADIA(atobln.IPOTCL(Z, std::min(J, 8)), ID);
  return TR > 0 ? TR : T;
}

}  // namespace

void state(int ID, double T, double NE, double& Q) {
  Q = 0;
  for (int Z = 1; Z <= atoini.NELEM; ++Z) {
    if (atoini.IELOFF(Z) != 0) continue;
    const int N = std::clamp(atoini.NSTAGE(Z), 1, MAXSTG);
    std::array<double, MAXSTG + 1> F{}, R{};

    const double T1 = stage_temperature(Z, 1, ID, T);
    // 21450 here; the Saha-Boltzmann factors of the levels use 21540.
    double XMX = 21450 * std::sqrt(std::sqrt(T1 / NE));
    double U = 0;
    partf(Z, 1, T1, NE, XMX, U);
    pfstds.PFST(1, Z) = U;
    int JMAX = 1;
    for (int J = 2; J <= N; ++J) {
      const double TJ = stage_temperature(Z, J, ID, T);
      const double TK = 1.38054e-16 * TJ;
      XMX = 21450 * std::sqrt(std::sqrt(TJ / NE));
      const double DCH = 2.17853041e-11 / (XMX * XMX) / TK;
      const double FI =
          36.112998962402344 + 1.5 * std::log(TJ) - atobln.ENEV(Z, J - 1) * 11605 / TJ + (J - 1) * DCH;
      partf(Z, J, TJ, NE, XMX * std::sqrt(double(J)), U);
      pfstds.PFST(J, Z) = U;
      F[J] = std::exp(FI) * U / pfstds.PFST(J - 1, Z) / NE;
      if (F[J] > 1) JMAX = J;
    }

    R[JMAX] = 1;
    for (int J = JMAX + 1; J <= N; ++J) R[J] = R[J - 1] * F[J];
    for (int J = JMAX - 1; J >= 1; --J) R[J] = R[J + 1] / F[J + 1];
    double RS = 0, RQ = 0;
    for (int J = 1; J <= N; ++J) {
      RS += R[J];
      RQ += (J - 1) * R[J];
    }

    const double ABUND = atobln.ABNDEP(Z, ID);
    atobln.ABUND(Z) = ABUND;
    constexpr double FLOOR = 1.0000000180025095e-35;  // 1e-35 at 32-bit precision
    for (int J = 1; J <= N; ++J) {
      double V;
      if (J == JMAX) {
        V = ABUND / RS;
        V = V < FLOOR ? 0 : V / pfstds.PFST(J, Z);
      } else {
        V = ABUND / RS * R[J] / pfstds.PFST(J, Z);
        if (V < FLOOR) V = 0;
      }
      addpop.RNUST(Z, J) = V;
    }
    if (Z > 1) Q += ABUND * RQ / RS;

    moltst.PFNEU(Z, ID) = pfstds.PFST(1, Z);
    moltst.ANNEU(Z, ID) = pfstds.PFST(1, Z) * addpop.RNUST(Z, 1);
    moltst.PFION(Z, ID) = pfstds.PFST(2, Z);
    moltst.ANION(Z, ID) = pfstds.PFST(2, Z) * addpop.RNUST(Z, 2);
  }
  for (int Z = 2; Z <= 30; ++Z) ioniz2.ANAT2(Z, ID) = pfstds.PFST(3, Z) * addpop.RNUST(Z, 3);
  for (int j = 1; j <= MMOL; ++j) {
    moltst.PFMOL(j, ID) = 0;
    moltst.ANMOL(j, ID) = 0;
  }
}

void inimod() {
  for (int ID = 1; ID <= basnum.ND; ++ID) {
    // Depths of the molecular equilibrium keep what it left.
    if (molflg.IFMOL <= 0 || modelp.TEMP(ID) >= molflg.TMOLIM) {
      double Q = 0;
      state(ID, modelp.TEMP(ID), modelp.ELEC(ID), Q);
      hpopst.HPOPST = modelp.DENS(ID) / inppar.WMM(ID) / inppar.YTOT(ID);
      for (int Z = 1; Z <= MELEM; ++Z) {
        for (int J = 1; J <= MAXSTG; ++J) modelp.POPNU(ID, J, Z) = hpopst.HPOPST * addpop.RNUST(Z, J);
      }
      for (int IAT = 1; IAT <= basnum.NATOM; ++IAT) {
        inppar.ATDENS(IAT, ID) = hpopst.HPOPST * atopar.ABNAT(IAT, ID);
      }
    } else {
      hpopst.HPOPST = inppar.ATDENS(1, ID);
    }
    if (ID == basicm.IDSTD) {
      blapar.TEMSTD = modelp.TEMP(ID);
      blapar.DOPSTD = std::sqrt(modelp.VTURB2(ID) + 14000000 * blapar.TEMSTD);
      io::write_fmt(6,
                    "(/' N/U  AT THE STANDARD DEPTH  (ID =',I3,' ; T,Ne = ',F8.1,1P2E12.3,' )'/"
                    "' --------------------------'//)",
                    ID, modelp.TEMP(ID), modelp.ELEC(ID), hpopst.HPOPST);
      for (int Z = 1; Z <= 30; ++Z) {
        std::array<double, 8> P{};
        for (int J = 1; J <= 8; ++J) P[J - 1] = modelp.POPNU(ID, J, Z);
        io::write_fmt(6, "(1H ,A4,1P8E9.2)", atobln.TYPAT(Z), std::span<double>(P));
      }
    }
  }

  if (inppar.TEFF < 0) {
    frac1();
    const int ID = basicm.IDSTD;
    if (ID >= 1 && ID <= basnum.ND) {
      hpopst.HPOPST = modelp.DENS(ID) / inppar.WMM(ID) / inppar.YTOT(ID);
      io::write_fmt(6,
                    "(/' N/U  AT THE STANDARD DEPTH  - OP DATA','  (ID =',I3,' ; T,Ne = ',F8.1,1PE12.3,"
                    "' )'//)",
                    ID, modelp.TEMP(ID), modelp.ELEC(ID));
      for (int Z = 1; Z <= MELEM; ++Z) {
        std::array<double, MSTAGE> P{};
        for (int J = 1; J <= MSTAGE; ++J) P[J - 1] = modelp.POPNU(ID, J, Z) / hpopst.HPOPST;
        io::write_fmt(6, "(1H ,A4,(1P8E9.2))", atobln.TYPAT(Z), std::span<double>(P));
      }
    }
    // All stages up to the bare nucleus, as far as the per-stage arrays reach.
    for (int Z = 1; Z <= MELEM; ++Z) atoini.NSTAGE(Z) = std::min(Z + 1, MSTAGE);
  }
}

}  // namespace korvane
