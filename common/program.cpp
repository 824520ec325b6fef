#include "common/program.hpp"

#include <exception>
#include <new>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane {
namespace {

// Flushes the units and prints the stop message; a failure while flushing
// (a full disk) replaces the stop by its own message.
int finish(const Stop& s) {
  int status = s.status;
  std::string err = s.to_stderr ? s.message : std::string();
  try {
    if (!s.to_stderr && !s.message.empty()) io::write_line(6, s.message);
    io::flush_all();
  } catch (const Stop& f) {
    err = f.message;
    status = f.status != 0 ? f.status : 1;
  }
  if (!err.empty()) {
    try {
      io::write_line(0, err);
    } catch (const Stop&) {
    }
  }
  return status;
}

}  // namespace

int run_program(void (*body)()) {
  try {
    body();
  } catch (const Stop& s) {
    return finish(s);
  } catch (const std::bad_alloc&) {
    return finish(Stop{"out of memory", 1, true});
  } catch (const std::exception& e) {
    return finish(Stop{std::string("internal error: ") + e.what(), 1, true});
  }
  return finish(Stop{"", 0});
}

}  // namespace korvane
