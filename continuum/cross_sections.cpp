// Photoionisation cross-sections by kind, Gaunt factors and table
// interpolation.
#include "continuum/cross_sections.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/memo.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/negative_hydrogen.hpp"
#include "continuum/op_cross_sections.hpp"
#include "continuum/special_fits.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr double kPlanck = 6.625600372492502e-27;    // h as the 32-bit value of 6.6256e-27
constexpr double kLightAng = 2.9979251057591583e18;  // c in Angstrom/s
constexpr double kMb = 1.000000045813705e-18;        // 1 Mb in cm^2, the 32-bit value of 1e-18
constexpr double kLn10 = 2.3025851249694824;         // ln 10 at 32-bit precision
constexpr double kNuMicron = 299793012228096.0;      // c in micron/s (32-bit 2.99793e14)
constexpr int kMaxFit = 1650;                        // points of a tabulated fit

// Edge frequency moved to its air wavelength by Edlen's dispersion formula of
// standard air (its three constants are 32-bit values).
double air_edge(double FR0) {
  double WL0 = kLightAng / FR0;
  const double W = 1e8 / (WL0 * WL0);
  const double RI =
      1 + 1e-6 * (64.3280029296875 + 29498.099609375 / (146 - W) + 255.39999389648438 / (41 - W));
  WL0 = WL0 / RI;
  return kLightAng / WL0;
}

}  // namespace

double sigk(double FR, int II, int MODE) {
  double FR0 = levpar.ENION(II) / kPlanck;
  if (FR0 <= 0) return 0;
  if (kLightAng / FR0 > inppar.AIRLIM) FR0 = air_edge(FR0);
  if (FR < FR0 && MODE == 0) return 0;

  const int IB = trapar.BFKIND(II);
  const int IQ = levpar.NQUANT(II);
  const int IE = levpar.IEL(II);
  if (IE == auxind.IELHM) return sbfhmi(FR);
  if (IE == auxind.IELHE1 && IB >= 10 && IB <= 13) return sbfhe1(II, IB, FR);

  // Kramers value of a hydrogenic level. n^5 in floating point: as a 32-bit
  // integer it overflows from n = 74 on.
  const double CH = static_cast<double>(ionpar.IZ(IE) * ionpar.IZ(IE));
  const auto n5 = [&] {
    if (IQ <= 0) {
      stop_run("sigk: hydrogenic level " + std::to_string(II) + " has principal quantum number " +
               std::to_string(IQ));
    }
    const double Q = IQ;
    return Q * Q * Q * Q * Q;
  };
  const auto kramers = [&] { return 2.815e29 / (FR * FR * FR) * CH * CH / n5(); };

  double SIG = 0;
  if (IB == 0) {
    SIG = kramers();
  } else if (IB == 1) {
    // The Gaunt factor is ramped in from 1 at 0.95 of the edge frequency.
    const double FR0L = 0.949999988079071 * FR0;
    double G = 1;
    if (FR >= FR0) {
      G = gaunt(IQ, FR / CH);
    } else if (FR >= FR0L) {
      G = 1 + (FR - FR0L) / (FR0 - FR0L) * (gaunt(IQ, FR0 / CH) - 1);
    }
    SIG = kramers() * G;
  } else if (IB == 2) {
    // BFPAR4 > 0 gives the fit its own edge: a wavelength (Angstrom) below
    // 1e6, else a frequency; below that edge the fit is 0 in either mode.
    double FRE = FR0;
    const double P4 = trapar.BFPAR4(II);
    if (P4 > 0) FRE = P4 < 1e6 ? kLightAng / P4 : P4;
    if (P4 <= 0 || FR >= FRE) {
      const double R = FRE / FR;
      const double P3 = trapar.BFPAR3(II);
      SIG = trapar.BFPAR2(II) * std::pow(R, trapar.BFPAR1(II)) * ((1 - P3) * R + P3) * kMb;
    }
  } else if (IB == 3) {
    const double R = FR0 / FR;
    const double P3 = trapar.BFPAR3(II);
    const double P4 = trapar.BFPAR4(II);
    SIG = trapar.BFPAR2(II) * std::pow(R, trapar.BFPAR1(II)) *
          (((1 + P4 - P3) * R + (P3 - 2 * P4)) * R + P4) * kMb;
  } else if (IB == 4) {
    // No Mb factor: BFPAR1 carries the logarithm of the absolute scale.
    const double L = std::log(FR0 / FR);
    SIG = std::exp(trapar.BFPAR1(II) + L * (trapar.BFPAR2(II) + L * trapar.BFPAR3(II)));
  } else if (IB == 7) {
    SIG = gntk(IQ, FR / CH) * 2.815e29 / (FR * FR * FR) * CH * CH / n5();
  } else if (IB == 9) {
    SIG = topbas(FR, FR0, printp.LEVLAB(II));
  } else if (IB > 100) {
    const int NFIT = IB - 100;
    if (NFIT > kMaxFit) {
      stop_run("sigk: tabulated fit of level " + std::to_string(II) + " has " + std::to_string(NFIT) +
               " points, more than 1650");
    }
    const double X = std::log10(FR / FR0);
    if (X >= topcs.XFIT(1, II)) {
      const double Y = ylintp(X, topcs.XFIT.col(II, 1, NFIT), topcs.SFIT.col(II, 1, NFIT), NFIT, kMaxFit);
      SIG = std::exp(kLn10 * Y) * 1e-18;
    }
  } else if (IB < 0) {
    spsigk(II, IB, FR, SIG);
  }

  // Dissolved upper levels of hydrogen: below the edge the cross-section
  // rises linearly from 0 at the dissolution frequency.
  if (auxind.IATH > 0 && levpar.IAT(II) == auxind.IATH && II > auxind.N0H + 2 && IB <= 1 && FR < FR0) {
    const double FR1 = dissol.DISFRQ(II);
    const double FRDEC = std::min(FR0, 1.25 * FR1);
    if (FR > FR1 && FR < FRDEC) SIG *= (FR - FR1) / (FRDEC - FR1);
  }
  return SIG;
}

double gaunt(int IQ, double X) {
  const double x = X / kNuMicron;
  if (IQ == 1) {
    const double a1 = double(8.735697e-09f), a2 = double(7.399358e-06f), a3 = double(0.002909422f),
                 a4 = double(1.2302628f), a5 = double(12.803223f), a6 = double(5.575989f);
    return a4 + x * (-a3 + x * (a2 - a1 * x)) + (a5 / x - a6) / x;
  }
  if (IQ == 2 || IQ == 3) {
    static constexpr float B[2][6] = {
        {2.7033384e-06f, 0.002073586f, 1.1595421f, 2.024414f, 2.1325684f, 1.2709045f},
        {2.3572356e-06f, 0.0019366592f, 1.1450949f, 0.23387146f, 0.52471924f, 0.5593643f}};
    const float* b = B[IQ - 2];
    const double b1 = b[0], b2 = b[1], b3 = b[2], b4 = b[3], b5 = b[4], b6 = b[5];
    return b3 + x * (b1 * x - b2) + ((b5 - b4 / x) / x - b6) / x;
  }
  if (IQ >= 4 && IQ <= 10) {
    static constexpr float C[7][7] = {
        {2.3548637e-08f, 4.6949426e-06f, 0.0013482273f, 1.1306695f, 0.054418564f, 0.19683564f, 0.3119073f},
        {2.8496743e-08f, 6.994349e-06f, 0.0010401085f, 1.1190904f, 0.008918285f, 0.05554509f, 0.16051018f},
        {3.4696768e-08f, 8.8393135e-06f, 0.0008946657f, 1.1168376f, 0.0055303574f, 0.041921183f, 0.13075417f},
        {3.8595772e-08f, 1.0244504e-05f, 0.0007483326f, 1.1128632f, 0.002275288f, 0.023350812f, 0.09544116f},
        {4.147773e-08f, 1.1342068e-05f, 0.0006261915f, 1.1093137f, 0.00097200274f, 0.013298411f, 0.07101056f},
        {4.3796717e-08f, 1.2157943e-05f, 0.0005483739f, 1.1078717f, 0.00049576163f, 0.008513974f,
         0.05604656f},
        {4.700314e-08f, 1.3235905e-05f, 0.0004434157f, 1.1052734f, 0.00029467046f, 0.0061516855f,
         0.04732637f}};
    const float* c = C[IQ - 4];
    const double c1 = c[0], c2 = c[1], c3 = c[2], c4 = c[3], c5 = c[4], c6 = c[5], c7 = c[6];
    return c4 + x * (x * (c1 * x - c2) - c3) + ((c6 - c5 / x) / x - c7) / x;
  }
  return 1;
}

double gntk(int IQ, double X) {
  const double y = 1 / X;
  switch (IQ) {
    case 1:
      return 0.991599977016449 + (2.71852e13 - 2.26846e30 * y) * y;
    case 2:
      return 1.1050000190734863 - (2.3749e14 - 4.07677e28 * y) * y;
    case 3:
      return 1.1009999513626099 - (9.8632e13 - 1.0354e28 * y) * y;
    default:
      return 1;
  }
}

double gfree(double T, double X) {
  // The coefficients of the temperature, worked out once per temperature.
  struct Coefficients {
    double C1, C2, C3, C4;  // above 1 micron^-1
    double A, B;            // below
  };
  static Memo<1, Coefficients, 4> by_temperature;
  const Coefficients& c = by_temperature.get({T}, [T](Coefficients& k) {
    const double thet = std::max(5040.39990234375 / T, 0.03999999910593033);
    k.C1 = double(1.070192f) + (double(0.0039999187f) - double(7.862289e-05f) / thet) / thet;
    k.C2 = double(0.2606125f) + (double(0.0646286f) - double(0.0006195381f) / thet) / thet;
    k.C3 = double(0.57917786f) + (double(0.037542343f) + double(1.3983474e-05f) / thet) / thet;
    k.C4 = double(0.34169006f) + double(0.011852264f) / thet;
    k.A = double(0.0067f) + double(0.0112f) / thet;
    k.B = double(1.0823f) + double(0.0298f) / thet;
  });
  double x = X / kNuMicron;
  if (x > 1) return c.C1 + (c.C2 + (c.C4 / x - c.C3) / x) / x;
  x = std::max(x, double(0.2f));
  return c.A / x + c.B;
}

double ylintp(double X, std::span<const double> XA, std::span<const double> YA, int N, int /*NDIM*/) {
  if (N < 1 || static_cast<std::size_t>(N) > XA.size() || static_cast<std::size_t>(N) > YA.size()) {
    stop_run("ylintp: table of " + std::to_string(N) + " points does not fit its arrays");
  }
  // A one-point table has no interval to interpolate in.
  if (N == 1) return YA[0];
  return ylintp_line(X, XA, YA, ylintp_interval(X, XA, N));
}

int ylintp_interval(double X, std::span<const double> XA, int N) {
  const auto xa = [&](int i) { return XA[static_cast<std::size_t>(i - 1)]; };
  const bool ascending = xa(N) > xa(1);
  int JL = 0;
  int JU = N + 1;
  while (JU - JL >= 2) {
    const int JM = (JU + JL) / 2;
    if (ascending ? X > xa(JM) : X <= xa(JM)) {
      JL = JM;
    } else {
      JU = JM;
    }
  }
  return std::clamp(JL, 1, N - 1);
}

double ylintp_line(double X, std::span<const double> XA, std::span<const double> YA, int J) {
  const auto j = static_cast<std::size_t>(J - 1);
  return YA[j] + (X - XA[j]) * (YA[j + 1] - YA[j]) / (XA[j + 1] - XA[j]);
}

}  // namespace korvane
