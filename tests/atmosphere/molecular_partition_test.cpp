// Partition functions of molecules: Irwin's fits through the built-in
// cross-reference (irwpf) and the alternative file (mpartf), the ExoMol
// tables (exopf), the single tables of h2opf and vopf, and which
// nuclear-spin convention the molecule table's constants belong to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "atmosphere/partition_functions.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "partition_test_util.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"
#include "tests/atmosphere/population_fixture.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using poptest::stop_message;

// An Irwin-layout file with the atomic records of the partition-function
// fixture and NROW molecule rows: row r has ln U = ln(r + OFFSET) + 0.5 ln T,
// so U = (r + OFFSET) sqrt(T), except the rows listed in ZERO, which are 0.
void write_irwin(const fs::path& file, int nrow, double offset, const std::set<int>& zero = {}) {
  pftest::write_irwin_fixture(file);  // atomic records and its two molecule rows
  std::vector<std::string> lines;
  {
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  lines.resize(2 + 275 + 3);  // drop the fixture's own molecule rows
  std::ofstream out(file);
  for (const auto& l : lines) out << l << "\n";
  for (int r = 1; r <= nrow; ++r) {
    char buf[120];
    if (zero.count(r)) {
      std::snprintf(buf, sizeof buf, "0 0 0 0 0 0 0");
    } else {
      std::snprintf(buf, sizeof buf, "%d %.15e 0.5 0 0 0 0", 1000 + r, std::log(r + offset));
    }
    out << buf << "\n";
  }
}

double irw_mol(int imol, double T) {
  double U = -1;
  irwpf(0, 0, imol, T, U);
  return U;
}

class MolecularPartition : public pftest::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    exopf_unload();
    h2opf_vopf_unload();
    // A short file: rows 1..300, row 250 with zero coefficients.
    write_irwin(dir_ / "data" / "irwin_bc.dat", 300, 0, {250});
  }
  void TearDown() override {
    exopf_unload();
    h2opf_vopf_unload();
    ScratchDir::TearDown();
  }
};

TEST_F(MolecularPartition, IrwinRowsThroughTheCrossReference) {
  const double T = 4000, s = std::sqrt(T);
  struct Case {
    int imol, row;
  };
  // Fixed positions, the four rows named twice, and the last entry.
  for (const Case& c : {Case{2, 1}, Case{3, 28}, Case{5, 2}, Case{6, 7}, Case{214, 67}, Case{315, 100},
                        Case{123, 170}, Case{350, 170}, Case{362, 210}, Case{456, 210}, Case{389, 262},
                        Case{390, 262}, Case{266, 282}, Case{399, 282}, Case{478, 56}}) {
    EXPECT_NEAR(irw_mol(c.imol, T) / (c.row * s), 1, 1e-12) << "molecule " << c.imol;
  }
  // Entry 0 (H- and others), indices past the cross-reference: no function.
  for (int imol : {0, 1, 18, 45, 462, 477, 479, 500}) EXPECT_EQ(irw_mol(imol, T), 0.0) << imol;
  // Zero coefficients, in the file (row 250 of molecule 380) or past its
  // end (row 312 of molecule 269), give U = exp(0) = 1.
  EXPECT_EQ(irw_mol(380, T), 1.0);
  EXPECT_EQ(irw_mol(269, T), 1.0);
}

TEST_F(MolecularPartition, MoleculesHaveTheTemperatureStopsToo) {
  EXPECT_NO_THROW(irw_mol(2, 1000));
  EXPECT_NO_THROW(irw_mol(2, 16000));
  EXPECT_EQ(stop_message([] { irw_mol(2, 999.9); }), "partf; temp<1000 K");
  EXPECT_EQ(stop_message([] { irw_mol(1, 16000.1); }), "partf; temp>16000 K");
}

// IRWTAB = 0: irwpf hands every call to mpartf, whose 66 rows go to the
// molecules that name them, except row 51, which no molecule names.
TEST_F(MolecularPartition, AlternativeFileStoresRowsUnderTheirMolecules) {
  write_irwin(dir_ / "data" / "irwin_orig.dat", 70, 1000);
  const double T = 3000, s = std::sqrt(T);
  std::set<int> served;
  for (int imol = 1; imol <= 500; ++imol) {
    molflg.IRWTAB = 1;
    const int row = int(std::lround(irw_mol(imol, T) / s));  // the cross-reference entry, from irwpf
    molflg.IRWTAB = 0;
    const double U = irw_mol(imol, T);
    if (row >= 1 && row <= 66 && row != 51) {
      EXPECT_NEAR(U / ((row + 1000) * s), 1, 1e-12) << "molecule " << imol;
      served.insert(row);
    } else {
      EXPECT_EQ(U, 0.0) << "molecule " << imol << " (row " << row << ")";
    }
  }
  EXPECT_EQ(served.size(), 65u);
  EXPECT_EQ(served.count(51), 0u);
  EXPECT_EQ(irw_mol(134, T), 0.0);  // AlO: row 181
  // The atomic fits, the boron rule and the stops of the alternative file.
  double U = 0;
  irwpf(26, 2, 0, 6000, U);
  EXPECT_NEAR(U, 26.2, 1e-9);
  irwpf(5, 3, 0, 6000, U);
  EXPECT_EQ(U, 2.0);
  EXPECT_EQ(stop_message([] { irw_mol(2, 999); }), "partf; temp<1000 K");
}

double exo(int imol, double T) {
  double U = -1;
  exopf(imol, T, U);
  return U;
}

TEST_F(MolecularPartition, ExomolValuePerKelvinAndTheIrwinRatioAboveTheEnd) {
  moltest::write_exomol(dir_ / "data" / "EXOMOL");
  // CN (molecule 7, table 4, ends at 3000 K; Irwin row 6).
  EXPECT_EQ(exo(7, 2999.5), 40000.0 + 2999);
  EXPECT_EQ(exo(7, 3000.0), 40000.0 + 3000);
  EXPECT_NEAR(exo(7, 3000.5), (40000.0 + 3000) * std::sqrt(3000.5 / 3000), 1e-9);
  EXPECT_EQ(exo(3, 8999.9), 300000.0 + 8999);    // H2O, table 30
  EXPECT_EQ(exo(315, 4800.0), 270000.0 + 4800);  // TiH, table 27
  // Molecules without a table.
  EXPECT_EQ(exo(1, 5000), 0.0);
  EXPECT_EQ(exo(13, 5000), 0.0);
  // CaH (table 7, Irwin row 99): with the alternative Irwin file it has no
  // function, so no value above its table's end.
  write_irwin(dir_ / "data" / "irwin_orig.dat", 66, 1000);
  molflg.IRWTAB = 0;
  EXPECT_EQ(exo(34, 2500), 70000.0 + 2500);
  EXPECT_EQ(exo(34, 3500), 0.0);
}

TEST_F(MolecularPartition, IncompleteExomolFolderStops) {
  moltest::write_exomol(dir_ / "data" / "EXOMOL");
  fs::remove(dir_ / "data" / "EXOMOL" / "CaH.pf");
  fs::remove(dir_ / "data" / "EXOMOL" / "TiO.pf");
  EXPECT_NE(stop_message([] { exo(6, 5000); }).find("data/EXOMOL/CaH.pf"), std::string::npos);

  io::reset_all();
  moltest::write_exomol(dir_ / "data" / "EXOMOL", 1, "HF");
  const std::string msg = stop_message([] { exo(6, 5000); });
  EXPECT_NE(msg.find("end of file"), std::string::npos) << msg;
  EXPECT_NE(msg.find("data/EXOMOL/HF.pf"), std::string::npos) << msg;
}

// The published files: the value of the record, and CO against its rigid
// rotor and harmonic oscillator (Huber & Herzberg 1979: Be 1.9313, we
// 2169.81 cm^-1), which anharmonicity raises by a few per cent.
TEST_F(MolecularPartition, PublishedExomolFiles) {
  const fs::path shared = fs::path(KORVANE_SHARED_DATA) / "exomol-pf";
  if (!fs::exists(shared / "CO.pf") || !fs::exists(shared / "H2O.pf")) {
    GTEST_SKIP() << "ExoMol files not installed in " << shared;
  }
  const fs::path dir = dir_ / "data" / "EXOMOL";
  moltest::write_exomol(dir);
  fs::copy_file(shared / "CO.pf", dir / "CO.pf", fs::copy_options::overwrite_existing);
  fs::copy_file(shared / "H2O.pf", dir / "H2O.pf", fs::copy_options::overwrite_existing);
  EXPECT_NEAR(exo(6, 3000.7), 1717.2439, 1e-9);
  EXPECT_NEAR(exo(6, 4500.0), 3379.7139, 1e-9);
  EXPECT_NEAR(exo(3, 3000.2), 15961.2105, 1e-9);
  for (const double T : {2000.0, 3000.0, 5000.0}) {
    const double x = 1.4387769 / T;  // hc/kT in cm
    const double rrho = 1 / (1.9313 * x) / (1 - std::exp(-2169.81 * x));
    EXPECT_NEAR(exo(6, T) / rrho, 1.03, 0.03) << T;
  }
}

// log K of the molecule table against the Saha form built from Irwin's
// atomic and molecular partition functions, which leave nuclear spin out,
// and published dissociation energies; ExoMol's values, which include the
// nuclear-spin weights, are 4 (H2O) and 3 (NO) times Irwin's.
class TableConvention : public moltest::MoleculeTest {};

TEST_F(TableConvention, ConstantsTakePartitionFunctionsWithoutNuclearSpin) {
  const fs::path shared = fs::path(KORVANE_SHARED_DATA) / "exomol-pf";
  if (!fs::exists(shared / "H2O.pf") || !fs::exists(shared / "NO.pf") || !fs::exists(shared / "CO.pf")) {
    GTEST_SKIP() << "ExoMol files not installed in " << shared;
  }
  // Coefficients of the table rows, read from the project's table.
  std::map<int, std::vector<double>> coef;
  {
    std::ifstream in(moltest::kData / "tsuji.molec_bc2");
    std::string l;
    for (int j = 1; j <= 11 && std::getline(in, l); ++j) {
      for (int k = 0; k < 5; ++k) coef[j].push_back(std::stod(l.substr(8 + 13 * k, 13)));
    }
  }
  // Record k of an ExoMol file: the temperature and U.
  const auto value = [](const fs::path& f, int k) {
    std::ifstream in(f);
    double t = 0, u = 0;
    for (int i = 1; i <= k; ++i) in >> t >> u;
    return u;
  };
  struct Mol {
    const char* name;
    int index;
    std::vector<int> atoms;
    double d0;  // eV: CO, NO Huber & Herzberg 1979; H2O atomisation, Ruscic et al. 2002
    double spin;
  };
  const double h = 6.62607015e-27, k = 1.380649e-16, amu = 1.66053907e-24;
  const std::map<int, double> mass = {{1, 1.008}, {6, 12.011}, {7, 14.007}, {8, 15.999}};
  for (const Mol& m : {Mol{"CO", 6, {6, 8}, 11.092, 1}, Mol{"NO", 11, {7, 8}, 6.497, 3},
                       Mol{"H2O", 3, {1, 1, 8}, 9.511, 4}}) {
    for (const double T : {3000.0, 4000.0, 5000.0}) {
      double ua = 1, pm = 1, mm = 0;
      for (int a : m.atoms) {
        double U = 0;
        irwpf(a, 1, 0, T, U);
        ua *= U;
        pm *= mass.at(a);
        mm += mass.at(a);
      }
      const int nu = int(m.atoms.size()) - 1;
      const double um = irw_mol(m.index, T);
      const double kn = std::pow(2 * M_PI * k * T / (h * h), 1.5 * nu) *
                        std::pow(pm / mm * std::pow(amu, nu), 1.5) * ua / um *
                        std::exp(-m.d0 * 11604.518 / T);
      const double saha = std::log10(kn * std::pow(k * T, nu));
      const auto& c = coef.at(m.index);
      const double th = 5040.4 / T;
      const double table = c[0] + th * (c[1] + th * (c[2] + th * (c[3] + th * c[4])));
      EXPECT_NEAR(table, saha, 0.1) << m.name << " at " << T << " K";
      EXPECT_NEAR(value(shared / (std::string(m.name) + ".pf"), int(T)) / um, m.spin, 0.03 * m.spin)
          << m.name << " at " << T << " K";
    }
  }
}

// h2opf and vopf interpolate linearly between records i and i + 1, i = trunc(T).
TEST_F(MolecularPartition, SingleTablesInterpolateLinearly) {
  for (const auto& [name, n] :
       {std::pair<std::string, int>{"h2o_exomol.pf", 10000}, {"vo_exomol.pf", 8000}}) {
    std::ofstream out(dir_ / "data" / name);
    for (int i = 1; i <= n; ++i) out << i << ".0 " << long(i) * i << "\n";
  }
  double U = 0;
  h2opf(1234.5, U);
  EXPECT_DOUBLE_EQ(U, 1234.5 * 1234.5 + 0.25);  // the chord of T^2 between 1234 and 1235
  vopf(7999.0, U);
  EXPECT_DOUBLE_EQ(U, 7999.0 * 7999.0);
  EXPECT_NE(stop_message([] {
              double V = 0;
              vopf(8000.0, V);
            }).find("vopf"),
            std::string::npos);
  EXPECT_NE(stop_message([] {
              double V = 0;
              h2opf(0.5, V);
            }).find("h2opf"),
            std::string::npos);
}

}  // namespace
}  // namespace korvane
