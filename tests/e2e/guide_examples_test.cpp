// The worked examples of the README and the user's guide, run as a user runs
// them: the scripts of examples/ with the programs of this build.  Each one's output
// file must exist with the columns the guide documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::slurp;

class GuideExample : public korvane::e2e::RunFolder {
 protected:
  // Runs examples/<script> (for run.sh on EXAMPLE when one is named) with
  // the run folder FOLDER below the test's folder; the exit status, and
  // what it printed into out_.
  int run_script(const std::string& script, const std::string& example = "",
                 const std::string& folder = "run") {
    const std::string cmd = "cd '" + dir().string() + "' && KORVANE_BIN='" + KORVANE_BIN_DIR + "' '" +
                            KORVANE_EXAMPLES + "/" + script + "' " + example + " " + folder +
                            " > script.txt 2>&1";
    const int raw = std::system(cmd.c_str());
    out_ = read("script.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  fs::path run_dir(const std::string& folder = "run") const { return dir() / folder; }
  std::string out_;
};

TEST_F(GuideExample, TheReadmesSolarExampleInBothFormsOfItsList) {
  // "examples/run.sh sun" with the text list, "examples/run_sun.sh" with the
  // list converted by tabrook: each says where its files are, and both give
  // the same spectrum and identification table.
  ASSERT_EQ(run_script("run.sh", "sun", "text"), 0) << out_;
  for (const char* file : {"/fort.7 (", "/fort.17 (", "/fort.12 ("})
    EXPECT_NE(out_.find((run_dir("text").string() + file)), std::string::npos) << file << "\n" << out_;
  ASSERT_EQ(run_script("run_sun.sh", "", "binary"), 0) << out_;
  EXPECT_NE(out_.find(run_dir("binary").string() + "/fort.7 ("), std::string::npos) << out_;
  EXPECT_TRUE(fs::exists(run_dir("binary") / "lines.bin"));
  for (const char* file : {"fort.7", "fort.17", "fort.12"}) {
    const std::string text = slurp(run_dir("text") / file);
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 50) << file;
    EXPECT_TRUE(text == slurp(run_dir("binary") / file)) << file;
  }
}

TEST_F(GuideExample, KerluneConvolutionOfTheExample) {
  ASSERT_EQ(run_script("convolve.sh"), 0) << out_;
  // "hot_star.conv": wavelength (A) from 3800 in steps of 0.44 A, and the
  // flux normalised to the continuum, two columns.
  std::istringstream in(slurp(run_dir() / "hot_star.conv"));
  std::vector<double> wl, flux;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double w = 0, f = 0;
    std::string extra;
    ASSERT_TRUE(fields >> w >> f) << line;
    EXPECT_FALSE(fields >> extra) << line;
    wl.push_back(w);
    flux.push_back(f);
  }
  ASSERT_EQ(wl.size(), 2728u);
  EXPECT_NEAR(wl.front(), 3800.0, 1e-9);
  for (std::size_t i = 1; i < wl.size(); ++i) ASSERT_NEAR(wl[i] - wl[i - 1], 0.44, 1.5e-3) << wl[i];
  EXPECT_LE(wl.back(), 5000.0);
  for (double f : flux) ASSERT_TRUE(f > 0.3 && f < 1.3) << f;
  // The broadened Balmer lines H gamma and H beta stay below their
  // surroundings.
  const auto at = [&](double w) { return flux[static_cast<std::size_t>((w - 3800.0) / 0.44 + 0.5)]; };
  for (double centre : {4340.5, 4861.3}) {
    EXPECT_LT(at(centre), 0.95 * std::min(at(centre - 60), at(centre + 60))) << centre;
  }
}

TEST_F(GuideExample, TabrookConversionOfThreeLines) {
  ASSERT_EQ(run_script("convert_lines.sh"), 0) << out_;
  EXPECT_NE(out_.find("number of parameters in the list; real,int:  10   1"), std::string::npos) << out_;
  EXPECT_NE(out_.find("         3  lines included in the binary file fort.12"), std::string::npos) << out_;
  // "fort.12": three records of 92 bytes, each a length of 84, ten reals and
  // one integer, the length again; the wavelengths of the list in nm.
  std::ifstream in(run_dir() / "fort.12", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 3u * 92u);
  const double wavelengths[] = {516.7321, 517.2684, 518.3604};
  for (int k = 0; k < 3; ++k) {
    const char* rec = bytes.data() + 92 * k;
    std::int32_t head = 0, tail = 0, inext = -1;
    double alam = 0, anum = 0;
    std::memcpy(&head, rec, 4);
    std::memcpy(&alam, rec + 4, 8);
    std::memcpy(&anum, rec + 12, 8);
    std::memcpy(&inext, rec + 84, 4);
    std::memcpy(&tail, rec + 88, 4);
    EXPECT_EQ(head, 84);
    EXPECT_EQ(tail, 84);
    EXPECT_EQ(alam, wavelengths[k]);
    EXPECT_EQ(anum, 12.0);
    EXPECT_EQ(inext, 0);
  }
}

}  // namespace
