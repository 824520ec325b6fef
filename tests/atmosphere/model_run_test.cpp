// The model-input stage of a run in one process: the main input and the
// model atoms of hydrogen and helium are read by the input readers, then a
// five-depth ostrel model of a hot star by the model reader, and the
// ionisation balance follows.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/ionisation.hpp"
#include "atmosphere/model_input.hpp"
#include "control/input.hpp"
#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

const char* kMainInput =
    "35000. 4.0\n"
    "T F\n"
    "''\n"
    "50\n"
    "! hydrogen and helium explicit, the rest implicit; above 30000 K oxygen has nine stages\n"
    "2\n"
    "2 0. 0\n"
    "2 0. 0\n"
    "1 0 4 0 0 0 'H1' 'h1.dat'\n"
    "1 1 1 1 0 0 'H2' ''\n"
    "2 0 1 0 0 0 'He1' 'he1.dat'\n"
    "2 1 3 0 0 0 'He2' 'he2.dat'\n"
    "2 2 1 1 0 0 'He3' ''\n"
    "0 0 0 -1 0 0 '' ''\n";

// Hydrogenic levels (energy, weight and quantum number 0: from n) and no bound-free data.
std::string hydrogenic_atom(const std::string& name, int n) {
  std::string s = name + " model atom\n";
  for (int k = 1; k <= n; ++k) s += "0. 0. 0 '" + name + " n=" + std::to_string(k) + "' 1\n";
  return s + "*\n0 0 0 0 0 0 0 0. 0.\n";
}

class ModelRun : public PopulationTest {
 protected:
  // Runs the main-input reader with the text on standard input.
  void read_main_input(const std::string& text) {
    put_file("stdin.txt", text);
    const int saved = ::dup(0);
    const int fd = ::open("stdin.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 0);
    ::close(fd);
    io::reset_all();
    try {
      report_ += printed([] { initia(); });
    } catch (...) {
      ::dup2(saved, 0);
      ::close(saved);
      throw;
    }
    io::reset_all();
    ::dup2(saved, 0);
    ::close(saved);
  }
  // The main input of the hot star with its three model atoms, for the
  // ostrel model (INMOD 1) and the standard depth 3.
  void read_hot_star_input() {
    basicm.MODRUN = 1;
    basicm.IDSTD = 3;
    intkey.INMOD = 1;
    put_file("h1.dat", hydrogenic_atom("H 1", 4));
    put_file("he1.dat", "He I\n24.58 1. 1 'He1 1s2' 0\n*\n0 0 0 0 0 0 0 0. 0.\n");
    put_file("he2.dat", hydrogenic_atom("He2", 3));
    read_main_input(kMainInput);
    ASSERT_EQ(basnum.NLEVEL, 10);
  }
  std::string report_;
};

TEST_F(ModelRun, HotStarThroughModelInput) {
  ASSERT_NO_FATAL_FAILURE(read_hot_star_input());
  ASSERT_EQ(basnum.NATOM, 2);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(quasex.MODLEV(k), k);

  std::string model = "5 3\n 1e-4 1e-3 1e-2 1e-1 1\n";
  for (const auto& d : hot_star_depths()) {
    char line[100];
    std::snprintf(line, sizeof line, "%.1f %.6e %.6e\n", d.T, d.ne, d.rho);
    model += line;
  }
  put_file("fort.8", model);
  const std::string out = printed([] {
    inpmod();
    inimod();
  });

  // Every atom keeps its particles at every depth; hydrogen follows Saha-Boltzmann.
  for (int id = 1; id <= 5; ++id) {
    const double ne = modelp.ELEC(id), T = modelp.TEMP(id);
    EXPECT_NEAR(inppar.ATDENS(1, id) / (modelp.DENS(id) / inppar.WMM(id) / inppar.YTOT(id)), 1, 1e-6);
    // The LTE reference of H I against the hydrogen ground level by hand.
    const double n1 =
        nltpop.NLTPOP(1, 1, id) * 2 * std::exp(13.598 * EV / (BOLTZ * T)) * modelp.OCCPRB(1, id);
    EXPECT_NEAR(n1 / modelp.LEVPOP(1, id), 1, 2e-3) << id;
    const double h2 = modelp.LEVPOP(5, id);
    EXPECT_NEAR(modelp.LEVPOP(1, id) / (2 * saha_constant(T) * std::exp(13.598 * EV / (BOLTZ * T)) * ne * h2),
                1, 3e-3)
        << id;
  }
  // Helium of the model atom and of the ionisation balance agree on the
  // helium density of each depth.
  for (int id = 1; id <= 5; ++id) {
    EXPECT_NEAR(inppar.ATDENS(2, id) / inppar.ATDENS(1, id), atopar.ABNAT(2, id), 1e-12);
  }

  std::istringstream s(out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 11u + 5 + 30) << out;
  EXPECT_EQ(lines[1], " INPUT OSTREL MODEL");
  EXPECT_EQ(lines[3], "         MASS         T         NE         DENS");
  EXPECT_EQ(lines[8].substr(0, 50), "     3 1.000E-02   27000.0   6.500E+13   1.400E-10");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[12].substr(0, 70),
            " N/U  AT THE STANDARD DEPTH  (ID =  3 ; T,Ne =  27000.0   6.500E+13   ");
  EXPECT_EQ(lines[13], " --------------------------");
  EXPECT_EQ(lines[16].substr(0, 5), "  H  ");
  EXPECT_EQ(lines[17].substr(0, 5), "  He ");
  EXPECT_EQ(lines[45].substr(0, 5), "  Zn ");
  EXPECT_EQ(lines.size(), 46u);
  EXPECT_EQ(blapar.TEMSTD, 27000.0);
}

// The model stage with a level-change file and "bfactors": the model file
// carries populations of all ten levels, the level-change file rebuilds
// them from copies and scaled copies, and the departure coefficients (one
// per level, the same at every file depth) multiply the result.
TEST_F(ModelRun, LevelChangesAndDepartureCoefficients) {
  put_file("fort.4", "ICHANG=40 IBFAC=2\n");
  ASSERT_NO_FATAL_FAILURE(read_hot_star_input());
  ASSERT_EQ(intkey.ICHANG, 40);
  ASSERT_EQ(basicm.IBFAC, 2);

  // Model population of level k at depth id.
  const auto pop = [](int k, int id) { return 1e6 * k + 10.0 * id; };
  std::string model = "5 13\n 1e-4 1e-3 1e-2 1e-1 1\n";
  for (int id = 1; id <= 5; ++id) {
    const auto& d = hot_star_depths()[id - 1];
    char line[100];
    std::snprintf(line, sizeof line, "%.1f %.6e %.6e\n", d.T, d.ne, d.rho);
    model += line;
    for (int k = 1; k <= 10; ++k) model += " " + std::to_string(pop(k, id));
    model += "\n";
  }
  put_file("fort.8", model);
  // Level 1 takes level 2's population, level 2 level 1's; level 4 is twice
  // level 3; level 6 keeps its own (MODE 0, REL 0); the rest are copies of themselves.
  std::string change_file;
  for (int k = 1; k <= 10; ++k) {
    if (k == 1)
      change_file += "2 0 0 0 0 0 0.\n";
    else if (k == 2)
      change_file += "1 0 0 0 0 0 0.\n";
    else if (k == 4)
      change_file += "0 0 0 0 3 0 2.\n";
    else if (k == 6)
      change_file += "0 0 0 0 6 0 0.\n";
    else
      change_file += std::to_string(k) + " 0 0 0 0 0 0.\n";
  }
  put_file("fort.40", change_file);
  // Three leading values, then coefficient 1 + k / 10 of level k, on two file depths.
  std::string bf = "2 13\n 1e-5 10.\n";
  for (int d = 1; d <= 2; ++d) {
    bf += " 1e4 1e13 1e-9\n";
    for (int k = 1; k <= 10; ++k) bf += " " + std::to_string(1 + k / 10.0);
    bf += "\n";
  }
  put_file("bfactors", bf);

  ASSERT_EQ(stop_message([] {
              printed([] {
                inpmod();
                change();
                inpbf();
              });
            }),
            "");
  const std::vector<int> source = {2, 1, 3, 3, 5, 6, 7, 8, 9, 10};
  for (int id = 1; id <= 5; ++id) {
    for (int k = 1; k <= 10; ++k) {
      const double hand = (k == 4 ? 2 : 1) * pop(source[k - 1], id) * (1 + k / 10.0);
      EXPECT_NEAR(modelp.LEVPOP(k, id) / hand, 1, 1e-13) << "level " << k << " depth " << id;
    }
  }
}

}  // namespace
}  // namespace korvane
