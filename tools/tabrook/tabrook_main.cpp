// tabrook: converts the text line list on standard input to the binary line list "fort.12".
#include "common/program.hpp"
#include "tools/tabrook/tabrook.hpp"

int main() {
  return korvane::run_program([] { korvane::tabrook::tabrook(); });
}
