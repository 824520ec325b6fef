// What the tests of the opacity-table mode share: the message of a stop and
// the lines of a text.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"

namespace korvane::optable_tests {

// The message of the stop that F ends in, empty when it returns.
template <class F>
std::string stop_of(F f) {
  try {
    f();
  } catch (const Stop& s) {
    return s.message;
  }
  return "";
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace korvane::optable_tests
