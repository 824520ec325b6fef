// Helpers of the molecular-equilibrium tests: a scratch working folder with
// the project's data tables (or test tables) under "data/", the composition
// of a Kurucz model header set up through the element reader, the layers of
// the published solar model, and the number of nuclei and charges that a
// solution holds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "atmosphere/molecules.hpp"
#include "atmosphere/partition_functions.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/input.hpp"
#include "control/records.hpp"
#include "tests/atmosphere/population_fixture.hpp"

namespace korvane::moltest {

namespace fs = std::filesystem;

inline const fs::path kData = fs::path(KORVANE_FIXTURES).parent_path().parent_path() / "data";
inline const fs::path kFixtures = fs::path(KORVANE_FIXTURES) / "molecules";
inline const fs::path kSolarModel = fs::path(KORVANE_EXAMPLES) / "models" / "atlas9-sun-t5772g4.44.mod";

constexpr double BK = 1.3805399578048716e-16;  // the equilibrium's Boltzmann constant

// One depth of a Kurucz model.
struct Layer {
  double rhox, T, P, xne;
};

// A Kurucz model: abundances relative to hydrogen (index Z, 1..99) and its depths.
struct KuruczModel {
  std::vector<double> abund = std::vector<double>(100, 0.0);
  std::vector<Layer> layers;
};

// Reads the header abundances (H and He as number fractions, the others as
// log10 of the number fraction) and the depth records of a Kurucz model.
inline KuruczModel read_kurucz(const fs::path& file) {
  KuruczModel m;
  std::ifstream in(file);
  if (!in) ADD_FAILURE() << "cannot read " << file;
  std::vector<double> frac(100, 0.0);
  bool deck = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string w;
    s >> w;
    if (w == "ABUNDANCE") {
      const auto at = line.find("CHANGE");
      std::istringstream c(line.substr(at + 6));
      int z;
      double v;
      while (c >> z >> v) frac[z] = z <= 2 ? v : std::pow(10.0, v);
    } else if (w == "READ") {
      deck = true;
    } else if (deck && (w == "PRADK" || w == "BEGIN")) {
      deck = false;
    } else if (deck) {
      Layer l{};
      std::istringstream d(line);
      d >> l.rhox >> l.T >> l.P >> l.xne;
      m.layers.push_back(l);
    }
  }
  for (int z = 1; z <= 99; ++z) m.abund[z] = frac[z] / frac[1];
  return m;
}

inline const KuruczModel& solar_model() {
  static const KuruczModel m = read_kurucz(kSolarModel);
  return m;
}

// The element set-up of the main input, run on records for elements 1..99
// with the abundances given; MA 2 for the elements listed as explicit, else 1.
inline void set_elements(const std::vector<double>& abund, int nd, std::vector<int> explicit_z = {}) {
  std::ostringstream s;
  s << "99\n";
  for (int z = 1; z <= 99; ++z) {
    bool ex = false;
    for (int e : explicit_z) ex = ex || e == z;
    s << (ex ? 2 : 1) << " " << (abund[z] > 0 ? abund[z] : 1e-30) << " 0\n";
  }
  std::ofstream("fort.95") << s.str();
  basnum.ND = nd;
  basicm.MODRUN = 2;
  io::close(95);
  poptest::printed([] { state0(1); });
  io::close(95);
}

// The 32 ExoMol files in their exact lengths; table t (1..32 in the order of
// the list) holds U = 10000 t + k at k K. SHORT_ONE, when named, ends
// SHORT_BY records early.
inline const std::vector<std::pair<std::string, int>>& exomol_files() {
  static const std::vector<std::pair<std::string, int>> f = {
      {"AlO", 9000}, {"C2", 10000}, {"CH", 8000},  {"CN", 3000},   {"CO", 9000},  {"CS", 3000},
      {"CaH", 3000}, {"CaO", 8000}, {"CrH", 3000}, {"FeH", 10000}, {"H2", 10000}, {"HCl", 5000},
      {"HF", 5000},  {"MgH", 3000}, {"MgO", 5000}, {"N2", 9000},   {"NH", 5000},  {"NO", 5000},
      {"NS", 5000},  {"NaH", 5000}, {"OH", 5000},  {"PH", 4000},   {"SH", 5000},  {"SiH", 5000},
      {"SiO", 9000}, {"SiS", 5000}, {"TiH", 4800}, {"TiO", 8000},  {"VO", 8000},  {"H2O", 10000},
      {"H2S", 3000}, {"CO2", 5000}};
  return f;
}

inline void write_exomol(const fs::path& dir, int short_by = 0, const std::string& short_one = "") {
  fs::create_directories(dir);
  for (std::size_t t = 0; t < exomol_files().size(); ++t) {
    const auto& [name, n] = exomol_files()[t];
    std::ofstream out(dir / (name + ".pf"));
    const int last = name == short_one ? n - short_by : n;
    for (int k = 1; k <= last; ++k) out << k << ".0 " << 10000 * long(t + 1) + k << "\n";
  }
}

// Runs each test in a fresh folder whose "data/" holds the project's Irwin
// fits and the molecule table TABLE (the project's by default), with the
// loaded tables and the equilibrium's kept state forgotten.
class MoleculeTest : public poptest::PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    fs::create_directories("data");
    fs::copy_file(kData / "irwin_bc.dat", "data/irwin_bc.dat");
    use_table(kData / "tsuji.molec_bc2");
    forget();
    molflg.MOLTAB = 1;
    molflg.IRWTAB = 1;
    molflg.IPFEXO = 0;
    molflg.IFMOL = 1;
    molflg.TMOLIM = 9000;
    iprntr.IPRNTR = 0;
    comfh1 = Comfh1{};
  }
  void TearDown() override {
    forget();
    PopulationTest::TearDown();
  }
  static void forget() {
    moleq_unload();
    irwpf_unload();
    exopf_unload();
  }
  static void use_table(const fs::path& table) {
    fs::copy_file(table, "data/tsuji.molec_bc2", fs::copy_options::overwrite_existing);
  }
};

// Nuclei of element Z (cm^-3) in all forms at depth ID: atoms, ions, doubly
// ionised atoms and the molecules that hold it.
inline double nuclei(int Z, int ID) {
  double n = moltst.ANNEU(Z, ID) + moltst.ANION(Z, ID);
  if (Z <= 30) n += ioniz2.ANAT2(Z, ID);
  for (int j = 1; j <= molflg.NMOLEC; ++j) {
    for (int m = 1; m <= comfh1.NCOMP(j); ++m) {
      if (comfh1.MOLEL(m, j) == Z) n += comfh1.MOLCNT(m, j) * moltst.ANMOL(j, ID);
    }
  }
  return n;
}

// Free electrons minus the charges of ions and molecular ions (cm^-3).
inline double charge_excess(int ID) {
  double q = modelp.ELEC(ID);
  for (int Z = 1; Z <= 92; ++Z) {
    q -= moltst.ANION(Z, ID);
    if (Z <= 30) q -= 2 * ioniz2.ANAT2(Z, ID);
  }
  for (int j = 1; j <= molflg.NMOLEC; ++j) {
    for (int m = 1; m <= comfh1.NCOMP(j); ++m) {
      if (comfh1.MOLEL(m, j) == 99) q += comfh1.MOLCNT(m, j) * moltst.ANMOL(j, ID);
    }
  }
  return q;
}

}  // namespace korvane::moltest
