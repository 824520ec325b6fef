// Additional opacity sources: Rayleigh laws, H-, H2+, He-, H2-, CIA, their
// switches and conditions, and their LTE emission.
#include "continuum/additional_sources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/stop.hpp"
#include "continuum/negative_hydrogen.hpp"
#include "continuum/photodissociation.hpp"
#include "continuum_fixture.hpp"

namespace korvane {
namespace {

using test::kCang;
using test::kRyd;

constexpr int ID = 4;

struct Result {
  double AB, EM, SC;
};

Result add(double FR) {
  Result r{-1, -1, -1};
  opadd(0, ID, FR, r.AB, r.EM, r.SC);
  return r;
}

// Hydrogen (H I with 3 levels, protons) and helium explicit; one cool depth.
class OpaddTest : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    test::AtomBuilder b;
    b.atom(1, {{1, 2, test::hydrogenic(1, 1, 3)}}, 1);
    b.atom(2, {{1, 1, {{5.9451e15, 1, 1}}}}, 2);
    test::set_depth(ID, 5000, 1e13, 1e17);
    modelp.LEVPOP(auxind.N0H, ID) = 7e16;
    modelp.LEVPOP(auxind.NKH, ID) = 3e12;
    modelp.POPNU(ID, 1, 2) = 8e15;
    molpar.AH2MOL(ID) = 2e15;
    molflg.TMOLIM = 8000;
    molflg.IFMOL = 1;
    for (const char* f : {"data/CIA_HHe.dat", "data/CIA_H2H.dat", "data/CIA_H2He.dat", "data/CIA_H2H2.dat"}) {
      const std::string s(f);
      const int rows = s.find("HHe") != std::string::npos    ? 43
                       : s.find("H2H.") != std::string::npos ? 67
                       : s.find("H2He") != std::string::npos ? 242
                                                             : 1000;
      const int temps = rows == 43 ? 11 : rows == 67 ? 4 : 7;
      put_file(f, test::cia_table(rows, temps));
    }
  }
  static double sigma_scat(int& sw, double FR) {
    opcpar = Opcpar{};
    sw = 1;
    return add(FR).SC;
  }
};

TEST_F(OpaddTest, AllSwitchesOffGivesNothing) {
  const Result r = add(1e15);
  EXPECT_EQ(r.AB, 0);
  EXPECT_EQ(r.EM, 0);
  EXPECT_EQ(r.SC, 0);
}

TEST_F(OpaddTest, RayleighLawsAt5000Angstrom) {
  // Unit densities of the scatterers.
  modelp.LEVPOP(auxind.N0H, ID) = 1;
  modelp.POPNU(ID, 1, 2) = 1;
  molpar.AH2MOL(ID) = 1;
  const double FR = kCang / 5000;
  EXPECT_NEAR(sigma_scat(opcpar.IRSCT, FR), 1.03e-27, 0.006e-27);
  EXPECT_NEAR(sigma_scat(opcpar.IRSCHE, FR), 8.9e-29, 0.05e-29);
  EXPECT_NEAR(sigma_scat(opcpar.IRSCH2, FR), 1.39e-27, 0.006e-27);
  // The lambda^-4 law at long wavelengths.
  const double r = sigma_scat(opcpar.IRSCT, kCang / 50000) / sigma_scat(opcpar.IRSCT, kCang / 100000);
  EXPECT_NEAR(r, 16, 0.02);
}

TEST_F(OpaddTest, RayleighCappedAboveItsLimitFrequency) {
  modelp.LEVPOP(auxind.N0H, ID) = 1;
  modelp.POPNU(ID, 1, 2) = 1;
  molpar.AH2MOL(ID) = 1;
  struct Case {
    int* sw;
    double limit;
  };
  for (const Case& c : {Case{&opcpar.IRSCT, double(2.463e15f)}, Case{&opcpar.IRSCHE, double(5.15e15f)},
                        Case{&opcpar.IRSCH2, double(2.922e15f)}}) {
    const double at = sigma_scat(*c.sw, c.limit);
    EXPECT_EQ(sigma_scat(*c.sw, 1.5 * c.limit), at);
    EXPECT_EQ(sigma_scat(*c.sw, 10 * c.limit), at);
    EXPECT_LT(sigma_scat(*c.sw, 0.9 * c.limit), at);
  }
}

TEST_F(OpaddTest, RayleighScatteringOnNeutralHydrogenOnly) {
  // A hot, nearly ionised depth: nuclei 1e15, ground-state atoms 1e9.
  test::set_depth(ID, 30000, 1e15, 1e15);
  modelp.LEVPOP(auxind.N0H, ID) = 1e9;
  modelp.LEVPOP(auxind.NKH, ID) = 1e15;
  opcpar.IRSCT = 1;
  const double FR = 3e15;
  modelp.LEVPOP(auxind.N0H, ID) = 1;
  const double sigma = add(FR).SC;
  modelp.LEVPOP(auxind.N0H, ID) = 1e9;
  EXPECT_NEAR(add(FR).SC, sigma * 1e9, 1e-12 * sigma * 1e9);
  // Near Lyman alpha the cross-section is about twice Thomson's: taken per
  // nucleus it would double the scattering of the electrons.
  EXPECT_NEAR(sigma / 6.6516e-25, 1.9, 0.1);
  EXPECT_LT(add(FR).SC, 1e-5 * 6.6516e-25 * 1e15);
}

TEST_F(OpaddTest, NegativeHydrogenInLte) {
  opcpar.IOPHMI = 1;
  const double T = 5000, ne = 1e13, n1 = 7e16;
  for (double wl : {4000.0, 8500.0, 16000.0, 30000.0}) {
    const double FR = kCang / wl;
    const double nhm = n1 * ne * double(1.0353e-16f) / std::pow(T, 1.5) * std::exp(double(8762.9f) / T);
    const double X = std::exp(-4.79928144e-11 * FR / T);
    const double expect = (sbfhmi(FR) * nhm + sffhmi(n1, FR, T) * ne) * (1 - X);
    EXPECT_NEAR(add(FR).AB / expect, 1, 1e-13) << wl;
  }
}

TEST_F(OpaddTest, HeliumMinusFreeFreeNeedsNoHydrogen) {
  opcpar.IOPHEM = 1;
  const double FR = kCang / 20000;
  const Result with = add(FR);
  EXPECT_GT(with.AB, 0);
  auxind.IATH = 0;
  EXPECT_EQ(add(FR).AB, with.AB);
}

// The one test of opadd that restates its formulas: He- free-free with its
// emission, and the He I Rayleigh law, whose squared bracket is formed
// before it multiplies.  The order of the operations is kept so that spectra
// computed before are reproduced to the last digit; what the sources give
// is checked independently by the published values, limits and Kirchhoff's
// law of the other tests.
TEST_F(OpaddTest, HeliumSourcesInTheOrderOfTheFormulas) {
  opcpar.IOPHEM = 1;
  opcpar.IRSCHE = 1;
  const double T = modelp.TEMP(ID), ANE = modelp.ELEC(ID), ANHE = modelp.POPNU(ID, 1, 2);
  for (int k = 0; k < 30; ++k) {
    const double nu = kCang / (3000 + 1700.0 * k);
    const double A = 3.397e-46 + (7.039e-15 / nu - 5.216e-31) / nu;
    const double B = (1.067e-26 + 8.135e-11 / nu) / nu - 4.116e-42;
    const double C = 5.081e-37 + (-8.724e-23 - 5.659e-8 / nu) / nu;
    const double AB0 = 0 + (A * T + B + C / T) * ANHE * ANE;
    const double X = std::exp(-(4.79928144e-11 / T) * nu), X1 = 1 - X;
    const double F15 = double(1e-15f) * nu;
    const Result r = add(nu);
    EXPECT_EQ(r.AB, AB0 * X1 + 0) << nu;
    EXPECT_EQ(r.EM, 0.014743 * (F15 * F15 * F15) * X * (AB0 + 0 / X1)) << nu;
  }
  for (int k = 0; k < 30; ++k) {
    const double FR = kCang / (700 + 400.0 * k);
    const double WL = double(2.997925e18f) / std::min(FR, double(5.15e15f));
    const double y = WL * WL;
    const double c = 1 + (double(2.44e5f) + double(5.94e10f) / (y - double(2.9e5f))) / y;
    EXPECT_EQ(add(FR).SC, double(5.484e-14f) / y / y * (c * c) * ANHE) << FR;
  }
}

TEST_F(OpaddTest, HeliumRayleighFromTheStaticPolarisability) {
  // Far from the resonances the law is (8 pi / 3) k^4 alpha^2 with helium's
  // static dipole polarisability alpha = 1.38319 a0^3; towards the
  // ultraviolet the dispersion raises it.
  opcpar.IRSCHE = 1;
  modelp.POPNU(ID, 1, 2) = 1;
  const double alpha = 1.38319 * std::pow(0.529177e-8, 3);  // cm^3
  const auto static_law = [alpha](double wl_cm) {
    const double k = 2 * std::numbers::pi / wl_cm;
    return 8 * std::numbers::pi / 3 * std::pow(k, 4) * alpha * alpha;
  };
  for (double wl : {20000.0, 50000.0, 200000.0}) {
    EXPECT_NEAR(add(kCang / wl).SC / static_law(wl * 1e-8), 1, 2e-3) << wl << " A";
  }
  double prev = 1;
  for (double wl : {20000.0, 5000.0, 2000.0, 1000.0}) {
    const double ratio = add(kCang / wl).SC / static_law(wl * 1e-8);
    EXPECT_GT(ratio, prev - 1e-4) << wl << " A";
    prev = ratio;
  }
  EXPECT_GT(prev, 1.02);
}

TEST_F(OpaddTest, NoHydrogenNoHydrogenSources) {
  auxind.IATH = 0;
  opcpar.IRSCT = opcpar.IOPHMI = opcpar.IRSCHE = opcpar.IRSCH2 = opcpar.IOPH2P = 1;
  const Result r = add(1e15);
  EXPECT_EQ(r.AB, 0);
  EXPECT_EQ(r.SC, 0);
}

TEST_F(OpaddTest, SwitchSemantics) {
  // -1 is on for the switches tested for non-zero, off for those tested for positive.
  struct Case {
    const char* name;
    int* sw;
    bool on_at_minus_one;
    bool scattering;
  };
  const double FR = 1.5e14;  // 2 micron: every absorber of the list is inside its table
  for (const Case& c :
       {Case{"IOPHMI", &opcpar.IOPHMI, true, false}, Case{"IOPH2M", &opcpar.IOPH2M, true, false},
        Case{"IRSCT", &opcpar.IRSCT, true, true}, Case{"IRSCHE", &opcpar.IRSCHE, true, true},
        Case{"IRSCH2", &opcpar.IRSCH2, true, true}, Case{"IOPH2P", &opcpar.IOPH2P, false, false},
        Case{"IOPHEM", &opcpar.IOPHEM, false, false}, Case{"IOH2H2", &opcpar.IOH2H2, false, false},
        Case{"IOH2HE", &opcpar.IOH2HE, false, false}, Case{"IOH2H1", &opcpar.IOH2H1, false, false},
        Case{"IOHHE", &opcpar.IOHHE, false, false}}) {
    opcpar = Opcpar{};
    *c.sw = 1;
    const Result on = add(FR);
    EXPECT_GT(c.scattering ? on.SC : on.AB, 0) << c.name;
    *c.sw = -1;
    const Result m1 = add(FR);
    if (c.on_at_minus_one) {
      EXPECT_EQ(c.scattering ? m1.SC : m1.AB, c.scattering ? on.SC : on.AB) << c.name;
    } else {
      EXPECT_EQ(m1.AB, 0) << c.name;
      EXPECT_EQ(m1.SC, 0) << c.name;
    }
  }
}

TEST_F(OpaddTest, MoleculesOnlyBelowTheirTemperatureLimit) {
  opcpar.IOPH2M = opcpar.IOH2H2 = opcpar.IOH2HE = opcpar.IOH2H1 = opcpar.IOHHE = opcpar.IOPH2P = 1;
  const double FR = 1.5e14;
  EXPECT_GT(add(FR).AB, 0);
  modelp.TEMP(ID) = molflg.TMOLIM;
  EXPECT_EQ(add(FR).AB, 0);
  modelp.TEMP(ID) = 5000;
  molflg.IFMOL = 0;
  EXPECT_EQ(add(FR).AB, 0);
  // H2 Rayleigh scattering needs molecules on, but not the temperature limit.
  opcpar = Opcpar{};
  opcpar.IRSCH2 = 1;
  EXPECT_EQ(add(FR).SC, 0);
  molflg.IFMOL = 1;
  const double below = add(FR).SC;
  EXPECT_GT(below, 0);
  modelp.TEMP(ID) = 9000;
  EXPECT_EQ(add(FR).SC, below);
}

TEST_F(OpaddTest, H2PlusOnlyBelowItsFrequencyLimit) {
  opcpar.IOPH2P = 1;
  EXPECT_GT(add(0.99 * double(3.28e15f)).AB, 0);
  EXPECT_EQ(add(double(3.28e15f)).AB, 0);
}

TEST_F(OpaddTest, PhotodissociationOfOhAndChInLte) {
  // A cool depth with molecules; H- on as a further term.
  modelp.TEMP(ID) = 4000;
  molpar.ACHMOL(ID) = 3e9;
  molpar.AOHMOL(ID) = 2e11;
  const double T = modelp.TEMP(ID);
  for (double eV : {4.3, 6.05, 8.7, 12.2}) {
    const double FR = eV * double(8065.479f) * double(2.997925e10f);
    const double X1 = 1 - std::exp(-4.79928144e-11 * FR / T);
    opcpar = Opcpar{};
    opcpar.IOPHMI = 1;
    const Result base = add(FR);
    opcpar.IOPCH = opcpar.IOPOH = 1;
    const Result all = add(FR);
    // Kirchhoff: the emission is the absorption times the Planck function.
    EXPECT_NEAR(all.EM / (all.AB * test::planck(FR, T)), 1, 1e-12) << eV;
    // Each switch takes out exactly its own term.
    const double ch = molpar.ACHMOL(ID) * sbfch(FR, T) * X1;
    const double oh = molpar.AOHMOL(ID) * sbfoh(FR, T) * X1;
    opcpar.IOPCH = 0;
    EXPECT_NEAR(all.AB - add(FR).AB, ch, 1e-12 * all.AB) << eV;
    opcpar.IOPCH = 1;
    opcpar.IOPOH = 0;
    EXPECT_NEAR(all.AB - add(FR).AB, oh, 1e-12 * all.AB) << eV;
    EXPECT_NEAR(all.AB - base.AB, ch + oh, 1e-12 * all.AB) << eV;
    EXPECT_GT(ch + oh, 1e-4 * all.AB) << eV;  // large enough to be seen
  }
  // Above the molecule limit neither is added.
  modelp.TEMP(ID) = 8500;
  opcpar = Opcpar{};
  opcpar.IOPCH = opcpar.IOPOH = 1;
  EXPECT_EQ(add(1.5e15).AB, 0);
}

TEST_F(OpaddTest, EmissionIsAbsorptionTimesPlanckForEveryCombination) {
  int* sw[] = {&opcpar.IOPHMI, &opcpar.IOPH2P, &opcpar.IOPHEM, &opcpar.IOPH2M,
               &opcpar.IOH2H2, &opcpar.IOH2HE, &opcpar.IOH2H1, &opcpar.IOHHE};
  const int n = 8;
  for (int mask = 1; mask < (1 << n); ++mask) {
    opcpar = Opcpar{};
    for (int k = 0; k < n; ++k) *sw[k] = (mask >> k) & 1;
    for (double T : {1200.0, 3000.0, 6000.0}) {
      modelp.TEMP(ID) = T;
      for (double FR : {3e13, 1.5e14, 6e14, 2e15, 3.2e15}) {
        const Result r = add(FR);
        if (r.AB == 0) continue;
        EXPECT_NEAR(r.EM / (r.AB * test::planck(FR, T)), 1, 1e-12) << mask << " " << T << " " << FR;
      }
    }
  }
}

TEST_F(OpaddTest, StoresTheHydrogenLevels) {
  auxind.N0H = auxind.NKH = 0;
  add(1e15);
  EXPECT_EQ(auxind.N0H, 1);
  EXPECT_EQ(auxind.NKH, 4);
}

}  // namespace
}  // namespace korvane
