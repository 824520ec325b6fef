// The table reproduces synthesis: the depths of a five-depth LTE model of a
// hot hydrogen-helium star taken as the grid of an opacity table (run mode
// -4) give, at every depth and at every set point the two runs share, the
// opacity per gram of the same model's synthesis in run mode 2.  Each run
// goes through the main routine's steps in a process of its own and leaves
// its values in a file; a difference means that the two modes' equation of
// state or opacity differ.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/ionisation.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "control/setup.hpp"
#include "control/start.hpp"
#include "linelist/damping.hpp"
#include "optable/grid.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_driver.hpp"
#include "tests/profiles/helium_files.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const double C_F = double(2.997925e18f);

// The control file of both runs but its first record: no profile tables
// (or the He II tables and lines), 3000 to 7000 A (the Balmer lines from H
// beta to H epsilon, He II 3203, 4200, 4541, 4686, 5411) every 0.5 A,
// constant turbulence.
std::string control(bool he2) {
  return std::string("1 0 0 0\n0 0 0 0 0\n") + (he2 ? "0 0 0 0 1\n0 0 1\n" : "0 0 0 0 0\n0 0 0\n") +
         "3000. 7000. 0. 0 1e-4 0.5\n2.\n0 1. 0\n";
}

// He II profile tables whose values follow the temperature and the
// electron density, so that a profile of another point shows.
std::string he2_tables() {
  std::vector<test_tables::He2Block> blocks;
  for (const auto& [i, j] : test_tables::kHe2Lines) {
    test_tables::He2Block b{i, j, {}, {4.0, 4.3, 4.6, 4.9}, {11.0, 12.5, 14.0, 15.5}, {}};
    for (int k = 0; k < 12; ++k) b.offsets.push_back(0.01 * std::pow(2.0, k));
    b.value = [offsets = b.offsets](int k, int t, int e) {
      return -1.0 - 2.5 * std::log10(offsets[static_cast<std::size_t>(k - 1)] + 0.05) + 0.1 * t - 0.15 * e;
    };
    blocks.push_back(b);
  }
  return test_tables::he2_file(blocks);
}

const char* kKeys =
    "IFMOL=0 IIRWIN=0 IPFEXO=0\n"
    "IOPH2M=0 IOH2H2=0 IOH2HE=0 IOH2H1=0 IOHHE=0\n"
    "IOPCH=0 IOPOH=0 IRSCH2=0\n";

// Runs BODY in a child process in folder DIR with standard input from the
// file "input" there; a stop ends the child with status 1 and its message in
// "stop.txt".
template <class Body>
int in_child(const fs::path& dir, Body body) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      fs::current_path(dir);
      const int fd = ::open("input", O_RDONLY);
      ::dup2(fd, 0);
      ::close(fd);
      const int out = ::open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::close(out);
      io::reset_all();
      body();
      io::flush_all();
    } catch (const Stop& s) {
      io::flush_all();
      std::ofstream("stop.txt") << s.message;
      status = 1;
    }
    std::_Exit(status);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The set loop of one pass, with what to do after every set.
template <class After>
void set_loop(After after) {
  lblank.ISETNO = 0;
  nxtini.NXTLIN = 0;
  do {
    ++lblank.ISETNO;
    resolv();
    after();
  } while (lblank.ISETNO < lblank.ISETLM);
}

// Synthesis in run mode 2: per depth and set point the frequency and
// ln(kappa/rho), kappa the extinction without its scattering part.
void synthesis() {
  io::open(12, "", "UNKNOWN");
  io::open(14, "", "UNKNOWN");
  start();
  inpmod();
  inibl0();
  inimod();
  tint();
  basicm.MODINI = basicm.MODRUN;
  std::ofstream out("synthesis.txt");
  out.precision(17);
  set_loop([&out] {
    for (int id = 1; id <= basnum.ND; ++id) {
      for (int ij = 3; ij <= basnum.NFREQ - 1; ++ij) {
        out << id << ' ' << freqsy.FREQ(ij) << ' '
            << std::log((rteopa.RTABS(ij, id) - rteopa.RTSCA(ij, id)) / modelp.DENS(id)) << '\n';
      }
    }
  });
}

// The table in run mode -4 over the model's depths: per grid point its
// collected points, then the table's first column and the electron densities.
void table() {
  io::open(12, "", "UNKNOWN");
  io::open(14, "", "UNKNOWN");
  start();
  int INEXT = 0;
  ingrid(0, INEXT, 0);
  inibl0();
  inimod();
  tint();
  basicm.MODINI = basicm.MODRUN;
  basicm.MODRUN = 2;
  std::ofstream out("table.txt");
  out.precision(17);
  int IGRD = 0;
  do {
    inibl1(IGRD);
    abnchn(1);
    set_loop([] {});
    for (int n = 1; n <= prfrgr.NFCUM; ++n) {
      out << prfrgr.INDEXT << ' ' << initab.WLTAB(n) << ' ' << initab.ABLTAB(n) << '\n';
    }
    ingrid(1, INEXT, IGRD);
    ++IGRD;
  } while (INEXT > 0);
  for (int i = 1; i <= gridp0.NTEMP; ++i) {
    out << -i << ' ' << fintab.FINTAB(i, 1, 1) << ' ' << gridp0.ELECG(i, 1) << '\n';
  }
}

struct Value {
  int id;
  double x, y;
};

std::vector<Value> read_values(const fs::path& file) {
  std::vector<Value> v;
  std::ifstream in(file);
  Value r{};
  while (in >> r.id >> r.x >> r.y) v.push_back(r);
  return v;
}

class SynthesisMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/korvane-optable-match-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const fs::path examples(KORVANE_EXAMPLES);
    for (const char* f : {"h1.dat", "he1.dat", "he2.dat", "input"}) {
      fs::copy_file(examples / "hot_star" / f, dir_ / f);
    }
    fs::copy_file(fs::path(KORVANE_FIXTURES) / "setup" / "fort.8", dir_ / "fort.8");
    std::ofstream(dir_ / "keys") << kKeys;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // Both runs, then the table's values against the synthesis.
  void compare(bool he2);
  fs::path dir_;
};

void SynthesisMatch::compare(bool he2) {
  if (he2) {
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "he2prf.dat") << he2_tables();
  }
  std::ofstream(dir_ / "fort.55") << "2 1 0\n" << control(he2);
  // The message of a run's stop, for the failure.
  const auto stop = [this] {
    std::ifstream in(dir_ / "stop.txt");
    std::string msg;
    std::getline(in, msg);
    return msg;
  };
  ASSERT_EQ(in_child(dir_, synthesis), 0) << "synthesis run, see " << dir_ << ": " << stop();
  const auto synth = read_values(dir_ / "synthesis.txt");
  ASSERT_GT(synth.size(), 5u * 7000);

  // The depths of the model; the output wavelengths on two set points.
  std::map<std::pair<int, double>, double> by_point;
  for (const Value& s : synth) by_point[{s.id, C_F / s.x}] = s.y;
  const double w1 = C_F / synth[1000].x;
  const double w2 = C_F / synth[3000].x;
  char g4[200];
  std::snprintf(g4, sizeof g4, "2 1 %.17g %.17g\n", w1, w2);
  std::ofstream(dir_ / "fort.2") << "5 0 0\n0\n1 1 1\n" << g4 << "'text.tab' 1\n";
  std::ofstream(dir_ / "fort.55") << "-4 1 0\n" << control(he2);
  ASSERT_EQ(in_child(dir_, table), 0) << "table run, see " << dir_ << ": " << stop();
  const auto tab = read_values(dir_ / "table.txt");

  std::vector<int> common(6, 0), collected(6, 0);
  for (const Value& t : tab) {
    if (t.id < 0) continue;
    ++collected[static_cast<std::size_t>(t.id)];
    const auto it = by_point.find({t.id, t.x});
    if (it == by_point.end()) continue;
    ++common[static_cast<std::size_t>(t.id)];
    ASSERT_NEAR(t.y, it->second, 1e-9) << "depth " << t.id << " at " << t.x << " A";
  }
  for (int id = 1; id <= 5; ++id) {
    // Every set but the last, whose end follows the run's final frequency.
    EXPECT_GT(common[static_cast<std::size_t>(id)], 0.9 * collected[static_cast<std::size_t>(id)]) << id;
  }

  // The table at the first output wavelength, and the electron densities.
  const double ne[] = {1.2e12, 9.0e12, 6.5e13, 4.2e14, 2.1e15};
  int seen = 0;
  for (const Value& t : tab) {
    if (t.id >= 0) continue;
    const int id = -t.id;
    ++seen;
    EXPECT_FLOAT_EQ(static_cast<float>(t.x), static_cast<float>(by_point.at({id, w1}))) << id;
    EXPECT_NEAR(t.y / ne[id - 1], 1, 1e-15) << id;
  }
  EXPECT_EQ(seen, 5);

  // The grid as printed: the model's densities themselves, not their logarithms.
  std::ifstream in(dir_ / "report.txt");
  std::stringstream report;
  report << in.rdbuf();
  EXPECT_NE(
      report.str().find(" COMPUTING AN OPACITY TABLE WITH GRID PARAMETERS:\n ===== ntemp, ndens    5   1\n"
                        "   22000.0    0.00\n   24000.0    0.00\n"),
      std::string::npos);
}

TEST_F(SynthesisMatch, TheModelDepthGridGivesTheSynthesisOpacities) { compare(false); }

// The He II lines with their tabulated profiles: the profiles of every point
// are its own, not those of the first point.
TEST_F(SynthesisMatch, WithTheHeIIProfilesOfEachPoint) { compare(true); }

}  // namespace
}  // namespace korvane
