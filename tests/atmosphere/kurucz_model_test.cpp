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
#include "control/records.hpp"
#include "tests/atmosphere/eos_test_util.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr double BOLTZ = 1.38054e-16;
constexpr double RYD = 2.17853041e-11;  // hydrogen ionisation energy, erg

// Hydrogen as the only explicit atom: n = 1, 2, 3 of H I with occupation
// probabilities, the upper sum to n = 80, and H II as the continuum level.
void hydrogen_atom() {
  basnum.NATOM = 1;
  basnum.NION = 1;
  basnum.NLEVEL = 4;
  atopar.N0A(1) = 1;
  atopar.NKA(1) = 4;
  atopar.NZAT(1) = 1;
  for (int id = 1; id <= MDEP; ++id) {
    atopar.ABNAT(1, id) = 1;
    atopar.ABNCH(1, id) = 1;
  }
  ionpar.NFIRST(1) = 1;
  ionpar.NLAST(1) = 3;
  ionpar.NNEXT(1) = 4;
  ionpar.IZ(1) = 1;
  ionpar.IUPSUM(1) = -100;
  ionpar.IZ(2) = 2;
  for (int i = 1; i <= 4; ++i) {
    const bool bound = i <= 3;
    levpar.ENION(i) = bound ? RYD / (i * i) : 0;
    levpar.G(i) = bound ? 2.0 * i * i : 1;
    levpar.NQUANT(i) = bound ? i : 1;
    levpar.IAT(i) = 1;
    levpar.IEL(i) = bound ? 1 : 2;
    levpar.ILK(i) = bound ? 0 : 1;
    levpar.IFWOP(i) = bound ? 1 : 0;
  }
}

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

class Inkur : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    eostest::set_composition(eostest::solar_mixture());
    hydrogen_atom();
    basicm.MODRUN = 0;
    basicm.IBFAC = 0;
    intkey.INMOD = 0;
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

// The conservation, Saha and Boltzmann relations of the LTE populations of
// every depth, from the depth's own temperature and electron density.
void expect_lte_populations() {
  for (int id = 1; id <= basnum.ND; ++id) {
    const double T = modelp.TEMP(id), NE = modelp.ELEC(id);
    const double n1 = modelp.LEVPOP(1, id), n2 = modelp.LEVPOP(2, id), np = modelp.LEVPOP(4, id);
    ASSERT_GT(np, 0) << id;
    // n1 / (np ne) = g1 / g+ (h^2 / 2 pi m k T)^1.5 / 2 exp(chi / kT) w1
    const double saha = 2 * 2.07066e-16 / std::pow(T, 1.5) * std::exp(RYD / (BOLTZ * T));
    EXPECT_NEAR(n1 / (np * NE) / (saha * modelp.OCCPRB(1, id)), 1, 1e-4) << id;
    const double boltzmann =
        4 * std::exp(-0.75 * RYD / (BOLTZ * T)) * modelp.OCCPRB(2, id) / modelp.OCCPRB(1, id);
    EXPECT_NEAR(n2 / n1 / boltzmann, 1, 1e-12) << id;
    // The atom's particles, the levels above n = 3 counted with the continuum.
    wnstor(id);
    sabolf(id);
    const double total = n1 + n2 + modelp.LEVPOP(3, id) + np * (1 + modelp.PFREST(1) * NE);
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

}  // namespace
}  // namespace korvane
