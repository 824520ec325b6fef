// The grid-point state with a scripted electron density: the trace of the
// density iteration character for character, its limit of 50 passes, and
// what the molecular route of a cool point (which rewrites the electron
// density, the mass density and the mean mass) leaves in depth 1.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/electron_density.hpp"
#include "atmosphere/grid_point.hpp"
#include "atmosphere/ionisation.hpp"
#include "atmosphere/lte_populations.hpp"
#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "tests/atmosphere/population_fixture.hpp"

namespace korvane {

namespace {
// The electron density the double returns for pass N (1, 2, ...) of a call,
// with the particle density it was given; it may change the records.
std::function<double(int pass, int ID, double AN)> eldens_script;
std::vector<double> eldens_an;  // particle densities of the calls
}  // namespace

void eldens(int ID, double, double AN, double& ANE) {
  eldens_an.push_back(AN);
  ANE = eldens_script(int(eldens_an.size()), ID, AN);
  nerela.NERELA = ANE / AN;
}
void state(int, double, double, double& Q) { Q = 0; }
void inimod() {}
void wnstor(int) {}
void sabolf(int) {}
void ratmat(int, Array2<double, MLEV, MLEV>&, Array1<double, MLEV>&) {}
void levsol(const Array2<double, MLEV, MLEV>&, const Array1<double, MLEV>&, Array1<double, MLEV>&, int, int) {
}

namespace {

class GridPointScripted : public ::testing::Test {
 protected:
  void SetUp() override {
    io::reset_all();
    eldens_an.clear();
    nerela.NERELA = 0;
    basnum.NLEVEL = 0;
    molflg.IFMOL = 0;
    molflg.TMOLIM = 0;
    inppar.WMY(1) = 1.2;
    inppar.YTOT(1) = 1.1;
    inppar.WMM(1) = 0;
  }
  static std::string run(const std::function<void()>& f) { return poptest::printed(f); }
};

// An electron fraction that alternates between 0.001 and 0.002 never
// settles: 50 passes, each with its trace, then the last values.
TEST_F(GridPointScripted, DensityIterationTraceAndPassLimit) {
  eldens_script = [](int pass, int, double AN) { return (pass % 2 == 1 ? 0.001 : 0.002) * AN; };
  inppar.WMM(1) = 2e-24;
  double AN = 0, ANE = 0;
  const std::string out = run([&] { rhonen(1, 5000, 1e-8, AN, ANE); });
  std::vector<std::string> lines;
  std::istringstream s(out);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 100u);
  // Each pass: an empty line, then the trace; the first pass starts from
  // the fraction 1e-4 of a first point at 5000 K.
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1],
            " **** rhonen it,id,t,r,N,Ne,wmm,ner   1   1  5000. 1.0000E-08 5.0005E+15 5.0005E+12 2.0000E-24 "
            "1.0000E-03");
  EXPECT_EQ(lines[3],
            " **** rhonen it,id,t,r,N,Ne,wmm,ner   2   1  5000. 1.0000E-08 5.0050E+15 1.0010E+13 2.0000E-24 "
            "2.0000E-03");
  EXPECT_EQ(lines[99].substr(0, 43), " **** rhonen it,id,t,r,N,Ne,wmm,ner  50   1");
  EXPECT_EQ(eldens_an.size(), 50u);
  EXPECT_EQ(AN, 1e-8 / 2e-24 / (1 - 0.001));
  EXPECT_EQ(ANE, 0.002 * AN);
  EXPECT_EQ(nerela.NERELA, 0.002);
}

// A cool point with molecules on: the mean mass of the previous point
// starts the iteration; the molecular route's electron density is kept in
// kinds 1 and 2 alike (kind 2 keeps the model's only on the atomic route),
// the grid's mass density is restored, the route's mean mass stays.
TEST_F(GridPointScripted, CoolPointOnTheMolecularRoute) {
  molflg.IFMOL = 1;
  molflg.TMOLIM = 5000;
  // The molecular route rewrites ELEC, DENS and WMM of the depth.
  eldens_script = [](int, int ID, double AN) {
    modelp.ELEC(ID) = 1e-4 * AN;
    modelp.DENS(ID) = 7e-9;
    inppar.WMM(ID) = 3.1e-24;
    return 1e-4 * AN;
  };
  for (const int kind : {1, 2}) {
    nerela.NERELA = 2e-4;
    eldens_an.clear();
    modelp.TEMP(1) = 4000;
    modelp.ELEC(1) = 5e11;
    inppar.WMM(1) = 3.3e-24;
    run([&] { densit(1e-8, kind); });
    ASSERT_FALSE(eldens_an.empty());
    EXPECT_DOUBLE_EQ(eldens_an[0], 1e-8 / 3.3e-24 / (1 - 2e-4)) << kind;
    EXPECT_EQ(modelp.DENS(1), 1e-8) << kind;
    EXPECT_EQ(modelp.ELEC(1), 1e-4 * eldens_an.back()) << kind;
    EXPECT_EQ(inppar.WMM(1), 3.1e-24) << kind;
  }
  // Above the limit the point starts from the mean mass of an atomic gas.
  modelp.TEMP(1) = 6000;
  nerela.NERELA = 0.3;
  eldens_an.clear();
  eldens_script = [](int, int, double AN) { return 1e-3 * AN; };
  run([&] { densit(1e-8, 1); });
  EXPECT_DOUBLE_EQ(eldens_an[0], 1e-8 / (1.67333e-24 * 1.2 / 1.1) / (1 - 0.3));
}

}  // namespace
}  // namespace korvane
