// The dispatch of the atomic partition functions, the level-group formula
// and the level sums with density-dependent occupation weights.

#include "atmosphere/partition_functions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "atmosphere/pf_tables.hpp"
#include "common/farray.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

using namespace pftab;

// Ground-level weight of an ion with k bound electrons. Entries 29 and 30
// (Cu-like 2S, Zn-like 1S) extend the table to neutral zinc.
constexpr Array1<int, 30> IGLE = {
    {{2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 10, 21, 28, 25, 6, 25, 28, 21, 10, 21, 2, 1}}};

// Per stage 1..5 of elements 1..30: ion block (> 0), constant U (-U), or 0
// for the level tables.
// clang-format off
constexpr Array2<int, 5, 30> IONBLK = {{{
    1, -1, 0, 0, 0,       2, 3, -1, 0, 0,       4, 5, -2, -1, 0,      6, 7, -1, -2, -1,
    8, 9, 10, -1, -2,     11, 12, 13, 14, -1,   15, 16, 17, 18, 19,   20, 21, 22, 23, 24,
    25, 26, 27, 28, -6,   29, 30, 31, 32, -9,   33, 34, 35, 36, -4,   37, 38, 39, 40, -9,
    41, 42, 43, 44, -6,   45, 46, 47, 48, -1,   49, 50, 51, 52, 53,   54, 55, 56, 57, 58,
    59, 60, 61, 62, 63,   64, 65, 66, 67, 68,   69, 70, 71, 72, 73,   74, 75, 76, 77, -9,
    78, 79, 80, 81, 82,   83, 84, 85, 86, 87,   88, 89, 90, 91, 92,   93, 94, 95, 96, 97,
    98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, -25, 112, 113, 114, 115, -1,
    116, 117, 118, 119, -1, 120, 121, 122, 123, -1}}};
// clang-format on

[[noreturn]] void no_pf(const char* who, int IAT, int IZI) {
  stop_run(std::string(who) + ": no partition function for element " + std::to_string(IAT) + ", stage " +
           std::to_string(IZI));
}

int igle(int IAT, int IZI) {
  const int k = IAT - IZI + 1;
  if (k < 1 || k > IGLE.size()) no_pf("partf", IAT, IZI);
  return IGLE(k);
}

// Level tables of `pfspec`: quantum number, weight, energy (eV), screening.
template <int N>
struct LevelTable {
  std::array<int, N> nq{};
  std::array<double, N> g{}, en{}, s{};
};

// Hydrogen: n = 1..100, weight 2n^2, E = 13.5878 (1 - 1/n^2) eV at 32-bit precision.
const LevelTable<100>& hydrogenic() {
  static const LevelTable<100> t = [] {
    LevelTable<100> h;
    for (int n = 1; n <= 100; ++n) {
      h.nq[n - 1] = n;
      h.g[n - 1] = 2.0 * n * n;
      h.en[n - 1] = double(float(13.5878 * (1.0 - 1.0 / (double(n) * n))));
      h.s[n - 1] = 0.0;
    }
    return h;
  }();
  return t;
}

// He I: the measured levels of n = 1 and 2 we hold, then one pooled level per
// n = 3..81 of weight 4n^2 below the He II limit (24.58 eV), screened to charge 1.
// The n = 2 shell holds only its three lowest levels (weight 9 of 16).
constexpr int NLEV_HEI = 4 + 79;
const LevelTable<NLEV_HEI>& helium1() {
  static const LevelTable<NLEV_HEI> t = [] {
    LevelTable<NLEV_HEI> h;
    const int nq[4] = {1, 2, 2, 2};
    const double g[4] = {1, 3, 1, 5}, en[4] = {0, 19.819, 20.615, 20.964},
                 s[4] = {0.375, 0.622, 0.622, 0.842};
    for (int i = 0; i < 4; ++i) {
      h.nq[i] = nq[i];
      h.g[i] = g[i];
      h.en[i] = en[i];
      h.s[i] = s[i];
    }
    for (int n = 3; n <= 81; ++n) {
      const int i = n + 1;
      h.nq[i] = n;
      h.g[i] = 4.0 * n * n;
      h.en[i] = 24.58 - 13.5878 / (double(n) * n);
      h.s[i] = 1.0;
    }
    return h;
  }();
  return t;
}

// Hydrogenic sum for a one-electron ion of nuclear charge Z: the hydrogen
// levels with their energies scaled by Z^2.
double hydrogenic_sum(int Z, double T, double ANE) {
  const auto& h = hydrogenic();
  std::array<double, 100> en{};
  for (int i = 0; i < 100; ++i) en[i] = h.en[i] * Z * Z;
  double U = 0;
  partdv(T, ANE, Z, 100, h.nq.data(), h.g.data(), en.data(), h.s.data(), U);
  return U;
}

// Elements 1..30 by ion block, constant or level table; stages above the five
// of IONBLK: one-electron ions by their hydrogenic sum, others their ground weight.
double pf_standard(int IAT, int IZI, double T, double ANE, double XMAX) {
  if (IZI == IAT + 1) return 1.0;
  if (IZI > 5) {
    if (IZI == IAT) return hydrogenic_sum(IAT, T, ANE);
    return igle(IAT, IZI);
  }
  const int b = IONBLK(IZI, IAT);
  if (b > 0) return pf_level_groups(b, IZI, T, ANE, XMAX);
  if (b < 0) return -b;
  double U = 0;
  pfspec(IAT, IZI, T, ANE, U);
  return U;
}

// First group of each block and first term of each group.
struct GroupIndex {
  Array1<int, NBLOCK> INDEXS;
  Array1<int, NGROUP> INDEXM;
};
const GroupIndex& group_index() {
  static const GroupIndex ix = [] {
    GroupIndex x;
    int k = 1;
    for (int b = 1; b <= NBLOCK; ++b) {
      x.INDEXS(b) = k;
      k += NGRP(b);
    }
    int m = 1;
    for (int g = 1; g <= NGROUP; ++g) {
      x.INDEXM(g) = m;
      m += NTRM(g);
    }
    return x;
  }();
  return ix;
}

}  // namespace

double pf_level_groups(int IBLK, int IZI, double T, double ANE, double XMAX) {
  if (NGRP(IBLK) == 0) {
    // No level-group data: the packed row of the ion, else its ground weight.
    const int* row = &PKBLK(1, IBLK);
    if (row[5] == 0) return GGRND(IBLK);
    const double TK = 1.38054e-16 * T;
    const double DEBYE = std::sqrt(3.4524424593997824e17 * TK / (2.0 * ANE));
    const double POTLOW = std::min(1.0, 1.439999977037587e-7 / DEBYE);
    double TV = 8.6171e-5 * T;
    return pf_packed_row(row, IZI, T, POTLOW, TV);
  }
  const auto& ix = group_index();
  const double theta = 5040.39990234375 / T;
  const double A = 31.320999145507812 * IZI * IZI * theta;
  const auto S = [](double x) { return x / 3.0 * (x * x + 1.5 * x + 0.5); };
  double sumL = 0, sumQ = 0;
  for (int k = ix.INDEXS(IBLK); k < ix.INDEXS(IBLK) + NGRP(IBLK); ++k) {
    const double xl = XLGRP(k);
    const double x = theta * double(EIGRP(k));
    const double eps = x < 30 ? std::exp(-2.3025803565979004 * x) : 0.0;
    sumQ += eps * GPGRP(k) * (S(XMAX) - S(xl) + A * (XMAX - xl) * (1.0 + 0.5 * A / xl / XMAX));
    for (int m = ix.INDEXM(k); m < ix.INDEXM(k) + NTRM(k); ++m) {
      const double y = theta * double(ETRM(m));
      if (y <= 20) sumL += double(GTRM(m)) * std::exp(-2.3025803565979004 * y);
    }
  }
  const double U = GGRND(IBLK) + sumL + sumQ;
  return U < 0 ? GGRND(IBLK) : U;
}

void partdv(double T, double ANE, double Z, int NLEV, const int* NQ, const double* G, const double* EN,
            const double* S, double& U) {
  const double ET = T / 11604.7998046875;
  const double P = 14.489999997019767 - 0.666700005531311 * std::log10(ANE);
  U = 0;
  for (int i = 0; i < NLEV; ++i) {
    const double n = float(NQ[i]);
    const double zs = Z - S[i];
    double W = zs > 0 ? 4.0 * std::log10(zs) + P - 4.0 * std::log10(n) : 0.0;
    // Occupation weight of the level: a fraction, never negative.
    W = std::clamp(W, 0.0, 1.0);
    const double c = EN[i] / ET;
    if (c < 65) U += G[i] * W * std::exp(-c);
  }
}

void pfspec(int IAT, int IZI, double T, double ANE, double& U) {
  U = 0;
  const bool covered = IAT == 1 || IAT == 2 || IAT == 6 || IAT == 7 || IAT == 8;
  if (!covered || IZI < 1 || IZI > IAT + 1) no_pf("pfspec", IAT, IZI);
  if (IZI == IAT + 1) {
    U = 1;  // bare nucleus
  } else if (IZI == IAT) {
    U = hydrogenic_sum(IAT, T, ANE);
  } else if (IAT == 2) {
    const auto& h = helium1();
    partdv(T, ANE, 2.0, NLEV_HEI, h.nq.data(), h.g.data(), h.en.data(), h.s.data(), U);
  } else {
    // C, N, O: no level lists yet; the ion's level-group block (or the value
    // beyond the blocks) with the density cut-off of the ionisation balance.
    const double XMAX = 21450.0 * std::sqrt(std::sqrt(T / ANE)) * std::sqrt(double(IZI));
    U = pf_standard(IAT, IZI, T, ANE, XMAX);
  }
}

void partf(int IAT, int IZI, double T, double ANE, double XMAX, double& U) {
  if (IAT < 1 || IAT > MELEM || IZI < 1 || IZI > IAT + 1) no_pf("partf", IAT, IZI);
  if (!(T > 0 && ANE > 0 && std::isfinite(T) && std::isfinite(ANE))) {
    char msg[120];
    std::snprintf(msg, sizeof msg, "partf: temperature %g K and electron density %g must be positive", T,
                  ANE);
    stop_run(msg);
  }
  if (IZI == IAT + 1) {
    U = 1;  // bare nucleus, in every mode
    return;
  }
  if ((IAT == 26 || IAT == 28) && IZI >= 4 && IZI <= 9) {
    if (IAT == 26) {
      pffe(IZI, T, ANE, U);
    } else {
      double DUT = 0, DUN = 0;
      pfni(IZI, T, U, DUT, DUN);
    }
    return;
  }
  if (IAT > 30 && IZI <= 3) {
    pfheav(IAT, IZI, 3, T, ANE, U);
    return;
  }
  if (IAT > 8 && IZI > 5) {
    U = igle(IAT, IZI);
    return;
  }
  if (molflg.IIRWIN > 0 && T < 16000 && IZI <= 2) {
    irwpf(IAT, IZI, 0, T, U);
    return;
  }
  if (IZI > 9 || IAT > 30) {
    pfspec(IAT, IZI, T, ANE, U);
    return;
  }
  const int mode = pfstds.MODPF(IAT);
  if (mode < 0) {
    pfspec(IAT, IZI, T, ANE, U);
  } else if (mode > 0) {
    U = igle(IAT, IZI);
  } else {
    U = pf_standard(IAT, IZI, T, ANE, XMAX);
  }
}

}  // namespace korvane
