// Contribution functions of rte at print level 4, with a recording double of
// the line opacity that returns one Gaussian line centred on a grid point:
// the unit-97 layout on a three-depth fixture whose values are round, the
// cut-offs at optical depth 70, and the depth of formation of a strong line
// against a weak one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "linop_double.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"
#include "tests/common/call_log.hpp"
#include "tests/synthesis/transfer_fixture.hpp"

namespace korvane {
namespace {

using test::log_grid;
using test::Transfer;

class Contribution : public Transfer {
 protected:
  void SetUp() override {
    Transfer::SetUp();
    rte_double::log = rte_double::Log{};
    ctrfun = Ctrfun{};
    lintot = Lintot{};
    atobln.TYPAT.fill(FixedString<4>());
    atobln.TYPAT(2) = " He ";
    atobln.TYPAT(26) = " Fe ";
    blapar.OPRMIN = 1e-3;
    iprntr.IPRNTR = 4;
    velpar.ISPINT = 1;
    velpar.NMU = 2;
    velpar.ANGMU(1) = 1.0;
    velpar.ANGMU(2) = 0.5;
    velpar.ANGWT(1) = velpar.ANGWT(2) = 0.5;
  }

  // Line il of the loaded list, with ion code 100 Z + stage, centred on
  // set point ij.
  static void line_centre(int ij, int il, int ion) {
    lintot.LINION.ensure(il);
    lintot.LINION(il) = ion;
    ctrfun.ILNCTR(ij) = il;
    rte_double::log.line.CENTRE = ij;
  }
};

// Three depths at column masses 0, 1, 2 with unit density and opacity: the
// optical depths are 0, 1, 2 at the continuum points and at the line point,
// whose thermal source is 1/2, so the intensity contribution tau S e^-tau
// normalised over the upper depths is 0, 1, 2/e; the depression contribution
// vanishes at the surface (no continuum above) and at the deepest point, so
// normalised it is 0, 1, 0.  Tau = 2/3 lies at column mass 2/3.
TEST_F(Contribution, FileLayoutOfAThreeDepthFixture) {
  struct Case {
    int ion;
    const char* label;  // element symbol and stage as printed
  };
  const Case cases[] = {{202, " He  II "}, {2608, " Fe VIII"}, {2612, " Fe   12"}, {2601, " Fe  I  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    io::reset_all();
    std::filesystem::remove("fort.97");
    rte_double::log.calls.clear();
    rte_double::log.avab.clear();
    set_model({0.0, 1.0, 2.0}, {1.0, 1.0, 1.0});
    set_grid({CLIGHT_ANG / 4680.0, CLIGHT_ANG / 4686.0, CLIGHT_ANG / 4690.0});
    for (int d = 1; d <= 3; ++d) {
      modelp.TEMP(d) = 10000;
      for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
        rteopa.RTABS(ij, d) = ij == 2 ? 3.0 : 1.0;
        rteopa.RTEMS(ij, d) = ij == 4 ? 0.5 : rteopa.RTABS(ij, d);
      }
    }
    line_centre(4, 7, c.ion);
    rte_double::log.line.STRENGTH = 2.0;
    rte();

    const auto lines = lines_of(97);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string("    7  4686.0000  ") + c.label + "       1  6.6667E-01   10000.0");
    EXPECT_EQ(lines[1], "   1  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
    EXPECT_EQ(lines[2], "   2  1.0000E+00  1.0000E+00  1.0000E+00  1.0000E+00");
    EXPECT_EQ(lines[3], "   3  2.0000E+00  2.0000E+00  7.3576E-01  0.0000E+00");

    // The line opacity at every depth, its window cut against OPRMIN times
    // the mean extinction of the set edges.
    EXPECT_EQ(test::join_calls(rte_double::log.calls), "linop(1) linop(2) linop(3)");
    for (double a : rte_double::log.avab) EXPECT_DOUBLE_EQ(a, 1e-3 * 2.0);
  }
  // The continuum profile of point 1 starts with its emergent intensity at
  // the last output angle.
  const auto edge = intensity_records(18, 2);
  ASSERT_EQ(edge.size(), 2u);
  EXPECT_NEAR(ctrfun.CFUC1(1) / edge[0].inten[1], 1.0, 1e-5);
  EXPECT_NEAR(ctrfun.CFUC2(1) / edge[1].inten[1], 1.0, 1e-5);
}

// An LTE atmosphere with a line of opacity per gram `strength` times the
// continuum's at the centre point 5 of the set.
class ContributionLine : public Contribution {
 protected:
  static void atmosphere(double strength) {
    const auto cmass = log_grid(1e-6, 1e4, 90);
    std::vector<double> dens;
    for (double m : cmass) dens.push_back(1e-10 * std::pow(m, 0.8));
    set_model(cmass, dens);
    for (int d = 1; d <= basnum.ND; ++d) {
      modelp.TEMP(d) = 6000 * std::pow(0.75 * (0.4 * modelp.CMASS(d) + 2.0 / 3.0), 0.25);
    }
    set_grid({6.02e14, 6.01e14, 6.0e14, 5.99e14, 5.98e14});
    line_centre(5, 1, 2601);
    rte_double::log.line.STRENGTH = 0.4 * strength;
    rte_double::log.line.WIDTH = 1.0;
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      for (int d = 1; d <= basnum.ND; ++d) {
        const double kc = 0.4 * modelp.DENS(d);
        rteopa.RTABS(ij, d) = kc + rte_double::line_opacity(ij, d);
        rteopa.RTEMS(ij, d) =
            kc * planck_rt(freqsy.FREQ(ij), modelp.TEMP(d)) + rte_double::line_emission(ij, d);
      }
    }
  }
};

// Below optical depth 70 of the line point nothing reaches the surface: the
// intensity contribution is exactly 0 there, and the deepest depression
// value is always 0.
TEST_F(ContributionLine, ContributionsVanishBeyondOpticalDepthSeventy) {
  atmosphere(10.0);
  rte();
  FeautrierSolution s;
  rte_point(5, s);
  ASSERT_GT(s.TAU(basnum.ND), 70);
  int cut = 0;
  int kept = 0;
  for (int d = 1; d <= basnum.ND; ++d) {
    if (s.TAU(d) > 70) {
      EXPECT_EQ(ctrfun.CFINT(d), 0.0) << "depth " << d;
      ++cut;
    } else if (d > 1) {
      EXPECT_GT(ctrfun.CFINT(d), 0.0) << "depth " << d;
      ++kept;
    }
  }
  EXPECT_GT(cut, 5);
  EXPECT_GT(kept, 5);
  EXPECT_EQ(ctrfun.CFDEP(basnum.ND), 0.0);
  EXPECT_EQ(lines_of(97).size(), static_cast<std::size_t>(basnum.ND + 1));
}

// A strong line is formed higher in the atmosphere than a weak one: its
// depression contribution peaks at a smaller column mass.
TEST_F(ContributionLine, StrongLinePeaksHigherThanAWeakLine) {
  auto peak = [](double strength) {
    atmosphere(strength);
    rte();
    int best = 1;
    for (int d = 2; d <= basnum.ND; ++d) {
      if (ctrfun.CFDEP(d) > ctrfun.CFDEP(best)) best = d;
    }
    EXPECT_GT(ctrfun.CFDEP(best), 0.0);
    return modelp.CMASS(best);
  };
  const double weak = peak(1e-2);
  const double strong = peak(1e2);
  EXPECT_LT(strong, 0.1 * weak) << "strong " << strong << ", weak " << weak;
}

}  // namespace
}  // namespace korvane
