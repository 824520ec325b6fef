// The units a user may name for a cross-section table file: not those the
// program reads or writes other files on.
#pragma once

#include <string>

namespace korvane {

// What the program uses unit U for, or nullptr when a table may be read from it.
const char* unit_in_use(int U);

// Whether unit U has records to read: it is connected, or the file it
// implies ("fort." and its number) exists.
bool unit_has_file(int U);

// Stops the run when the table unit U, named by WHAT (e.g. "readph:
// \"fort.57\" case 2"), is one the program uses for another file.
void check_table_unit(int U, const std::string& what);

}  // namespace korvane
