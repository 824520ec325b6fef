#include "linelist/special_lines.hpp"

#include <array>
#include <cmath>
#include <initializer_list>

#include "common/records.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// A line within a window of a centre (both nm, 32-bit constants).
bool near(double alam, float centre, float window) {
  return std::abs(alam - double(centre)) < double(window);
}

// First code of the table whose centre lies within 0.2 nm of ALAM, else 0.
template <std::size_t N>
int he2_code(double alam, const std::array<float, N>& centres, int first_code) {
  for (std::size_t k = 0; k < N; ++k) {
    if (near(alam, centres[k], 0.2f)) return first_code + static_cast<int>(k);
  }
  return 0;
}

// The tabulated He I lines: wavelength (Angstrom), upper principal quantum
// number, triplet flag of the upper term and its statistical weight.
struct He1Line {
  float wl;
  int nu, it, ju;
};
constexpr std::array<He1Line, 24> kHe1{
    {{3819.60f, 6, 1, 15}, {3867.50f, 6, 1, 3}, {3871.79f, 9, 0, 5},  {3888.65f, 3, 1, 9},
     {3926.53f, 8, 0, 5},  {3964.73f, 4, 0, 3}, {4009.27f, 7, 0, 5},  {4120.80f, 5, 1, 3},
     {4143.76f, 6, 0, 5},  {4168.97f, 6, 0, 1}, {4437.55f, 5, 0, 1},  {4471.50f, 4, 1, 15},
     {4713.20f, 4, 1, 3},  {4921.93f, 4, 0, 5}, {5015.68f, 3, 0, 3},  {5047.74f, 4, 0, 1},
     {5875.70f, 3, 1, 15}, {6678.15f, 3, 0, 5}, {4026.20f, 5, 1, 15}, {4387.93f, 5, 0, 5},
     {4023.97f, 7, 0, 1},  {3935.91f, 8, 0, 1}, {3833.55f, 10, 0, 1}, {10830.00f, 2, 0, 9}}};

bool is_one_of(int ig, std::initializer_list<int> values) {
  for (int v : values) {
    if (ig == v) return true;
  }
  return false;
}

// Whether a He I level of weight IG and principal quantum number NQL can be
// the upper level of table line K (1-based): a single term of weight JU, all
// terms of one spin system at that n, or the whole shell. A term of weight
// 3 needs the lower weight IGL to tell 1P (singlets, IGL 1) from 3S
// (triplets, IGL 9).
bool upper_fits(const He1Line& line, int nql, int ig, int igl) {
  const int ju = line.ju;
  if (nql >= 2 && nql <= 10 && ig == 4 * nql * nql) return true;
  if (line.it == 0) {
    if (nql == 2 && ig == ju) return true;
    if (nql == 3 &&
        ((ig == ju && is_one_of(ig, {1, 5})) || (ig == ju && ju == 3 && igl == 1) || (ig != ju && ig == 9)))
      return true;
    if (nql == 4 && ((ig == ju && is_one_of(ig, {1, 5, 7})) || (ig == ju && ju == 3 && igl == 1) ||
                     (ig != ju && ig == 16)))
      return true;
    return is_one_of(ig, {25, 36, 49, 64, 81, 100, 121, 144});
  }
  if (nql == 3 &&
      ((ig == ju && is_one_of(ig, {9, 15})) || (ig == ju && ju == 3 && igl == 9) || (ig != ju && ig == 27)))
    return true;
  if (nql == 4 && ((ig == ju && is_one_of(ig, {9, 15, 21})) || (ig == ju && ju == 3 && igl == 9) ||
                   (ig != ju && ig == 48)))
    return true;
  return is_one_of(ig, {75, 108, 147, 192, 243, 300, 363});
}

}  // namespace

int ispec(int IAT, int ION, double ALAM) {
  if (IAT >= 3) return 0;
  if (IAT == 1) return 1;
  if (ION == 1) {
    if (hheprf.IHE1PR <= 0) return 0;
    if (near(ALAM, 447.1f, 0.5f)) return 2;
    if (near(ALAM, 438.8f, 0.2f)) return 3;
    if (near(ALAM, 402.6f, 0.2f)) return 4;
    if (near(ALAM, 492.2f, 0.2f)) return 5;
    return 0;
  }
  if (ALAM < 163 || ALAM > double(1012.7f) || hheprf.IHE2PR <= 0) return 0;
  if (ALAM < 321) {
    return he2_code(ALAM, std::array<float, 7>{164.0f, 320.3f, 273.3f, 251.1f, 238.5f, 230.6f, 225.3f}, 6);
  }
  if (ALAM < 541) {
    if (ALAM < double(392.3f)) return 0;
    return he2_code(
        ALAM, std::array<float, 9>{468.6f, 485.9f, 454.2f, 433.9f, 420.0f, 410.0f, 402.6f, 396.8f, 392.3f},
        13);
  }
  return he2_code(ALAM, std::array<float, 3>{1012.4f, 656.0f, 541.2f}, 22);
}

void heset(int /*IL*/, double ALAM, double EXCL, double EXCU, int ION, int& IPRF, int& ILWN, int& IUN) {
  // Weight of the last level matched as a lower level, kept between calls.
  static int IGL = 0;
  constexpr double HC = 1.986305188e-16;  // erg cm

  if (ION == 1) {
    const double W = 10 * ALAM;
    int K = 0;
    for (int k = 1; k <= static_cast<int>(kHe1.size()); ++k) {
      if (std::abs(W - double(kHe1[static_cast<std::size_t>(k - 1)].wl)) < 1.0) {
        K = k;
        break;
      }
    }
    if (K >= 1 && K <= 20) IPRF = K;
    if (basicm.NLTOPT > 5 || auxind.IELHE1 == 0) return;
    const int N0 = ionpar.NFIRST(auxind.IELHE1);
    const int N1 = ionpar.NLAST(auxind.IELHE1);
    const double EION = levpar.ENION(N0) / HC;
    int ILW = 0, IUP = 0;
    const int NQL = K > 0 ? kHe1[static_cast<std::size_t>(K - 1)].nu : 0;
    for (int I = N0; I <= N1; ++I) {
      const double EX = EION - levpar.ENION(I) / HC;
      if (std::abs(EXCL - EX) < 100) {
        ILW = I;
        IGL = static_cast<int>(levpar.G(I) + 0.001);
      }
      if (K > 0 && levpar.NQUANT(I) == NQL) {
        const int IG = static_cast<int>(levpar.G(I) + 0.001);
        if (upper_fits(kHe1[static_cast<std::size_t>(K - 1)], NQL, IG, IGL)) IUP = I;
      }
    }
    ILWN = ILW;
    IUN = IUP;
    return;
  }

  if (ION == 2 && auxind.IELHE2 > 0) {
    // He II levels are taken as the principal quantum numbers 1, 2, ... in order.
    const int N0 = ionpar.NFIRST(auxind.IELHE2);
    const int NLHE2 = ionpar.NLAST(auxind.IELHE2) - N0 + 1;
    constexpr double EHE2 = 438916.15625;  // He II ionisation energy, cm^-1
    const auto level = [&](double e, int& out) {
      const double r = 1 - e / EHE2;
      if (!(r > 0)) return;  // at or above the limit: no hydrogenic quantum number
      const double n = std::ceil(std::sqrt(1 / r));
      if (n <= NLHE2) out = N0 + static_cast<int>(n) - 1;
    };
    level(EXCL, ILWN);
    level(EXCU, IUN);
  }
}

}  // namespace korvane
