// Far wings of the Lyman lines: the natural wing against the Lorentz wing of
// the published oscillator strengths and decay rates, the resonance and
// Stark terms, Kirchhoff's law with stimulated emission, the switches of
// unit 4, the checks of the H I levels, and how the continuum routines take
// the wings in and out.
#include "continuum/lyman_wings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/stop.hpp"
#include "continuum/opacity.hpp"
#include "continuum/wind_opacity.hpp"
#include "continuum_fixture.hpp"

namespace korvane {
namespace {

using test::kCang;

// Line centres as the tables hold them (32-bit), Hz.
const double FRLY[4] = {double(2.4660376e15f), double(2.922711e15f), double(3.082547e15f),
                        double(3.156528e15f)};

struct Wings {
  double AB, EM, SC;
};

class LymanWings : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    lymlin_reset();
    test::AtomBuilder b;
    b.atom(1, {{1, 2, test::hydrogenic(1, 1, 6)}}, 1);
    test::set_depth(1, 10000, 1e13, 1e14);
    for (int i = 1; i <= basnum.NLEVEL; ++i) modelp.LEVPOP(i, 1) = 0;
    modelp.LEVPOP(auxind.N0H, 1) = 1;  // ground population 1
  }
  void TearDown() override {
    lymlin_reset();
    InScratchDir::TearDown();
  }
  // The switches as one record of unit 4 (an empty text: an empty file).
  void switches(const std::string& record) {
    std::ofstream("fort.4") << (record.empty() ? "" : record + "\n");
    io::open(4, "fort.4", "OLD");
  }
  static Wings at(double FR, int ID = 1) {
    Wings w{-1, -1, -1};
    lymlin(ID, FR, w.AB, w.EM, w.SC);
    return w;
  }
  // Only Lyman alpha: the upper levels of the other lines dissolved.
  static void alpha_only() {
    for (int n = 3; n <= 5; ++n) modelp.OCCHYD(n, 1) = 0;
  }
};

// Lorentz far wing (pi e^2 / m c) f Gamma / (4 pi^2 dnu^2) of each line, with
// the published oscillator strengths (Wiese & Fuhr 2009) and the
// level-averaged total decay rates of the upper levels (2p decays, 2s does
// not), times the frequency factor of the wing formula.
double lorentz_wings(double FR) {
  const double f[4] = {0.41641, 0.079142, 0.029006, 0.013945};
  const double gamma[4] = {4.699e8, 9.985e7, 3.019e7, 1.156e7};
  double s = 0;
  for (int i = 0; i < 4; ++i) {
    const double d = FR - FRLY[i];
    const double R = 2 * FR / (FRLY[i] + FR);
    s += R * R * 0.02654 * f[i] * gamma[i] / (4 * std::numbers::pi * std::numbers::pi * d * d);
  }
  return s;
}

TEST_F(LymanWings, NaturalWingIsTheLorentzWingOfEachLine) {
  switches("0 1 0 0 0");
  std::vector<double> fr;
  for (int i = 0; i < 4; ++i) {
    for (double d : {2e12, 1e13, 3e13, 1e14}) {
      fr.push_back(FRLY[i] - d);
      if (FRLY[i] + d < (i < 3 ? FRLY[i + 1] : 3.3e15)) fr.push_back(FRLY[i] + d);
    }
    if (i < 3) fr.push_back(0.5 * (FRLY[i] + FRLY[i + 1]));
  }
  for (double FR : fr) {
    const Wings w = at(FR);
    EXPECT_NEAR(w.AB / lorentz_wings(FR), 1, 0.015) << FR;
    EXPECT_EQ(w.SC, 0) << FR;
  }
  // The upper levels are empty: no emission.
  EXPECT_EQ(at(FRLY[0] + 1e13).EM, 0);
}

TEST_F(LymanWings, ResonanceTermScalesWithTheGroundPopulation) {
  switches("0 1 1 0 0");
  alpha_only();
  const double FR = FRLY[0] - 4e13;
  const double P1 = 1e15, P2 = 3e16;
  modelp.LEVPOP(auxind.N0H, 1) = P1;
  const double a1 = at(FR).AB / P1;
  modelp.LEVPOP(auxind.N0H, 1) = P2;
  const double a2 = at(FR).AB / P2;
  const double SR = double(1.218e-16f);
  EXPECT_NEAR(a2 / a1, (1 + SR * P2) / (1 + SR * P1), 1e-14);
  EXPECT_GT(a2 / a1, 2);
}

TEST_F(LymanWings, StarkTermScalesWithTheElectronDensityAndTheOffset) {
  switches("1 0 0 0 0");
  alpha_only();
  const double FR1 = FRLY[0] + 2e13, FR2 = FRLY[0] - 7e13;
  const double a = at(FR1).AB, b = at(FR2).AB;
  ASSERT_GT(a, 0);
  EXPECT_NEAR(b / a, std::pow(2e13 / 7e13, 2.5), 1e-14);
  modelp.ELEC(1) *= 2;
  EXPECT_EQ(at(FR1).AB, 2 * a);
  EXPECT_EQ(at(FR1).SC, 0);
}

TEST_F(LymanWings, KirchhoffWithUpperLevelsInBoltzmannRatio) {
  switches("0 1 1 0 1");
  const double T = modelp.TEMP(1);
  const double h = 6.62607015e-27, k = 1.380649e-16, c = 2.99792458e10;
  for (int i = 1; i <= 4; ++i) {
    const double g = (i + 1) * (i + 1);  // g_u / g_1
    modelp.LEVPOP(auxind.N0H + i, 1) = g * std::exp(-h * FRLY[i - 1] / (k * T));
  }
  const Wings w = at(FRLY[0] + 2e12);
  const double x = h * FRLY[0] / (k * T);
  const double planck = 2 * h * std::pow(FRLY[0], 3) / (c * c) / std::expm1(x);
  EXPECT_NEAR(w.EM / (w.AB * planck), 1, 5e-4);
}

TEST_F(LymanWings, OffsetsNearACentreAreHeldAt1e12Hz) {
  switches("0 1 0 0 0");
  alpha_only();
  const auto cor = [](double FR) {
    const double R = 2 * FR / (FRLY[0] + FR);
    return R * R;
  };
  const double ref = FRLY[0] + double(1e12f);  // true offset equal to the held one
  for (double FR : {FRLY[0], FRLY[0] + 3e11, FRLY[0] - 4.9e11}) {
    EXPECT_NEAR(at(FR).AB, at(ref).AB * cor(FR) / cor(ref), 1e-13 * at(ref).AB) << FR - FRLY[0];
  }
  // Just outside the held band the true offset counts.
  EXPECT_LT(at(FRLY[0] + 6e11).AB, at(FRLY[0] + 4e11).AB * 3);
  EXPECT_GT(at(FRLY[0] + 6e11).AB, at(FRLY[0] + 4e11).AB * 2.5);
}

TEST_F(LymanWings, NothingAboveTheLastLine) {
  switches("1 1 1 1 0");
  const Wings w = at(double(3.3e15f) * 1.0001);
  EXPECT_EQ(w.AB, 0);
  EXPECT_EQ(w.EM, 0);
  EXPECT_EQ(w.SC, 0);
}

TEST_F(LymanWings, SwitchesFromUnitFour) {
  // Presets 0 1 1 0 0: no Stark term, nothing scattered; with IOPHLI < 0 the
  // Stark term and the scattered fraction are on. A record read is taken as
  // it stands.
  struct Case {
    const char* what;
    const char* record;  // nullptr: unit 4 not connected
    int IOPHLI;
    bool stark, scattered;
  };
  for (const Case& c :
       {Case{"not connected", nullptr, 1, false, false}, Case{"empty file", "", 1, false, false},
        Case{"bad record", "x y", 1, false, false}, Case{"empty, IOPHLI < 0", "", -1, true, true},
        Case{"record, IOPHLI < 0", "0 1 1 0 0", -1, false, false},
        Case{"record", "1 1 1 1 0", 1, true, true}}) {
    SCOPED_TRACE(c.what);
    io::reset_all();
    lymlin_reset();
    if (c.record) switches(c.record);
    opcpar.IOPHLI = c.IOPHLI;
    modelp.ELEC(1) = 1e13;
    const double FR = FRLY[0] + 3e13;
    const Wings w1 = at(FR);
    modelp.ELEC(1) = 1e15;
    const Wings w2 = at(FR);
    EXPECT_EQ(w2.AB != w1.AB, c.stark);
    EXPECT_EQ(w1.SC > 0, c.scattered);
    EXPECT_GT(w1.AB, 0);
  }
  opcpar.IOPHLI = 0;
}

TEST_F(LymanWings, SwitchesAreReadOnceAndClearedTermsStayCleared) {
  switches("0 0 0 0 0");
  EXPECT_EQ(at(FRLY[0] + 1e13).AB, 0);
  // Another record later changes nothing for the rest of the run.
  io::close(4);
  switches("0 1 1 0 0");
  EXPECT_EQ(at(FRLY[0] + 1e13).AB, 0);
  // A new run reads it and has its coefficients back.
  lymlin_reset();
  EXPECT_GT(at(FRLY[0] + 1e13).AB, 0);
}

TEST_F(LymanWings, ProfileFactorOfLymanAlphaIsNotInThisBuild) {
  opcpar.IOPHLI = 2;
  try {
    at(FRLY[0] + 1e13);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.message, "feautr: not available in this build");
  }
  opcpar.IOPHLI = 0;
}

TEST_F(LymanWings, WithoutExplicitHydrogenTheOutputsStay) {
  auxind.IATH = 0;
  const Wings w = at(FRLY[0] + 1e13);
  EXPECT_EQ(w.AB, -1);
  EXPECT_EQ(w.EM, -1);
  EXPECT_EQ(w.SC, -1);
}

TEST(LymanWingLevels, UpperLevelsMustBeHydrogenNTwoToFive) {
  struct Case {
    const char* what;
    std::vector<int> n;  // principal quantum numbers of the H I levels in order
    const char* message;
  };
  for (const Case& c : {Case{"four levels",
                             {1, 2, 3, 4},
                             "lymlin: the Lyman wings need the H I levels n = 1 to 5 in order from level 1; "
                             "n = 5 is not level 5"},
                        Case{"out of order",
                             {1, 3, 2, 4, 5},
                             "lymlin: the Lyman wings need the H I levels n = 1 to 5 in order from level 1; "
                             "n = 2 is not level 2"},
                        Case{"n = 1 to 5", {1, 2, 3, 4, 5}, ""}}) {
    test::reset_continuum();
    lymlin_reset();
    io::reset_all();
    std::vector<test::LevelDef> levels;
    for (int n : c.n) levels.push_back({test::kRyd / (n * n), 2.0 * n * n, n});
    test::AtomBuilder b;
    b.atom(1, {{1, 2, levels}}, 1);
    test::set_depth(1, 10000, 1e13, 1e14);
    std::string stop;
    try {
      double a = 0, e = 0, s = 0;
      lymlin(1, 2e15, a, e, s);
    } catch (const Stop& st) {
      stop = st.message;
    }
    EXPECT_EQ(stop, c.message) << c.what;
  }
  lymlin_reset();
}

// ---- The wings in the continuum routines ----

CrossArray CROSS;
FreqArray ABSO, EMIS, SCAT, ABSOC, EMISC, SCATC;

// H I n = 1..10 and protons in LTE at 12000 K; a set over 1000-1200 A and a
// continuum grid over the same range.
class WingsInTheContinuum : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    lymlin_reset();
    test::AtomBuilder b;
    b.atom(1, {{1, 1, test::hydrogenic(1, 1, 10)}}, 1);
    test::set_depth(1, 12000, 1e14, 2e14);
    test::set_lte(1, {1e14});
    basicm.MODRUN = 0;
    basicm.MODINI = -1;  // scattering stays out of the absorption
    hylpar.IHYL = -1;
    hylpaw = Hylpaw{};
    test::set_grid(test::log_grid(1000, 1200, 40));
    basnum.NFREQC = 30;
    for (int k = 1; k <= basnum.NFREQC; ++k) freqsy.FREQC(k) = kCang / (990 + 8.0 * (k - 1));
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      int k = 1;
      while (freqsy.FREQC(k + 1) >= freqsy.FREQ(ij)) ++k;
      freqsy.IJCI(ij) = k;
      freqsy.CIW1(ij) = (freqsy.FREQ(ij) - freqsy.FREQC(k + 1)) / (freqsy.FREQC(k) - freqsy.FREQC(k + 1));
    }
  }
  void TearDown() override {
    lymlin_reset();
    InScratchDir::TearDown();
  }
  static Wings wings(double FR) {
    Wings w{0, 0, 0};
    lymlin(1, FR, w.AB, w.EM, w.SC);
    return w;
  }
};

TEST_F(WingsInTheContinuum, CalledOnlyWhenSelected) {
  // An H I atom of two levels fails lymlin's level check, so a stop shows each call.
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 1, test::hydrogenic(1, 1, 2)}}, 1);
  test::set_depth(1, 12000, 1e14, 2e14);
  test::set_lte(1, {1e14});
  basicm.MODRUN = 0;
  test::set_grid(test::log_grid(1000, 1200, 10));
  basnum.NFREQC = 2;
  freqsy.FREQC(1) = freqsy.FREQ(1);
  freqsy.FREQC(2) = freqsy.FREQ(2);
  const std::string msg =
      "lymlin: the Lyman wings need the H I levels n = 1 to 5 in order from level 1; n = 3 is not level 3";
  static CrossArray C;
  static FreqArray A, E, S;
  for (int IOPHLI : {0, 1}) {
    opcpar.IOPHLI = IOPHLI;
    const std::string want = IOPHLI == 0 ? "" : msg;
    EXPECT_EQ(test::stopped([] {
                croset(C);
                opac(1, C, A, E, S);
              }).message,
              want);
    EXPECT_EQ(test::stopped([] {
                crosew(C);
                opacon(1, C, A, E, S);
              }).message,
              want);
    EXPECT_EQ(test::stopped([] {
                crosew(C);
                opacw(1, C, A, E, A, E, S, 0);
              }).message,
              want);
  }
  opcpar.IOPHLI = 0;
}

TEST_F(WingsInTheContinuum, OpacSetEdgesEndWithoutThemUnlessTheyTakeLines) {
  croset(CROSS);
  opac(1, CROSS, ABSO, EMIS, SCAT);
  const FreqArray A0 = ABSO, E0 = EMIS, S0 = SCAT;
  for (int IHLCON : {0, 1}) {
    intkey.IHLCON = IHLCON;
    opcpar.IOPHLI = 1;
    opac(1, CROSS, ABSO, EMIS, SCAT);
    for (int ij : {1, 2}) {
      const Wings w = IHLCON == 1 ? wings(freqsy.FREQ(ij)) : Wings{0, 0, 0};
      ASSERT_GT(wings(freqsy.FREQ(ij)).AB, 1e-3 * A0(ij));
      EXPECT_NEAR(ABSO(ij), A0(ij) + w.AB, 1e-13 * ABSO(ij)) << IHLCON;
      EXPECT_NEAR(EMIS(ij), E0(ij) + w.EM, 1e-13 * EMIS(ij)) << IHLCON;
      EXPECT_NEAR(SCAT(ij), S0(ij) + w.SC, 1e-13 * SCAT(ij)) << IHLCON;
    }
    // The points between are interpolated from the edges with the wings.
    const Wings w1 = wings(freqsy.FREQ(1)), w2 = wings(freqsy.FREQ(2));
    for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
      const double wing = w2.AB * freqsy.CIW1(ij) + w1.AB * freqsy.CIW2(ij);
      EXPECT_NEAR(ABSO(ij), A0(ij) + wing, 1e-12 * ABSO(ij)) << ij;
    }
    opcpar.IOPHLI = 0;
  }
  intkey.IHLCON = 0;
}

TEST_F(WingsInTheContinuum, OpacwRemovesThemFromTheContinuumPointsOfASetOpaconKeepsThem) {
  crosew(CROSS);
  opacw(1, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
  const FreqArray AW0 = ABSOC, SW0 = SCATC;
  opacon(1, CROSS, ABSOC, EMISC, SCATC);
  const FreqArray AC0 = ABSOC, EC0 = EMISC;
  opcpar.IOPHLI = 1;
  opacon(1, CROSS, ABSOC, EMISC, SCATC);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    const Wings w = wings(freqsy.FREQC(k));
    EXPECT_NEAR(ABSOC(k), AC0(k) + w.AB, 1e-13 * ABSOC(k)) << k;
    EXPECT_NEAR(EMISC(k), EC0(k) + w.EM, 1e-13 * EMISC(k)) << k;
  }
  // Continuum only: the points keep the wings.
  opacw(1, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
  const FreqArray AW1 = ABSOC;
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    EXPECT_NEAR(ABSOC(k), AW0(k) + wings(freqsy.FREQC(k)).AB, 1e-13 * ABSOC(k)) << k;
  }
  // With the set grid: the set points are interpolated with them, the
  // continuum points returned without.
  opacw(1, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 1);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    EXPECT_NEAR(ABSOC(k), AW0(k), 1e-13 * AW1(k)) << k;
    EXPECT_NEAR(SCATC(k), SW0(k), 1e-13 * SCATC(k)) << k;
  }
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const int k = freqsy.IJCI(ij);
    const double W = freqsy.CIW1(ij);
    EXPECT_NEAR(ABSO(ij), W * AW1(k) + (1 - W) * AW1(k + 1), 1e-13 * ABSO(ij)) << ij;
  }
  opcpar.IOPHLI = 0;
}

}  // namespace
}  // namespace korvane
