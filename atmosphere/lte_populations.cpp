// LTE populations with occupation probabilities: the levels of each explicit
// atom are tied by Saha-Boltzmann rows to the ground level of the next ion,
// and the atom's particles are conserved, the levels above each ion's highest
// explicit level being counted with its continuum level.

#include "atmosphere/lte_populations.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "atmosphere/partition_functions.hpp"
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Refuses a sum over the hydrogen occupation table that would start below n = 1.
void check_table_start(int I, int n) {
  if (n < 1) {
    stop_run("sabolf: level " + std::to_string(I) + " (" + std::string(printp.LEVLAB(I).trimmed()) +
             ") starts a sum over the hydrogen occupation table at n = " + std::to_string(n) +
             ", outside 1.." + std::to_string(MQNUM));
  }
}

// Sum over j = J1..J2 of j^2 exp(E / j^2), each term weighted by OCCHYD(j, ID) when WEIGHTED.
double hydrogenic_sum(int J1, int J2, double E, int ID, bool weighted) {
  double S = 0;
  for (int j = J1; j <= J2; ++j) {
    const double XJ = double(j) * j;
    const double term = XJ * std::exp(E / XJ);
    S += weighted ? term * modelp.OCCHYD(j, ID) : term;
  }
  return S;
}

}  // namespace

void sabolf(int ID) {
  const double T = modelp.TEMP(ID);
  const double NE = modelp.ELEC(ID);
  const double TK = 1.38054e-16 * T;
  const double CON = 2.0706e-16 / T / std::sqrt(T);
  // 21540 here; the ionisation balance uses 21450.
  const double XMAX = 21540 * std::sqrt(std::sqrt(T / NE));
  for (int ion = 1; ion <= basnum.NION; ++ion) {
    const int NFIRST = ionpar.NFIRST(ion);
    const int NLAST = ionpar.NLAST(ion);
    const double QZ = ionpar.IZ(ion);
    const double CFN = CON / levpar.G(ionpar.NNEXT(ion));
    const bool merged_last = levpar.IFWOP(NLAST) < 0;
    const int JMER = merged_last ? levpar.NQUANT(NLAST) : levpar.NQUANT(NLAST) + 1;
    const double E = 2.17853041e-11 * QZ * QZ / TK;
    modelp.PFREST(ion) = 0;
    double SSBF = 0;
    for (int I = NFIRST; I <= NLAST; ++I) {
      if (levpar.IFWOP(I) < 0) {
        check_table_start(I, JMER);
        // The hydrogen table serves every ion.
        levpar.G(I) = 2 * hydrogenic_sum(JMER, MQNUM, E, ID, true);
        mrgpar.GMER(mrgpar.IMER(I), ID) = levpar.G(I);
      }
      const double X = std::min(levpar.ENION(I) / TK, 110.0);
      modelp.SAHFAC(I) = levpar.G(I) * CFN * std::exp(X);
      SSBF += modelp.SAHFAC(I);
    }
    if (merged_last) continue;

    const int IUPSUM = ionpar.IUPSUM(ion);
    if (IUPSUM == 0) {
      double U = 0;
      partf(atopar.NZAT(levpar.IAT(NFIRST)), ionpar.IZ(ion), T, NE, XMAX * std::sqrt(QZ), U);
      const double EE = std::min(levpar.ENION(NFIRST) / TK, 110.0);
      double P = U * CFN * std::exp(EE) - SSBF;
      const double S1 = modelp.SAHFAC(NFIRST);
      if (P < 0 || EE >= 109 || (SSBF - S1) / S1 < 1.0000000116860974e-7) P = 0;
      modelp.PFREST(ion) = P;
    } else if (IUPSUM > 0) {
      // No occupation probability and no division by the next ion's ground weight here.
      modelp.PFREST(ion) = 2 * CON * hydrogenic_sum(levpar.NQUANT(NLAST) + 1, IUPSUM, E, ID, false);
    } else {
      check_table_start(NLAST, levpar.NQUANT(NLAST) + 1);
      modelp.PFREST(ion) = 2 * CON * hydrogenic_sum(levpar.NQUANT(NLAST) + 1, MQNUM, E, ID, true);
    }
  }
}

void ratmat(int ID, Array2<double, MLEV, MLEV>& A, Array1<double, MLEV>& B) {
  const double NE = modelp.ELEC(ID);
  const int NLEVEL = basnum.NLEVEL;
  for (int j = 1; j <= NLEVEL; ++j) {
    for (int i = 1; i <= NLEVEL; ++i) A(i, j) = 0;
    B(j) = 0;
  }
  for (int IAT = 1; IAT <= basnum.NATOM; ++IAT) {
    const int N0 = atopar.N0A(IAT);
    const int NK = atopar.NKA(IAT);
    if (N0 <= 0) continue;
    if (NK < N0) {
      stop_run("ratmat: explicit atom " + std::to_string(IAT) + " has levels from " + std::to_string(N0) +
               " but no last level (NKA = " + std::to_string(NK) + ")");
    }
    for (int I = N0; I < NK; ++I) {
      A(I, I) = 1;
      A(I, ionpar.NNEXT(levpar.IEL(I))) = -(modelp.SAHFAC(I) * NE * modelp.OCCPRB(I, ID));
    }
    for (int I = N0; I <= NK; ++I) {
      const int ion = levpar.ILK(I);
      A(NK, I) = ion != 0 ? 1 + modelp.PFREST(ion) * NE : 1;
    }
    B(NK) = inppar.ATDENS(IAT, ID);
  }
}

void levsol(const Array2<double, MLEV, MLEV>& A, const Array1<double, MLEV>& B, Array1<double, MLEV>& X,
            int N, int ID) {
  static Array2<double, MLEV, MLEV> AB;
  static Array1<double, MLEV> BB;
  static Array1<double, MLEV> XB;
  if (N <= 0) return;
  for (int IAT = 1; IAT <= basnum.NATOM; ++IAT) {
    const int N1 = atopar.N0A(IAT);
    const int NK = atopar.NKA(IAT);
    if (N1 <= 0) continue;
    const int NB = NK - N1 + 1;
    for (int j = 1; j <= NB; ++j) {
      for (int i = 1; i <= NB; ++i) AB(i, j) = A(N1 + i - 1, N1 + j - 1);
      BB(j) = B(N1 + j - 1);
    }
    lineqs(std::span<double>(AB.data(), AB.v.size()), BB.all(), XB.all(), NB, MLEV);
    for (int i = 1; i <= NB; ++i) {
      if (!std::isfinite(XB(i))) {
        std::string_view name = atobln.TYPAT(atopar.NZAT(IAT)).trimmed();
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        stop_run("levsol: the population system of explicit atom " + std::to_string(IAT) + " (" +
                 std::string(name) + ") at depth " + std::to_string(ID) + " is singular or not finite");
      }
      X(N1 + i - 1) = XB(i);
    }
  }
}

void lineqs(std::span<double> A, std::span<double> B, std::span<double> X, int N, int NR) {
  static Array1<double, MLEV> D;
  static Array1<int, MLEV> IP;
  const auto a = [&](int i, int j) -> double& {
    return A[static_cast<std::size_t>((i - 1) + static_cast<long>(NR) * (j - 1))];
  };
  const auto b = [&](int i) -> double& { return B[static_cast<std::size_t>(i - 1)]; };
  const auto x = [&](int i) -> double& { return X[static_cast<std::size_t>(i - 1)]; };

  // LU decomposition one column at a time; the row exchanges of the earlier
  // columns are applied to the column as it is reduced.
  for (int I = 1; I <= N; ++I) {
    for (int K = 1; K <= N; ++K) D(K) = a(K, I);
    for (int J = 1; J < I; ++J) {
      a(J, I) = D(IP(J));
      D(IP(J)) = D(J);
      for (int K = J + 1; K <= N; ++K) D(K) -= a(K, J) * a(J, I);
    }
    int KP = I;
    for (int K = I + 1; K <= N; ++K) {
      if (std::abs(D(K)) > std::abs(D(KP))) KP = K;  // a tie keeps the upper row
    }
    IP(I) = KP;
    a(I, I) = D(KP);
    D(KP) = D(I);
    if (I < N) {
      for (int K = I + 1; K <= N; ++K) a(K, I) = D(K) / a(I, I);
    }
  }
  for (int I = 1; I <= N; ++I) {
    x(I) = b(IP(I));
    b(IP(I)) = b(I);
    for (int J = I + 1; J <= N; ++J) b(J) -= x(I) * a(J, I);
  }
  for (int K = N; K >= 1; --K) {
    double S = 0;
    for (int J = K + 1; J <= N; ++J) S += a(K, J) * x(J);
    x(K) = (x(K) - S) / a(K, K);
  }
}

}  // namespace korvane
