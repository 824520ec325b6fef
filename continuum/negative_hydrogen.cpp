// H- free-free and photodetachment, H2- free-free: built-in 32-bit tables
// widened to 64 bits where they are used.
#include "continuum/negative_hydrogen.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/io/io.hpp"
#include "common/memo.hpp"
#include "continuum/cross_sections.hpp"
#include "continuum/locate.hpp"

namespace korvane {

namespace {

// Gives continuum opacities of H- and H2- by interpolating built-in tables, with two older
// closed-form H- fits alongside. The H- free-free and photodetachment functions turn frequency
// into a wavelength in nm and go through the ylintp routines, which extend the end intervals. The
// H2- function works in Angstrom and uses locate, whose out-of-range indices it turns into zero
// opacity or a held last column. Widened tables, memoised results and a warning flag live in
// function-local statics that are set up on first use, so no initialisation call is needed. The
// older fits keep no state.
constexpr double kLightNm = double(2.997925e17f);  // c in nm/s, 32-bit

// A 32-bit table widened to 64 bits.
template <std::size_t N>
std::array<double, N> widen(std::span<const float, N> a) {
  // Widening keeps the 32-bit value exactly, so 0.1f becomes 0.100000001..., not 0.1. Retyping a
  // table with double literals would therefore shift results slightly.
  std::array<double, N> d{};
  std::copy(a.begin(), a.end(), d.begin());
  return d;
}
template <std::size_t N>
std::array<double, N> widen(const float (&a)[N]) {
  // Template deduction does not look through the conversion from an array to a span, so arrays
  // need this overload and the next one to reach the span version.
  return widen(std::span<const float, N>(a));
}
template <std::size_t N>
std::array<double, N> widen(const std::array<float, N>& a) {
  return widen(std::span<const float, N>(a));
}

// ---- H- free-free ----

constexpr int kNWave = 22;
constexpr int kNTheta = 11;

// Wavenumbers in units of 1/(91.134 nm), decreasing.
constexpr float WAVEK[kNWave] = {0.5f,  0.4f,  0.35f, 0.3f,  0.25f,  0.2f,  0.18f, 0.16f,
                                 0.14f, 0.12f, 0.1f,  0.09f, 0.08f,  0.07f, 0.06f, 0.05f,
                                 0.04f, 0.03f, 0.02f, 0.01f, 0.008f, 0.006f};
// theta = 5040 / T of the columns.
constexpr float THETAFF[kNTheta] = {0.5f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.8f, 3.6f};
// Free-free coefficient per H atom and unit electron pressure, 1e-26 cm^4/dyn,
// stimulated emission included; row WAVEK(i), column THETAFF(j).
constexpr float FFTAB[kNWave][kNTheta] = {
    {0.0178f, 0.0222f, 0.0308f, 0.0402f, 0.0498f, 0.0596f, 0.0695f, 0.0795f, 0.0896f, 0.131f, 0.172f},
    {0.0228f, 0.028f, 0.0388f, 0.0499f, 0.0614f, 0.0732f, 0.0851f, 0.0972f, 0.11f, 0.16f, 0.211f},
    {0.0277f, 0.0342f, 0.0476f, 0.0615f, 0.076f, 0.0908f, 0.105f, 0.121f, 0.136f, 0.199f, 0.262f},
    {0.0364f, 0.0447f, 0.0616f, 0.0789f, 0.0966f, 0.114f, 0.132f, 0.15f, 0.169f, 0.243f, 0.318f},
    {0.052f, 0.0633f, 0.0859f, 0.108f, 0.131f, 0.154f, 0.178f, 0.201f, 0.225f, 0.321f, 0.418f},
    {0.0791f, 0.0959f, 0.129f, 0.161f, 0.194f, 0.227f, 0.26f, 0.293f, 0.327f, 0.463f, 0.602f},
    {0.0965f, 0.117f, 0.157f, 0.195f, 0.234f, 0.272f, 0.311f, 0.351f, 0.39f, 0.549f, 0.711f},
    {0.121f, 0.146f, 0.195f, 0.241f, 0.288f, 0.334f, 0.381f, 0.428f, 0.475f, 0.667f, 0.861f},
    {0.154f, 0.188f, 0.249f, 0.309f, 0.367f, 0.424f, 0.482f, 0.539f, 0.597f, 0.83f, 1.07f},
    {0.208f, 0.25f, 0.332f, 0.409f, 0.484f, 0.557f, 0.63f, 0.702f, 0.774f, 1.06f, 1.36f},
    {0.293f, 0.354f, 0.468f, 0.576f, 0.677f, 0.777f, 0.874f, 0.969f, 1.06f, 1.45f, 1.83f},
    {0.358f, 0.432f, 0.572f, 0.702f, 0.825f, 0.943f, 1.06f, 1.17f, 1.28f, 1.73f, 2.17f},
    {0.448f, 0.539f, 0.711f, 0.871f, 1.02f, 1.16f, 1.29f, 1.43f, 1.57f, 2.09f, 2.6f},
    {0.579f, 0.699f, 0.924f, 1.13f, 1.33f, 1.51f, 1.69f, 1.86f, 2.02f, 2.67f, 3.31f},
    {0.781f, 0.94f, 1.24f, 1.52f, 1.78f, 2.02f, 2.26f, 2.48f, 2.69f, 3.52f, 4.31f},
    {1.11f, 1.34f, 1.77f, 2.17f, 2.53f, 2.87f, 3.2f, 3.51f, 3.8f, 4.92f, 5.97f},
    {1.73f, 2.08f, 2.74f, 3.37f, 3.9f, 4.5f, 5.01f, 5.5f, 5.95f, 7.59f, 9.06f},
    {3.04f, 3.65f, 4.8f, 5.86f, 6.86f, 7.79f, 8.67f, 9.5f, 10.3f, 13.2f, 15.6f},
    {6.79f, 8.16f, 10.7f, 13.1f, 15.3f, 17.4f, 19.4f, 21.2f, 23.f, 29.5f, 35.f},
    {27.f, 32.4f, 42.6f, 51.9f, 60.7f, 68.9f, 76.8f, 84.2f, 91.4f, 117.f, 140.f},
    {42.3f, 50.6f, 66.4f, 80.8f, 94.5f, 107.f, 120.f, 131.f, 142.f, 183.f, 219.f},
    {75.1f, 90.f, 118.f, 144.f, 168.f, 191.f, 212.f, 234.f, 253.f, 325.f, 388.f}};

// ---- H- photodetachment ----

constexpr int kNBf = 85;

// Wavelengths (nm, increasing) and cross-sections (1e-18 cm^2); points 24 to
// 81 lie every 25 nm from 175 to 1600 nm.
constexpr std::array<std::array<float, kNBf>, 2> kBfTable = [] {
  // Irregular points up to 164 nm, packed closely around 113 nm where the cross-section spikes to
  // 95 and falls back to 8.5 within about half a nanometre.
  constexpr float head[23][2] = {
      {18.f, 0.067f},   {19.6f, 0.088f},  {21.4f, 0.117f}, {23.6f, 0.155f}, {26.4f, 0.206f}, {29.8f, 0.283f},
      {34.3f, 0.414f},  {40.4f, 0.703f},  {49.1f, 1.24f},  {62.6f, 2.33f},  {111.3f, 11.6f}, {112.1f, 13.9f},
      {112.67f, 24.3f}, {112.95f, 66.7f}, {113.05f, 95.f}, {113.1f, 56.6f}, {113.2f, 20.f},  {113.23f, 14.6f},
      {113.5f, 8.5f},   {114.4f, 7.1f},   {121.f, 5.43f},  {139.f, 5.91f},  {164.f, 7.29f}};
  constexpr float even[58] = {7.918f, 9.453f, 11.08f, 12.75f, 14.46f, 16.19f, 17.92f, 19.65f, 21.35f, 23.02f,
                              24.65f, 26.24f, 27.77f, 29.23f, 30.62f, 31.94f, 33.17f, 34.32f, 35.37f, 36.32f,
                              37.17f, 37.91f, 38.54f, 39.07f, 39.48f, 39.77f, 39.95f, 40.01f, 39.95f, 39.77f,
                              39.48f, 39.06f, 38.53f, 37.89f, 37.13f, 36.25f, 35.28f, 34.19f, 33.01f, 31.72f,
                              30.34f, 28.87f, 27.33f, 25.71f, 24.02f, 22.26f, 20.46f, 18.62f, 16.74f, 14.85f,
                              12.95f, 11.07f, 9.211f, 7.407f, 5.677f, 4.052f, 2.575f, 1.302f};
  // The closing zero at 1643.91 nm is the detachment threshold, the same wavelength at which
  // sbfhmi cuts off.
  constexpr float tail[4][2] = {{1610.f, 0.8697f}, {1620.f, 0.4974f}, {1630.f, 0.1989f}, {1643.91f, 0.f}};
  std::array<std::array<float, kNBf>, 2> t{};
  // k runs on through the three blocks, whose 23 + 58 + 4 points must add up to kNBf. With fewer
  // points the tail would stay at wavelength 0 and break the increasing order that the bisection
  // relies on.
  int k = 0;
  for (const auto& p : head) {
    t[0][k] = p[0];
    t[1][k++] = p[1];
  }
  for (int i = 0; i < 58; ++i) {
    // For example i = 27 gives 850 nm, paired with the table's maximum of 40.01.
    t[0][k] = static_cast<float>(175 + 25 * i);
    t[1][k++] = even[i];
  }
  for (const auto& p : tail) {
    t[0][k] = p[0];
    t[1][k++] = p[1];
  }
  return t;
}();

// ---- H2- free-free ----

constexpr int NTHET = 9;
constexpr int NLAMB = 18;

// In temperature the columns run from 10080 K (theta 0.5) down to 504 K (theta 10).
constexpr float FFTHET_F[NTHET] = {0.5f, 0.8f, 1.0f, 1.2f, 1.6f, 2.0f, 2.8f, 3.6f, 10.0f};
// Wavelengths in Angstrom, decreasing; locate accepts either direction, but the row order of
// FFKAPP_F must follow this one.
constexpr float FFLAMB_F[NLAMB] = {151883.f, 113913.f, 91130.f, 60753.f, 45565.f, 36452.f,
                                   30377.f,  22783.f,  18226.f, 15188.f, 11391.f, 9113.f,
                                   7594.f,   6509.f,   5696.f,  5063.f,  4142.f,  3505.f};
// Coefficient per H2 molecule and unit electron pressure, 1e-26 cm^4/dyn,
// stimulated emission included; row FFLAMB(i), column FFTHET(j).
constexpr float FFKAPP_F[NLAMB][NTHET] = {
    {71.6f, 92.3f, 101.f, 108.f, 118.f, 126.f, 138.f, 147.f, 219.f},
    {40.3f, 52.f, 57.f, 60.8f, 66.5f, 70.8f, 77.6f, 83.f, 126.f},
    {25.8f, 33.3f, 36.5f, 39.f, 42.7f, 45.4f, 49.8f, 53.3f, 81.3f},
    {11.5f, 14.8f, 16.3f, 17.4f, 19.1f, 20.4f, 22.4f, 24.f, 36.8f},
    {6.47f, 8.37f, 9.2f, 9.84f, 10.8f, 11.6f, 12.8f, 13.8f, 21.8f},
    {4.15f, 5.38f, 5.92f, 6.35f, 6.99f, 7.5f, 8.32f, 9.02f, 14.6f},
    {2.89f, 3.76f, 4.14f, 4.44f, 4.91f, 5.28f, 5.9f, 6.44f, 10.8f},
    {1.63f, 2.14f, 2.36f, 2.55f, 2.84f, 3.07f, 3.49f, 3.9f, 7.18f},
    {1.05f, 1.39f, 1.54f, 1.66f, 1.87f, 2.04f, 2.36f, 2.68f, 5.24f},
    {0.736f, 0.975f, 1.09f, 1.18f, 1.34f, 1.48f, 1.74f, 2.01f, 4.17f},
    {0.42f, 0.564f, 0.635f, 0.697f, 0.806f, 0.909f, 1.11f, 1.32f, 3.f},
    {0.273f, 0.371f, 0.422f, 0.467f, 0.552f, 0.633f, 0.797f, 0.963f, 2.29f},
    {0.192f, 0.264f, 0.303f, 0.339f, 0.408f, 0.476f, 0.613f, 0.751f, 1.86f},
    {0.143f, 0.198f, 0.23f, 0.259f, 0.317f, 0.375f, 0.492f, 0.609f, 1.55f},
    {0.11f, 0.154f, 0.18f, 0.206f, 0.255f, 0.305f, 0.406f, 0.507f, 1.32f},
    {0.087f, 0.124f, 0.146f, 0.167f, 0.21f, 0.253f, 0.339f, 0.427f, 1.13f},
    {0.0584f, 0.0843f, 0.101f, 0.117f, 0.149f, 0.182f, 0.249f, 0.316f, 0.852f},
    {0.0417f, 0.061f, 0.0734f, 0.0859f, 0.111f, 0.137f, 0.187f, 0.24f, 0.664f}};

}  // namespace

// Interpolates in two steps: ln coefficient against ln wavelength within every theta column, then
// linearly in theta between two columns. The first step depends on FR alone and the second on T,
// which is why they are memoised separately.
double sffhmi(double POP, double FR, double T) {
  // ln(lambda / nm) of the rows and ln of the coefficients, built on the first call.
  static const auto WFFLOG = [] {
    std::array<double, kNWave> w{};
    // WAVEK decreases, so these logarithms increase, from ln 182.268 (91.134 / 0.5) to ln 15189
    // (91.134 / 0.006).
    for (int i = 0; i < kNWave; ++i) w[i] = std::log(91.134 / double(WAVEK[i]));
    return w;
  }();
  static const auto FFLOG = [] {
    // Stored by column so that each theta column is one contiguous array that ylintp_line can take
    // as its ordinates.
    std::array<std::array<double, kNWave>, kNTheta> f{};  // column-wise: f[j][i]
    for (int j = 0; j < kNTheta; ++j) {
      for (int i = 0; i < kNWave; ++i) f[j][i] = std::log(double(1e-26f) * double(FFTAB[i][j]));
    }
    return f;
  }();
  static const auto THETA = widen(THETAFF);

  // Coefficient times kT at each column's temperature (5040 k at 32-bit
  // precision): a quantity of the frequency alone, so it is worked out once
  // per frequency and reused at every depth.
  static Memo<1, std::array<double, kNTheta>, 512> columns;
  const std::array<double, kNTheta>& FJ = columns.get({FR}, [FR](std::array<double, kNTheta>& fj) {
    const double L = std::log(kLightNm / FR);
    // All columns share the wavelength rows, so one search serves all of them. At 500 nm the
    // interval is I = 6, between 455.67 nm (0.2) and 506.3 nm (0.18).
    const int I = ylintp_interval(L, WFFLOG, kNWave);
    for (int j = 0; j < kNTheta; ++j) {
      // Since the electron pressure is Ne k T, the factor kT = 5040 k / theta turns a coefficient
      // per unit pressure into one per unit electron density.
      fj[j] = std::exp(ylintp_line(L, WFFLOG, FFLOG[j], I)) / THETA[j] * double(6.958516e-13f);
    }
  });
  // theta and its interval among the columns, once per temperature.
  struct Column {
    double TH;
    // 1-based, as ylintp_line expects.
    int J;
  };
  static Memo<1, Column, 4> by_temperature;
  const Column& c = by_temperature.get({T}, [T](Column& k) {
    k.TH = 5040 / T;
    // For example T = 5600 K gives theta 0.9 and J = 3, halfway between the columns at 0.8 and
    // 1.0.
    k.J = ylintp_interval(k.TH, THETA, kNTheta);
  });
  const double F = ylintp_line(c.TH, THETA, FJ, c.J);
  // The table already includes stimulated emission; dividing by 1 - exp(-h nu / kT) takes that
  // factor out again, so the returned value is without it.
  return POP * F / (1 - std::exp(-4.79928144e-11 * FR / T));
}

double sbfhmi(double FR) {
  static const auto WBF = widen(kBfTable[0]);
  static const auto BF = widen(kBfTable[1]);
  // This frequency corresponds to 1643.91 nm, the last table point, where the cross-section has
  // reached 0.
  if (FR <= double(1.82365e14f)) return 0;
  // A quantity of the frequency alone, worked out once per frequency. The
  // first interval extended below 18 nm turns negative near 12.9 nm.
  static Memo<1, double, 512> by_frequency;
  return by_frequency.get({FR}, [FR](double& v) {
    // At 850 nm, for example, the result is 40.01 times 1e-18, or 4.001e-17 cm^2.
    v = std::max(0.0, ylintp(kLightNm / FR, WBF, BF, kNBf, kNBf) * double(1e-18f));
  });
}

// Bilinear interpolation in wavelength and theta. OP is overwritten, not added to, and unlike the
// result of sffhmi it keeps the stimulated-emission factor contained in the table.
void h2minus(double T, double NH2, double NE, double FR, double& OP) {
  static const auto FFTHET = widen(FFTHET_F);
  static const auto FFLAMB = widen(FFLAMB_F);
  static bool warned = false;

  const double THETA = double(5040.f) / T;
  int J = 0;
  locate(FFTHET, NTHET, THETA, J, NTHET);
  // This has to come before the interpolation, which would otherwise read FFTHET[J - 1] ahead of
  // the array.
  if (J == 0) {
    // Above 10080 K, beyond the table, H2 is absent: no H2- opacity.
    if (!warned) {
      // The flag is never cleared, so the message appears once per process however many depths are
      // too hot.
      warned = true;
      io::write_line(6, "");
      io::write_line(6, "Warning: requested temperature is outside the ranges");
      io::write_line(6, "h2minus: H2- opacity set to 0 above 10080 K");
      io::write_line(6, "");
    }
    OP = 0;
    return;
  }
  const double WL = 2.997925e18 / FR;
  int I = 0;
  locate(FFLAMB, NLAMB, WL, I, NLAMB);
  double FK = 0;
  // Longward of 151883 A (I = 0) or shortward of 3505 A (I = NLAMB) FK stays 0, and with it OP.
  if (I != 0 && I != NLAMB) {
    const auto kap = [](int i, int j) { return double(FFKAPP_F[i - 1][j - 1]); };
    const double TT = (WL - FFLAMB[I - 1]) / (FFLAMB[I] - FFLAMB[I - 1]);
    // Theta above 10, below 504 K: the last column is held, as there is no column J + 1 to read.
    // Theta equal to 10 gives J = NTHET - 1 and takes the other branch.
    if (J == NTHET) {
      FK = (1 - TT) * kap(I, NTHET) + TT * kap(I + 1, NTHET);
    } else {
      const double UU = (THETA - FFTHET[J - 1]) / (FFTHET[J] - FFTHET[J - 1]);
      // For 10252 A and 5040 K, I = 11, TT = 0.5, J = 3 and UU = 0, so FK = 0.5 * 0.635 + 0.5 *
      // 0.422 = 0.5285.
      FK = (1 - TT) * (1 - UU) * kap(I, J) + TT * (1 - UU) * kap(I + 1, J) + TT * UU * kap(I + 1, J + 1) +
           (1 - TT) * UU * kap(I, J + 1);
    }
  }
  // Electron pressure Ne k T in dyn/cm^2, matching the table's unit.
  const double PE = T * NE * 1.38054e-16;
  OP = FK * NH2 * double(1e-26f) * PE;
}

double sffhmi_old(double POP, double FR, double T) {
  // A fit with terms in 1/FR and 1/FR^2, in which temperature enters only the second. No
  // stimulated-emission factor is divided out here, in contrast to sffhmi.
  return POP * (double(1.3727e-25f) + (double(4.3748e-10f) - double(2.5993e-7f) / T) / FR) / FR;
}

double sbfhmi_old(double FR) {
  const double FR0 = double(1.8259e14f);
  if (FR < FR0) return 0;
  if (FR < double(2.111e14f)) {
    // Distance from the threshold wavelength in units of 100 nm. It is 0 at FR0, and as the
    // polynomial has no constant term the cross-section rises continuously from 0.
    const double x = double(2.997925e15f) * (1 / FR0 - 1 / FR);
    return double(1e-17f) * x *
           (double(0.269818f) + x * (double(0.22019f) + x * (double(-0.0411288f) + double(0.00273236f) * x)));
  }
  // Here x is the wavelength itself in units of 100 nm. At the switch, 2.111e14 Hz or x = 14.20,
  // this fit gives about 1.32e-17 cm^2 and the threshold fit about 1.30e-17, so the two nearly
  // meet.
  const double x = double(2.997925e15f) / FR;
  return double(1e-17f) * (double(0.00680133f) +
                           x * (double(0.178708f) + x * (double(0.16479f) + x * (double(-0.0204842f) +
                                                                                 double(0.000595244f) * x))));
}

}  // namespace korvane
