// The units of the program's own files, which no table may be read from.
#include "continuum/table_units.hpp"

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane {

// Matches a unit number against a fixed list and returns a phrase that completes the message of
// check_table_unit, "which the program uses for ...". A null result means the number is not on the
// list, so a unit given to a new file of the program needs its own case here or a table could be
// read from it.
const char* unit_in_use(int U) {
  switch (U) {
    case 0:
      return "standard error";
    case 5:
      return "standard input";
    case 6:
      return "standard output";
    case 55:
      return "the control file \"fort.55\"";
    case 57:
      return "the photoionisation control file \"fort.57\"";
    case 69:
      return "the timing log \"fort.69\"";
    case 61:
      return "the messages of the Opacity Project fits, \"fort.61\"";
    case 84:
      return "the keyword scratch file \"fort.84\"";
    case 95:
      return "the copy of the main input, \"fort.95\"";
    case 7:
      return "the spectrum \"fort.7\"";
    case 17:
      return "the continuum \"fort.17\"";
    case 16:
      return "the equivalent widths \"fort.16\"";
    case 12:
    case 14:
    case 15:
      return "an identification table";
    case 10:
    case 18:
      return "the specific intensities";
    case 11:
      return "the line-selection log \"fort.11\"";
    case 27:
      return "the opacity points \"fort.27\"";
    case 51:
    case 52:
    case 53:
    case 54:
      return "an equation-of-state table";
    case 86:
      return "the molecular equilibrium table \"fort.86\"";
    case 77:
      return "the converted model \"fort.77\"";
    case 96:
    case 97:
      return "a diagnostics file";
    case 26:
    case 126:
      return "the continuum table \"fort.26\"";
    case 29:
      return "the progress log \"fort.29\"";
    case 63:
    case 153:
      return "the opacity table";
    default:
      return nullptr;
  }
}

// A connected unit counts even when no file carries its implied name; the file look-up runs just
// for units that are not connected.
bool unit_has_file(int U) { return io::is_connected(U) || io::file_exists(io::file_name(U)); }

// Negative numbers are refused first, since unit_in_use has no case for them and would report them
// as free. Unit 57 stops with the photoionisation control file as the reason, while unit 40
// passes.
void check_table_unit(int U, const std::string& what) {
  if (U < 0) stop_run(what + " names unit " + std::to_string(U) + ", which is not a unit number");
  if (const char* use = unit_in_use(U)) {
    stop_run(what + " names unit " + std::to_string(U) + ", which the program uses for " + use);
  }
}

}  // namespace korvane
