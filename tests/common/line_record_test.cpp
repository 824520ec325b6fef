#include "common/line_record.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane {
namespace {

class LineRecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    io::reset_all();
    std::string tmpl = (std::filesystem::temp_directory_path() / "line_record_XXXXXX").string();
    // mkdtemp fills in the X's in place, so the path is copied to dir only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    io::open(kUnit, (dir / "list.bin").string(), "REPLACE", "UNFORMATTED");
  }
  void TearDown() override {
    io::reset_all();
    std::filesystem::remove_all(dir);
  }
  static LineRecord layout(int npr, int npi) {
    LineRecord rec;
    rec.NPR = npr;
    rec.NPI = npi;
    return rec;
  }
  static constexpr int kUnit = 31;
  std::filesystem::path dir;
};

TEST_F(LineRecordFile, ValuesComeBackInEveryLayout) {
  LineRecord out = layout(10, 7);
  for (int k = 0; k < 10; ++k) out.R[k] = 1.0 / (k + 3) - 7.5e-30 * k;
  for (int k = 0; k < 7; ++k) out.I[k] = -1000000 * k + 3;
  const int layouts[][2] = {{10, 7}, {10, 1}, {9, 0}, {7, 0}, {4, 0}};
  for (const auto& l : layouts) {
    out.NPR = l[0];
    out.NPI = l[1];
    write_line_record(kUnit, out);
  }
  io::rewind(kUnit);
  for (const auto& l : layouts) {
    LineRecord in = layout(l[0], l[1]);
    ASSERT_EQ(read_line_record_stat(kUnit, in), 0);
    for (int k = 0; k < l[0]; ++k) EXPECT_EQ(in.R[k], out.R[k]);
    for (int k = 0; k < l[1]; ++k) EXPECT_EQ(in.I[k], out.I[k]);
    for (int k = l[0]; k < LineRecord::MREAL; ++k) EXPECT_EQ(in.R[k], 0.0) << "beyond the layout";
  }
  // All five records have been read, so a sixth read meets the end of the file.
  LineRecord in = layout(4, 0);
  EXPECT_LT(read_line_record_stat(kUnit, in), 0);
}

TEST_F(LineRecordFile, ShortRecordIsAnErrorAndIsConsumed) {
  // The probes of the readers: a 7-real record read as 9 reals fails, and the
  // next read starts at the following record; a wider record read with fewer
  // items gives its leading values.
  LineRecord out = layout(7, 0);
  for (int k = 0; k < 7; ++k) out.R[k] = k + 0.5;
  write_line_record(kUnit, out);
  // The first record starts with 0.5 and the second with 42, so R[0] shows which one was read.
  out.R[0] = 42.0;
  write_line_record(kUnit, out);
  io::rewind(kUnit);

  LineRecord in = layout(9, 0);
  EXPECT_GT(read_line_record_stat(kUnit, in), 0);
  in = layout(1, 0);
  ASSERT_EQ(read_line_record_stat(kUnit, in), 0);
  EXPECT_EQ(in.R[0], 42.0);
}

TEST_F(LineRecordFile, PlainReadStopsOnShortRecordAndAtEnd) {
  LineRecord out = layout(10, 1);
  write_line_record(kUnit, out);
  io::rewind(kUnit);
  LineRecord in = layout(10, 7);
  try {
    read_line_record(kUnit, in);
    FAIL() << "a short record must stop the run";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("unit 31"), std::string::npos) << s.message;
    EXPECT_NE(s.status, 0);
  }
  // The failed read used up the only record, so this one stops at the end of the file.
  EXPECT_THROW(read_line_record(kUnit, in), Stop);
}

}  // namespace
}  // namespace korvane
