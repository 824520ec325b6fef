// The explicit-ion records of the main input: level numbering over the ions
// of an atom, the extra records, the hydrogen and helium indices, the ground
// weights of the last stages, and the stops on bad ion records.
#include <gtest/gtest.h>

#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/input.hpp"
#include "control/records.hpp"
#include "scratch_dir.hpp"

namespace korvane {
namespace {

using testing::model_atom;
using testing::ScratchDir;
using testing::stop_of;

// Main input up to the element records: H and He explicit, 3..7 implicit,
// O explicit with mode 5, 9..25 implicit, Fe explicit.
std::string main_input_head() {
  std::string s = "8000. 4.\nT F\n''\n50\n26\n2 0 0\n2 0 0\n";
  for (int z = 3; z <= 7; ++z) s += "1 0 0\n";
  s += "5 0 0\n";
  for (int z = 9; z <= 25; ++z) s += "1 0 0\n";
  return s + "2 0 0\n";
}

void reset_run(ScratchDir& dir, const std::string& ions) {
  basicm.MODRUN = 1;
  intkey = {};
  intkey.INMOD = 1;
  iprntr.IPRNTR = -1;
  auxind = {};
  atopar.N0A.fill(0);
  atopar.NKA.fill(0);
  levpar.IEL.fill(0);
  levpar.IAT.fill(0);
  ScratchDir::write("h1.dat", model_atom("h1.dat"));
  ScratchDir::write("he1.dat", model_atom("he1.dat"));
  ScratchDir::write("he2.dat", model_atom("he2.dat"));
  ScratchDir::write("hm.dat", "H-\n0.754 1. 1 'Hm' 0\n*\n1 2 0 -1 0 0 0 0. 0.\n*\n");
  ScratchDir::write("o2.dat", "O II\n35.12 4. 2 '2p3 4S' 0\n*\n1 2 1 2 0 0 0 0. 0.\n1e-18 1. 2. 0.\n*\n");
  ScratchDir::write("fe3.dat", "Fe III\n30.65 25. 3 '3d6 5D' 0\n*\n1 2 1 2 0 0 0 0. 0.\n1e-18 1. 2. 0.\n*\n");
  dir.feed_stdin(main_input_head() + ions);
}

TEST(Initia, IonRecordsNumberTheLevelsOfEachAtom) {
  ScratchDir dir;
  reset_run(dir,
            "1 -1 1 0 0 0 'H-' 'hm.dat'\n"
            "1 0 5 0 0 0 'H 1' 'h1.dat'\n"
            "1 1 1 1 0 0 'H 2' ''\n"
            "2 0 3 0 0 10 'He1' 'he1.dat'\n"
            "2 1 3 0 0 21 'He2' 'he2.dat'\n"
            "5 0 3 0\n"
            "2 2 1 1 0 0 'He3' ''\n"
            "8 1 1 0 0 -1 'O 2' 'o2.dat'\n"
            "0 0 'x' 'y' 'o2.bf'\n"
            "8 2 1 1 0 0 'O 3' ''\n"
            "26 2 1 0 0 0 'Fe3' 'fe3.dat'\n"
            "26 3 1 1 0 0 'Fe4' ''\n"
            "0 0 0 -1 0 0 '' ''\n");
  iprntr.IPRNTR = 0;
  ::testing::internal::CaptureStdout();
  initia();
  io::flush_all();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(basnum.NION, 6);
  EXPECT_EQ(basnum.NATOM, 4);
  EXPECT_EQ(basnum.NLEVEL, 18);
  // Each ion's ground level is the continuum level of the ion below it.
  const int nfirst[] = {1, 2, 8, 11, 15, 17}, nlast[] = {1, 6, 10, 13, 15, 17};
  for (int ion = 1; ion <= 6; ++ion) {
    EXPECT_EQ(ionpar.NFIRST(ion), nfirst[ion - 1]) << ion;
    EXPECT_EQ(ionpar.NLAST(ion), nlast[ion - 1]) << ion;
    EXPECT_EQ(ionpar.NNEXT(ion), nlast[ion - 1] + 1) << ion;
  }
  EXPECT_EQ(ionpar.IZ(1), 0);
  EXPECT_EQ(levpar.IEL(11), 4);
  EXPECT_EQ(levpar.ILK(11), 3);
  EXPECT_EQ(levpar.IAT(11), 2);
  EXPECT_EQ(atopar.N0A(2), 8);
  EXPECT_EQ(atopar.NKA(2), 14);
  EXPECT_EQ(atopar.N0A(3), 15);
  EXPECT_EQ(atopar.NKA(4), 18);
  // Last stages as one level: He III and H II weight 1, O III (six electrons) 9, Fe IV (23) 6.
  EXPECT_DOUBLE_EQ(levpar.G(14), 1.0);
  EXPECT_DOUBLE_EQ(levpar.G(16), 9.0);
  EXPECT_DOUBLE_EQ(levpar.G(18), 6.0);
  EXPECT_EQ(printp.LEVLAB(16), "O 3");
  EXPECT_EQ(levpar.IEL(16), 5);
  // Hydrogen and helium indices; an explicit H- switches off its LTE opacity.
  EXPECT_EQ(auxind.IELHM, 1);
  EXPECT_EQ(auxind.IELH, 2);
  EXPECT_EQ(auxind.N0HM, 1);
  EXPECT_EQ(auxind.N0H, 2);
  EXPECT_EQ(auxind.N1H, 6);
  EXPECT_EQ(auxind.NKH, 7);
  EXPECT_EQ(auxind.N0HAT, 1);
  EXPECT_EQ(auxind.IELHE1, 3);
  EXPECT_EQ(auxind.IELHE2, 4);
  EXPECT_EQ(auxind.IATHE, 2);
  EXPECT_EQ(opcpar.IOPHMI, 0);
  EXPECT_NE(out.find("IOPHMI  (H-  OPACITY IN LTE)       =  0"), std::string::npos);
  // Extra records of the ion records.
  EXPECT_EQ(ionpar.IUPSUM(2), -100);
  EXPECT_EQ(ionpar.MODEFF(2), 2);
  EXPECT_EQ(ionpar.ILIMITS(3), 0);
  EXPECT_EQ(ionpar.ILIMITS(4), 0);
  EXPECT_EQ(ionpar.IUPSUM(4), 5);
  EXPECT_EQ(ionpar.MODEFF(4), 3);
  EXPECT_NE(out.find("INITIA: QUANTUM NUMBERS AND ENERGY LIMITS WILL"), std::string::npos);
  EXPECT_EQ(ionfil.FIBF(5), "o2.bf");
  EXPECT_EQ(ionpar.IUNBF(5), 35);
  EXPECT_EQ(ionpar.IUPSUM(5), 1);
  EXPECT_EQ(ionpar.IUNBF(6), 0);
  EXPECT_EQ(ionpar.MODEFF(6), 1);
  // Frequency of the first level above the highest explicit one, hydrogenic.
  EXPECT_DOUBLE_EQ(ionpar.FRNFF(2), 3288050003018594.0 / 36);
  EXPECT_DOUBLE_EQ(ionpar.FRNFF(4), 3288050003018594.0 * 4 / 16);
  // The model-level map skips oxygen (element mode 5) and counts each atom's continuum.
  const int levmod[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 15, 16};
  for (int i = 1; i <= 18; ++i) EXPECT_EQ(quasex.LEVMOD(i), levmod[i - 1]) << i;
  // Turbulent velocity: the default 2 km/s in cm/s, squared at every depth.
  EXPECT_DOUBLE_EQ(modelp.VTB, 2e5);
  EXPECT_DOUBLE_EQ(modelp.VTURB2(70), 4e10);
}

TEST(Initia, BadIonRecordsStop) {
  std::string many;
  for (int k = 1; k <= 91; ++k) many += "1 0 1 0 0 0 'H' 'h1.dat'\n";
  struct Case {
    std::string ions;
    std::string message;
  };
  const Case cases[] = {
      {"3 0 1 0 0 0 'Li1' 'h1.dat'\n", "ion record 1 names atomic number 3"},
      {"1 0 5 0 0 0 'H 1' 'h1.dat'\n2 0 3 0 0 0 'He1' 'he1.dat'\n8 0 1 0 0 0 'O 1' 'x'\n99 0 1 0 0 0 'Es' "
       "'x'\n",
       "ion record 4 names atomic number 99"},
      {many, "MIONS = 90"},
      {"1 0 1650 0 0 0 'H 1' 'h1.dat'\n", "MLEV = 1650"},
      {"1 0 0 0 0 0 'H 1' 'h1.dat'\n", "ion record 1 gives 0 levels"},
      {"1 1 1 1 0 0 'H 2' ''\n", "ion record 1 closes an atom before any ion"},
      {"1 0 5 0 0 0 'H 1' 'a_model_atom_file_name_of_more_than_forty_chars'\n", "longer than 40 characters"},
      {"1 0 5 0 0 0 'H 1' 'missing.dat'\n0 0 0 -1 0 0 '' ''\n", "missing.dat"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    reset_run(dir, c.ions);
    const auto [status, out] = stop_of([] { initia(); });
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.message << "\n" << out.substr(out.size() - 300);
  }
}

}  // namespace
}  // namespace korvane
