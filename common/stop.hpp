// The one path by which a run ends early: every fatal condition throws Stop,
// and the program's main (run_program, common/program.hpp) catches it,
// prints the message, flushes the units and exits with the status.
#pragma once

#include <string>
#include <utility>

namespace korvane {

struct Stop {
  std::string message;     // printed as it stands (nothing when empty)
  int status = 1;          // process exit status
  bool to_stderr = false;  // print on standard error instead of standard output
};

// A stop with a message that ends the run on an error (exit status 1).
[[noreturn]] inline void stop_run(std::string message, int status = 1) {
  throw Stop{std::move(message), status};
}

// A plain Fortran STOP: the run ends normally, nothing is printed.
[[noreturn]] inline void stop_plain() { throw Stop{"", 0}; }

// A Fortran "STOP text": "STOP " and the text on standard error.  Such stops
// end the run on an error, hence status 1 unless the caller says otherwise.
[[noreturn]] inline void stop_text(const std::string& text, int status = 1) {
  throw Stop{"STOP " + text, status, true};
}

// A Fortran "STOP n": "STOP " and the number on standard error, status n.
[[noreturn]] inline void stop_code(int n) { throw Stop{"STOP " + std::to_string(n), n, true}; }

// Stop for a routine of a later stage that this build does not contain.
[[noreturn]] inline void not_available(const char* name) {
  throw Stop{std::string(name) + ": not available in this build", 1};
}

}  // namespace korvane
