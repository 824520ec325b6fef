// Keyword file: word splitting, the pair layouts, defaults and the scratch file.
#include <gtest/gtest.h>

#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/input.hpp"
#include "profiles/records.hpp"
#include "scratch_dir.hpp"

namespace korvane {
namespace {

using testing::ScratchDir;

// Checks the word splitter and the keyword-file reader nstpar. An nstpar test enters a fresh
// ScratchDir, puts the global records into a known state with reset_targets, writes a keyword file
// if it needs one, and then looks at the records, the scratch file fort.84 or the printed text.
// The reset has to come before the call because the records outlive a test. Runs meant to stop go
// through stop_of, which turns the stop into a status and a text.
TEST(Getwrd, FindsWordsBetweenSeparators) {
  struct Case {
    std::string text;
    int k0, k1, k2;
  };
  const std::string at80 = std::string(77, ' ') + "ND9";  // word ending in column 80
  const Case cases[] = {
      {"ND=50", 1, 1, 2},   {"ND=50", 4, 4, 5},  {"  (IFMOL)", 1, 4, 8},
      {"a*b/c,d", 3, 3, 3}, {"VTB\t2", 1, 1, 5}, {"", 1, 0, 0},
      {"=()*/,", 1, 0, 0},  {at80, 1, 0, 0},     {at80.substr(0, 79), 1, 78, 79},
  };
  for (const Case& c : cases) {
    // Positions are 1-based and inclusive, so "ND=50" searched from 4 gives 4..5, while 0 and 0
    // mean no word. Starting from -1 shows that both results are written even then.
    int k1 = -1, k2 = -1;
    getwrd(c.text, c.k0, k1, k2);
    EXPECT_EQ(k1, c.k1) << '"' << c.text << "\" from " << c.k0;
    EXPECT_EQ(k2, c.k2) << '"' << c.text << "\" from " << c.k0;
  }
}

// Several targets get values that no default has, such as ND = -1 against 70, so a keyword that
// was never stored shows up. MODRUN goes back to 1 because the table-mode test leaves it at -3.
void reset_targets() {
  basicm.MODRUN = 1;
  basnum.ND = -1;
  basnum.NFREQS = -1;
  opcpar = Opcpar{};
  molflg.IFMOL = -1;
  molflg.TMOLIM = -1;
  modelp.VTB = -1;
  qflags.ERANGE_ = -1;
}

// The whole expected content of fort.84 when no keyword is given: one value per line, as text six
// columns wide behind a blank. The order is part of the check, with ND (70) and NFREQS (120) sixth
// and seventh.
std::string default_scratch() {
  const char* defaults[] = {"     1", "  1.D0", "     0", "     0", " 1.e19", "    70", "   120", "     0",
                            "     0", "     0", "     0", "     1", "     1", "     1", "     1", "     1",
                            "     1", "     1", "     1", "     1", "     1", "     1", "     1", "     1",
                            "    0.", "    0.", "    2.", "     1", " 9000.", "     1", "     1", "     1",
                            "     1", "    0.", "    0.", "     0", "3.1e-5", "1.0e-7", "     0", " 1.e18",
                            "  0.10", "     1", "     1", "     1"};
  std::string s;
  for (const char* d : defaults) s += std::string(" ") + d + "\n";
  return s;
}

TEST(Nstpar, MissingFileIsCreatedEmptyAndGivesTheDefaults) {
  ScratchDir dir;
  reset_targets();
  nstpar("nosuch.key");
  EXPECT_TRUE(io::file_exists("nosuch.key"));
  EXPECT_EQ(ScratchDir::read("nosuch.key"), "");
  EXPECT_EQ(ScratchDir::read("fort.84"), default_scratch());
  EXPECT_EQ(intkey.IATREF, 1);
  EXPECT_DOUBLE_EQ(auxhyd.BERGFC, 1.0);
  EXPECT_DOUBLE_EQ(hhebrd.STHE, 1e19);
  EXPECT_EQ(basnum.ND, 70);
  EXPECT_EQ(basnum.NFREQS, 120);
  EXPECT_EQ(opcpar.IOPHMI, 1);
  EXPECT_EQ(opcpar.IRSCHE, 1);
  EXPECT_EQ(opcpar.IOPHLI, 0);
  EXPECT_DOUBLE_EQ(modelp.VTB, 2.0);
  EXPECT_DOUBLE_EQ(molflg.TMOLIM, 9000.0);
  EXPECT_DOUBLE_EQ(brdstd.GSSTD, 3.1e-5);
  EXPECT_DOUBLE_EQ(gompar.HGLIM, 1e18);
  EXPECT_DOUBLE_EQ(qflags.ERANGE_, 0.10);
  EXPECT_EQ(qflags.IPPICK, 1);
}

TEST(Nstpar, FileNamesAndSkippedNames) {
  struct Case {
    const char* name;  // as given on the main input
    const char* file;
    const char* text;
    int nd;
  };
  const Case cases[] = {
      {"", "fort.4", "ND 40\n", 40},
      // An unknown name swallows the next word, here the first ND on a later line.
      {"keys", "keys", "FOO\n\nND ND=30\n", 30},
  };
  for (const Case& c : cases) {
    // Made anew in each round, so that the keyword file of one case is gone before the next.
    ScratchDir dir;
    reset_targets();
    ScratchDir::write(c.file, c.text);
    nstpar(c.name);
    EXPECT_EQ(basnum.ND, c.nd) << c.text;
  }
}

TEST(Nstpar, PairLayoutsNextLineValuesAndUnknownNames) {
  ScratchDir dir;
  reset_targets();
  ScratchDir::write("keys",
                    "ND=50 NFREQS 200\n"
                    "TMOLIM(5000.) IFMOL\n"
                    "0\n"
                    "nd=10 IRSCH2=0 VTB 12000.0 ERANGE\n"
                    "0.2 IOPCH\n");
  nstpar("keys");
  // The lower-case nd=10 further down is skipped as an unknown pair, so the 50 stands.
  EXPECT_EQ(basnum.ND, 50);
  EXPECT_EQ(basnum.NFREQS, 200);
  EXPECT_DOUBLE_EQ(molflg.TMOLIM, 5000.0);
  EXPECT_EQ(molflg.IFMOL, 0);
  // The H2 Rayleigh keyword lands in its own member whatever the member order.
  EXPECT_EQ(opcpar.IRSCH2, 0);
  EXPECT_EQ(opcpar.IRSCT, 1);
  EXPECT_EQ(opcpar.IRSCHE, 1);
  // A value longer than six characters is taken whole.
  EXPECT_DOUBLE_EQ(modelp.VTB, 12000.0);
  EXPECT_DOUBLE_EQ(qflags.ERANGE_, 0.2);
  // A name without a value at the end of the file keeps its default.
  EXPECT_EQ(opcpar.IOPCH, 1);
  const std::string scratch = ScratchDir::read("fort.84");
  // ND comes directly before NFREQS, each right-aligned as in default_scratch.
  EXPECT_NE(scratch.find("\n     50\n    200\n"), std::string::npos);
  EXPECT_NE(scratch.find("\n 12000.0\n"), std::string::npos);
}

TEST(Nstpar, TableModesSwitchOffRayleighScattering) {
  ScratchDir dir;
  reset_targets();
  basicm.MODRUN = -3;
  // The file asks for 1 in all three, so the zeros below show that MODRUN = -3 wins over the
  // keywords.
  ScratchDir::write("keys", "IRSCT 1 IRSCH2 1 IRSCHE 1\n");
  nstpar("keys");
  EXPECT_EQ(opcpar.IRSCT, 0);
  EXPECT_EQ(opcpar.IRSCHE, 0);
  EXPECT_EQ(opcpar.IRSCH2, 0);
}

TEST(Nstpar, BadValuesStopNamingTheKeyword) {
  struct Case {
    const char* file;
    const char* keyword;
  };
  const Case cases[] = {
      {"ND 1.5\n", "ND"}, {"TMOLIM abc\n", "TMOLIM"}, {"ND 150\n", "MDEP"}, {"NFREQS 3000\n", "MFRQ"}};
  // The first two values cannot be read as the keyword's type, and the message names the keyword.
  // The last two are readable but exceed a size limit, and there the message names the limit, MDEP
  // or MFRQ.
  for (const Case& c : cases) {
    ScratchDir dir;
    reset_targets();
    ScratchDir::write("keys", c.file);
    const auto [status, out] = testing::stop_of([] { nstpar("keys"); });
    EXPECT_NE(status, 0) << c.file;
    EXPECT_NE(out.find(c.keyword), std::string::npos) << out;
  }
}

TEST(Nstpar, EchoesTheFileAfterTheHeading) {
  ScratchDir dir;
  reset_targets();
  ScratchDir::write("keys", "FOO\n1 ND 20\nIFMOL 0\n");
  ::testing::internal::CaptureStdout();
  nstpar("keys");
  io::flush_all();
  const std::string out = ::testing::internal::GetCapturedStdout();
  // An echoed line is a blank followed by the text padded to 80 columns.
  const auto line80 = [](std::string s) {
    s.resize(80, ' ');
    return " " + s + "\n";
  };
  // The line read while looking for the skipped value of FOO is not echoed.
  EXPECT_EQ(out,
            "\n INPUT KEYWORD PARAMETERS:\n -------------------------\n" + line80("FOO") + line80("IFMOL 0"));
  EXPECT_EQ(basnum.ND, 20);
}

}  // namespace
}  // namespace korvane
