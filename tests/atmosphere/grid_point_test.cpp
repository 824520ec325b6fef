// The state of an opacity-table grid point from its temperature and one
// density-like value: against an independent Saha balance of hydrogen and
// helium, the gas pressure it was given, the mass density mapped back
// through the electron density, the starting electron fractions of the
// density iteration, and the grid point taken from a model.

#include "atmosphere/grid_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/electron_density.hpp"
#include "tests/atmosphere/eos_test_util.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"

namespace korvane {
namespace {

using eostest::Element;
using eostest::set_composition;
using poptest::printed;
using poptest::stop_message;

constexpr double KEV = 8.617333262e-5;  // Boltzmann constant, eV/K
constexpr double YHE = 0.1;             // helium per hydrogen

// Hydrogen and helium, with hydrogen explicit (H I n = 1..4 and H II).
void hydrogen_helium_point(double T) {
  set_composition({{1, 1.0, 1.008, {13.598, 0, 0}, 2}, {2, YHE, 4.003, {24.587, 54.418, 0}, 3}});
  poptest::ModelAtoms m;
  m.atom(1);
  m.ion(1, poptest::hydrogenic(1, 1, 4), -100);
  m.close_atom(1);
  atopar.ABNAT(1, 1) = 1;
  basnum.ND = 1;
  basicm.IDSTD = 1;
  modelp.TEMP(1) = T;
}

// Saha ratio n(j+1) ne / n(j) with the weights g(j), g(j+1), from the physical constants.
double saha(double T, double chi, double g0, double g1) {
  return 2.4146830e15 * std::pow(T, 1.5) * std::exp(-chi / (KEV * T)) * 2 * g1 / g0;
}

// The trace lines of the density iteration: (IT, ID, T, RHO, AN, ANE, WMM, NERELA).
std::vector<std::vector<double>> trace(const std::string& out) {
  const std::string head = " **** rhonen it,id,t,r,N,Ne,wmm,ner";
  std::vector<std::vector<double>> rows;
  std::istringstream s(out);
  for (std::string l; std::getline(s, l);) {
    if (l.rfind(head, 0) != 0) continue;
    std::vector<double> r;
    std::size_t at = head.size();
    for (const int w : {4, 4, 7, 11, 11, 11, 11, 11}) {
      r.push_back(std::stod(l.substr(at, std::size_t(w))));
      at += std::size_t(w);
    }
    EXPECT_EQ(l.size(), at) << l;
    rows.push_back(r);
  }
  return rows;
}

class GridPoint : public poptest::PopulationTest {};

// Kind 0 at 20000 K and ne = 1e15: hydrogen and helium by the Saha balance
// (partition functions 2, 1, 2 and 1 at this density), the particle and mass
// densities that follow, and the LTE population of the proton.
TEST_F(GridPoint, ElectronDensityAgainstSaha) {
  const double T = 20000, ne = 1e15;
  hydrogen_helium_point(T);
  printed([&] { densit(ne, 0); });
  const double rH = saha(T, 13.598434, 2, 1) / ne;
  const double r1 = saha(T, 24.587387, 1, 2) / ne, r2 = saha(T, 54.417760, 2, 1) / ne;
  const double xH = rH / (1 + rH);
  const double he1 = r1 / (1 + r1 + r1 * r2), he2 = r1 * r2 / (1 + r1 + r1 * r2);
  const double nH = ne / (xH + YHE * (he1 + 2 * he2));
  const double AN = nH * (1 + YHE) + ne;
  EXPECT_EQ(modelp.ELEC(1), ne);
  EXPECT_EQ(modelp.CMASS(1), 0);
  EXPECT_NEAR(modelp.DENS(1) / (1.67333e-24 * (1.008 + YHE * 4.003) * nH), 1, 0.01);
  EXPECT_NEAR((modelp.DENS(1) / inppar.WMM(1) + ne) / AN, 1, 0.01);
  // H II is the continuum level of the explicit hydrogen (level 5).
  EXPECT_NEAR(modelp.LEVPOP(5, 1) / (xH * nH), 1, 0.01);
}

// Kind -1: the gas pressure as asked, and the electron density of eldens.
TEST_F(GridPoint, GasPressure) {
  for (const double T : {8000.0, 20000.0}) {
    const double P = 1e3;
    hydrogen_helium_point(T);
    printed([&] { densit(P, -1); });
    const double ne = modelp.ELEC(1);
    EXPECT_NEAR((modelp.DENS(1) / inppar.WMM(1) + ne) * 1.38054e-16 * T / P, 1, 1e-12) << T;
    nerela.NERELA = 0;
    double ANE = 0;
    eldens(1, T, P / T / 1.38054e-16, ANE);
    EXPECT_NEAR(ne / ANE, 1, 1e-12) << T;
  }
}

// Kind 1 keeps the mass density; its electron density, given back as kind
// 0, gives that mass density again (the closed form of kind 0 against the
// iteration of kind 1).
TEST_F(GridPoint, MassDensityAndBack) {
  for (const double T : {10000.0, 20000.0}) {
    const double rho = 1e-9;
    hydrogen_helium_point(T);
    printed([&] { densit(rho, 1); });
    EXPECT_EQ(modelp.DENS(1), rho);
    const double ne = modelp.ELEC(1);
    ASSERT_GT(ne, 0);
    printed([&] { densit(ne, 0); });
    EXPECT_NEAR(modelp.DENS(1) / rho, 1, 0.02) << T;
  }
}

// The first point of a run starts the iteration from an electron fraction
// chosen by its temperature; later points from the fraction found before.
TEST_F(GridPoint, StartingElectronFraction) {
  const struct {
    double T, start;
  } cases[] = {{9500, 0.5}, {8500, 0.4}, {7500, 0.1}, {6500, 0.01}, {5800, 0.001}, {5000, 1e-4}};
  const double rho = 1e-8;
  // The mean mass of an atomic gas, with which every point starts.
  const double wmm = 1.67333e-24 * (1.008 + YHE * 4.003) / (1 + YHE);
  for (const auto& c : cases) {
    hydrogen_helium_point(c.T);
    const auto first = trace(printed([&] { densit(rho, 1); }));
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first[0][4] / (rho / wmm / (1 - c.start)), 1, 1e-4) << c.T;
    EXPECT_EQ(first[0][0], 1);
    EXPECT_EQ(first[0][1], 1);
    // The next point starts from the last fraction of this one.
    const double carried = nerela.NERELA;
    ASSERT_GT(carried, 0);
    const auto next = trace(printed([&] { densit(2 * rho, 1); }));
    EXPECT_NEAR(next[0][4] / (2 * rho / wmm / (1 - carried)), 1, 1e-4) << c.T;
  }
}

// Kind 2, a grid taken from a model: the mass density of the grid, the
// model's electron density, while the iteration still runs; without an
// electron density the run stops. Kinds 3 to 9 keep both densities.
TEST_F(GridPoint, ModelGridAndOtherKinds) {
  hydrogen_helium_point(12000);
  modelp.ELEC(1) = 3e13;
  const auto rows = trace(printed([] { densit(2e-10, 2); }));
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(modelp.ELEC(1), 3e13);
  EXPECT_EQ(modelp.DENS(1), 2e-10);
  EXPECT_GT(modelp.LEVPOP(1, 1), 0);

  for (const int kind : {3, 9}) {
    hydrogen_helium_point(12000);
    modelp.ELEC(1) = 4e13;
    modelp.DENS(1) = 3e-10;
    const std::string out = printed([&] { densit(1e-3, kind); });
    EXPECT_TRUE(trace(out).empty());
    EXPECT_EQ(modelp.ELEC(1), 4e13);
    EXPECT_EQ(modelp.DENS(1), 3e-10);
    // The populations follow from the densities kept.
    EXPECT_NEAR(inppar.ATDENS(1, 1) / (3e-10 / inppar.WMM(1) / inppar.YTOT(1)), 1, 1e-12);
    EXPECT_GT(modelp.LEVPOP(5, 1), 0);
  }

  hydrogen_helium_point(12000);
  modelp.ELEC(1) = 0;
  EXPECT_EQ(stop_message([] { printed([] { densit(2e-10, 2); }); }),
            "densit: density kind 2 takes the electron density of a model grid point, but ELEC(1) is not "
            "positive: the grid is not taken from a model");
}

// A point cooler than TMOLIM with molecules on goes through the molecular
// equilibrium (the project's molecule table, the solar mixture): given by
// its gas pressure as the first point of a run (no electron fraction yet),
// by the mass density found, or as a model point, it has the same electron
// density; the mass density holds the mass of all
// hydrogen nuclei with their share of the heavier elements; the mean mass
// counts molecules as single particles.
class GridPointMolecules : public moltest::MoleculeTest {};

TEST_F(GridPointMolecules, CoolPointThroughTheEquilibrium) {
  moltest::set_elements(moltest::solar_model().abund, MDEP, {1});
  poptest::hot_star_atoms(3, 0);
  basnum.ND = 1;
  basicm.IDSTD = 1;
  nerela.NERELA = 0;
  const double T = 4000, P = 1e5;
  modelp.TEMP(1) = T;
  const double atomic = 1.67333e-24 * inppar.WMY(1) / inppar.YTOT(1);
  ASSERT_EQ(stop_message([&] { printed([&] { densit(P, -1); }); }), "");
  const double ne = modelp.ELEC(1), rho = modelp.DENS(1), wmm = inppar.WMM(1);
  EXPECT_NEAR((rho / wmm + ne) * 1.38054e-16 * T / P, 1, 1e-12);
  EXPECT_NEAR(rho / (1.67333e-24 * inppar.WMY(1) * moltest::nuclei(1, 1)), 1, 1e-3);
  EXPECT_GT(wmm / atomic, 1.01);
  // The levels of the explicit hydrogen hold the atoms and protons that
  // the equilibrium leaves outside molecules.
  double levels = 0;
  for (int k = 1; k <= basnum.NLEVEL; ++k) levels += modelp.LEVPOP(k, 1);
  EXPECT_NEAR(levels / inppar.ATDENS(1, 1), 1, 1e-6);
  EXPECT_LT(inppar.ATDENS(1, 1), 0.99 * moltest::nuclei(1, 1));

  // The same point by its mass density: the mean mass of the point before
  // starts the iteration, which finds the same electron density.
  printed([&] { densit(rho, 1); });
  EXPECT_EQ(modelp.DENS(1), rho);
  EXPECT_NEAR(modelp.ELEC(1) / ne, 1, 1e-4);
  EXPECT_NEAR((rho / inppar.WMM(1) + modelp.ELEC(1)) * 1.38054e-16 * T / P, 1, 1e-4);

  // As a model grid point: the equilibrium replaces the model's electron density.
  modelp.ELEC(1) = 1e12;
  printed([&] { densit(rho, 2); });
  EXPECT_NEAR(modelp.ELEC(1) / ne, 1, 1e-4);
  EXPECT_EQ(modelp.DENS(1), rho);

  // The electron density does not depend on where the equilibrium started.
  nerela.NERELA = 3e-6;
  double ANE = 0;
  eldens(1, T, P / (1.38054e-16 * T), ANE);
  EXPECT_NEAR(ANE / ne, 1, 1e-4);
}

}  // namespace
}  // namespace korvane
