// Russell iteration of the chemical equilibrium at one temperature and gas
// pressure: a closed-form start for the hydrogen nuclei of a hydrogen-helium
// gas, then diagonal Newton steps on every element's conservation with the
// electron pressure from charge conservation.

#include <algorithm>
#include <array>
#include <cmath>

#include "atmosphere/molecules.hpp"
#include "atmosphere/partition_functions.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"

namespace korvane {

namespace {

// log10 e of this iteration, used as 10^x = exp(x / LR).
constexpr double LR = 0.4342600107192993;
constexpr double SAHA = 0.6667342782020569;
constexpr double FLOOR = 1e-70;

// Hydrogen nuclei pressure of a gas of hydrogen and helium at gas pressure
// PG: the quartic u x^4 + q x^2 + r x - PG = 0 in x = sqrt(p_H), solved by
// Newton's method from the first estimate of p_H.
double hydrogen_nuclei(double TEM, double PG, double THETA, double YHE, double D, double KH) {
  double PH = 0;
  if (THETA < 0.6000000238418579) {
    const double PPLUS = std::sqrt(KH * (PG / (1 + YHE) + KH)) - KH;
    PH = PPLUS * PPLUS / KH;
  } else if (PG / D <= 0.10000000149011612) {
    PH = PG / (1 + YHE);
  } else {
    PH = 0.5 * (std::sqrt(D * (D + 4 * PG / (1 + YHE))) - D);
  }
  const double PH1 = PH;
  const double U = (1 + 2 * YHE) / D, Q = 1 + YHE, R = (2 + YHE) * std::sqrt(KH), S = -PG;
  double X = std::sqrt(PH), XN = X;
  for (int nfail = 0;;) {
    const double F = ((U * X * X + Q) * X + R) * X + S;
    const double FP = 2 * (2 * U * X * X + Q) * X + R;
    XN = X - F / FP;
    if (std::abs((X - XN) / XN) <= 4.999999873689376e-05) break;
    if (++nfail > 50) {
      io::write_fmt(6,
                    "(1H1, ' NOT CONVERGE IN RUSSEL '/// 'TEM=',F9.2,5X,'PG=',E12.5,5X,'X1=',E12.5,5X,"
                    "'X2=',E12.5,5X,'PH=',E12.5/////)",
                    TEM, PG, X, XN, PH1);
      break;
    }
    X = XN;
  }
  PH = XN * XN;
  const double PH2 = PH * PH / D;
  const double PPLUS = std::sqrt(KH * PH);
  return PH + 2 * PH2 + PPLUS;
}

}  // namespace

void russel(double TEM, double PG) {
  auto& c = comfh1;
  const int NEL = c.NELEQ;
  const int NMOL = molflg.NMOLEC;
  const double THETA = 5040.39990234375 / TEM;
  const double TKINV = 1 / (1.3805399578048716e-16 * TEM);

  const double YHE = c.ABREL(2) / c.ABREL(1);
  for (int j = 1; j <= NMOL; ++j) {
    c.LOGK(j) =
        c.KCOEF(j, 1) +
        THETA * (c.KCOEF(j, 2) + THETA * (c.KCOEF(j, 3) + THETA * (c.KCOEF(j, 4) + THETA * c.KCOEF(j, 5))));
  }
  // H- from its own Saha expression, whatever the table gives.
  c.LOGK(1) =
      -std::log10(1.0352999825903085e-16 / TEM / std::sqrt(TEM) * TKINV * std::exp(8762.900390625 / TEM));

  // H2 dissociation constant of the start.
  const double QD =
      (((0.001196951954625547 * THETA - 0.021257130429148674) * THETA + 0.1545252948999405) * THETA -
       5.161451816558838) *
          THETA +
      12.7735595703125;
  const double D = std::exp(QD / LR);

  const double T25 = TEM * TEM * std::sqrt(TEM);
  for (int Z = 1; Z <= NEL; ++Z) {
    double U0 = 0, U1 = 0, U2 = 0;
    irwpf(Z, 1, 0, TEM, U0);
    irwpf(Z, 2, 0, TEM, U1);
    irwpf(Z, 3, 0, TEM, U2);
    c.URAT1(Z) = SAHA * U1 / U0;
    c.SAHA1(Z) = c.URAT1(Z) * T25 * std::exp(-c.CHI1(Z) * THETA / LR);
    c.SAHA2(Z) = std::max(FLOOR, SAHA * (U2 / U1) * T25 * std::exp(-c.CHI2(Z) * THETA / LR));
  }
  const double KH = c.SAHA1(1);
  c.SAHA2(1) = 0;

  const double F = hydrogen_nuclei(TEM, PG, THETA, YHE, D, KH);
  for (int Z = 1; Z <= NEL; ++Z) c.PNUC(Z) = F * c.ABREL(Z);

  std::array<double, 100> FZ{}, GZ{}, LP{};
  double PE = c.PATOM(99);
  double PEN = PE, DELTA = 0;
  const auto report = [&](int n) {
    io::write_fmt(6, "('russel iterations ',i4,1p7e13.4)", n, TEM, PG * TKINV, F * TKINV, PE * TKINV,
                  PEN * TKINV, 0.5 * (PEN + PE) * TKINV, DELTA);
  };
  int n = 0;
  for (;;) {
    for (int Z = 1; Z <= NEL; ++Z) {
      GZ[Z] = 1 + (c.SAHA1(Z) / PE) * (1 + c.SAHA2(Z) / PE);
      FZ[Z] = c.PATOM(Z) * GZ[Z] - c.PNUC(Z);
    }
    double PMINUS = 0, PPLUS = 0;
    for (int e = 1; e <= 99; ++e) LP[e] = std::log10(c.PATOM(e));
    for (int j = 1; j <= NMOL; ++j) {
      const int NC = c.NCOMP(j);
      double LPJ = -c.LOGK(j);
      bool absent = false;
      for (int m = 1; m <= NC; ++m) {
        const int e = c.MOLEL(m, j);
        // Elements 93..98 are not in the equilibrium: no such molecule forms.
        if (e > NEL && e != 99) absent = true;
        LPJ += c.MOLCNT(m, j) * LP[e];
      }
      const double PJ = absent ? 0 : std::exp(LPJ / LR);
      c.PMOL(j) = PJ;
      for (int m = 1; m <= NC; ++m) {
        const int e = c.MOLEL(m, j);
        const int cnt = c.MOLCNT(m, j);
        if (e == 99) {
          if (cnt >= 0) {
            PMINUS += cnt * PJ;
          } else {
            PPLUS -= cnt * PJ;
          }
        } else if (e <= NEL) {
          FZ[e] += cnt * PJ;
          GZ[e] += double(cnt) * cnt * PJ / c.PATOM(e);
        }
      }
    }

    DELTA = 0;
    for (int Z = 1; Z <= NEL; ++Z) {
      const double NEW = std::max(FLOOR, std::abs(c.PATOM(Z) - FZ[Z] / GZ[Z]));
      DELTA += std::abs(NEW / c.PATOM(Z) - 1);
      c.PATOM(Z) = NEW;
    }

    // Charge conservation, pe^2 (1 + P-/pe) = P+ pe + sum SAHA1 p_Z (1 + 2 SAHA2/pe),
    // with the new atomic pressures and the old electron pressure.
    double SUM = 0;
    for (int Z = 1; Z <= NEL; ++Z) SUM += c.SAHA1(Z) * c.PATOM(Z) * (1 + 2 * c.SAHA2(Z) / PE);
    PEN = std::sqrt((PPLUS * PE + SUM) / (1 + PMINUS / PE));
    DELTA += std::abs((PE - PEN) / PE);
    if (iprntr.IPRNTR > 4) report(n);

    PE = 0.5 * (PEN + PE);
    c.PATOM(99) = PE;
    if (DELTA <= c.EPSEQ) break;
    if (++n > c.NITMAX) {
      io::write_fmt(6, "(1H0,'*DOES NOT CONVERGE AFTER ',I4,' ITERATIONS')", c.NITMAX);
      break;
    }
  }
  if (iprntr.IPRNTR > 4) {
    // Once more with the averaged electron pressure.
    report(n);
    io::write_list(6);
  }
}

}  // namespace korvane
