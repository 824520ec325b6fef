// Whole runs of kerlune in a fresh folder: output layout, conservation
// through the program, and bad input stopped with a message.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using Outcome = korvane::e2e::RunResult;  // out holds standard output and error

// The fixture gives each test a folder. A test writes its spectrum and continuum there, run()
// starts kerlune on the control records, and the output is read back as text with read() or as
// numbers with points().
class KerluneRun : public korvane::e2e::RunFolder {
 protected:
  // Runs kerlune with the given standard input in the folder.
  Outcome run(const std::string& input) const {
    write("stdin.txt", input);
    // Both streams are merged, so a test finds a message in out whichever stream carries it.
    return RunFolder::run("kerlune", "stdin.txt", korvane::e2e::Streams::merged);
  }

  // The (wavelength, flux) pairs of the output file.
  std::vector<std::pair<double, double>> points(const std::string& name) const {
    std::vector<std::pair<double, double>> p;
    std::istringstream in(read(name));
    // Reading stops quietly at the first token that is not a number, so callers check the size of
    // the list before relying on its values.
    double w, f;
    while (in >> w >> f) p.emplace_back(w, f);
    return p;
  }
};

// A spectrum file as korvane writes it, "(F15.5,1PE15.5)".
std::string spectrum_text(const std::vector<std::pair<double, double>>& p) {
  std::string s;
  char line[64];
  for (const auto& [w, f] : p) {
    // Five decimals keep wavelength steps as fine as 0.001 distinct. A flux of 3.0e-5 becomes
    // 3.00000E-05, and a usual line is 31 characters, well within the buffer.
    std::snprintf(line, sizeof line, "%15.5f%15.5E\n", w, f);
    s += line;
  }
  return s;
}

TEST_F(KerluneRun, EchoAndOutputLayoutWithNormalisationAndLongFileNames) {
  // The points at 4999.5 and 5001.5 lie outside the requested range and must be dropped, while the
  // repeated 5000.5 must come out twice. 1.23456-130 is the Fortran form of a three-digit
  // exponent, written without the E.
  write("spectrum_of_a_long_korvane_run.7",
        "     4999.50000    7.00000E+00\n"
        "     5000.00000    2.00000E+00\n"
        "     5000.50000    4.00000E+00\n"
        "     5000.50000    4.00000E+00\n"
        "     5001.00000    1.23456-130\n"
        "     5001.50000    6.00000E+00\n");
  // The continuum is 2 from 4995 to 5010. The values 9 and 5 would show up in the quotients if the
  // wrong points were used.
  write("continuum_of_a_long_korvane_run.17",
        "     4980.00000    9.00000E+00\n"
        "     4995.00000    2.00000E+00\n"
        "     5010.00000    2.00000E+00\n"
        "     5010.00000    5.00000E+00\n");
  const Outcome r =
      run("'spectrum_of_a_long_korvane_run.7' 'continuum_of_a_long_korvane_run.17' "
          "'convolved_spectrum_output.txt'\n"
          "0 0 0\n0 0 0\n5000 5001.2 1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  // Steps given as 0 are echoed as 0.010, the values put in their place.
  EXPECT_EQ(r.out,
            " vrot            =     0.000\n"
            " chard           =     0.010\n"
            " step(rot.conv)  =     0.010\n"
            " fwhm            =     0.000\n"
            " step(inst.conv) =     0.010\n"
            " lambda initial  =  5000.000\n"
            " lambda final    =  5001.200\n"
            " irel            =     1\n"
            "\n");
  // Zero widths leave the flux unconvolved, so each value is flux over continuum: 2/2 = 1, 4/2 = 2
  // and 1.23456-130/2 = 6.173-131.
  EXPECT_EQ(read("convolved_spectrum_output.txt"),
            "  5000.000 1.000E+00\n"
            "  5000.500 2.000E+00\n"
            "  5000.500 2.000E+00\n"
            "  5001.000 6.173-131\n");
}

// Rotation then instrument on a flat spectrum, with an instrumental step so
// coarse that the last output point is far from the end of its input.
TEST_F(KerluneRun, FlatSpectrumStaysFlatUpToTheLastPointOfACoarseGrid) {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i <= 2000; ++i) p.emplace_back(4995.0 + 0.01 * i, 3.0e-5);
  write("fort.7", spectrum_text(p));
  write("fort.17", spectrum_text({{4990.0, 3.0e-5}, {5020.0, 3.0e-5}}));
  // The last 0 turns normalisation off, so the flux must stay at 3.0e-5 instead of becoming 1.
  const Outcome r = run("fort.7 fort.17 out\n20 0.01 0.05\n0.1 2 3\n5000 5010.9 0\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto out = points("out");
  // With a step of 2 from 5000 the points are 5000, 5002 and so on to 5010; the next, 5012, is
  // past 5010.9.
  ASSERT_EQ(out.size(), 6u);
  for (std::size_t k = 0; k < out.size(); ++k) {
    EXPECT_DOUBLE_EQ(out[k].first, 5000.0 + 2.0 * k);
    EXPECT_DOUBLE_EQ(out[k].second, 3.0e-5) << "point " << k + 1;
  }
}

// A line's equivalent width survives the three steps; the run of a
// 100,000-point spectrum stays small in memory.
TEST_F(KerluneRun, LineKeepsItsEquivalentWidthAndALargeRunStaysSmall) {
  std::vector<std::pair<double, double>> p, c;
  // The profile is exp(-x*x) without a factor 1/2, so its area is depth * sigma * sqrt(pi), about
  // 0.0709.
  const double depth = 0.8, sigma = 0.05;
  for (int i = 0; i < 100000; ++i) {
    const double w = 5000.0 + 0.001 * i;
    const double x = (w - 5050.0) / sigma;
    p.emplace_back(w, 2.0 * (1.0 - depth * std::exp(-x * x)));
    if (i % 1000 == 0) c.emplace_back(w, 2.0);
  }
  write("fort.7", spectrum_text(p));
  write("fort.17", spectrum_text(c));
  const Outcome r = run("fort.7 fort.17 out\n15 0.005 0\n0.3 0 4\n5000 5099.999 1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto out = points("out");
  ASSERT_GT(out.size(), 1000u);
  double ew = 0.0;
  for (std::size_t k = 1; k < out.size(); ++k) {
    // Trapezoid rule on 1 - flux: the 2.0 is the sum of the continuum level 1 at both ends of the
    // interval.
    ew += 0.5 * (out[k].first - out[k - 1].first) * (2.0 - out[k].second - out[k - 1].second);
  }
  EXPECT_NEAR(ew, depth * sigma * std::sqrt(std::numbers::pi),
              1e-3 * depth * sigma * std::sqrt(std::numbers::pi));
  // The ends lie about 50 from the line centre, so they must be back at the continuum.
  EXPECT_NEAR(out.front().second, 1.0, 1e-3);
  EXPECT_NEAR(out.back().second, 1.0, 1e-3);

  rusage usage{};
  // RUSAGE_CHILDREN reports the largest child this process has waited for, so earlier runs in the
  // same process count too. Linux gives the value in kB, making the limit 100 MB.
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "maximum resident set in kB";
}

TEST_F(KerluneRun, BadInputStopsWithAMessage) {
  const std::string spectrum = spectrum_text({{5000.0, 1.0}, {5001.0, 1.0}, {5002.0, 1.0}});
  const std::string continuum = spectrum_text({{4990.0, 1.0}, {5010.0, 1.0}});
  struct Case {
    const char* what;
    std::string spectrum, continuum, input, message;
  };
  // Each case departs from a working set of inputs in one respect. For the rotation grid, a range
  // of 2 at a step of 1e-7 asks for 20 million points, above the limit of 4000000.
  const Case cases[] = {
      {"missing spectrum file", "", continuum, "absent.7 fort.17 out\n0 0 0\n0 0 0\n5000 5002 0\n",
       "absent.7"},
      {"no spectrum point in the range", spectrum, continuum,
       "fort.7 fort.17 out\n0 0 0\n0 0 0\n6000 6002 0\n", "no spectrum point"},
      {"no continuum for the normalisation", spectrum, spectrum_text({{4000.0, 1.0}}),
       "fort.7 fort.17 out\n0 0 0\n0 0 0\n5000 5002 1\n", "no continuum point"},
      {"no continuum with IREL = 2", spectrum, "", "fort.7 fort.17 out\n0 0 0\n0 0 0\n5000 5002 2\n",
       "no continuum point"},
      {"rotation kernel too long", spectrum, continuum,
       "fort.7 fort.17 out\n1e5 1e-5 0\n0 0 0\n5000 5002 0\n", "nrot too large"},
      {"instrumental kernel too long", spectrum, continuum,
       "fort.7 fort.17 out\n-0.001 1e-4 0\n100 0 0\n5000 5002 0\n", "nins too large"},
      {"rotation grid too long", spectrum, continuum, "fort.7 fort.17 out\n10 0 1e-7\n0 0 0\n5000 5002 0\n",
       "more than 4000000 points"},
      {"wavelengths going backwards", spectrum_text({{5000.0, 1.0}, {5001.5, 1.0}, {5001.0, 1.0}}), continuum,
       "fort.7 fort.17 out\n0 0 0\n0 0 0\n5000 5002 0\n", "decrease"},
      {"unreadable spectrum record", "5000.0 1.0\n5001.0 one\n", continuum,
       "fort.7 fort.17 out\n0 0 0\n0 0 0\n5000 5002 0\n", "fort.7"},
      {"missing input record", spectrum, continuum, "fort.7 fort.17 out\n0 0 0\n0 0 0\n",
       "end of file on unit 5"},
  };
  for (const Case& c : cases) {
    // The folder is shared by all cases, so files of the previous one are removed first; otherwise
    // an old spectrum or output could decide the result.
    fs::remove(dir() / "fort.7");
    fs::remove(dir() / "out");
    // An empty spectrum text means no fort.7 at all, whereas an empty continuum is still written,
    // as an empty file.
    if (!c.spectrum.empty()) write("fort.7", c.spectrum);
    write("fort.17", c.continuum);
    const Outcome r = run(c.input);
    EXPECT_NE(r.status, 0) << c.what << ":\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ":\n" << r.out;
    // A stopped run may leave no output file or an empty one. Existence is tested first because
    // file_size throws on a missing file.
    EXPECT_TRUE(!fs::exists(dir() / "out") || fs::file_size(dir() / "out") == 0) << c.what;
  }
}

}  // namespace
