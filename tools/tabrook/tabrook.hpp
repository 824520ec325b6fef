// The line-list converter: a text line list on standard input becomes the
// binary line list "fort.12", one raw record per line.
#pragma once

#include <string_view>

#include "common/line_record.hpp"

namespace korvane::tabrook {

// Tries the record layouts on the first line, widest first (10 reals and 7
// integers, 10 and 1, then 9, 7 and 4 reals), each as one list-directed read
// of the text.  On success rec holds the layout and the values read; false when
// no layout fits.
bool detect_layout(std::string_view line, LineRecord& rec);

// The program: reads the text list from unit `input` (standard input in a
// run), writes "fort.12" and the report on standard output.  "fort.12" is
// built under a temporary name and takes its final name only when complete.
void tabrook(int input = 5);

}  // namespace korvane::tabrook
