// Far wings of Lyman alpha to delta as continuum absorption, emission and
// scattering: Stark, natural and resonance wings with the scattered fraction.
#include "continuum/lyman_wings.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "profiles/lyman_alpha.hpp"

namespace korvane {

namespace {

// Per line (alpha .. delta, upper level n = i + 1), 32-bit values.
constexpr double FRLY[4] = {double(2.4660376e15f), double(2.922711e15f), double(3.082547e15f),
                            double(3.156528e15f)};  // centre, Hz
constexpr double SS[4] = {double(0.009478f), double(0.016f), double(0.01441f), double(0.01547f)};  // Stark
constexpr double SN0[4] = {double(1.308e5f), double(5.28e3f), double(584.7f), double(107.8f)};     // natural
constexpr double SR0[4] = {double(1.218e-16f), double(9.196e-17f), double(1.058e-16f),
                           double(1.296e-16f)};  // resonance
constexpr double GA[4] = {double(1.0f), double(1.791f), double(2.362f), double(2.801f)};
constexpr double GS[4] = {double(7.237e-8f), double(5.432e-6f), double(5.821e-5f), double(4.027e-4f)};
constexpr double BNLY[4] = {double(0.05527f), double(0.0409f), double(0.02699f), double(0.01855f)};

// The switches of the run and the natural and resonance coefficients, which
// the switches may clear for the rest of the run.
struct State {
  bool read = false;
  int IFSTRK = 0, IFNAT = 1, IFRES = 1, IFPRD = 0, IFSTI = 0;
  double SN[4] = {SN0[0], SN0[1], SN0[2], SN0[3]};
  double SR[4] = {SR0[0], SR0[1], SR0[2], SR0[3]};
};
State st;

// The switches from one record of unit 4 when it is connected; otherwise,
// at its end or on a bad value, the presets.
void read_switches() {
  int s[5] = {0, 1, 1, 0, 0};
  const bool got = io::is_connected(4) && io::read_list_stat(4, s[0], s[1], s[2], s[3], s[4]) == 0;
  if (!got) {
    s[0] = 0, s[1] = 1, s[2] = 1, s[3] = 0, s[4] = 0;
    if (opcpar.IOPHLI < 0) s[0] = s[3] = 1;
  }
  st.IFSTRK = s[0];
  st.IFNAT = s[1];
  st.IFRES = s[2];
  st.IFPRD = s[3];
  st.IFSTI = s[4];
}

// The upper levels are read as levels N0H + 1 .. N0H + 4: they must be H I n = 2..5.
void check_levels() {
  for (int i = 0; i <= 4; ++i) {
    const int L = auxind.N0H + i;
    const int IL = auxind.IELH;
    if (IL < 1 || L < ionpar.NFIRST(IL) || L > ionpar.NLAST(IL) || levpar.NQUANT(L) != i + 1) {
      stop_run("lymlin: the Lyman wings need the H I levels n = 1 to 5 in order from level " +
               std::to_string(auxind.N0H) + "; n = " + std::to_string(i + 1) + " is not level " +
               std::to_string(L));
    }
  }
}

}  // namespace

void lymlin_reset() { st = State{}; }

void lymlin(int ID, double FR, double& ABLY, double& EMLY, double& SCLY) {
  if (auxind.IATH < 1) return;
  if (!st.read) {
    read_switches();
    check_levels();
    st.read = true;
  }
  ABLY = EMLY = SCLY = 0;
  if (FR > double(3.3e15f)) return;
  const double P = modelp.LEVPOP(auxind.N0H, ID);  // H I ground level
  const double ANE = modelp.ELEC(ID);
  for (int i = 1; i <= 4; ++i) {
    double D = std::abs(FRLY[i - 1] - FR);
    if (D <= double(5e11f)) D = double(1e12f);  // keeps the wing finite at the centre
    const double R = 2 * FR / (FRLY[i - 1] + FR);
    const double COR = R * R;
    const double F = std::abs(opcpar.IOPHLI) == 2 ? feautr(FR, ID) : 1;
    const double ST = st.IFSTRK == 0 ? 0 : F * SS[i - 1] * ANE / (D * D) / std::sqrt(D);
    if (st.IFNAT == 0) st.SN[i - 1] = 0;
    if (st.IFRES == 0) st.SR[i - 1] = 0;
    const double SIG =
        (ST + COR * st.SN[i - 1] * (1 + st.SR[i - 1] * P) / (D * D)) * modelp.OCCHYD(i + 1, ID);
    const double GAM = st.IFPRD == 0 ? 0 : 1 / (F * GS[i - 1] * ANE / std::sqrt(D) + GA[i - 1]);
    const double PU = modelp.LEVPOP(auxind.N0H + i, ID);  // upper level of the line
    ABLY += SIG * P;
    EMLY += (1 - GAM) * PU * SIG * BNLY[i - 1];
    if (st.IFSTI != 0) ABLY -= SIG * PU / ((i + 1) * (i + 1));
    // Kept as in the variant's definition: the scattered part comes on top of the full absorption.
    SCLY += GAM * P * SIG;
  }
}

}  // namespace korvane
