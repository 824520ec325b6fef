// Photoionisation cross-sections of the special kind codes.
#include "continuum/special_fits.hpp"

#include <array>
#include <cmath>
#include <string>

#include "common/stop.hpp"

namespace korvane {

namespace {

constexpr double kMb = 1.000000045813705e-18;        // 1 Mb in cm^2, the 32-bit value of 1e-18
constexpr double kLightAng = 2.9979251057591583e18;  // c in Angstrom/s
constexpr double kHzPerEv = 241857292402688.0;       // 32-bit 2.418573e14
constexpr double kFrH = 3288050062852096.0;          // 32-bit 3.28805e15, the unit of the carbon grids

// A table column whose values this build does not hold stops its code.
[[noreturn]] void not_supplied(const char* routine, int IB) {
  stop_run(std::string(routine) + ": no table values for special cross-section code " + std::to_string(IB) +
           " in this build");
}

// reiman: photon energies (eV) of the 30 table points.
constexpr std::array<float, 30> HEV = {130, 160, 190, 210, 240, 270, 300, 330, 360, 390,
                                       420, 450, 480, 510, 540, 570, 600, 630, 660, 690,
                                       720, 750, 780, 810, 840, 870, 900, 930, 960, 990};
// Columns of SIG0 (Mb), code -300 - k in column k; nullptr: values not supplied.
constexpr std::array<const std::array<float, 30>*, 2> REIMAN_SIG0 = {nullptr, nullptr};

// hidalg: the wavelength grids (Angstrom) of columns 1-12 and 13-24.
constexpr std::array<float, 20> WL1 = {39.1f,  80.9f,  97.6f,  100.1f, 104.3f, 107.2f, 108.7f,
                                       111.9f, 113.6f, 115.4f, 117.1f, 119.f,  124.8f, 126.9f,
                                       129.1f, 131.3f, 133.6f, 136.f,  138.5f, 141.1f};
constexpr std::array<float, 15> WL2 = {68.5f,  80.9f,  100.1f, 120.9f, 158.8f, 165.7f, 177.3f, 190.6f,
                                       200.7f, 206.2f, 211.9f, 218.f,  224.5f, 231.3f, 246.3f};
constexpr std::array<float, 20> ZERO{};
constexpr std::array<float, 20> HIDALG_14 = {0.34f, 0.46f, 0.63f, 0.77f, 0.91f, 1.08f};
// Columns of SIG0 (Mb), code -100 - k in column k; all but 7, 12, 14, 16,
// 21 and 24 are zero; nullptr: values not supplied.
constexpr std::array<const std::array<float, 20>*, 24> HIDALG_SIG0 = {
    &ZERO, &ZERO,      &ZERO, &ZERO,   &ZERO, &ZERO, nullptr, &ZERO, &ZERO,   &ZERO, &ZERO, nullptr,
    &ZERO, &HIDALG_14, &ZERO, nullptr, &ZERO, &ZERO, &ZERO,   &ZERO, nullptr, &ZERO, &ZERO, nullptr};

// carbon: code -602 on 34 points, code -603 on 45; nullptr: not supplied.
constexpr std::array<float, 34> FR2 = {0.74f, 0.75f, 0.76f, 0.77f, 0.78f, 0.79f, 0.8f,  0.81f, 0.82f,
                                       0.83f, 0.85f, 0.86f, 0.87f, 0.88f, 0.89f, 0.9f,  0.91f, 0.92f,
                                       0.93f, 0.94f, 0.95f, 0.96f, 0.97f, 0.98f, 0.99f, 1.f,   1.1f,
                                       1.2f,  1.3f,  1.45f, 1.5f,  1.6f,  1.8f,  2.f};
constexpr const std::array<float, 34>* SG2 = nullptr;
constexpr const std::array<float, 45>* FR3 = nullptr;
constexpr const std::array<float, 45>* SG3 = nullptr;

// The first n values of a column, which must hold as many as its grid.
std::span<const float> column(std::span<const float> values, std::size_t n) {
  if (values.size() < n || n < 2) stop_run("special cross-section table: a column shorter than its grid");
  return values.first(n);
}

// Linear interpolation between the first bracketing pair of an increasing
// grid, the end values outside it (the scan of reiman and hidalg).
template <class Grid>
double scan_clamped(double X, Grid grid, std::span<const float> SIGS) {
  const int NUM = static_cast<int>(SIGS.size());
  const auto S = [&](int i) { return double(SIGS[static_cast<std::size_t>(i - 1)]); };
  int IL = 1;
  int IR = NUM;
  for (int i = 1; i <= NUM - 1; ++i) {
    if (grid(i) <= X && X <= grid(i + 1)) {
      IL = i;
      IR = i + 1;
      break;
    }
  }
  double SIG = S(IL) + (X - grid(IL)) * (S(IR) - S(IL)) / (grid(IR) - grid(IL));
  if (X <= grid(1)) SIG = S(1);
  if (X >= grid(NUM)) SIG = S(NUM);
  return SIG * kMb;
}

}  // namespace

double reiman_lookup(std::span<const float> EV, std::span<const float> SIGS, double FR) {
  const auto F0 = [&](int i) { return double(EV[static_cast<std::size_t>(i - 1)]) * kHzPerEv; };
  return scan_clamped(FR, F0, column(SIGS, EV.size()));
}

double hidalg_lookup(std::span<const float> WLI, std::span<const float> SIGS, double FR) {
  const auto W = [&](int i) { return double(WLI[static_cast<std::size_t>(i - 1)]); };
  return scan_clamped(kLightAng / FR, W, column(SIGS, WLI.size()));
}

double carbon_lookup(std::span<const float> FRG, std::span<const float> SG, double FR) {
  const int NC = static_cast<int>(column(SG, FRG.size()).size());
  const auto G = [&](int i) { return double(FRG[static_cast<std::size_t>(i - 1)]); };
  const auto S = [&](int i) { return double(SG[static_cast<std::size_t>(i - 1)]); };
  const double F = FR / kFrH;
  int J = NC;
  if (F <= G(1)) {
    J = 2;
  } else {
    for (int I = 2; I <= NC; ++I) {
      if (G(I - 1) < F && F <= G(I)) {
        J = I;
        break;
      }
    }
  }
  return (S(J - 1) + (F - G(J - 1)) / (G(J) - G(J - 1)) * (S(J) - S(J - 1))) * kMb;
}

double reiman(int IB, double FR) {
  const int INDEX = -300 - IB;
  if (INDEX < 1 || INDEX > static_cast<int>(REIMAN_SIG0.size())) return 0;
  const auto* col = REIMAN_SIG0[static_cast<std::size_t>(INDEX - 1)];
  if (col == nullptr) not_supplied("reiman", IB);
  return reiman_lookup(HEV, *col, FR);
}

double hidalg(int IB, double FR) {
  const int INDEX = -100 - IB;
  if (INDEX < 1 || INDEX > static_cast<int>(HIDALG_SIG0.size())) return 0;
  const auto* col = HIDALG_SIG0[static_cast<std::size_t>(INDEX - 1)];
  if (col == nullptr) not_supplied("hidalg", IB);
  if (INDEX <= 12) return hidalg_lookup(WL1, *col, FR);
  return hidalg_lookup(WL2, *col, FR);
}

void carbon(int IB, double FR, double& SIG) {
  if (IB == -602) {
    if (SG2 == nullptr) not_supplied("carbon", IB);
    SIG = carbon_lookup(FR2, *SG2, FR);
  } else if (IB == -603) {
    if (FR3 == nullptr || SG3 == nullptr) not_supplied("carbon", IB);
    SIG = carbon_lookup(*FR3, *SG3, FR);
  }
}

double sghe12(double FR) {
  const double A1 = double(6.45105e-18f), A2 = double(3.02e-19f), A3 = double(9.9847e-18f),
               A4 = double(1.1763673e-17f), A5 = double(3.63662e-19f), A6 = double(-278.3f),
               A7 = double(14.88f), A8 = double(-0.2311f);
  const double E1 = double(3.5f), E2 = double(3.6f), E3 = double(1.91f), E4 = double(2.9f), E5 = double(3.3f);
  const double C1 = 3, C2 = 9, C3 = 16;
  const double x = 1.0000000036274937e-15 * FR;
  const double L = std::log(FR);
  const double S = C1 * (A1 / std::pow(x, E1) + A2 / std::pow(x, E2)) + A3 / std::pow(x, E3) +
                   C2 * (A4 / std::pow(x, E4) + A5 / std::pow(x, E5)) + C1 * std::exp(A6 + L * (A7 + L * A8));
  return S / C3;
}

void spsigk(int II, int IB, double FR, double& SIG) {
  SIG = 0;
  if (II <= 0) return;
  if (IB == -201) {
    // The He I ground state.
    SIG = std::exp(1.3730000257492065 - FR * 2.310999959361106e-16) * 7.299999600317253e-18;
  } else if (IB == -202) {
    SIG = sghe12(FR);
  } else if (IB == -602 || IB == -603) {
    carbon(IB, FR, SIG);
  } else if (IB >= -137 && IB <= -101) {
    SIG = hidalg(IB, FR);
  } else if (IB >= -337 && IB <= -301) {
    SIG = reiman(IB, FR);
  }
}

}  // namespace korvane
