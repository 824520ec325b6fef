// Chemical elements: defaults, element records, per-depth abundances, the
// abundance-change file and the renormalisation to a reference atom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/input.hpp"
#include "control/records.hpp"
#include "scratch_dir.hpp"

namespace korvane {
namespace {

using testing::ScratchDir;
using testing::stop_of;

// Element records on "fort.95", as the main input leaves them, then state0(1).
void run_state0(const std::string& records, int modrun = 1, int nd = 3, int iatref = 1, double teff = 5000) {
  ScratchDir::write("fort.95", records);
  basicm.MODRUN = modrun;
  basnum.ND = nd;
  intkey.IATREF = iatref;
  intkey.IABCHG = 0;
  inppar.TEFF = teff;
  state0(1);
}

double solar(double loga) { return std::pow(10.0, double(float(loga)) - 12.0); }

TEST(State0, DefaultsFillEveryElementInAStandardRun) {
  ScratchDir dir;
  run_state0("2\n2 0. 0\n1 0. 0\n");
  EXPECT_EQ(atoini.NELEM, 99);
  EXPECT_EQ(atobln.IATEX(1), 1);
  EXPECT_EQ(atobln.IATEX(2), 0);
  EXPECT_EQ(atobln.IATEX(99), 0);
  EXPECT_EQ(atopar.NZAT(1), 1);
  EXPECT_EQ(atobln.TYPAT(2), " He ");
  EXPECT_DOUBLE_EQ(atobln.ABUND(2), solar(10.93));
  EXPECT_DOUBLE_EQ(atobln.ABUND(26), solar(7.45));
  EXPECT_DOUBLE_EQ(atobln.AMAS(9), double(18.918f));
  EXPECT_DOUBLE_EQ(atobln.ENEV(26, 3), double(30.652f));
  EXPECT_DOUBLE_EQ(atobln.ENEV(3, 4), 0.0);
  EXPECT_EQ(atobln.IPOTCL(2, 1), 2);  // 24.58 eV
  EXPECT_EQ(atobln.IPOTCL(2, 2), 3);  // 54.4 eV
  EXPECT_EQ(atobln.IPOTCL(1, 1), 1);
  EXPECT_EQ(atoini.NSTAGE(6), 5);
  EXPECT_EQ(atoini.IELNIM(2), 0);
  EXPECT_EQ(atoini.IELNIM(1), 1);
  EXPECT_EQ(atoini.IELOFF(50), 0);
  EXPECT_DOUBLE_EQ(atopar.AMASA(1), 1.67333e-24 * double(1.008f));
  // Mean values: particles and mass per hydrogen atom, summed over all elements.
  double ytot = 0, wmy = 0;
  for (int i = 1; i <= 99; ++i) {
    ytot += atobln.ABNDEP(i, 2);
    wmy += atobln.ABNDEP(i, 2) * atobln.AMAS(i);
  }
  EXPECT_DOUBLE_EQ(inppar.YTOT(2), ytot);
  EXPECT_DOUBLE_EQ(inppar.WMY(2), wmy);
  EXPECT_NEAR(inppar.WMM(3) / 1.67333e-24, 1.26, 0.01);  // neutral solar mix: 1.26 amu per particle
  EXPECT_DOUBLE_EQ(atopar.ABNCH(1, 3), 1.0);
}

TEST(State0, RecordsChangeAbundancesAndModes) {
  ScratchDir dir;
  // Carbon explicit with twice its default; abundance set 2 from the column.
  run_state0("6 2\n2 0. 0\n1 0.085 0\n1 0. 0\n0 0. 0\n1 0. 0\n5 -2. 3\n", 1, 2, 1, 35000);
  EXPECT_DOUBLE_EQ(atobln.ABUND(2), 0.085);
  EXPECT_DOUBLE_EQ(atobln.ABUND(3), 1.26e-11);
  EXPECT_EQ(atobln.IATEX(4), -1);
  EXPECT_EQ(atoini.IELOFF(4), 1);
  EXPECT_DOUBLE_EQ(atobln.ABUND(6), 2 * 0.000331);
  EXPECT_EQ(atobln.IATEX(6), 2);
  EXPECT_EQ(levpar.IMODAT(6), 2);
  EXPECT_EQ(pfstds.MODPF(6), 3);
  EXPECT_EQ(pfstds.MODPF(7), 0);
  // Hot star: the light elements are fully ionisable, up to 30 nine stages.
  EXPECT_EQ(atoini.NSTAGE(6), 7);
  EXPECT_EQ(atoini.NSTAGE(26), 9);
  EXPECT_EQ(atoini.NSTAGE(30), 9);
  EXPECT_EQ(atoini.NSTAGE(31), 3);
  EXPECT_EQ(atoini.NSTAGE(56), 3);
}

TEST(State0, RunModesLeaveOutElementsWithoutRecords) {
  struct Case {
    int modrun, nelem;
  };
  for (const Case c : {Case{2, 2}, Case{-4, 99}, Case{12, 2}, Case{-3, 99}}) {
    ScratchDir dir;
    run_state0("2\n2 0. 0\n1 0. 0\n", c.modrun);
    EXPECT_EQ(atoini.NELEM, c.nelem) << c.modrun;
    const bool included = c.modrun == -3;  // -3 mod 10 = -3 <= 1
    EXPECT_EQ(atoini.IELOFF(3), included ? 0 : 1) << c.modrun;
    EXPECT_EQ(atobln.IATEX(3), included ? 0 : -1) << c.modrun;
    if (included) {
      EXPECT_GT(inppar.YTOT(1), 1 + solar(10.93)) << c.modrun;
    } else {
      EXPECT_DOUBLE_EQ(inppar.YTOT(1), 1 + solar(10.93)) << c.modrun;
    }
  }
}

TEST(State0, PerDepthAbundanceRecord) {
  ScratchDir dir;
  run_state0("2\n2 0. 0\n1 2.e7 0\n0.1 0.2\n0.3\n", 2);
  EXPECT_DOUBLE_EQ(atobln.ABUND(2), 2e7);
  EXPECT_DOUBLE_EQ(atobln.ABNDEP(2, 1), 0.1);
  EXPECT_DOUBLE_EQ(atobln.ABNDEP(2, 3), 0.3);
  EXPECT_DOUBLE_EQ(inppar.YTOT(2), 1.2);
  EXPECT_DOUBLE_EQ(inppar.WMY(3), double(1.008f) + 0.3 * double(4.003f));
}

TEST(State0, DefaultsAfterAPerDepthReferenceFollowItDepthByDepth) {
  ScratchDir dir;
  run_state0("1\n2 2.e7 0\n1 2 4\n", 1, 3);
  // Elements after the reference keep their default ratio to it at every depth.
  for (int id = 1; id <= 3; ++id) {
    EXPECT_DOUBLE_EQ(atobln.ABNDEP(2, id), atobln.ABNDEP(1, id) * solar(10.93)) << id;
  }
  EXPECT_DOUBLE_EQ(atobln.ABUND(2), solar(10.93));
}

TEST(State0, ReferenceAtomOtherThanHydrogenRenormalises) {
  ScratchDir dir;
  // Hydrogen left out, helium explicit atom 1 and the reference, carbon implicit.
  run_state0("6\n0 0. 0\n2 0.2 0\n0 0. 0\n0 0. 0\n0 0. 0\n1 0.002 0\n", 2, 2, 1);
  EXPECT_DOUBLE_EQ(atobln.ABNDEP(2, 1), 1.0);
  EXPECT_DOUBLE_EQ(atopar.ABNAT(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(atobln.ABNDEP(6, 2), 0.002 / 0.2);
  EXPECT_DOUBLE_EQ(inppar.YTOT(1), 1.0 + 0.01);
  EXPECT_DOUBLE_EQ(inppar.WMM(2), 1.67333e-24 * (double(4.003f) + 0.01 * double(12.011f)) / 1.01);
  // The abundances as given are kept.
  EXPECT_DOUBLE_EQ(atobln.ABUND(2), 0.2);
}

TEST(State0, ElementsAfterTheReferenceFollowItsChange) {
  ScratchDir dir;
  // Hydrogen left out, helium the reference at 0.2; the rest implicit with defaults.
  run_state0("2\n0 0. 0\n2 0.2 0\n", 1, 2, 1);
  struct Case {
    int z;
    double loga;
  };
  // Abundance of the reference times the default ratio, multiplied before dividing.
  for (const Case c : {Case{3, 1.05}, Case{5, 2.7}, Case{26, 7.45}}) {
    EXPECT_EQ(atobln.ABUND(c.z), 0.2 * solar(c.loga) / solar(10.93)) << c.z;
  }
}

TEST(State0, AbundanceChangeFile) {
  ScratchDir dir;
  ScratchDir::write("fort.56", "5\n26 7.5\n6 0.5\n8 -2\n2 2e7\n0.1 0.2\n3 0\n");
  ScratchDir::write("fort.95", "8\n2 0. 0\n2 0.1 0\n0 0 0\n0 0 0\n0 0 0\n2 0 0\n0 0 0\n0 0 0\n");
  basicm.MODRUN = 1;
  basnum.ND = 2;
  intkey.IATREF = 1;
  intkey.IABCHG = 1;
  inppar.TEFF = 5000;
  state0(1);
  EXPECT_DOUBLE_EQ(atobln.ABUND(26), std::pow(10.0, 7.5 - 12));
  EXPECT_DOUBLE_EQ(atobln.ABUND(6), 0.5);
  EXPECT_DOUBLE_EQ(atobln.ABUND(8), 2 * solar(8.66));
  EXPECT_EQ(atoini.IELOFF(8), 0);  // left out by its record, included by the change
  // The per-depth flag is tested before the logarithmic reading.
  EXPECT_DOUBLE_EQ(atobln.ABUND(2), 2e7);
  EXPECT_DOUBLE_EQ(atobln.ABNDEP(2, 2), 0.2);
  EXPECT_DOUBLE_EQ(atopar.ABNCH(2, 2), 0.2 / 0.1);
  EXPECT_DOUBLE_EQ(atopar.ABNAT(2, 1), 0.1);
  // Explicit carbon (atom 3) changed by the factor new/old.
  EXPECT_DOUBLE_EQ(atopar.ABNCH(3, 1), 0.5 / solar(8.39));
  EXPECT_DOUBLE_EQ(atobln.ABUND(3), solar(1.05));
}

TEST(State0, BadChangeFilesAndTooManyAtomsStop) {
  struct Case {
    std::string fort56;
    std::string fort95;
    std::string message;
  };
  std::string many = "31\n";
  for (int i = 1; i <= 31; ++i) many += "2 0. 0\n";
  const Case cases[] = {
      {"", "1\n2 0. 0\n", "CHEMICAL COMPOSITION COULD NOT BE READ FROM UNIT 56"},
      {"1\n100 7.\n", "1\n2 0. 0\n", "atomic number 100"},
      {"1\n0 7.\n", "1\n2 0. 0\n", "atomic number 0"},
      {"0\n", many, "MATOM = 30"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    if (!c.fort56.empty() || c.message.find("UNIT 56") == std::string::npos)
      ScratchDir::write("fort.56", c.fort56);
    ScratchDir::write("fort.95", c.fort95);
    basicm.MODRUN = 1;
    basnum.ND = 2;
    intkey.IATREF = 1;
    intkey.IABCHG = 1;
    const auto [status, out] = stop_of([] { state0(1); });
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace korvane
