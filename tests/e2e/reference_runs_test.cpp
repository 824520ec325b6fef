// Two whole runs whose outputs are kept byte for byte: the solar example
// with its lines, and a continuum run of the solar model over 3000-10000 A
// in run mode 2. A change that should leave the results alone must leave
// every printed digit as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::slurp;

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

class ReferenceRuns : public korvane::e2e::RunFolder {
 protected:
  // Runs korvane on the solar example, with the files of fixture folder
  // OVERLAY over it (and without its line list) when one is named, and
  // compares what it writes with the files of expected/NAME.
  void check(const std::string& name, const std::string& overlay = "") {
    keep_failed_ = true;
    const fs::path fixtures = fs::path(KORVANE_FIXTURES) / "reference_runs";
    copy_in(fs::path(KORVANE_EXAMPLES) / "sun");
    if (!overlay.empty()) {
      fs::remove(dir() / "lines.txt");
      fs::remove(dir() / "fort.3");
      copy_in(fixtures / overlay);
    }
    const auto r = run("korvane", "input");
    ASSERT_EQ(r.status, 0) << korvane::e2e::last_line(r.out) << "\nrun folder: " << dir();
    EXPECT_EQ(r.err, "");

    const fs::path expected = fixtures / "expected" / name;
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
};

TEST_F(ReferenceRuns, SolarExampleWritesTheStoredFiles) { check("sun"); }

TEST_F(ReferenceRuns, ContinuumRunWritesTheStoredFiles) { check("continuum", "continuum"); }

}  // namespace
