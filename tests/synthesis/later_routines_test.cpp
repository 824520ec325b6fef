// The extra photoionisation tables of a later stage stop a run only when it
// needs them: without cases in the control file they have nothing to do.
#include <gtest/gtest.h>

#include <string>

#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "continuum/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

std::string stop_message(void (*f)()) {
  try {
    f();
  } catch (const Stop& s) {
    return s.message;
  }
  return "";
}

using ExtraTables = io::InTempDir;

TEST_F(ExtraTables, OnlyCasesInTheControlFileNeedTheTables) {
  lblank.ISETNO = 1;
  photcs.NPHT = 3;
  EXPECT_EQ(stop_message(readph), "");  // no "fort.57"
  EXPECT_EQ(photcs.NPHT, 0);
  lblank.ISETNO = 2;
  EXPECT_EQ(stop_message(readph), "");

  put_file("fort.57", "0\n");
  lblank.ISETNO = 1;
  EXPECT_EQ(stop_message(readph), "");
  io::reset_all();
  put_file("fort.57", "1\n58\n26.01\n0\n2\n0\n");
  EXPECT_EQ(stop_message(readph), "readph: not available in this build");
}

}  // namespace
}  // namespace korvane
