// Whole runs of tabrook in a fresh folder: the report, the exit status and the
// bytes of "fort.12".
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the tabrook program on short line lists and compares its output with values worked out by
// hand. The fixture writes the given lines to a file, runs the program on it and gathers exit
// status, both output streams and the raw bytes of "fort.12" in one result. Free functions build
// the expected report lines, split the bytes into records and decode single numbers from them. The
// first input line decides the layout of the whole list, so the tests vary that line and then
// watch how later lines are read under it.
struct Result {
  int status = -1;
  std::vector<std::string> out;              // lines of standard output
  std::vector<std::string> err;              // lines of standard error
  std::optional<std::vector<uint8_t>> list;  // bytes of fort.12, when it exists
};

// The io units are addressed by number and not owned by the fixture, so they are reset on both
// sides of a test; otherwise a unit left connected by one test could disturb the next.
class Tabrook : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    korvane::io::reset_all();
    RunFolder::SetUp();
  }
  void TearDown() override {
    // Units are released before the base class has its turn at the folder their files are in.
    korvane::io::reset_all();
    RunFolder::TearDown();
  }

  // Runs tabrook with the given lines as standard input.
  Result run(const std::vector<std::string>& input) {
    // REPLACE lets one test call run several times in the same folder, each time with new input.
    korvane::io::open(kUnit, (dir() / "input.txt").string(), "REPLACE");
    for (const auto& line : input) korvane::io::write_line(kUnit, line);
    // The file must be closed before the program starts, so that the other process finds all lines
    // in it.
    korvane::io::close(kUnit);

    Result r;
    // The run defined here hides the one of the base class, so the call has to be qualified.
    r.status = RunFolder::run("tabrook", "input.txt").status;

    r.out = lines_of(dir() / korvane::e2e::kStdout);
    r.err = lines_of(dir() / korvane::e2e::kStderr);

    // The list's bytes are read directly, independently of the layer that wrote them.
    if (fs::exists(dir() / "fort.12")) {
      std::ifstream f(dir() / "fort.12", std::ios::binary);
      // The optional stays empty when there is no "fort.12", which keeps a missing list apart from
      // one of zero bytes.
      r.list.emplace(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return r;
  }

  // Reading ends at the first nonzero status, so a read error ends the list of lines just as the
  // end of the file does.
  static std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    korvane::io::open(kUnit, file.string(), "OLD");
    std::string line;
    while (korvane::io::read_line_stat(kUnit, line) == 0) lines.push_back(line);
    korvane::io::close(kUnit);
    return lines;
  }

  // One unit serves the input and both output files in turn; this works because each use closes it
  // before the next open.
  static constexpr int kUnit = 40;
};

// The count is right-justified in ten columns: 2 becomes nine blanks and the digit. An int of zero
// or more has at most ten digits, so the padding length cannot go below zero.
std::string count_line(int n) {
  std::string s = std::to_string(n);
  return std::string(10 - s.size(), ' ') + s + "  lines included in the binary file fort.12";
}

std::string layout_line(int npr, int npi) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "number of parameters in the list; real,int:%4d%4d", npr, npi);
  return buf;
}

// The echo of the first line: a blank, then the line cut or padded to 102 characters.
std::string echo_line(std::string first) {
  first.resize(102, ' ');
  return " " + first;
}

// Splits a raw sequential file into its payloads, checking both markers.
std::vector<std::vector<uint8_t>> records(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<uint8_t>> recs;
  std::size_t pos = 0;
  // Assembles four bytes, lowest first, whatever the byte order of the host. The checked access
  // throws on a file cut short, so a wrong length cannot lead to reads past the end.
  auto marker = [&](std::size_t at) {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16 |
           uint32_t(bytes.at(at + 3)) << 24;
  };
  while (pos < bytes.size()) {
    const uint32_t n = marker(pos);
    // A record is marker, n bytes, marker, so the trailing one starts 4 + n bytes after the
    // leading one and the next record 8 + n bytes after it.
    EXPECT_EQ(marker(pos + 4 + n), n) << "trailing marker of record " << recs.size() + 1;
    recs.emplace_back(bytes.begin() + long(pos + 4), bytes.begin() + long(pos + 4 + n));
    pos += 8 + n;
  }
  return recs;
}

// Decodes the real with index k, counted from zero. Bytes are shifted in from the highest to the
// lowest, and the copy turns the bit pattern into a double without a conversion of value.
double real_at(const std::vector<uint8_t>& payload, int k) {
  uint64_t bits = 0;
  for (int b = 7; b >= 0; --b) bits = bits << 8 | payload.at(8 * k + b);
  double x;
  std::memcpy(&x, &bits, 8);
  return x;
}

// Integers follow all the reals, so the offset depends on npr: with 10 reals, integer 6 starts at
// byte 80 + 24 = 104 of a 108-byte payload.
int32_t int_at(const std::vector<uint8_t>& payload, int npr, int k) {
  uint32_t bits = 0;
  for (int b = 3; b >= 0; --b) bits = bits << 8 | payload.at(8 * npr + 4 * k + b);
  return int32_t(bits);
}

// The records of a run that should have ended normally with n lines, after
// checking its exit status and final report line.
std::vector<std::vector<uint8_t>> converted(const Result& r, int n) {
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty());
  EXPECT_EQ(r.out.size(), 3u);
  // back() on an empty vector is undefined, and the size check above does not end the function.
  if (!r.out.empty()) {
    EXPECT_EQ(r.out.back(), count_line(n));
  }
  // A fatal gtest assertion needs a void function, so the failure is recorded and an empty list
  // returned; callers assert the number of records before they index.
  if (!r.list) {
    ADD_FAILURE() << "no fort.12";
    return {};
  }
  auto recs = records(*r.list);
  EXPECT_EQ(recs.size(), std::size_t(n));
  return recs;
}

const std::string kQuantum = "500.1234 26.01 -1.50 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0 1 2 3 1 2 3";
const std::string kBasic = "500.1234 26.01 -1.50 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 1";

struct Case {
  std::string first;
  std::string second;  // a later line of the same layout
  int npr;
  int npi;
  // 8 bytes a real, 4 an integer and 8 for the two markers: 10 reals and 7 integers give 80 + 28 +
  // 8 = 116.
  std::size_t disk_bytes;  // one record with its markers
};

TEST_F(Tabrook, EveryLayoutGivesItsReportAndRecordSize) {
  // The eleventh value tells the ten-real layouts from the nine-real one: written "0." it is no
  // integer, and only nine reals are kept. Shorter lines fall back to the largest layout they
  // fill, so 8 values give 7 reals and 5 values give 4.
  const std::vector<Case> cases = {
      {kQuantum, "501.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0 4 5 6 4 5 6", 10, 7, 116},
      {kBasic, "501.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0", 10, 1, 92},
      {"500.1234 26.01 -1.50 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0.", "1 2 3 4 5 6 7 8 9", 9, 0, 80},
      {"400.1 106.0 -2.0 1000.0 5.0 2000.0 6.0 8.0 -6.0", "1 2 3 4 5 6 7 8 9", 9, 0, 80},
      {"400.1 106.0 -2.0 1000.0 5.0 2000.0 6.0 8.0", "1 2 3 4 5 6 7", 7, 0, 64},
      {"400.1 106.0 -2.0 1000.0 5.0 2000.0 6.0", "1 2 3 4 5 6 7", 7, 0, 64},
      {"400.1 106.0 -2.0 1000.0 5.0 2000.0", "1 2 3 4", 4, 0, 40},
      {"400.1 106.0 -2.0 1000.0", "1 2 3 4", 4, 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // All cases share one folder, so an old list would otherwise hide a run that wrote none.
    fs::remove(dir() / "fort.12");
    const Result r = run({c.first, c.second});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty());
    ASSERT_EQ(r.out.size(), 3u);
    EXPECT_EQ(r.out[0], echo_line(c.first));
    EXPECT_EQ(r.out[1], layout_line(c.npr, c.npi));
    EXPECT_EQ(r.out[2], count_line(2));
    ASSERT_TRUE(r.list.has_value());
    EXPECT_EQ(r.list->size(), 2 * c.disk_bytes);
    EXPECT_FALSE(fs::exists(dir() / "fort.12.part"));
  }
}

TEST_F(Tabrook, NineRealLayoutKeepsTheFirstNineValues) {
  const auto recs = converted(run({"500.1234 26.01 -1.50 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0."}), 1);
  ASSERT_EQ(recs.size(), 1u);
  ASSERT_EQ(recs[0].size(), 72u);
  const double expect[9] = {500.1234, 26.01, -1.5, 0.0, 2.0, 20000.0, 3.0, 8.1, -5.5};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(real_at(recs[0], k), expect[k]);
}

TEST_F(Tabrook, RecordBytesFollowTheLayout) {
  const Result r = run({"1.0 2.0 -1.0 0.5 0 0 0 0 0 -2.5 1 -2 3 256 0 0 2147483647"});
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(r.list.has_value());
  const std::vector<uint8_t>& b = *r.list;
  ASSERT_EQ(b.size(), 116u);
  const std::vector<uint8_t> head = {
      108, 0, 0, 0,                    // leading marker, little-endian
      0,   0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1.0
      0,   0, 0, 0, 0, 0, 0x00, 0x40,  // 2.0
      0,   0, 0, 0, 0, 0, 0xF0, 0xBF,  // -1.0
      0,   0, 0, 0, 0, 0, 0xE0, 0x3F,  // 0.5
  };
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + long(head.size())), head);
  const std::vector<uint8_t> tail = {
      0,    0,    0,    0,    0, 0, 0x04, 0xC0,  // -2.5, the tenth real
      1,    0,    0,    0,                       // integers follow the reals
      0xFE, 0xFF, 0xFF, 0xFF,                    // -2, two's complement
      3,    0,    0,    0,    0, 1, 0,    0,     // 3, 256
      0,    0,    0,    0,    0, 0, 0,    0,     //
      0xFF, 0xFF, 0xFF, 0x7F,                    // 2147483647
      108,  0,    0,    0,                       // trailing marker
  };
  // Skips the leading marker and nine reals of 8 bytes, which leaves 8 + 28 + 4 = 40 bytes. Reals
  // five to nine, all zero in the input, are compared in neither part.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 4 + 72, b.end()), tail);
}

TEST_F(Tabrook, TooFewNumbersStopsWithoutAList) {
  // The second line has enough numbers for a layout, but the choice rests on the first line alone.
  const Result r = run({"400.1 106.0 -2.0", "1 2 3 4"});
  EXPECT_NE(r.status, 0);
  ASSERT_GE(r.out.size(), 2u);
  EXPECT_EQ(r.out[0], echo_line("400.1 106.0 -2.0"));
  EXPECT_EQ(r.out[1], " no applicable format of the line list detected");
  EXPECT_FALSE(r.list.has_value());
  EXPECT_FALSE(fs::exists(dir() / "fort.12.part"));
}

TEST_F(Tabrook, EmptyInputFailsWithAMessage) {
  const Result r = run({});
  EXPECT_NE(r.status, 0);
  ASSERT_EQ(r.err.size(), 1u);
  EXPECT_NE(r.err[0].find("end of file"), std::string::npos) << r.err[0];
  EXPECT_FALSE(r.list.has_value());
}

TEST_F(Tabrook, ValuesPastColumn102AreNotSeenByTheDetection) {
  // Seventeen numbers eight columns wide: the first 102 columns hold ten reals
  // and two integers, so the basic layout is chosen; the later line is read in
  // full and its values beyond the layout are ignored.
  std::string first, later;
  // Eight characters and the terminating null fit with room to spare.
  char field[16];
  for (int k = 1; k <= 10; ++k) {
    std::snprintf(field, sizeof field, "%8.2f", k + 0.25);
    first += field;
    later += field;
  }
  for (int k = 1; k <= 7; ++k) {
    std::snprintf(field, sizeof field, "%8d", k);
    first += field;
    std::snprintf(field, sizeof field, "%8d", 10 * k);
    later += field;
  }
  ASSERT_EQ(first.size(), 136u);
  const Result r = run({first, later});
  const auto recs = converted(r, 2);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(r.out[0], echo_line(first));
  EXPECT_EQ(r.out[1], layout_line(10, 1));
  // Ten reals and one integer: 80 + 4 bytes, without the markers.
  ASSERT_EQ(recs[1].size(), 84u);
  EXPECT_EQ(real_at(recs[1], 9), 10.25);
  EXPECT_EQ(int_at(recs[1], 10, 0), 10);
}

TEST_F(Tabrook, UnreadableLaterLineIsSkippedAndNotCounted) {
  // Two of the four lines are unreadable for different reasons: text where the third real belongs,
  // and 0.5 where the layout needs an integer. The first and last lines remain.
  const auto recs = converted(run({kBasic, "502.0 26.01 FeII 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0",
                                   "503.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0.5",
                                   "504.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0"}),
                              2);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(real_at(recs[0], 0), 500.1234);
  EXPECT_EQ(real_at(recs[1], 0), 504.0);
}

TEST_F(Tabrook, ShortLaterLineContinuesOnTheNext) {
  // The first line sets four reals a record. The second holds two, so the third completes it, and
  // four input lines give three records.
  const auto recs =
      converted(run({"400.1 106.0 -2.0 1000.0", "401.5 106.0", "-3.0 1200.0", "402.5 106.0 -4.0 1300.0"}), 3);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(real_at(recs[1], 0), 401.5);
  EXPECT_EQ(real_at(recs[1], 3), 1200.0);
  // The record after a continued one starts on a fresh line.
  EXPECT_EQ(real_at(recs[2], 0), 402.5);
}

TEST_F(Tabrook, OneLineInputGivesOneRecord) {
  const auto recs = converted(run({kQuantum}), 1);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(real_at(recs[0], 0), 500.1234);
  EXPECT_EQ(int_at(recs[0], 10, 6), 3);
}

TEST_F(Tabrook, ExistingListIsReplacedFromItsStart) {
  const std::vector<std::string> three = {kBasic, kBasic, kBasic};
  ASSERT_EQ(run(three).list->size(), 3 * 92u);
  // The new list is shorter, 116 bytes after 276, so any remainder of the old one would show in
  // the size.
  const Result r = run({kQuantum});
  ASSERT_TRUE(r.list.has_value());
  EXPECT_EQ(r.list->size(), 116u);
  // A failed run leaves the list of the earlier run alone.
  const Result bad = run({"1 2"});
  EXPECT_NE(bad.status, 0);
  ASSERT_TRUE(bad.list.has_value());
  EXPECT_EQ(bad.list->size(), 116u);
}

}  // namespace
