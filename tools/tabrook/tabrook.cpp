#include "tools/tabrook/tabrook.hpp"

#include <array>

#include "common/farray.hpp"
#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane::tabrook {

namespace {
constexpr int kStdout = 6;
constexpr int kList = 12;
constexpr const char* kListFile = "fort.12";
// The list is written here and renamed when complete, so an interrupted run
// never leaves a truncated "fort.12".
constexpr const char* kPartFile = "fort.12.part";

struct Layout {
  int npr;
  int npi;
};
constexpr std::array<Layout, 5> kLayouts{{{10, 7}, {10, 1}, {9, 0}, {7, 0}, {4, 0}}};

// Reads the rest of the list into unit kList; returns the number of records
// written in all.  A line that is not a list of numbers of the layout's kinds
// is skipped and not counted.
int convert_rest(int input, LineRecord& rec) {
  int n = 1;
  for (;;) {
    const int status = io::read_list_stat(input, rec.reals(), rec.ints());
    if (status < 0) break;
    if (status > 0) continue;
    ++n;
    write_line_record(kList, rec);
  }
  return n;
}
}  // namespace

bool detect_layout(std::string_view line, LineRecord& rec) {
  for (const auto [npr, npi] : kLayouts) {
    rec.NPR = npr;
    rec.NPI = npi;
    if (io::read_list_text_stat(line, rec.reals(), rec.ints()) == 0) return true;
  }
  rec.NPR = 0;
  rec.NPI = 0;
  return false;
}

void tabrook(int input) {
  FixedString<102> first;
  io::read_fmt(input, "(a102)", first);
  io::write_list(kStdout, first);

  LineRecord rec;
  if (!detect_layout(first.view(), rec)) {
    // A stop with the message as a list-directed line (one leading blank).
    stop_run(io::write_list_text("no applicable format of the line list detected"));
  }
  io::write_fmt(kStdout, "('number of parameters in the list; real,int:',2i4)", rec.NPR, rec.NPI);

  io::open(kList, kPartFile, "REPLACE", "UNFORMATTED");
  int n = 0;
  try {
    write_line_record(kList, rec);
    n = convert_rest(input, rec);
    io::close(kList);
  } catch (const Stop&) {
    io::close_delete(kList);
    throw;
  }
  io::rename_file(kPartFile, kListFile);
  io::write_fmt(kStdout, "(i10,'  lines included in the binary file fort.12')", n);
}

}  // namespace korvane::tabrook
