// The main program korvane: one run in its fixed order, ended through the
// program frame.
#include "common/program.hpp"
#include "control/main_program.hpp"

int main() { return korvane::run_program(korvane::korvane_run); }
