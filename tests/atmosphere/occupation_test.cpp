// Occupation probabilities: published values of the formula, the
// Inglis-Teller limit, and the choice of table for each level.

#include "atmosphere/occupation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

class Occupation : public PopulationTest {
 protected:
  void depth(double T, double ne) {
    basnum.ND = 1;
    modelp.TEMP(1) = T;
    modelp.ELEC(1) = ne;
  }
  // log10 ne at which hydrogen level n has w = 1/2, by bisection at temperature T.
  double half_density(int n, double T) {
    double lo = 8, hi = 26;
    for (int it = 0; it < 60; ++it) {
      const double mid = 0.5 * (lo + hi);
      depth(T, std::pow(10.0, mid));
      wnstor(1);
      (modelp.OCCHYD(n, 1) > 0.5 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
};

TEST_F(Occupation, HydrogenValuesOfTheFormula) {
  depth(1e4, 1e15);
  wnstor(1);
  EXPECT_NEAR(modelp.OCCHYD(10, 1), 0.8445, 5e-5);
  EXPECT_NEAR(modelp.OCCHYD(15, 1), 0.0398, 5e-5);
  EXPECT_NEAR(modelp.OCCHYD(1, 1), 1.0, 1e-7);
  EXPECT_LT(modelp.OCCHYD(80, 1), 1e-6);
  for (int n = 2; n <= MQNUM; ++n) EXPECT_LE(modelp.OCCHYD(n, 1), modelp.OCCHYD(n - 1, 1)) << n;
  // A higher charge binds its levels more tightly.
  for (int n = 1; n <= MQNUM; ++n) EXPECT_GE(modelp.OCCHE2(n, 1), modelp.OCCHYD(n, 1)) << n;
}

// Hydrogen level n dissolves near log ne = 23.26 - 7.5 log n: the fit to
// the half-way densities has that slope and lies within 0.4 dex of the line.
TEST_F(Occupation, InglisTellerLimit) {
  for (double T : {5e3, 1e4, 2e4, 5e4}) {
    const double l10 = half_density(10, T), l30 = half_density(30, T);
    EXPECT_NEAR((l30 - l10) / std::log10(3.0), -7.5, 0.25) << T;
    for (int n : {5, 10, 20, 30}) {
      const double it = 23.26 - 7.5 * std::log10(double(n));
      EXPECT_NEAR(half_density(n, T), it, 0.4) << "n " << n << " T " << T;
    }
  }
}

// Each explicit level takes the table of its charge, wn for other charges,
// and 1 without the treatment.
TEST_F(Occupation, LevelsTakeTheTableOfTheirCharge) {
  ModelAtoms m;
  m.atom(1);
  m.ion(1, hydrogenic(1, 1, 12), -100);  // levels 1..12
  m.close_atom(1);                       // 13
  m.atom(6);
  m.ion(3, hydrogenic(3, 10, 11, 1));     // 14, 15: charge 3
  m.ion(4, {{1e-10, 2, 12, 0}}, 0);       // 16: no treatment
  m.ion(5, hydrogenic(5, 20, 20, 1), 0);  // 17
  m.close_atom(1);
  m.atom(2);
  m.ion(2, hydrogenic(2, 14, 15, 1));  // 19, 20: charge 2
  m.close_atom(1);
  depth(2e4, 3e15);
  wnstor(1);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(modelp.OCCPRB(n, 1), modelp.OCCHYD(n, 1));
  EXPECT_EQ(modelp.OCCPRB(13, 1), 1.0);
  const double A = 0.09 * std::pow(3e15, 1.0 / 6) / std::sqrt(2e4);
  EXPECT_NEAR(modelp.OCCPRB(14, 1), wn(10, A, 1, 3), 1e-6);
  EXPECT_NEAR(modelp.OCCPRB(15, 1), wn(11, A, 1, 3), 1e-6);
  EXPECT_EQ(modelp.OCCPRB(16, 1), 1.0);
  EXPECT_NEAR(modelp.OCCPRB(17, 1), wn(20, A, 1, 5), 1e-6);
  EXPECT_EQ(modelp.OCCPRB(19, 1), modelp.OCCHE2(14, 1));
  EXPECT_EQ(modelp.OCCPRB(20, 1), modelp.OCCHE2(15, 1));
}

// Up to n = 3 the reduction factor K is 1, from n = 4 on (16/3) n / (n + 1)^2:
// with the field term switched off (Z = 1) w depends on K beta^(3/2) alone,
// so the ratio of K between n = 3 and n = 4 shows in beta.
TEST_F(Occupation, QuantumNumberThreshold) {
  depth(1e4, 1e22);
  const double A = 0;
  const auto beta = [&](double n) {
    const double w = wn(n, A, 1, 1);
    const double F = w / (1 - w);
    // F = 0.1402 beta^3 / (1 + 0.1285 beta^1.5): solve for beta by bisection.
    double lo = 1e-6, hi = 1e6;
    for (int it = 0; it < 200; ++it) {
      const double b = std::sqrt(lo * hi);
      (0.1402 * b * b * b / (1 + 0.1285 * b * std::sqrt(b)) < F ? lo : hi) = b;
    }
    return std::sqrt(lo * hi);
  };
  const double b3 = beta(3), b4 = beta(4);
  const double bare = 8.59e14 * std::pow(1e22, -2.0 / 3);
  EXPECT_NEAR(b3 / (bare / 81), 1.0, 1e-5);
  EXPECT_NEAR(b4 / (bare / 256), 16.0 / 3 * 4 / 25, 1e-5);
}

TEST_F(Occupation, QuantumNumberOutsideTheTablesStops) {
  ModelAtoms m;
  m.atom(2);
  m.ion(2, hydrogenic(2, 80, 81, 1));
  m.close_atom(1);
  depth(3e4, 1e14);
  const std::string msg = stop_message([] { wnstor(1); });
  EXPECT_NE(msg.find("level 2 (L2)"), std::string::npos) << msg;
  EXPECT_NE(msg.find("NQUANT = 81"), std::string::npos) << msg;
  // Without the treatment the level needs no table.
  levpar.IFWOP(2) = 0;
  EXPECT_EQ(stop_message([] { wnstor(1); }), "");
  EXPECT_EQ(modelp.OCCPRB(2, 1), 1.0);
}

}  // namespace
}  // namespace korvane
