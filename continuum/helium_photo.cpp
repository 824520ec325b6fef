// He I photoionisation: single and averaged states from the built-in fits.
#include "continuum/helium_photo.hpp"

#include <array>
#include <cmath>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"
#include "continuum/he1_fits.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr double kFrH = 3288050062852096.0;  // 32-bit 3.28805e15, the unit of FL0

// Lowest n and first table row of each series, by L + 1 (S, P, D) and spin
// (1 singlet, 2 triplet).
constexpr int N0[3][2] = {{1, 2}, {2, 2}, {3, 3}};
constexpr int IST[3][2] = {{1, 11}, {36, 45}, {20, 28}};

// True when the state (S, L <= 2, N) has a row of its own.
bool has_fit(int S, int L, int N) {
  const int SS = (S + 1) / 2;
  return (SS == 1 || SS == 2) && L >= 0 && L <= 2 && N >= N0[L][SS - 1] && N <= 10;
}

// The states of the averaged levels, by n and statistical weight.
struct State {
  int S, L, weight;
};
struct Average {
  int NI, IGI;
  std::array<State, 8> states;
  int count;
};
constexpr std::array<Average, 9> AVERAGES = {{
    {2, 4, {{{1, 0, 1}, {1, 1, 3}}}, 2},
    {2, 12, {{{3, 0, 1}, {3, 1, 3}}}, 2},
    {2, 16, {{{1, 0, 1}, {1, 1, 3}, {3, 0, 3}, {3, 1, 9}}}, 4},
    {3, 9, {{{1, 0, 1}, {1, 1, 3}, {1, 2, 5}}}, 3},
    {3, 27, {{{3, 0, 1}, {3, 1, 3}, {3, 2, 5}}}, 3},
    {3, 36, {{{1, 0, 1}, {1, 1, 3}, {1, 2, 5}, {3, 0, 3}, {3, 1, 9}, {3, 2, 15}}}, 6},
    {4, 16, {{{1, 0, 1}, {1, 1, 3}, {1, 2, 5}, {1, 3, 7}}}, 4},
    {4, 48, {{{3, 0, 1}, {3, 1, 3}, {3, 2, 5}, {3, 3, 7}}}, 4},
    {4, 64, {{{1, 0, 1}, {1, 1, 3}, {1, 2, 5}, {1, 3, 7}, {3, 0, 3}, {3, 1, 9}, {3, 2, 15}, {3, 3, 21}}}, 8},
}};

}  // namespace

double sbfhe1(int II, int IB, double FR) {
  const int NI = levpar.NQUANT(II);
  const int IGI = static_cast<int>(levpar.G(II) + 0.009999999776482582);
  const int IS = IB - 10;
  if (IS == 1 || IS == 3) {
    // A single state: its L from the weight S (2L + 1).
    const int IL = ((IGI / IS) - 1) / 2;
    const std::string level = "sbfhe1: He I level " + std::to_string(II) + " of kind " + std::to_string(IB);
    if (IGI != IS * (2 * IL + 1)) {
      stop_run(level + " has weight " + std::to_string(IGI) + ", not that of one state, " +
               std::to_string(IS) + " (2L + 1)");
    }
    if (IL <= 2 && !has_fit(IS, IL, NI)) {
      stop_run(level + " has n = " + std::to_string(NI) + ", L = " + std::to_string(IL) +
               ", outside the fitted states");
    }
    return hephot(IS, IL, NI, FR);
  }
  if (IS != 0) return 0;
  for (const Average& a : AVERAGES) {
    if (a.NI != NI || a.IGI != IGI) continue;
    double sum = 0;
    double weights = 0;
    for (int k = 0; k < a.count; ++k) {
      const State& s = a.states[static_cast<std::size_t>(k)];
      sum += s.weight * hephot(s.S, s.L, NI, FR);
      weights += s.weight;
    }
    return sum / weights;
  }
  io::write_fmt(6,
                "(1H0/' INCONSISTENT INPUT TO PROCEDURE SBFHE1'/"
                "' QUANTUM NUMBER =',I3,'  STATISTICAL WEIGHT',I4,'  S=',I3)",
                NI, IGI, IS);
  throw Stop{"", 1};
}

double hephot(int S, int L, int N, double FR) {
  if (L > 2) {
    // Hydrogenic: the Kramers value shared among the (2L + 1) S states of the
    // 2 n^2 of the shell.
    const long N5 = static_cast<long>(N) * N * N * N * N;
    return S * (2.815e29 / FR / FR / FR / static_cast<double>(N5) * (2 * L + 1)) / (2 * N * N);
  }
  if (!has_fit(S, L, N)) {
    stop_run("hephot: no He I fit for S = " + std::to_string(S) + ", L = " + std::to_string(L) +
             ", n = " + std::to_string(N));
  }
  const int SS = (S + 1) / 2;
  const He1Fit& f = HE1FIT(IST[L][SS - 1] + N - N0[L][SS - 1]);
  const double X = std::log10(FR / kFrH) - f.FL0;
  if (X < -0.001) return 0;
  const auto& c = f.COEF;
  const double P = X < f.XFITM ? c[0] + X * (c[1] + X * (c[2] + X * c[3])) : f.A + f.B * X;
  return std::pow(10.0, P) * 1e-18;
}

}  // namespace korvane
