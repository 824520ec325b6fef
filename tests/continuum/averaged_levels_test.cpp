// The averaged-level tables are a later stage: a run without averaged levels
// and without entries in "fort.50" has nothing to load and goes on; a run
// that needs them stops with a clear message.
#include "continuum/averaged_levels.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/stop.hpp"
#include "continuum/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

std::string stop_of_sigavs() {
  try {
    sigavs();
  } catch (const Stop& s) {
    return s.message;
  }
  return "";
}

using AveragedLevels = io::InTempDir;

TEST_F(AveragedLevels, OnlyRunsThatNeedTablesStop) {
  const std::string stop = "sigavs: not available in this build";
  crsavg.AVFLAG = 0;
  crsavq.NQSET = 7;
  EXPECT_EQ(stop_of_sigavs(), "");  // no "fort.50"
  EXPECT_EQ(crsavq.NQSET, 0);
  EXPECT_FALSE(io::file_exists("fort.50"));

  put_file("fort.50", "0\n");
  EXPECT_EQ(stop_of_sigavs(), "");
  io::reset_all();
  put_file("fort.50", "1\n");
  EXPECT_EQ(stop_of_sigavs(), stop);
  io::reset_all();

  put_file("fort.50", "0\n");
  crsavg.AVFLAG = 1;
  EXPECT_EQ(stop_of_sigavs(), stop);
  crsavg.AVFLAG = 0;
}

}  // namespace
}  // namespace korvane
