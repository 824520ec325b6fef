// The program frame: how a run ends and what it prints.
#include "common/program.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane {
namespace {

struct Ended {
  int status;
  std::string out, err;
};

// Runs the body under run_program and returns its exit status with both captured streams. The body
// is a plain function pointer, so the lambdas passed in cannot capture anything. Unit state is
// reset before and after, which keeps one run from affecting the next.
Ended run(void (*body)()) {
  io::reset_all();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int st = run_program(body);
  Ended e{st, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
  io::reset_all();
  return e;
}

TEST(RunProgram, NormalEndFlushesAndReturnsZero) {
  const Ended e = run([] { io::write_fmt(6, "(1x,a)", "report"); });
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.out, " report\n");
  EXPECT_EQ(e.err, "");
}

// The stop message goes to standard output, behind the report lines already written, and the
// status is 1.
TEST(RunProgram, MessageStopPrintsAfterTheReportAndFails) {
  const Ended e = run([] {
    io::write_fmt(6, "(1x,a)", "report");
    stop_run(" too many lines in a set");
  });
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.out, " report\n too many lines in a set\n");
  EXPECT_EQ(e.err, "");
}

// A plain stop is silent and returns 0, a text stop returns 1, and a code becomes the status
// itself, so 3 gives 3.
TEST(RunProgram, FortranStops) {
  Ended e = run([] { stop_plain(); });
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.out + e.err, "");
  e = run([] { stop_text("partf; temp<1000 K"); });
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "STOP partf; temp<1000 K\n");
  EXPECT_EQ(e.out, "");
  e = run([] { stop_code(3); });
  EXPECT_EQ(e.status, 3);
  EXPECT_EQ(e.err, "STOP 3\n");
}

TEST(RunProgram, InputFailureNamesTheUnitOnStandardError) {
  const Ended e = run([] {
    int x = 0;
    io::read_list_text("abc", x);
  });
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("\"abc\""), std::string::npos) << e.err;
  EXPECT_EQ(e.err.back(), '\n');
}

// An exception other than Stop does not escape run_program: it becomes status 1, with its text on
// standard error.
TEST(RunProgram, OtherExceptionsFailCleanly) {
  const Ended e = run([] { throw std::runtime_error("boom"); });
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("boom"), std::string::npos);
}

}  // namespace
}  // namespace korvane
