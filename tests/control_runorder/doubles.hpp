// Recording doubles of the routines the main routine and start call: each
// appends its name (with its arguments) to a log and runs the behaviour a
// test scripts for it, or a plain default.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane::doubles {

struct Script {
  std::vector<std::string> calls;
  // Behaviour of a routine without arguments, by name.  Defaults: resolv and
  // resolw end the pass after one set (ISETLM = ISETNO, IRELOD = 0); inilin
  // leaves no further portion (NXTLIN = 0) and sets ISETNO = 0.
  std::map<std::string, std::function<void()>> act;
  // inmoli(ILIST); default: no further portion of the list (NXTMOL = 0).
  std::function<void(int)> inmoli;
  // ingrid(IACT, INEXT, IGRD); default: the grid is done (INEXT = 0).
  std::function<void(int, int&, int)> ingrid;
  // Counts of the calls so far, by name.
  std::map<std::string, int> count;
};

inline Script script;

// Clears the log and the behaviours.
void reset();

// The log as one text, names separated by blanks.
std::string log();

}  // namespace korvane::doubles
