// Electron density and hydrogen species of one depth point: a Newton
// iteration on particle, charge and hydrogen conservation around the
// ionisation balance of the other elements, or the molecular equilibrium
// below the molecule temperature limit.
#include "atmosphere/electron_density.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "atmosphere/ionisation.hpp"
#include "atmosphere/lte_populations.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Stops the run for a point where the iteration has no defined next step.
[[noreturn]] void eldens_failure(const char* what, int ID, double T, double AN) {
  char text[200];
  std::snprintf(text, sizeof text, "eldens: %s at depth %d, T = %.1f K, N = %.4E cm^-3", what, ID, T, AN);
  quit(text);
}

// Solves the N x N system (N = 2 or 3) in the leading 3 x 3 block of A.
void solve(double (&A)[3][3], double (&S)[3], double (&P)[3], int N, int ID, double T, double AN) {
  // lineqs takes the matrix column by column, leading dimension 3.
  double CA[9];
  for (int I = 0; I < 3; ++I) {
    for (int J = 0; J < 3; ++J) CA[I + 3 * J] = A[I][J];
  }
  lineqs(CA, S, P, N, 3);
  for (int I = 0; I < N; ++I) {
    if (!std::isfinite(P[I])) eldens_failure("singular Newton system", ID, T, AN);
  }
}

}  // namespace

void eldens(int ID, double T, double AN, double& ANE) {
  if (!(T > 0 && AN > 0 && std::isfinite(T) && std::isfinite(AN))) {
    eldens_failure("temperature and particle density must be positive", ID, T, AN);
  }
  if (molflg.IFMOL > 0 && T < molflg.TMOLIM) {
    moleq(ID, T, AN, nerela.NERELA * AN, ANE, 0);
    nerela.NERELA = ANE / AN;
    return;
  }

  const bool HREF = intkey.IATREF == auxind.IATH;
  HydrogenCoefficients H{};
  if (HREF) H = hydrogen_coefficients(T);
  const double QM = H.QM, QP = H.QP, Q2 = H.Q2, QH0 = H.QH0;

  if (nerela.NERELA <= 0) {
    if (T > 10000) {
      nerela.NERELA = 0.5;
    } else if (modelp.ELEC(ID) > 0 && modelp.DENS(ID) > 0) {
      nerela.NERELA = modelp.ELEC(ID) / (modelp.DENS(ID) / inppar.WMM(ID) + modelp.ELEC(ID));
    } else {
      nerela.NERELA = 0.10000000149011612;
    }
  }
  ANE = nerela.NERELA * AN;

  // Hydrogen in the balance though not the reference atom: its electrons
  // enter the charge equation, which would otherwise leave them out.
  const bool HINBAL = !HREF && atoini.NELEM >= 1 && atoini.IELOFF(1) == 0 && atoini.NSTAGE(1) >= 2;

  const double YTOT = inppar.YTOT(ID);
  double QH = 0;
  for (int IT = 1;; ++IT) {
    double Q = 0;
    state(ID, T, ANE, Q);
    QH = 2 * QH0 / pfstds.PFST(1, 1);
    double A[3][3] = {};
    double S[3] = {};
    double P[3] = {};
    double DNE = 0;
    if (HREF) {
      const double G2 = QH / ANE;
      const double G3 = QM * ANE;
      const double AA = 1 + G2 + G3;
      const double D = G2 - G3;
      if (IT == 1) {
        // Closed-form start at the fixed starting electron density.
        double F1 = 0, FE = 0;
        if (!closed_form_start(H, T, Q, ANE, G2, AA, D, F1, FE)) {
          eldens_failure("negative discriminant of the closed-form start", ID, T, AN);
        }
        hydato.ANHTOT = ANE / FE;
        hydato.ANHNEU = F1 * hydato.ANHTOT;
        if (!std::isfinite(hydato.ANHTOT) || !std::isfinite(hydato.ANHNEU)) {
          eldens_failure("singular closed-form start", ID, T, AN);
        }
      }
      const double AE = hydato.ANHNEU / ANE;
      const double GG = QP * AE;
      const double E = Q2 * hydato.ANHNEU;
      const double B = QM * hydato.ANHNEU;
      S[0] = AN - ANE - YTOT * hydato.ANHTOT + hydato.ANHNEU * (GG + E);
      S[1] = Q * hydato.ANHTOT + hydato.ANHNEU * (D + GG) - ANE;
      S[2] = hydato.ANHTOT - hydato.ANHNEU * (AA + 2 * (GG + E));
      // The negative Jacobian with Q fixed and without the electron-density
      // derivative of the molecular-ion term of particle conservation.
      A[0][0] = YTOT;
      A[0][1] = -2 * (GG + E);
      A[0][2] = 1;
      A[1][0] = -Q;
      A[1][1] = -(D + 2 * GG);
      A[1][2] = 1 + B + AE * (G2 + GG);
      A[2][0] = -1;
      A[2][1] = AA + 4 * (GG + E);
      A[2][2] = B - AE * (G2 + 2 * GG);
      solve(A, S, P, 3, ID, T, AN);
      hydato.ANHTOT += P[0];
      hydato.ANHNEU += P[1];
      DNE = P[2];
    } else {
      if (HINBAL) Q += pfstds.PFST(2, 1) * addpop.RNUST(1, 2);
      if (IT == 1) {
        ANE = AN / 2;
        hydato.ANHTOT = ANE / YTOT;
      }
      S[0] = AN - ANE - hydato.ANHTOT * YTOT;
      S[1] = hydato.ANHTOT * Q - ANE;
      A[0][0] = YTOT;
      A[0][1] = 1;
      A[1][0] = -Q;
      A[1][1] = 1;
      solve(A, S, P, 2, ID, T, AN);
      hydato.ANHTOT += P[0];
      DNE = P[1];
    }
    ANE += DNE;
    if (ANE <= 0) ANE = 1e-7 * AN;
    if (!(std::abs(DNE / ANE) > 1e-6 && IT <= 20)) break;
  }

  nerela.NERELA = ANE / AN;
  if (HREF) {
    hydmol.AH2 = Q2 * hydato.ANHNEU * hydato.ANHNEU;
    hydato.ANP = QH * hydato.ANHNEU / ANE;
    hydmol.AHMIN = QM * ANE * hydato.ANHNEU;
    // Molecular hydrogen ions are not counted among the hydrogen particles.
    const double ANHN = hydato.ANHNEU + hydato.ANP + hydmol.AHMIN + 2 * hydmol.AH2;
    inppar.WMM(ID) = 1.67333e-24 * inppar.WMY(ID) / (YTOT - hydmol.AH2 / ANHN);
  }
}

}  // namespace korvane
