// Per-set depth quantities against physics: the Planck function and the
// Boltzmann factor at the set's reference frequency, the Doppler widths of
// atoms and molecules from the thermal and turbulent velocities, the van der
// Waals perturber density; and what is left alone.
#include "synthesis/depth_quantities.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

// cgs constants, independent of the routine's rounded factors.
constexpr double H = 6.62607015e-27;
constexpr double K = 1.380649e-16;
constexpr double C = 2.99792458e10;
constexpr double MP = 1.67262192e-24;  // the Doppler widths count masses in proton masses

double planck(double nu, double t) { return 2 * H * nu * nu * nu / (C * C) / std::expm1(H * nu / (K * t)); }
double doppler_width(double nu, double t, double vt2, double mass) {
  return nu / C * std::sqrt(2 * K * t / (mass * MP) + vt2);
}

class DepthQuantities : public ::testing::Test {
 protected:
  void SetUp() override {
    basicm.ISPHER = 0;
    basnum.ND = 3;
    basnum.NFREQ = 40;
    freqsy.FREQ(1) = 6.1e14;  // set edges; point 3 on is not read
    freqsy.FREQ(2) = 5.9e14;
    const double temps[] = {4000, 8000, 30000};
    for (int id = 1; id <= 3; ++id) {
      modelp.TEMP(id) = temps[id - 1];
      modelp.VTURB2(id) = 4e10;  // 2 km/s
      modelp.DENS(id) = 1e-8 * id;
      inppar.WMM(id) = 2.1e-24;
      inppar.YTOT(id) = 1.1;
      modelp.POPNU(id, 1, 1) = 3e15 * id;
      modelp.POPNU(id, 1, 2) = 2e14 * id;
      molpar.AH2MOL(id) = 1e12 * id;
    }
    atobln.AMAS.fill(0);
    atobln.AMAS(1) = 1.008;
    atobln.AMAS(26) = 55.85;
    auxind.IATH = 0;
    lintot.NLNSET = 5;
    molflg.NMOLEC = 3;
    molpar.AMASM(1) = 1.008;
    molpar.AMASM(2) = 0;
    molpar.AMASM(3) = 28.01;
  }
};

TEST_F(DepthQuantities, FactorsAtTheReferenceFrequency) {
  prfqua.DOPINV(2, 2) = -7;  // helium has no mass here and keeps what it had
  inibla();
  const double nur = 6.0e14;  // the mean of the two edges
  for (int id = 1; id <= 3; ++id) {
    const double t = modelp.TEMP(id);
    EXPECT_NEAR(lindep.BOLTS(id) / std::exp(-H * nur / (K * t)), 1, 2e-4) << id;
    EXPECT_NEAR(lindep.PLANKS(id) / planck(nur, t), 1, 5e-4) << id;
    EXPECT_DOUBLE_EQ(lindep.STIMS(id) + lindep.BOLTS(id), 1);
    for (int z : {1, 26}) {
      const double dnu = doppler_width(nur, t, modelp.VTURB2(id), atobln.AMAS(z));
      EXPECT_NEAR(prfqua.DOPINV(z, id) * dnu, 1, 1e-4) << z << " " << id;
    }
    // Perturbers: H I, He I and H2 with their polarisability weights.
    const double n = modelp.POPNU(id, 1, 1) + 0.42 * modelp.POPNU(id, 1, 2) + 0.85 * molpar.AH2MOL(id);
    EXPECT_NEAR(prfqua.VDWFAC(id) / (std::pow(t / 1e4, 0.45) * n), 1, 1e-6) << id;
  }
  EXPECT_EQ(prfqua.DOPINV(2, 2), -7);
}

TEST_F(DepthQuantities, ExplicitHydrogenCountsNucleiLessProtons) {
  auxind.IATH = 1;
  auxind.NKH = 4;
  for (int id = 1; id <= 3; ++id) modelp.LEVPOP(4, id) = 1e14 * id;
  inibla();
  for (int id = 1; id <= 3; ++id) {
    const double nh = modelp.DENS(id) / (inppar.WMM(id) * inppar.YTOT(id)) - modelp.LEVPOP(4, id);
    const double n = nh + 0.42 * modelp.POPNU(id, 1, 2) + 0.85 * molpar.AH2MOL(id);
    EXPECT_NEAR(prfqua.VDWFAC(id) / (std::pow(modelp.TEMP(id) / 1e4, 0.45) * n), 1, 1e-6) << id;
  }
}

TEST_F(DepthQuantities, OnePointSetUsesItsOnlyFrequency) {
  basnum.NFREQ = 1;
  freqsy.FREQ(2) = 1e20;  // not part of the set
  inibla();
  EXPECT_NEAR(lindep.BOLTS(2) / std::exp(-H * 6.1e14 / (K * 8000)), 1, 2e-4);
}

TEST_F(DepthQuantities, SetWithoutAtomicLinesKeepsThePreviousValues) {
  lintot.NLNSET = 0;
  lindep.PLANKS(1) = -1;
  prfqua.VDWFAC(1) = -2;
  prfqua.DOPINV(1, 1) = -3;
  inibla();
  EXPECT_EQ(lindep.PLANKS(1), -1);
  EXPECT_EQ(prfqua.VDWFAC(1), -2);
  EXPECT_EQ(prfqua.DOPINV(1, 1), -3);
  // The molecular quantities rewrite lindep all the same.
  iniblm();
  EXPECT_NEAR(lindep.PLANKS(1) / planck(6.0e14, 4000), 1, 5e-4);
}

TEST_F(DepthQuantities, WindModeWidthsArePerUnitFrequencyAtTheContinuumMean) {
  basicm.ISPHER = 1;
  basnum.NFREQC = 10;
  freqsy.FREQC(1) = 1e15;
  freqsy.FREQC(10) = 5e14;
  inibla();
  EXPECT_NEAR(lindep.BOLTS(3) / std::exp(-H * 7.5e14 / (K * 30000)), 1, 2e-4);
  const double dv = doppler_width(1, 30000, 4e10, 55.85);  // v_D / c
  EXPECT_NEAR(prfqua.DOPINV(26, 3) * dv, 1, 1e-4);
}

TEST_F(DepthQuantities, MolecularDopplerWidths) {
  molpar.DOPMOL(2, 1) = -5;
  iniblm();
  for (int id = 1; id <= 3; ++id) {
    const double t = modelp.TEMP(id);
    EXPECT_NEAR(molpar.DOPMOL(3, id) * doppler_width(6.0e14, t, 4e10, 28.01), 1, 1e-4);
    EXPECT_NEAR(molpar.DOPMOL(1, id) * doppler_width(6.0e14, t, 4e10, 1.008), 1, 1e-4);
  }
  EXPECT_EQ(molpar.DOPMOL(2, 1), -5);  // no mass: left alone
  molflg.NMOLEC = MMOL + 1;
  EXPECT_THROW(iniblm(), Stop);
}

}  // namespace
}  // namespace korvane
