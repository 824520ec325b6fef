// The one path by which a run ends early: every fatal condition throws Stop,
// and the program's main catches it, prints the message, flushes the units
// and exits with the status.
#pragma once

#include <string>

namespace korvane {

struct Stop {
  std::string message;  // printed as it stands (may be empty)
  int status = 1;       // process exit status
};

// A stop with a message that ends the run on an error (exit status 1).
[[noreturn]] inline void stop_run(std::string message, int status = 1) {
  throw Stop{std::move(message), status};
}

// Stop for a routine of a later stage that this build does not contain.
[[noreturn]] inline void not_available(const char* name) {
  throw Stop{std::string(name) + ": not available in this build", 1};
}

}  // namespace korvane
