// Table-driven partition functions: heavy elements from packed ten-point
// rows, Fe IV-IX on a temperature x electron-pressure grid, Ni IV-IX on a
// temperature grid.

#include <algorithm>
#include <cmath>
#include <string>

#include "atmosphere/partition_functions.hpp"
#include "atmosphere/pf_tables.hpp"
#include "common/farray.hpp"
#include "common/stop.hpp"

namespace korvane {

namespace {

// Scale of the packed values by their scale digit 1..4 (32-bit 0.001, 0.01, 0.1, and 1).
constexpr Array1<double, 4> SCALE = {
    {{0.0010000000474974513, 0.009999999776482582, 0.10000000149011612, 1.0}}};

}  // namespace

// The asymptotic term above 11 x T2000 lowers TV, and the lowered value stays
// for the caller's later stages.
double pf_packed_row(const int* row, double Z, double T, double POTLOW, double& TV) {
  const double POTLO = Z * POTLOW;
  const double IP = 0.0010000000474974513 * (row[5] / 100);
  const int G = row[5] % 100;
  const double T2000 = IP * 181.81817626953125;
  const int IT = std::clamp(int(T / T2000 - 0.5), 1, 9);
  const double DT = T / T2000 - IT - 0.5;
  double PMIN = 1;
  const int I = (IT + 1) / 2;
  const auto decode = [&](int j, int& K1, int& K3, int& KS) {
    const int e = row[j - 1];
    K1 = e / 100000;
    K3 = (e % 100000) / 10;
    KS = e % 10;
  };
  int K1, K3, KS;
  decode(I, K1, K3, KS);
  double P1, P2;
  if (IT % 2 == 1) {
    P1 = K1 * SCALE(KS);
    P2 = K3 * SCALE(KS);
    if (DT < 0 && KS <= 1 && int(P1) == int(P2 + 0.5)) PMIN = int(P1);
  } else {
    P1 = K3 * SCALE(KS);
    decode(I + 1, K1, K3, KS);
    P2 = K1 * SCALE(KS);
  }
  double part = std::max(PMIN, P1 + (P2 - P1) * DT);
  if (G != 0 && POTLO >= 0.10000000149011612 && T >= 4 * T2000) {
    if (T > 11 * T2000) TV = 11 * T2000 * 8.617099956609309e-05;
    const double D1 = 0.10000000149011612 / TV;
    const double D2 = POTLO / TV;
    const double DX = std::pow(std::sqrt(13.595000267028809 * Z * Z / TV / D2), 3);
    const auto F = [](double d) {
      return 0.3333333432674408 + d * (1.0 - d * (0.5 + d * (0.0555555559694767 + d * 0.008333333767950535)));
    };
    part += G * std::exp(-IP / TV) * (DX * F(D2) - DX * F(D1));
  }
  return part;
}

void pfheav(int IAT, int IZI, int /*MODE*/, double T, double ANE, double& U) {
  if (IAT < 31 || IAT > 99 || IZI < 1 || IZI > 3) {
    stop_run("pfheav: no table row for element " + std::to_string(IAT) + ", stage " + std::to_string(IZI));
  }
  const double TK = 1.38054e-16 * T;
  double TV = 8.6171e-5 * T;
  const double CHARGE = 2.0 * ANE;
  const double DEBYE = std::sqrt(3.4524424593997824e17 * TK / CHARGE);
  const double POTLOW = std::min(1.0, 1.439999977037587e-7 / DEBYE);
  double PART[3] = {};
  for (int ION = 1; ION <= std::min(IZI + 2, 3); ++ION) {
    const int N = 3 * (IAT - 31) + ION;
    PART[ION - 1] = pf_packed_row(&pftab::NNN(1, N), ION, T, POTLOW, TV);
  }
  U = PART[IZI - 1];
}

namespace {

// Temperatures (1000 K) and log10 electron pressures of the Fe grid.
constexpr Array1<double, 50> TT = {{{3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,  17,  18, 19,
                                     20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 34, 36,  38,  40, 42,
                                     44, 46, 48, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 125, 150}}};
constexpr Array1<double, 10> PN = {{{-2, -1, 0, 1, 2, 3, 4, 5, 6, 7}}};
constexpr int NNE = 10;
// Leading temperature points without pressure dependence, per stage.
constexpr Array1<int, 9> NCA = {{{0, 0, 0, 22, 30, 37, 40, 41, 45}}};

// log10 U of Fe stage s at temperature point i and pressure point j.
double fe_value(int s, int i, int j) {
  using namespace pftab::fe;
  const int na = NCA(s);
  const int ib = i - na;
  switch (s) {
    case 4:
      return i <= na ? P4A(i) : P4B(j, ib);
    case 5:
      return i <= na ? P5A(i) : P5B(j, ib);
    case 6:
      return i <= na ? P6A(i) : P6B(j, ib);
    case 7:
      return i <= na ? P7A(i) : P7B(j, ib);
    case 8:
      return i <= na ? P8A(i) : P8B(j, ib);
    default:
      return i <= na ? P9A(i) : P9B(j, ib);
  }
}

}  // namespace

void pffe(int IZI, double T, double ANE, double& U) {
  if (IZI < 4 || IZI > 9) stop_run("pffe: no table for Fe stage " + std::to_string(IZI));
  const double PNE = std::log10(ANE * 1.38054e-16 * T);
  // The grid starts at 3000 K; cooler gas takes the first temperature.
  const double T0 = std::max(0.0010000000474974513 * T, TT(1));
  int J1, J2;
  if (PNE < PN(1)) {
    J1 = J2 = 1;
  } else if (PNE >= PN(NNE)) {
    J1 = J2 = NNE;
  } else {
    J1 = 1;
    while (!(PN(J1) <= PNE && PNE < PN(J1 + 1))) ++J1;
    J2 = J1 + 1;
  }
  int I1, I2;
  if (T0 >= TT(50)) {
    I1 = I2 = 50;
  } else {
    I1 = 1;
    while (!(TT(I1) <= T0 && T0 < TT(I1 + 1))) ++I1;
    I2 = I1 + 1;
  }
  const double PX1 = fe_value(IZI, I1, J1), PX2 = fe_value(IZI, I1, J2);
  const double PY1 = fe_value(IZI, I2, J1), PY2 = fe_value(IZI, I2, J2);
  const double PX = PX1 + (PNE - PN(J1)) * (PX2 - PX1);
  const double PY = PY1 + (PNE - PN(J1)) * (PY2 - PY1);
  const double DELT = TT(I2) - TT(I1);
  const double LU = DELT != 0 ? PX + (T0 - TT(I1)) * (PY - PX) / DELT : PX;
  U = std::exp(2.3025851249694824 * LU);
}

void pfni(int IZI, double T, double& U, double& DUT, double& DUN) {
  if (IZI < 4 || IZI > 9) stop_run("pfni: no table for Ni stage " + std::to_string(IZI));
  constexpr Array1<double, 6> G0 = {{{28, 25, 6, 25, 28, 21}}};
  DUN = 0;
  if (T < 12000) {
    U = G0(IZI - 3);
    DUT = 0;
    return;
  }
  using namespace pftab::ni;
  const Array1<float, 190>* A[6] = {&P4A, &P5A, &P6A, &P7A, &P8A, &P9A};
  const Array1<float, 170>* B[6] = {&P4B, &P5B, &P6B, &P7B, &P8B, &P9B};
  const int IT = std::min(int(T / 1000), 349);
  const double T1 = 1000.0 * IT;
  double XU1, XU2;
  // From 200000 K on the second table, which also holds the next point.
  if (T < 200000) {
    XU1 = (*A[IZI - 4])(IT - 10);
    XU2 = (*A[IZI - 4])(IT - 9);
  } else {
    XU1 = (*B[IZI - 4])(IT - 180);
    XU2 = (*B[IZI - 4])(IT - 179);
  }
  const double DXT = 0.0010000000474974513 * (XU2 - XU1);
  const double XU = XU1 + (T - T1) * DXT;
  U = std::exp(2.3025851249694824 * XU);
  DUT = U * 2.3025851249694824 * DXT;
}

}  // namespace korvane
