// Main input: standard input, keyword file, elements, explicit ions and their
// model-atom files, and the input report.
#pragma once

#include <string_view>
#include <vector>

namespace korvane {

// Reads the main input (through "fort.95"), applies the keyword file, reads
// the elements and the model atoms, and prints the input report.
void initia();

// Copies standard input without its comment lines (first character "!" or
// "*"), 80 characters a line, to "fort.95" and rewinds it.
void readbf();

// Applies the keyword file FINSTD ("fort.4" when blank): echoes it, stores
// the 44 keyword values in their records through the scratch file "fort.84".
void nstpar(std::string_view finstd);

// The keyword table: name and default text (as in the table, without the
// padding blanks) of every keyword, in table order.
struct KeywordDefault {
  std::string_view name, deflt;
};
std::vector<KeywordDefault> keyword_defaults();

// Next word of the 80-column TEXT from column K0 on: its first and last
// column in K1, K2 (both 0 when there is none).  A word only counts when a
// separator (blank ( ) = * / ,) follows it within the 80 columns.
void getwrd(std::string_view text, int k0, int& k1, int& k2);

// Chemical elements: defaults, element records of the main input (MODE 1),
// per-depth abundances, the abundance-change file "fort.56", renormalisation
// to the reference atom, and the element tables of the report.
void state0(int mode);

}  // namespace korvane
