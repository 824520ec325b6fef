// kerlune: convolves a spectrum written by korvane (see kerlune.hpp).
#include "common/program.hpp"
#include "tools/kerlune/kerlune.hpp"

int main() { return korvane::run_program(korvane::kerlune::run); }
