// The extended wind model on a hydrostatic test model: mass conservation at
// every point, the added radii equidistant in 1/r, the beta law outside the
// junction, the quantities moved and rescaled with the model, the printed
// rows, the stops on records the model cannot be built from; and the
// radiation temperatures against populations made from the diluted Saha
// relation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/wind_geometry.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr int ND0 = 30;             // points of the hydrostatic test model
constexpr double RSUN = 6.9598e10;  // cm

// A hydrostatic model of 30 points: column masses 1e-5 .. 10 g/cm^2
// log-equidistant, density proportional to the column mass (isothermal
// scale height), temperature 20000 to 30000 K, two levels and one atom.
struct Model {
  std::vector<double> cmass, dens, temp, elec, pop1, vturb2;
};

Model hydrostatic() {
  Model m;
  for (int j = 0; j < ND0; ++j) {
    const double c = 1e-5 * std::pow(10.0, 6.0 * j / (ND0 - 1));
    m.cmass.push_back(c);
    m.dens.push_back(3.6e-9 * c);
    m.temp.push_back(20000 + 10000.0 * j / (ND0 - 1));
    m.elec.push_back(0.9 * 3.6e-9 * c / 1.2e-24);
    m.pop1.push_back(1e-3 * m.elec.back());
    m.vturb2.push_back(1e10 * (1 + j));
  }
  return m;
}

class WindModel : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    reset();
  }
  // The hydrostatic model in the records, a fresh control file to come.
  void reset() {
    io::reset_all();
    covel = Covel{};
    coradi = Coradi{};
    opavel = Opavel{};
    basicm = Basicm{};
    basnum = Basnum{};
    model_ = hydrostatic();
    basnum.ND = ND0;
    basnum.NLEVEL = 2;
    basnum.NATOM = 1;
    basicm.IDSTD = 20;
    for (int j = 1; j <= ND0; ++j) {
      const auto k = static_cast<std::size_t>(j - 1);
      modelp.CMASS(j) = model_.cmass[k];
      modelp.DENS(j) = model_.dens[k];
      modelp.TEMP(j) = model_.temp[k];
      modelp.ELEC(j) = model_.elec[k];
      modelp.VTURB2(j) = model_.vturb2[k];
      modelp.LEVPOP(1, j) = model_.pop1[k];
      modelp.LEVPOP(2, j) = model_.elec[k];
      inppar.WMM(j) = 1e-24 * (1 + 0.01 * j);
      inppar.WMY(j) = 1.4;
      inppar.YTOT(j) = 1.1;
      atopar.ABNAT(1, j) = 1;
      atopar.ABNCH(1, j) = 1;
      atobln.ABNDEP(2, j) = 0.1 * j;
    }
  }

  // Runs velset on the wind-model record; the standard output, and the
  // message when it stopped.
  std::string run(const std::string& record, bool* stopped = nullptr) {
    put_file("fort.55", record + "\n");
    ::testing::internal::CaptureStdout();
    bool s = false;
    try {
      velset();
    } catch (const Stop&) {
      s = true;
    }
    io::flush_all();
    out_ = ::testing::internal::GetCapturedStdout();
    if (stopped) *stopped = s;
    EXPECT_TRUE(stopped || !s) << out_;
    return out_;
  }

  // Hydrostatic radii: the bottom at RSTAR, heights from the column masses.
  std::vector<double> hydrostatic_radii(double rstar) const {
    std::vector<double> r(ND0);
    r[ND0 - 1] = rstar;
    for (int j = ND0 - 2; j >= 0; --j) {
      const auto k = static_cast<std::size_t>(j);
      r[k] = r[k + 1] + 2 * (model_.cmass[k + 1] - model_.cmass[k]) / (model_.dens[k + 1] + model_.dens[k]);
    }
    return r;
  }

  // RC and R0 from the junction line.
  void junction(double& rc, double& r0) const {
    const auto at = out_.find("numid,idc,rc,r0,v1,v2 ");
    ASSERT_NE(at, std::string::npos) << out_;
    std::istringstream in(out_.substr(at + 22));
    int numid, idc;
    in >> numid >> idc >> rc >> r0;
  }

  Model model_;
  std::string out_;
};

TEST_F(WindModel, MassFluxIsTheSameAtEveryPoint) {
  run("7. 20. 1e-6 1000. 1. 60 5 0 0 0");
  ASSERT_EQ(basnum.ND, 60);
  const double expected = covel.AMDOT * 4 * std::numbers::pi * 1e5 / 1256600;
  EXPECT_DOUBLE_EQ(covel.AMDOT, 6.3029e25 * 1e-6);
  for (int i = 1; i <= 60; ++i) {
    const double r = coradi.R(i);
    const double flux = 4 * std::numbers::pi * r * r * modelp.DENS(i) * covel.VEL(i);
    EXPECT_NEAR(flux / expected, 1.0, 1e-12) << "point " << i;
  }
  EXPECT_DOUBLE_EQ(covel.VINF, 1e8);  // km/s to cm/s
}

TEST_F(WindModel, AddedRadiiAreEquidistantInInverseRadius) {
  run("7. 20. 1e-6 1000. 1. 60 5 0 0 0");
  const int n = 60 - ND0;
  const double rstar = 7 * RSUN;
  EXPECT_DOUBLE_EQ(coradi.RSTAR, rstar);
  EXPECT_NEAR(coradi.R(1) / (20 * rstar), 1.0, 1e-14);
  EXPECT_DOUBLE_EQ(coradi.R(60), rstar);
  // Points 1..n+1 (the added ones and the top of the hydrostatic model) are
  // equally spaced in 1/r.
  const double du = rstar / coradi.R(n + 1) - rstar / coradi.R(n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR((rstar / coradi.R(i + 1) - rstar / coradi.R(i)) / du, 1.0, 1e-9) << i;
  }
  // The hydrostatic points keep their radii.
  const auto r = hydrostatic_radii(rstar);
  for (int j = 1; j <= ND0; ++j) EXPECT_DOUBLE_EQ(coradi.R(j + n), r[static_cast<std::size_t>(j - 1)]) << j;
}

TEST_F(WindModel, StellarRadiusInSolarRadiiOrInCentimetres) {
  const struct {
    const char* rstar;
    double cm;
  } cases[] = {{"7.", 4.87186e11}, {"7e11", 7e11}};
  for (const auto& c : cases) {
    reset();
    run(std::string(c.rstar) + " 20. 1e-6 1000. 1. 30 5 0 0 0");
    EXPECT_NEAR(coradi.RSTAR / c.cm, 1.0, 1e-12) << c.rstar;
  }
}

TEST_F(WindModel, WithoutAddedPointsTheBetaLawStillHoldsOutsideTheJunction) {
  run("7. 20. 1e-6 1000. 1. 30 5 0 0 0");
  ASSERT_EQ(basnum.ND, ND0);
  double rc = 0, r0 = 0;
  junction(rc, r0);
  ASSERT_GT(rc, 1.0);
  const double rstar = 7 * RSUN;
  const auto r = hydrostatic_radii(rstar);
  int outside = 0, inside = 0;
  for (int i = 1; i <= ND0; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    EXPECT_DOUBLE_EQ(coradi.R(i), r[k]);
    const double rrel = r[k] / rstar;
    // The printed junction has five decimals: points that close to it are not judged.
    if (std::abs(rrel - std::max(rc, r0)) < 2e-5) continue;
    if (rrel > rc && rrel > r0 && i < ND0) {
      // v = VINF (1 - R0/r) with one R0 for every point outside.
      ++outside;
      EXPECT_NEAR(rrel * (1 - covel.VEL(i) / 1e8), r0, 6e-6) << i;
      EXPECT_NEAR(rrel * (1 - covel.VEL(i) / 1e8), coradi.R(1) / rstar * (1 - covel.VEL(1) / 1e8), 1e-13)
          << i;
    } else {
      // Inside the junction the continuity velocity keeps the density.
      ++inside;
      EXPECT_NEAR(modelp.DENS(i) / model_.dens[k], 1.0, 1e-12) << i;
    }
  }
  EXPECT_GT(outside, 0);
  EXPECT_GT(inside, 0);
}

TEST_F(WindModel, QuantitiesMoveWithTheModelAndFollowTheDensity) {
  run("7. 20. 1e-6 1000. 1. 60 5 0 0 0");
  const int n = 60 - ND0;
  EXPECT_EQ(basicm.IDSTD, 20 + n);
  EXPECT_EQ(coradi.NRDENS, 60);  // 0: the model grid
  for (int i = 1; i <= 60; ++i) {
    const int j = std::max(i - n, 1);  // hydrostatic point, the top one for added points
    const auto k = static_cast<std::size_t>(j - 1);
    EXPECT_EQ(modelp.TEMP(i), model_.temp[k]) << i;
    EXPECT_EQ(modelp.VTURB2(i), model_.vturb2[k]) << i;
    EXPECT_EQ(inppar.WMM(i), 1e-24 * (1 + 0.01 * j)) << i;
    EXPECT_EQ(atobln.ABNDEP(2, i), 0.1 * j) << i;
    EXPECT_EQ(opavel.CLUMP(i), 1.0);
    // Electron density and populations scale with the new density.
    const double scale = modelp.DENS(i) / model_.dens[k];
    EXPECT_NEAR(modelp.ELEC(i) / (model_.elec[k] * scale), 1.0, 1e-12) << i;
    EXPECT_NEAR(modelp.LEVPOP(1, i) / (model_.pop1[k] * scale), 1.0, 1e-12) << i;
  }
  // Column mass: none above RMAX, the wind column integrated over the added
  // points, the hydrostatic steps kept below.
  EXPECT_EQ(modelp.CMASS(1), 0.0);
  for (int i = 1; i < 60; ++i) {
    const double step = modelp.CMASS(i + 1) - modelp.CMASS(i);
    if (i <= n) {
      const double col = 0.5 * (modelp.DENS(i) + modelp.DENS(i + 1)) * (coradi.R(i) - coradi.R(i + 1));
      EXPECT_NEAR(step / col, 1.0, 1e-12) << i;
    } else {
      const auto k = static_cast<std::size_t>(i - n - 1);
      EXPECT_NEAR(step / (model_.cmass[k + 1] - model_.cmass[k]), 1.0, 1e-9) << i;
    }
  }
}

TEST_F(WindModel, PrintedRowsOfTheTables) {
  // No added points, so the innermost row is known exactly: R = RSTAR and the
  // continuity velocity CON / R^2 / rho = 0.0059 km/s.
  run("7. 20. 1e-6 1000. 1. 30 5 0 0 2");
  const std::string row = "  30 1.000E+01  30000.   2.700E+16   3.600E-08   4.872E+11    1.0000    0.01";
  const std::string resampled = "   2  30000.   2.700E+16   3.600E-08   4.872E+11    1.0000    0.01";
  EXPECT_NE(out_.find("    ID    M      TEMP       ELEC      DENS             R       Rrel     VEL\n\n"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("\n" + row + "\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n" + resampled + "\n"), std::string::npos) << out_;
  io::reset_all();
  const std::string f96 = file_bytes("fort.96");
  EXPECT_NE(f96.find(row + "    0.01\n"), std::string::npos) << f96;
  EXPECT_NE(f96.find(resampled + "\n"), std::string::npos) << f96;
}

TEST_F(WindModel, RecordsTheModelCannotBeBuiltFromStop) {
  const struct {
    const char* record;
    const char* message;
  } cases[] = {
      {"", "wind-model record (after record B6w of fort.55) is missing or unreadable"},
      {"7. 20. 1e-6 1000. x 60 5 0 0 0", "missing or unreadable"},
      {"7. 20. 1e-6 1000. 1. 101 5 0 0 0", " NDRAD too large"},
      {"7. 20. 1e-6 1000. 1. 29 5 0 0 0", "NDRAD = 29 is below the ND = 30 points"},
      {"7. 20. 1e-6 1000. 1. 60 0 0 0 0", "NCORE = 0; at least 1 core ray"},
      {"7. 20. 1e-6 1000. 1. 100 21 0 0 0", "NDRAD + NCORE = 121 rays exceed MRAY = 120"},
      {"7. 20. 1e-6 1000. 1. 60 5 0 501 0", "NRDENS = 501 outside"},
      {"7. 20. 1e-6 1000. 1. 60 5 66 0 0", "NRFINE = 66 exceeds the NDRAD + NCORE = 65 rays"},
      {"7. 1.0 1e-6 1000. 1. 60 5 0 0 0", "RMAX = 1 stellar radii does not lie above the top"},
      {"7. 20. 1e-6 1e-12 1. 60 5 0 0 0", "exceeds the continuity velocity of the model nowhere"},
      {"0. 20. 1e-6 1000. 1. 60 5 0 0 0", "RSTAR = 0 must be positive"},
      {"7. 20. 0. 1000. 1. 60 5 0 0 0", "AMLOSS = 0 must be positive"},
      {"7. 20. 1e-6 1000. 1. 60 5 0 0 101", "NDA = 101 rows exceed MDEP = 100"},
  };
  for (const auto& c : cases) {
    reset();
    bool stopped = false;
    run(c.record, &stopped);
    EXPECT_TRUE(stopped) << c.record;
    EXPECT_NE(out_.find(c.message), std::string::npos) << c.record << "\n" << out_;
  }
}

TEST_F(WindModel, ModelWithoutDistinctRadiiStops) {
  modelp.CMASS(10) = modelp.CMASS(9);
  bool stopped = false;
  run("7. 20. 1e-6 1000. 1. 60 5 0 0 0", &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_NE(out_.find("velset: the column mass of the model does not increase from depth 9 to 10"),
            std::string::npos)
      << out_;
}

// ---- Radiation temperatures ----

class RadiationTemperatures : public WindModel {
 protected:
  void SetUp() override {
    WindModel::SetUp();
    ionpar = Ionpar{};
    levpar = Levpar{};
    velaux = Velaux{};
    // Two ions with a ground level and a continuum level each: levels 1, 2
    // and 3, 4 (energies 13.6 and 24.6 eV).
    basnum.ND = 8;
    basnum.NION = 2;
    ionpar.NFIRST(1) = 1;
    ionpar.NNEXT(1) = 2;
    ionpar.NFIRST(2) = 3;
    ionpar.NNEXT(2) = 4;
    levpar.ENION(1) = 13.6 * 1.602177e-12;
    levpar.ENION(3) = 24.6 * 1.602177e-12;
    levpar.G(1) = 2;
    levpar.G(2) = 1;
    levpar.G(3) = 1;
    levpar.G(4) = 2;
    for (int i = 1; i <= 8; ++i) coradi.R(i) = 1e11 * (1 + 0.5 * (8 - i));
  }
};

// Ground-level population for which the diluted Saha relation holds at the
// radiation temperature tr.
double saha_ground(int l, int u, int i, double tr) {
  const double a = 2.0706e-16 * modelp.ELEC(i) * modelp.LEVPOP(u, i) * levpar.G(l) / levpar.G(u) /
                   opavel.DILUT(i) / std::sqrt(modelp.TEMP(i));
  return a * std::exp(levpar.ENION(l) / (1.38054e-16 * tr)) / tr;
}

TEST_F(RadiationTemperatures, DilutedSahaPopulationsGiveTheirTemperatureBack) {
  velaux.ITRAD = 1;
  for (int i = 1; i <= 8; ++i) {
    const double x = coradi.R(8) / coradi.R(i);
    opavel.DILUT(i) = 1 - std::sqrt(1 - x * x);
    modelp.TEMP(i) = 15000 + 1000 * i;
    modelp.ELEC(i) = 1e12 * i;
    modelp.LEVPOP(2, i) = 1e11 * i;
    modelp.LEVPOP(4, i) = 1e10 * i;
    modelp.LEVPOP(1, i) = saha_ground(1, 2, i, 0.8 * modelp.TEMP(i));
    modelp.LEVPOP(3, i) = saha_ground(3, 4, i, 12000 + 300 * i);
  }
  modelp.LEVPOP(3, 5) = 0;  // an empty ground level has no radiation temperature
  opavel.DILUT.fill(-1);    // radtem's own
  ::testing::internal::CaptureStdout();
  radtem();
  io::flush_all();
  const std::string out = ::testing::internal::GetCapturedStdout();
  for (int i = 1; i <= 8; ++i) {
    const double x = coradi.R(8) / coradi.R(i);
    EXPECT_NEAR(opavel.DILUT(i), 1 - std::sqrt(1 - x * x), 1e-15) << i;
    EXPECT_NEAR(opavel.TRADIA(1, i) / (0.8 * modelp.TEMP(i)), 1.0, 1e-3) << i;
    if (i != 5) {
      EXPECT_NEAR(opavel.TRADIA(2, i) / (12000 + 300 * i), 1.0, 1e-3) << i;
    }
    EXPECT_EQ(opavel.TRADIA(3, i), modelp.TEMP(i)) << i;  // no third ion
  }
  EXPECT_EQ(opavel.DILUT(8), 1.0);
  EXPECT_EQ(opavel.TRADIA(2, 5), modelp.TEMP(5));
  char row[64];
  std::snprintf(row, sizeof row, "%5d%10.1f%10.1f%10.1f%10.1f", 8, modelp.TEMP(8), opavel.TRADIA(1, 8),
                opavel.TRADIA(2, 8), opavel.TRADIA(3, 8));
  EXPECT_EQ(out.rfind("\n radiation temperatures\n\n", 0), 0u) << out;
  EXPECT_NE(out.find(std::string("\n") + row + "\n"), std::string::npos) << out;
}

TEST_F(RadiationTemperatures, WithoutTheSwitchEverySlotShowsTheLocalTemperature) {
  velaux.ITRAD = 0;
  for (int i = 1; i <= 8; ++i) {
    modelp.TEMP(i) = 15000 + 1000 * i;
    modelp.ELEC(i) = 1e12;
    for (int l = 1; l <= 4; ++l) modelp.LEVPOP(l, i) = 1e10;
  }
  ::testing::internal::CaptureStdout();
  radtem();
  io::flush_all();
  ::testing::internal::GetCapturedStdout();
  for (int i = 1; i <= 8; ++i) {
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(opavel.TRADIA(s, i), modelp.TEMP(i));
  }
}

}  // namespace
}  // namespace korvane
