// The unit table: implicit files, OPEN statuses, positioning, raw records.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "io_test_util.hpp"

namespace korvane::io {
namespace {

using Units = InTempDir;

// Runs f and returns the text of the Stop it must throw. The parameter is a plain function
// pointer, so a lambda passed here cannot capture and has to declare its own variables. If nothing
// is thrown, the failure is recorded and the empty result makes the caller's searches fail too.
std::string stop_message(void (*f)()) {
  try {
    f();
  } catch (const Stop& s) {
    EXPECT_NE(s.status, 0);
    return s.message;
  }
  ADD_FAILURE() << "no stop";
  return "";
}

TEST_F(Units, ImplicitFileIsCreatedEmptyAndReadsEndOfFile) {
  EXPECT_FALSE(file_exists("fort.55"));
  EXPECT_EQ(file_name(55), "fort.55");
  int a = 7;
  // A negative status means end of file, a positive one an error and zero success. The variable
  // keeps its 7 because no value was read.
  EXPECT_LT(read_list_stat(55, a), 0);
  EXPECT_EQ(a, 7);
  EXPECT_TRUE(file_exists("fort.55"));
  EXPECT_TRUE(is_connected(55));
  std::string line;
  EXPECT_LT(read_line_stat(56, line), 0);
  EXPECT_TRUE(file_exists("fort.56"));
  const std::string m = stop_message([] {
    int x = 0;
    read_list(57, x);
  });
  EXPECT_NE(m.find("end of file"), std::string::npos) << m;
  EXPECT_NE(m.find("fort.57"), std::string::npos) << m;
}

TEST_F(Units, WriteRewindReadAndTruncation) {
  write_fmt(95, "(A)", "first");
  write_fmt(95, "(I3)", 42);
  write_list(95, 1.5, "x");
  rewind(95);
  std::string s;
  int i = 0;
  read_fmt(95, "(A)", s);
  EXPECT_EQ(s, "first");
  read_fmt(95, "(I3)", i);
  EXPECT_EQ(i, 42);
  // A write in the middle makes the written record the last one.
  write_line(95, "replaced");
  rewind(95);
  // The same string takes all three records in turn, so only the third, written over the list
  // record, is left to compare.
  read_fmt(95, "(A)", s);
  read_fmt(95, "(A)", s);
  read_fmt(95, "(A)", s);
  EXPECT_EQ(s, "replaced");
  EXPECT_LT(read_line_stat(95, s), 0);
  close(95);
  EXPECT_EQ(file_bytes("fort.95"), "first\n 42\nreplaced\n");
  // After a close the next use connects the file again, from its start.
  read_fmt(95, "(A)", s);
  EXPECT_EQ(s, "first");
  // A write after reading to the end appends.
  close(95);
  // The loop runs until the status is nonzero, which leaves the unit at the end of the file, where
  // the next write adds a record.
  while (read_line_stat(95, s) == 0) {
  }
  write_line(95, "appended");
  close(95);
  EXPECT_EQ(file_bytes("fort.95"), "first\n 42\nreplaced\nappended\n");
  rewind(96);  // unconnected: nothing happens
  EXPECT_FALSE(file_exists("fort.96"));
}

TEST_F(Units, Backspace) {
  put_file("fort.57", "10 1.0\n20 2.0\n30 3.0\nlast without line end");
  int n = 0;
  double x = 0;
  read_list(57, n, x);
  read_list(57, n, x);
  read_list(57, n, x);
  EXPECT_EQ(n, 30);
  // Three records have been read, so two steps back leave the unit before the second one, and the
  // next read gives 20.
  backspace(57);
  backspace(57);
  read_list(57, n, x);
  EXPECT_EQ(n, 20);
  read_list(57, n, x);
  EXPECT_EQ(n, 30);
  std::string s;
  EXPECT_EQ(read_line_stat(57, s), 0);
  EXPECT_EQ(s, "last without line end");
  EXPECT_LT(read_line_stat(57, s), 0);
  // After the end of file, one backspace returns before the end, a second
  // before the last record.
  backspace(57);
  EXPECT_LT(read_line_stat(57, s), 0);
  // The failed read has moved past the end again, so one step only undoes that and the other goes
  // back over the last record.
  backspace(57);
  backspace(57);
  EXPECT_EQ(read_line_stat(57, s), 0);
  EXPECT_EQ(s, "last without line end");
  // Backspace at the start does nothing; after a write it steps over it.
  rewind(57);
  backspace(57);
  EXPECT_EQ(read_line_stat(57, s), 0);
  EXPECT_EQ(s, "10 1.0");
  write_line(58, "a");
  write_line(58, "b");
  // This returns to before "b", so the write of "c" takes its place and "a" stays.
  backspace(58);
  write_line(58, "c");
  rewind(58);
  read_line_stat(58, s);
  EXPECT_EQ(s, "a");
  read_line_stat(58, s);
  EXPECT_EQ(s, "c");
  EXPECT_LT(read_line_stat(58, s), 0);
}

TEST_F(Units, BackspaceOverLongRecordsOutsideTheBuffer) {
  std::string big;
  // Lengths run from 200 to 206 bytes and letters repeat every 26 records, about 612,000 bytes in
  // all, so a step back that lands in the wrong place shows in the text.
  for (int r = 0; r < 3000; ++r) big += std::string(200 + r % 7, static_cast<char>('a' + r % 26)) + "\n";
  put_file("fort.60", big);
  std::string s;
  for (int r = 0; r < 3000; ++r) ASSERT_EQ(read_line_stat(60, s), 0);
  // No read has met the end of file, so each call steps over one record: 3000 - 2990 leaves the
  // unit before index 10, which holds 203 times 'k'.
  for (int r = 0; r < 2990; ++r) backspace(60);
  ASSERT_EQ(read_line_stat(60, s), 0);
  EXPECT_EQ(s, std::string(200 + 10 % 7, static_cast<char>('a' + 10)));
}

TEST_F(Units, OpenStatuses) {
  // The status word is accepted in any mix of cases, as the calls below show, and blanks after the
  // file name are not part of it.
  EXPECT_GT(open_stat(8, "bfactors  ", "old"), 0);
  const std::string m = stop_message([] { open(8, "bfactors", "Old"); });
  EXPECT_NE(m.find("bfactors"), std::string::npos) << m;
  EXPECT_NE(m.find("unit 8"), std::string::npos) << m;
  EXPECT_FALSE(file_exists("bfactors"));

  put_file("model.dat", "1 2\n3 4\n");
  open(8, "model.dat  ", "OLD");
  EXPECT_EQ(file_name(8), "model.dat");
  int a = 0, b = 0;
  read_list(8, a, b);
  // Opened again on the same file: the connection and its position stay.
  open(8, "model.dat", "old");
  // Had the second open gone back to the start, this would read 1 and 2 again instead of 3 and 4.
  read_list(8, a, b);
  EXPECT_EQ(a, 3);
  close(8);
  // Closing drops the opened name, and the unit answers with its implicit one again.
  EXPECT_EQ(file_name(8), "fort.8");

  EXPECT_GT(open_stat(9, "model.dat", "NEW"), 0);
  open(9, "new.dat", "NEW");
  write_line(9, "x");
  close(9);
  EXPECT_EQ(file_bytes("new.dat"), "x\n");
  open(9, "new.dat", "REPLACE");
  // Nothing was written in between, so the empty file shows that REPLACE itself discards the old
  // contents.
  close(9);
  EXPECT_EQ(file_bytes("new.dat"), "");
  open(9, "new.dat", "UNKNOWN");
  write_line(9, "y");
  close_delete(9);
  EXPECT_FALSE(file_exists("new.dat"));

  open(10, "", "SCRATCH");
  write_line(10, "scratch");
  rewind(10);
  std::string s;
  read_line_stat(10, s);
  EXPECT_EQ(s, "scratch");
  close(10);

  EXPECT_THROW(open(11, "x", "SOMETIMES"), Stop);
  EXPECT_THROW(open(11, "x", "OLD", "BINARY"), Stop);
  EXPECT_THROW(open(11, ".", "OLD"), Stop);  // a directory
}

TEST_F(Units, LineEndsAndTexts) {
  put_file("fort.3", "dos line\r\nlast");
  std::string s;
  read_line_stat(3, s);
  EXPECT_EQ(s, "dos line");
  read_line_stat(3, s);
  EXPECT_EQ(s, "last");
  EXPECT_LT(read_line_stat(3, s), 0);
}

TEST_F(Units, RawRecordsRoundTripWithTheirFraming) {
  for (int k = 0; k < 3; ++k) {
    RawRecord r;
    // The payload is 8 + 8 + 4 = 20 bytes, which is the 0x14 expected in both length fields below.
    r.put(500.0 + k).put(-1.25).put(std::int32_t{7 + k});
    write_raw(12, r.bytes);
  }
  write_raw(12, {});
  close(12);
  const std::string bytes = file_bytes("fort.12");
  // Three records of 28 bytes, then the empty one, which consists of its two zero lengths alone
  // and starts at offset 84.
  ASSERT_EQ(bytes.size(), 3u * (4 + 20 + 4) + 8);
  // 4-byte little-endian length, payload, length again.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x14\0\0\0", 4));
  EXPECT_EQ(bytes.substr(24, 4), std::string("\x14\0\0\0", 4));
  double first = 0;
  std::memcpy(&first, bytes.data() + 4, 8);
  EXPECT_EQ(first, 500.0);
  EXPECT_EQ(bytes.substr(84), std::string(8, '\0'));

  open(19, "fort.12", "old", "unformatted");
  RawRecord r;
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(read_raw_stat(19, r.bytes), 0);
    // The read is handed only the bytes, so the position for get has to be set back by hand before
    // each record is unpacked.
    r.pos = 0;
    EXPECT_EQ(r.get<double>(), 500.0 + k);
    EXPECT_EQ(r.get<double>(), -1.25);
    EXPECT_EQ(r.get<std::int32_t>(), 7 + k);
    // All 20 bytes are used up by now, and asking for more throws instead of returning leftover
    // data.
    EXPECT_THROW(r.get<double>(), Stop);
  }
  // Step back over two records and read them again.
  backspace(19);
  backspace(19);
  // Two steps back from after the third record lead to the second, whose first value is 501. The
  // two reads after it take the third and the empty one.
  read_raw(19, r.bytes);
  r.pos = 0;
  EXPECT_EQ(r.get<double>(), 501.0);
  read_raw(19, r.bytes);
  read_raw(19, r.bytes);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_LT(read_raw_stat(19, r.bytes), 0);
  rewind(19);
  read_raw(19, r.bytes);
  r.pos = 0;
  EXPECT_EQ(r.get<double>(), 500.0);
}

TEST_F(Units, DamagedRawFilesStopCleanly) {
  // The first four letters, taken as a little-endian length, give about 1.9 billion, far beyond
  // the 37 bytes in the file.
  put_file("fort.13", "this is a text file, not raw records\n");
  std::vector<std::byte> p;
  EXPECT_THROW(read_raw(13, p), Stop);
  // The length in front is 8 and the one behind is 7. The explicit size of 16 is needed because
  // the literal contains zero bytes.
  put_file("fort.14", std::string("\x08\0\0\0abcdefgh\x07\0\0\0", 16));
  EXPECT_THROW(read_raw(14, p), Stop);
  // Two bytes are too few for even the leading length, which counts as damage and not as a normal
  // end of file.
  put_file("fort.15", std::string("\x08\0", 2));
  EXPECT_THROW(read_raw(15, p), Stop);
}

TEST_F(Units, StandardStreams) {
  EXPECT_TRUE(is_connected(5));
  EXPECT_TRUE(is_connected(6));
  std::string s;
  // Unit 6 cannot be read, unit 5 cannot be written, and a negative unit number is refused.
  EXPECT_THROW(read_line_stat(6, s), Stop);
  EXPECT_THROW(write_line(5, "x"), Stop);
  EXPECT_THROW(write_line(-1, "x"), Stop);
  ::testing::internal::CaptureStdout();
  write_list(6, "NFTOT=", 1234);
  write_fmt(6, "(1x,a)", "report");
  // Output may still be held by the unit, so it must be flushed before the captured text is
  // fetched.
  flush(6);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " NFTOT=        1234\n report\n");
}

}  // namespace
}  // namespace korvane::io
