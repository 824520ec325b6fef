// The calls a recording double has seen, as one blank-separated text, so a
// test can compare a whole call order with one expected string.
#pragma once

#include <string>
#include <vector>

namespace korvane::test {

inline std::string join_calls(const std::vector<std::string>& calls) {
  std::string s;
  for (const auto& c : calls) {
    if (!s.empty()) s += ' ';
    s += c;
  }
  return s;
}

}  // namespace korvane::test
