// Kurucz model input: the header read by columns, N - 1 depth records, the
// density from the gas pressure, LTE populations at every depth, the printed
// model, the converted model "fort.77" and its re-reading as a model file,
// the refusal of headers that hold no usable depth count, and the public
// model decks of the shared data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/input.hpp"
#include "control/records.hpp"
#include "tests/atmosphere/eos_test_util.hpp"
#include "tests/atmosphere/population_fixture.hpp"
#include "tests/control/scratch_dir.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr double BOLTZ = 1.38054e-16;  // the program's Boltzmann constant

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Hydrogen as the only explicit atom (H I n = 1..3 with occupation
// probabilities and the upper sum to n = 80, H II) in a solar mixture.
class Inkur : public poptest::PopulationTest {
 protected:
  void SetUp() override {
    poptest::PopulationTest::SetUp();
    eostest::set_composition(eostest::solar_mixture());
    poptest::hot_star_atoms(3, 0);
    for (int id = 1; id <= MDEP; ++id) atopar.ABNAT(1, id) = 1;
    inppar.LOGG = 0;
  }
  // Runs inkur on DECK as "fort.8"; returns what it printed, or the stop
  // message when it stopped (STOPPED then set).
  std::string run(const std::string& deck) {
    io::reset_all();
    fs::remove("fort.77");
    put_file("fort.8", deck);
    io::flush(6);
    ::testing::internal::CaptureStdout();
    stopped = false;
    try {
      inkur();
    } catch (const Stop& s) {
      stopped = true;
      status = s.status;
    }
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }
  bool stopped = false;
  int status = 0;
};

const std::string kFixtures = KORVANE_FIXTURES;

// Header records 1-22 of the public-grid fixture, and a deck made of them, a
// record 23 with depth count N, and DEPTHS records of column mass k.
std::string header_22() {
  const auto l = lines_of(slurp(kFixtures + "/kurucz/public_grid.mod"));
  std::string h;
  for (int i = 0; i < 22; ++i) h += l[static_cast<std::size_t>(i)] + "\n";
  return h;
}
std::string deck(const std::string& record23, int depths) {
  std::string d = header_22() + record23 + "\n";
  for (int k = 1; k <= depths; ++k) {
    d += " " + std::to_string(k) + ".0E-02   " + std::to_string(5000 + 10 * k) + ".0 1.0E+04 1.0E+12 9 9 9\n";
  }
  return d + "PRADK 1.0\n";
}

// The Saha-Boltzmann relation of every bound level of explicit atom 1 (one
// ion and its continuum level) to the continuum, and the atom's particle
// conservation, at every depth from the depth's own temperature and electron
// density.
void expect_lte_populations() {
  const int N0 = atopar.N0A(1), NK = atopar.NKA(1);
  ASSERT_EQ(ionpar.NNEXT(1), NK);
  for (int id = 1; id <= basnum.ND; ++id) {
    const double T = modelp.TEMP(id), NE = modelp.ELEC(id);
    const double np = modelp.LEVPOP(NK, id);
    ASSERT_GT(np, 0) << id;
    for (int i = N0; i < NK; ++i) {
      // n_i / (n+ ne) = g_i / g+ (h^2 / 2 pi m k T)^1.5 / 2 exp(chi_i / kT) w_i
      const double saha = levpar.G(i) / levpar.G(NK) * 2.07066e-16 / std::pow(T, 1.5) *
                          std::exp(levpar.ENION(i) / (BOLTZ * T)) * modelp.OCCPRB(i, id);
      EXPECT_NEAR(modelp.LEVPOP(i, id) / (np * NE) / saha, 1, 1e-4) << i << " " << id;
    }
    // The atom's particles, the levels above the last explicit one counted
    // with the continuum.
    wnstor(id);
    sabolf(id);
    double total = np * modelp.PFREST(1) * NE;
    for (int i = N0; i <= NK; ++i) total += modelp.LEVPOP(i, id);
    EXPECT_NEAR(total / inppar.ATDENS(1, id), 1, 1e-12) << id;
    EXPECT_NEAR(inppar.ATDENS(1, id) * inppar.WMM(id) * inppar.YTOT(id) / modelp.DENS(id), 1, 1e-12);
  }
}

TEST_F(Inkur, ReadsThePublicGridLayout) {
  const std::string out = run(slurp(kFixtures + "/kurucz/public_grid.mod"));
  ASSERT_FALSE(stopped) << out;
  // Eight depths announced: records 25 to 31, the first depth record is passed over.
  ASSERT_EQ(basnum.ND, 7);
  EXPECT_DOUBLE_EQ(inppar.LOGG, 4.44);
  EXPECT_DOUBLE_EQ(modelp.CMASS(1), 3.72759372e-03);
  EXPECT_DOUBLE_EQ(modelp.TEMP(1), 4837.9);
  EXPECT_DOUBLE_EQ(modelp.ELEC(1), 1.829e10);
  EXPECT_DOUBLE_EQ(modelp.CMASS(7), 10);
  EXPECT_DOUBLE_EQ(modelp.TEMP(7), 7864.7);
  EXPECT_DOUBLE_EQ(modelp.ELEC(7), 2.279e15);
  // Density from the gas pressure: (P / kT - ne) x mean mass per particle.
  EXPECT_NEAR(modelp.DENS(7) / ((2.754e5 / 7864.7 / BOLTZ - 2.279e15) * inppar.WMM(7)), 1, 1e-14);
  expect_lte_populations();

  const auto l = lines_of(out);
  ASSERT_GE(l.size(), 7u);
  EXPECT_EQ(l[0], " INPUT KURUCZ MODEL FOR TEFF=  5750.   LOG G =   4.44");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], "        MASS         T         NE         DENS");
  EXPECT_EQ(l[3], "-----------------------------------------------");
  EXPECT_EQ(l[4], "");
  char want[200];
  std::snprintf(want, sizeof want, "     1 3.728E-03    4837.9   1.829E+10%12.3E", modelp.DENS(1));
  EXPECT_EQ(l[5], want);
  // The same depth once more as a list-directed record.
  const auto w = words(l[6]);
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[0], "1");
  EXPECT_DOUBLE_EQ(std::stod(w[2]), 4837.9);
}

TEST_F(Inkur, WritesTheConvertedModel) {
  run(slurp(kFixtures + "/kurucz/public_grid.mod"));
  ASSERT_FALSE(stopped);
  const auto l = lines_of(slurp("fort.77"));
  // The count record, the depth scale six to a line, one record per depth.
  ASSERT_EQ(l.size(), 1u + 2u + 7u);
  EXPECT_EQ(l[0], "           7           3");
  EXPECT_EQ(l[1], " 3.727594E-03 1.389495E-02 5.179475E-02 1.930698E-01 7.196857E-01 2.682696E+00");
  EXPECT_EQ(l[2], " 1.000000E+01");
  char want[200];
  std::snprintf(want, sizeof want, " 7.864700E+03 2.279000E+15%13.6E", modelp.DENS(7));
  EXPECT_EQ(l[9], want);
}

// "fort.77" read back as a model file without populations gives the same
// model to the seven digits written, and the same LTE populations.
TEST_F(Inkur, ConvertedModelReadsBackAsAModelFile) {
  run(slurp(kFixtures + "/kurucz/public_grid.mod"));
  ASSERT_FALSE(stopped);
  const auto kept = std::make_unique<Modelp>(modelp);  // too large for the stack
  fs::copy_file("fort.77", "fort.8", fs::copy_options::overwrite_existing);
  intkey.INMOD = 1;
  io::flush(6);
  ::testing::internal::CaptureStdout();
  inpmod();
  io::flush(6);
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(basnum.ND, 7);
  for (int id = 1; id <= 7; ++id) {
    EXPECT_NEAR(modelp.CMASS(id) / kept->CMASS(id), 1, 5e-7) << id;
    EXPECT_NEAR(modelp.TEMP(id) / kept->TEMP(id), 1, 5e-7) << id;
    EXPECT_NEAR(modelp.ELEC(id) / kept->ELEC(id), 1, 5e-7) << id;
    EXPECT_NEAR(modelp.DENS(id) / kept->DENS(id), 1, 5e-7) << id;
    for (int i = 1; i <= basnum.NLEVEL; ++i) {
      EXPECT_NEAR(modelp.LEVPOP(i, id) / kept->LEVPOP(i, id), 1, 2e-5) << i << " " << id;
    }
  }
  expect_lte_populations();
}

// The count of record 23 takes columns 11-13; one depth fewer is read, and
// whatever follows is left alone.
TEST_F(Inkur, ReadsOneDepthFewerThanAnnounced) {
  for (const int n : {2, 72, MDEP + 1}) {
    char rec[80];
    std::snprintf(rec, sizeof rec, "READ DECK6%3d RHOX,T,P,XNE", n);
    const std::string out = run(deck(rec, n) + "garbage that is never read\n");
    ASSERT_FALSE(stopped) << out;
    EXPECT_EQ(basnum.ND, n - 1);
    EXPECT_DOUBLE_EQ(modelp.CMASS(1), 2e-2);
    EXPECT_DOUBLE_EQ(modelp.CMASS(n - 1), n * 1e-2);
    EXPECT_DOUBLE_EQ(modelp.TEMP(n - 1), 5000 + 10 * n);
  }
}

// A header whose record 23 holds no usable count stops the run with a line
// naming the file and the record, before any depth is read.
TEST_F(Inkur, RefusesHeadersWithoutAUsableDepthCount) {
  struct Case {
    std::string deck, message;
  };
  const std::vector<Case> cases = {
      {slurp(kFixtures + "/kurucz/long_header.mod"),
       " inkur: record 23 of fort.8 holds no depth count in columns 11-13"},
      {deck("READ DECK6 7X RHOX", 8), " inkur: record 23 of fort.8 holds no depth count in columns 11-13"},
      {deck("READ DECK6    RHOX", 8), " inkur: record 23 of fort.8 gives 0 depths, outside 2 to 101"},
      {deck("READ DECK6  1 RHOX", 8), " inkur: record 23 of fort.8 gives 1 depths, outside 2 to 101"},
      {deck("READ DECK6102 RHOX", 102), " inkur: record 23 of fort.8 gives 102 depths, outside 2 to 101"},
      {header_22(), " inkur: fort.8 ends before record 24 of the Kurucz model header"},
  };
  for (const auto& c : cases) {
    basnum.ND = -5;
    const std::string out = run(c.deck);
    EXPECT_TRUE(stopped) << c.message;
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, c.message + "\n");
    EXPECT_EQ(basnum.ND, -5);
    EXPECT_FALSE(fs::exists("fort.77"));
  }
}

// The public ATLAS9 and ATLAS12 models of the shared data, as they are.
TEST_F(Inkur, ReadsThePublicModelDecks) {
  const fs::path dir = fs::path(KORVANE_SHARED_DATA) / "models";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "public model decks not installed: " << dir;
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".mod") continue;
    ++seen;
    const auto file = lines_of(slurp(entry.path()));
    const int n = std::stoi(file[22].substr(10, 3));
    const auto rec1 = words(file[0]);
    const auto first = words(file[24]);
    const auto last = words(file[static_cast<std::size_t>(22 + n)]);
    const std::string out = run(slurp(entry.path()));
    ASSERT_FALSE(stopped) << entry.path() << "\n" << out;
    EXPECT_EQ(basnum.ND, n - 1) << entry.path();
    EXPECT_DOUBLE_EQ(inppar.LOGG, std::stod(rec1[3])) << entry.path();
    EXPECT_DOUBLE_EQ(modelp.CMASS(1), std::stod(first[0])) << entry.path();
    EXPECT_DOUBLE_EQ(modelp.TEMP(basnum.ND), std::stod(last[1])) << entry.path();
    EXPECT_DOUBLE_EQ(modelp.ELEC(basnum.ND), std::stod(last[3])) << entry.path();
    for (int id = 1; id <= basnum.ND; ++id) EXPECT_GT(modelp.DENS(id), 0) << entry.path() << " " << id;
    expect_lte_populations();
    io::close(77);
    fs::remove("fort.77");
  }
  EXPECT_GT(seen, 0);
}

// A run up to the end of model input, in process (the whole program stops
// earlier, at the satellite tables, in this build): the main input of a
// hydrogen star and its model atom through the input readers, then the
// Kurucz model with LTE populations of all levels at every depth.
TEST(KuruczRun, MainInputAndModelAtomThenKuruczModel) {
  testing::ScratchDir dir;
  poptest::reset_records();
  // What the start records of the control file leave: spectrum run, Kurucz model.
  basicm.MODRUN = 1;
  iprntr.IPRNTR = 0;
  intkey.INMOD = 0;
  testing::ScratchDir::write("h1.dat", testing::model_atom("h1.dat"));
  testing::ScratchDir::write("fort.4", "IFMOL=0\n");  // the keyword file: molecules off
  testing::ScratchDir::write("fort.8", slurp(kFixtures + "/kurucz/public_grid.mod"));
  dir.feed_stdin(slurp(kFixtures + "/main_input/hydrogen/stdin"));
  const auto [status, out] = testing::stop_of([] {
    initia();
    inkur();
  });
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(basnum.NATOM, 1);
  EXPECT_EQ(basnum.NLEVEL, 6);
  EXPECT_EQ(molflg.IFMOL, 0);
  // The main input said log g = 4.0; the model's header replaces it.
  EXPECT_DOUBLE_EQ(inppar.LOGG, 4.44);
  ASSERT_EQ(basnum.ND, 7);
  expect_lte_populations();
  EXPECT_NE(out.find(" INPUT KURUCZ MODEL FOR TEFF=  5750.   LOG G =   4.44"), std::string::npos) << out;
  EXPECT_EQ(lines_of(testing::ScratchDir::read("fort.77")).size(), 10u);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// A model with more depths than the composition was set up for (the keyword
// ND) stops at the first such depth instead of solving it without atoms.
TEST_F(Inkur, DepthsWithoutComposition) {
  basnum.ND = 4;
  for (int id = 5; id <= MDEP; ++id) inppar.WMM(id) = inppar.YTOT(id) = 0;
  const std::string out = run(slurp(kFixtures + "/kurucz/public_grid.mod"));
  EXPECT_TRUE(stopped);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("inkur: depth 5 of fort.8 has no chemical composition"), std::string::npos) << out;
  EXPECT_NE(out.find("ND = 4"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists("fort.77"));
}

}  // namespace
}  // namespace korvane
