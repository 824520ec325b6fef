// korvane: synthetic spectrum of a model atmosphere.
#include "common/program.hpp"
#include "control/main_program.hpp"

int main() { return korvane::run_program(korvane::korvane_run); }
