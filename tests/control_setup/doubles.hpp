// Recording doubles of the routines the synthesis set-up calls: each appends
// its name (with its depth) to a log; the opacity doubles return values a
// test can predict, and the wind model can be scripted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::setup_doubles {

struct Script {
  std::vector<std::string> calls;
  // velset; default: nothing.
  std::function<void()> velset;
  // Frequencies and point counts seen by croset and crosew.
  std::vector<double> croset_freq;
  int crosew_nfreqc = 0;
};

inline Script script;

// The absorption the opac double returns at the two edges of depth ID.
double edge_absorption(int ij, int id);
// The continuum absorption opacon and opacw return at point IJ of depth ID.
double continuum_absorption(int ij, int id);

// The log as one text, names separated by blanks.
std::string log();

}  // namespace korvane::setup_doubles
