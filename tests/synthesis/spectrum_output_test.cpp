// Spectrum output of a set: which points reach the spectrum and continuum
// files in their exact layout, the equivalent widths of box-shaped lines,
// the running totals over the sets of a run, the printed table and its
// print-level gate, and the wind-mode spectrum.
#include "synthesis/spectrum_output.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_ANG = 2.997925e18;  // speed of light, Angstrom/s

using SpectrumOutput = io::InTempDir;

// The Eddington flux H_nu whose flux per unit wavelength at wavelength w is flam.
double hnu_for(double flam, double w) {
  const double nu = C_ANG / w;
  return flam * C_ANG / (nu * nu);
}

// A standard-mode set on the wavelengths w (increasing, Angstrom) with the
// flux per unit wavelength flam at each grid point: points 1 and 2 are the
// edges (copies of the first and last grid point), the grid from point 3.
void set_standard(const std::vector<double>& w, const std::vector<double>& flam) {
  basicm.ISPHER = 0;
  const int n = static_cast<int>(w.size());
  basnum.NFREQ = n + 2;
  for (int i = 0; i < n; ++i) {
    const int ij = i + 3;
    freqsy.WLAM(ij) = w[static_cast<std::size_t>(i)];
    freqsy.FREQ(ij) = C_ANG / freqsy.WLAM(ij);
    emflux.FLUX(ij) = hnu_for(flam[static_cast<std::size_t>(i)], freqsy.WLAM(ij));
  }
  for (const auto& [edge, grid] : {std::pair{1, 3}, std::pair{2, n + 2}}) {
    freqsy.WLAM(edge) = freqsy.WLAM(grid);
    freqsy.FREQ(edge) = freqsy.FREQ(grid);
    emflux.FLUX(edge) = emflux.FLUX(grid);
  }
  // Trapezoid weights in frequency; the edges carry half the set width each.
  for (int ij = 3; ij <= n + 2; ++ij) {
    const double up = ij > 3 ? freqsy.FREQ(ij - 1) - freqsy.FREQ(ij) : 0;
    const double down = ij < n + 2 ? freqsy.FREQ(ij) - freqsy.FREQ(ij + 1) : 0;
    freqsy.WFREQ(ij) = 0.5 * (up + down);
  }
  freqsy.WFREQ(1) = freqsy.WFREQ(2) = 0.5 * (freqsy.FREQ(1) - freqsy.FREQ(2));
}

std::string file(const std::string& name) {
  io::flush_all();
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Runs outpri for set ISETNO of a loop of ISETLM sets and returns its standard output.
std::string run_set(int isetno, int isetlm, int level) {
  lblank.ISETNO = isetno;
  lblank.ISETLM = isetlm;
  iprntr.IPRNTR = level;
  ::testing::internal::CaptureStdout();
  outpri();
  io::flush(6);
  return ::testing::internal::GetCapturedStdout();
}

TEST_F(SpectrumOutput, SingleSetWritesTheGridAndBothSetEdges) {
  set_standard({4000, 4000.5, 4001, 4001.5}, {1.23456e-3, 2.5e-130, 7.0e-5, 1.5e-3});
  EXPECT_EQ(run_set(1, 1, 0), "");
  EXPECT_EQ(file("fort.7"),
            "     4000.00000    1.23456E-03\n"
            "     4000.50000    2.50000-130\n"
            "     4001.00000    7.00000E-05\n"
            "     4001.50000    1.50000E-03\n");
  EXPECT_EQ(file("fort.17"),
            "     4000.00000    1.23456E-03\n"
            "     4001.50000    1.50000E-03\n");
  // At print level 0 neither the table nor the equivalent-width file.
  EXPECT_FALSE(io::file_exists("fort.16"));
}

TEST_F(SpectrumOutput, ConsecutiveSetsWriteTheirSharedBoundaryOnce) {
  set_standard({5000, 5001, 5002}, {1e-2, 2e-2, 3e-2});
  run_set(1, 2, 0);
  set_standard({5002, 5003, 5004}, {3e-2, 4e-2, 5e-2});
  run_set(2, 2, 0);
  EXPECT_EQ(file("fort.7"),
            "     5000.00000    1.00000E-02\n"
            "     5001.00000    2.00000E-02\n"
            "     5002.00000    3.00000E-02\n"
            "     5003.00000    4.00000E-02\n"
            "     5004.00000    5.00000E-02\n");
  // The continuum at every set start and at the end of the last set.
  EXPECT_EQ(file("fort.17"),
            "     5000.00000    1.00000E-02\n"
            "     5002.00000    3.00000E-02\n"
            "     5004.00000    5.00000E-02\n");
}

// A set of 4000-4010 A on a grid uniform in frequency with a continuum
// sloping in H_nu, and boxes of relative depth d (negative: emission) over
// the grid points listed.
struct Box {
  int first, last;
  double depth;
};
constexpr int NGRID = 201;  // grid points 3..203, the set middle at point 103

void set_with_boxes(const std::vector<Box>& boxes) {
  const double nua = C_ANG / 4000.0;
  const double nub = C_ANG / 4010.0;
  const double h = (nua - nub) / (NGRID - 1);
  std::vector<double> w(NGRID);
  for (int i = 0; i < NGRID; ++i) w[static_cast<std::size_t>(i)] = C_ANG / (nua - i * h);
  set_standard(w, std::vector<double>(NGRID, 1.0));
  freqsy.FREQ(1) = nua;
  freqsy.FREQ(2) = nub;
  for (int ij = 3; ij <= NGRID + 2; ++ij) freqsy.FREQ(ij) = nua - (ij - 3) * h;
  emflux.FLUX(1) = 2e-3;
  emflux.FLUX(2) = 1e-3;
  for (int ij = 3; ij <= NGRID + 2; ++ij) {
    const double x = (freqsy.FREQ(ij) - nua) / (nub - nua);
    emflux.FLUX(ij) = emflux.FLUX(1) * (1 - x) + emflux.FLUX(2) * x;
    for (const Box& b : boxes) {
      if (ij >= b.first && ij <= b.last) emflux.FLUX(ij) *= 1 - b.depth;
    }
  }
}

// The width in mA of a box of n grid cells centred on the set middle.
double box_width_ma(int n) {
  const double nua = C_ANG / 4000.0;
  const double nub = C_ANG / 4010.0;
  const double h = (nua - nub) / (NGRID - 1);
  const double mid = 0.5 * (nua + nub);
  return 1e3 * (C_ANG / (mid - 0.5 * n * h) - C_ANG / (mid + 0.5 * n * h));
}

// The four equivalent widths of the last "fort.16" record.
std::vector<double> last_widths() {
  const auto lines = lines_of(file("fort.16"));
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return {};
  std::istringstream in(lines.back());
  double w1, w2;
  std::vector<double> eq(4);
  in >> w1 >> w2 >> eq[0] >> eq[1] >> eq[2] >> eq[3];
  EXPECT_NEAR(w1, 4000.0, 1e-9);
  EXPECT_NEAR(w2, 4010.0, 1e-9);
  return eq;
}

TEST_F(SpectrumOutput, BoxLineHasTheEquivalentWidthOfItsArea) {
  // 101 cells of depth 0.5 around the set middle: about 2.5 A wide.
  set_with_boxes({{53, 153, 0.5}});
  run_set(1, 1, 3);
  const auto eq = last_widths();
  ASSERT_EQ(eq.size(), 4u);
  const double area = 0.5 * box_width_ma(101);
  EXPECT_NEAR(eq[0], area, 0.06);
  EXPECT_NEAR(eq[1], area, 0.06);
  EXPECT_NEAR(eq[2], area, 0.06);
  EXPECT_NEAR(eq[3], area, 0.06);
}

TEST_F(SpectrumOutput, EmissionCountsAgainstTheWidthButNotItsAbsorptionPart) {
  // Absorption of depth 0.5 and emission of height 0.25 over as many cells.
  set_with_boxes({{53, 103, 0.5}, {140, 190, -0.25}});
  const std::string out = run_set(1, 1, 3);
  const auto eq = last_widths();
  ASSERT_EQ(eq.size(), 4u);
  EXPECT_GT(eq[1], 1000.0);
  EXPECT_NEAR(eq[0], 0.5 * eq[1], 0.1);
  const std::string expect_line = "  EQUIVALENT WIDTH THIS SET  =" + [&] {
    char b[40];
    std::snprintf(b, sizeof b, "%8.1f%8.1f mA", eq[0], eq[1]);
    return std::string(b);
  }();
  EXPECT_NE(out.find(expect_line), std::string::npos) << out;
}

TEST_F(SpectrumOutput, TotalsAddUpOverTheSetsOfOneLoopRun) {
  set_with_boxes({{53, 153, 0.5}});
  run_set(1, 2, 3);
  const auto first = last_widths();
  set_with_boxes({{78, 128, 0.2}});
  run_set(2, 2, 3);
  const auto second = last_widths();
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_NEAR(second[2], first[0] + second[0], 0.11);
  EXPECT_NEAR(second[3], first[1] + second[1], 0.11);
  // A new run of the set loop starts the totals afresh.
  run_set(1, 1, 3);
  const auto again = last_widths();
  ASSERT_EQ(again.size(), 4u);
  EXPECT_NEAR(again[2], again[0], 1e-9);
  EXPECT_EQ(lines_of(file("fort.16")).size(), 3u);
}

// The expected table row of the points (wavelength, H_lambda, relative flux).
std::string row(const std::vector<std::vector<double>>& pts) {
  std::string s;
  for (const auto& p : pts) {
    char b[40];
    std::snprintf(b, sizeof b, "  %9.3f%8.4f%7.3f", p[0], std::log10(p[1]), p[2]);
    s += b;
  }
  return s + "\n";
}

TEST_F(SpectrumOutput, TableShowsEveryPointWithAFloorForNoFlux) {
  // A continuum flat in H_nu, so that r is the ratio of the fluxes; point 4
  // has no flux at all, point 6 a negative one.
  set_standard({6000, 6001, 6002, 6003, 6004}, std::vector<double>(5, 1e-3));
  const double f0 = 1e-3;
  const double rel[] = {1, 1, 1, 0, 0.5, -0.5, 1};
  for (int ij = 1; ij <= 7; ++ij) emflux.FLUX(ij) = f0 * rel[ij - 1];
  auto flam = [](int ij) { return emflux.FLUX(ij) * freqsy.FREQ(ij) * freqsy.FREQ(ij) / C_ANG; };
  const std::string out = run_set(1, 1, 3);
  const auto lines = lines_of(out);
  const std::string expected_head =
      "\n EMERGENT RADIATION\n ------------------\n\n"
      "   LAMBDA  LOG HLAM    REL   LAMBDA  LOG HLAM    REL   LAMBDA  LOG HLAM    REL\n\n";
  ASSERT_EQ(out.substr(0, expected_head.size()), expected_head) << out;
  const std::string rows = row({{6000, flam(1), 1}, {6004, flam(2), 1}, {6000, flam(3), 1}}) +
                           row({{6001, 1e-40, 0}, {6002, flam(5), 0.5}, {6003, 1e-40, -0.5}}) +
                           row({{6004, flam(7), 1}});
  EXPECT_EQ(out.substr(expected_head.size(), rows.size()), rows) << out;
  // The first floored field reads -40.0000 rather than a NaN.
  EXPECT_NE(rows.find("6001.000-40.0000  0.000"), std::string::npos) << rows;
  // Then the widths: an empty line, this set, the total, two empty lines.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[lines.size() - 5], "");
  EXPECT_EQ(lines[lines.size() - 4].substr(0, 30), "  EQUIVALENT WIDTH THIS SET  =");
  EXPECT_EQ(lines[lines.size() - 3].substr(0, 30), "  EQUIVALENT WIDTH TOTAL     =");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines[lines.size() - 1], "");
}

TEST_F(SpectrumOutput, NoContinuumGivesNoWidthInsteadOfNaN) {
  set_standard({6000, 6001, 6002}, {0.0, 0.0, 0.0});
  const std::string out = run_set(1, 1, 3);
  EXPECT_EQ(out.find("nan"), std::string::npos) << out;
  EXPECT_EQ(out.find("NaN"), std::string::npos) << out;
  const auto lines = lines_of(file("fort.16"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "     6000.000     6002.000         0.0         0.0         0.0         0.0");
}

TEST_F(SpectrumOutput, PrintLevelTwoWritesNeitherTableNorWidthFile) {
  set_with_boxes({{53, 153, 0.5}});
  EXPECT_EQ(run_set(1, 1, 2), "");
  EXPECT_FALSE(io::file_exists("fort.16"));
  EXPECT_EQ(lines_of(file("fort.7")).size(), static_cast<std::size_t>(NGRID));
}

TEST_F(SpectrumOutput, WindModeWritesEveryPointHalvedAndFloored) {
  basicm.ISPHER = 1;
  basnum.NFREQ = 4;
  basnum.NFRSAV = 4;
  const double w[] = {1200, 1210, 1220, 1230};
  // Negative and tiny fluxes alike are raised to the 4-byte 1e-40.
  const double flam[] = {4e-2, -1e-3, 3e-41, 1.25e-35};
  for (int ij = 1; ij <= 4; ++ij) {
    freqsy.WLAMSV(ij) = freqsy.WLAM(ij) = w[ij - 1];
    freqsy.FREQSV(ij) = freqsy.FREQ(ij) = C_ANG / w[ij - 1];
    emflux.FLUX(ij) = 2 * hnu_for(flam[ij - 1], w[ij - 1]);
  }
  EXPECT_EQ(run_set(1, 1, 0), "");
  EXPECT_EQ(file("fort.7"),
            "     1200.00000    4.00000E-02\n"
            "     1210.00000    9.99995E-41\n"
            "     1220.00000    9.99995E-41\n"
            "     1230.00000    1.25000E-35\n");
  // The wind driver writes the continuum file itself.
  EXPECT_FALSE(io::file_exists("fort.17"));
  basicm.ISPHER = 0;
}

TEST_F(SpectrumOutput, SetLargerThanTheArraysStops) {
  basicm.ISPHER = 0;
  basnum.NFREQ = MFRQ + 1;
  try {
    outpri();
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.message.find("NFREQ = 2001"), std::string::npos) << s.message;
  }
}

}  // namespace
}  // namespace korvane
