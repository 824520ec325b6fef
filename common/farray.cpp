#include "common/farray.hpp"

#include <string>

namespace korvane {

// An index outside its array's bounds is a program fault: stop with the index.
void bounds_failure(const char* what, long index, long lo, long hi) {
  throw Stop{std::string(what) + ": index " + std::to_string(index) + " outside " + std::to_string(lo) +
                 ".." + std::to_string(hi),
             2};
}

}  // namespace korvane
