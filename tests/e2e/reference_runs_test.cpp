// Two whole runs whose outputs are kept byte for byte: the solar example
// with its lines, and a continuum run of the solar model over 3000-10000 A
// in run mode 2. A change that should leave the results alone must leave
// every printed digit as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::slurp;

struct ReferenceRun {
  const char* name;     // folder of the expected files
  const char* overlay;  // fixture folder copied over the solar example, or nullptr
};
void PrintTo(const ReferenceRun& c, std::ostream* os) { *os << c.name; }

// The first line where two texts differ, both versions, for the message.
std::string first_difference(const std::string& got, const std::string& want) {
  std::istringstream g(got), w(want);
  std::string lg, lw;
  for (int n = 1;; ++n) {
    const bool more_g = static_cast<bool>(std::getline(g, lg));
    const bool more_w = static_cast<bool>(std::getline(w, lw));
    if (!more_g && !more_w) return "no line differs (line ends or a final newline differ)";
    if (!more_g || !more_w || lg != lw) {
      return "line " + std::to_string(n) + ":\n  got:      " + (more_g ? lg : "(end of file)") +
             "\n  expected: " + (more_w ? lw : "(end of file)");
    }
  }
}

class ReferenceRuns : public korvane::e2e::RunFolder, public ::testing::WithParamInterface<ReferenceRun> {};

TEST_P(ReferenceRuns, OutputsAreByteIdenticalToTheStoredOnes) {
  const ReferenceRun& c = GetParam();
  keep_failed_ = true;
  const fs::path fixtures = fs::path(KORVANE_FIXTURES) / "reference_runs";
  copy_in(fs::path(KORVANE_EXAMPLES) / "sun");
  if (c.overlay) {
    fs::remove(dir() / "lines.txt");
    fs::remove(dir() / "fort.3");
    copy_in(fixtures / c.overlay);
  }
  const auto r = run("korvane", "input");
  ASSERT_EQ(r.status, 0) << korvane::e2e::last_line(r.out) << "\nrun folder: " << dir();
  EXPECT_EQ(r.err, "");

  const fs::path expected = fixtures / "expected" / c.name;
  for (const char* f : {"fort.7", "fort.17", "fort.12"}) {
    ASSERT_TRUE(fs::exists(dir() / f)) << f << " not written";
    const std::string got = read(f), want = slurp(expected / f);
    EXPECT_TRUE(got == want) << f << " differs from " << (expected / f) << ", "
                             << first_difference(got, want);
  }
  const std::string want_report = slurp(expected / "report.txt");
  EXPECT_TRUE(r.out == want_report) << "the report differs from " << (expected / "report.txt") << ", "
                                    << first_difference(r.out, want_report);
}

INSTANTIATE_TEST_SUITE_P(Solar, ReferenceRuns,
                         ::testing::Values(ReferenceRun{"sun", nullptr},
                                           ReferenceRun{"continuum", "continuum"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
