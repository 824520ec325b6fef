/*
 * Doubles that let the synthesis set-up run without real physics. Calls go to a shared log in
 * order, with the depth where there is one, while the opacity doubles fill arrays from two simple
 * formulas a test can evaluate itself. croset and crosew also note the frequency data in force
 * when they are called, since the set-up may change the records later.
 */
#include "doubles.hpp"

#include "atmosphere/occupation.hpp"
#include "common/records.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/opacity.hpp"
#include "continuum/wind_opacity.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/voigt.hpp"
#include "profiles/xenomorph.hpp"
#include "synthesis/records.hpp"
#include "synthesis/wind_geometry.hpp"
#include "tests/common/call_log.hpp"

namespace korvane {

namespace setup_doubles {

// Depth 1 is weaker at the red edge, the deepest one at the blue edge.
double edge_absorption(int ij, int id) { return ij == 1 ? 1e-3 * id : 1e-3 * (4 - id); }

// Depth and point can both be read off the value: point 3 of depth 2 gives 2.0003.
double continuum_absorption(int ij, int id) { return id + 1e-4 * ij; }

std::string log() { return test::join_calls(script.calls); }

namespace {
void called(const std::string& name) { script.calls.push_back(name); }
std::string at(const char* name, int id) { return std::string(name) + "(" + std::to_string(id) + ")"; }
}  // namespace

}  // namespace setup_doubles

using setup_doubles::at;
using setup_doubles::called;
using setup_doubles::script;

void sigavs() { called("sigavs"); }
void hydini() { called("hydini"); }
void xenini() { called("xenini"); }
void he1ini() { called("he1ini"); }
void he2ini() { called("he2ini"); }
void pretab() { called("pretab"); }
void dwnfr0(int id) { called(at("dwnfr0", id)); }
void wnstor(int id) { called(at("wnstor", id)); }
// Returns a constant and is not logged, so its calls do not appear in the expected order.
double wn(double, double, int, double) { return 1; }

void velset() {
  called("velset");
  if (script.velset) script.velset();
}
void radtem() { called("radtem"); }
void setray() { called("setray"); }
void wgtjh1() { called("wgtjh1"); }

void croset(CrossArray&) {
  called("croset");
  // Copies the values, so the test sees the grid as it was at this call.
  script.croset_freq.assign(freqsy.FREQ.data(), freqsy.FREQ.data() + basnum.NFREQ);
}

void opac(int id, const CrossArray&, FreqArray& abso, FreqArray&, FreqArray&) {
  called(at("opac", id));
  // Only the two edge points are filled. Depth 1 gets 1e-3 and 3e-3, depth 3 gets 3e-3 and 1e-3,
  // so the weakest depth differs between the edges.
  for (int ij = 1; ij <= 2; ++ij) abso(ij) = setup_doubles::edge_absorption(ij, id);
}

void crosew(CrossArray&) {
  called("crosew");
  script.crosew_nfreqc = basnum.NFREQC;
}

void opacon(int id, const CrossArray&, FreqArray& absoc, FreqArray&, FreqArray&) {
  called(at("opacon", id));
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) absoc(ij) = setup_doubles::continuum_absorption(ij, id);
}

// Logs IFLIN as well as the depth, and fills the continuum with the same values as opacon, so both
// paths can be checked against one formula.
void opacw(int id, const CrossArray&, FreqArray&, FreqArray&, FreqArray& absoc, FreqArray&, FreqArray&,
           int iflin) {
  called("opacw(" + std::to_string(id) + "," + std::to_string(iflin) + ")");
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) absoc(ij) = setup_doubles::continuum_absorption(ij, id);
}

}  // namespace korvane
