/*
 * Supplies, under the names the opacity code calls, replacements that return simple formulas or
 * record how they were called. Data pass through shared globals: a test sets line_points and lyman
 * before the call, the routines write to wind::log, and the test reads the log afterwards. Nothing
 * here empties the log, so a test has to replace it before a run it wants to check on its own. The
 * helper line and the routine linop take their point count from basnum.NFREQ, which must be set
 * first.
 */
#include "doubles.hpp"

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "profiles/he2_lines.hpp"
#include "profiles/hydrogen_lines.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/molecular_opacity.hpp"
#include "synthesis/records.hpp"
#include "tests/common/call_log.hpp"

namespace korvane {

namespace wind {

std::string calls() { return test::join_calls(log.calls); }

// The square makes linear interpolation show: for ID 1, midway between 1e15 and 1.2e15, the mean
// of the ends is 1.22e-9 but the formula itself gives 1.21e-9.
double bound_free(int ID, double FR) { return 1e-9 * ID * (FR / 1e15) * (FR / 1e15); }
double emission(int ID, double FR) { return 1e-13 * ID * FR / 1e15; }
double scattering(double FR) { return 1e-11 * (FR / 1e15); }

namespace {

// Which frequency array the routine was handed.
std::string grid_name(const FreqArray& FR) {
  // Compares addresses, not contents, so a copy of either grid counts as "other".
  if (&FR == &freqsy.FREQ) return "set";
  if (&FR == &freqsy.FREQC) return "cont";
  return "other";
}

// A standard-mode line routine: its call with its arguments, and value v at
// points IJ0..IJ1.
void fill(const std::string& call, FreqArray& ABLIN, FreqArray& EMLIN, int IJ0, int IJ1, double v) {
  log.calls.push_back(call);
  for (int ij = IJ0; ij <= IJ1; ++ij) {
    ABLIN(ij) = v;
    EMLIN(ij) = 1e-3 * v;
  }
}

void line(const std::string& name, FreqArray& ABLIN, FreqArray& EMLIN) {
  log.calls.push_back(name);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) ABLIN(ij) = EMLIN(ij) = 0;
  // The key is the logged name with its list number, so molop(1) and molop(2) can have separate
  // points.
  const auto p = line_points.find(name);
  if (p == line_points.end()) return;
  ABLIN(p->second.ij) = p->second.ab;
  EMLIN(p->second.ij) = 1e-3 * p->second.ab;
}

}  // namespace

}  // namespace wind

void fill_cross_sections(CrossArray&, const FreqArray& FR, int N) {
  // Keeps the last call only; the cross sections stay unfilled, and continuum_point ignores them.
  wind::log.fill_grid = wind::grid_name(FR);
  wind::log.fill_n = N;
}

DepthConstants depth_constants(int ID) {
  DepthConstants C{};
  C.ANE = modelp.ELEC(ID);
  C.SCE = 6.6516e-25 * C.ANE;
  return C;
}

PointSums continuum_point(int ID, const DepthConstants&, double FR, const CrossArray&, int,
                          PointRules rules) {
  wind::log.rules.push_back(rules);
  PointSums s{};
  s.ABF = wind::bound_free(ID, FR);
  s.EMAD = wind::emission(ID, FR);
  // Leaves out the electron term SCE, so a caller's totals show where it was added.
  s.SCAD = wind::scattering(FR);
  s.ABLY = wind::lyman;
  s.ABAD += wind::lyman;
  return s;
}

void linopw(int, FreqArray& ABLIN, FreqArray& EMLIN) { wind::line("linopw", ABLIN, EMLIN); }

void molop(int, FreqArray& ABLIN, FreqArray& EMLIN, double AVAB, int ILIST) {
  wind::log.avab.push_back(AVAB);
  wind::line("molop(" + std::to_string(ILIST) + ")", ABLIN, EMLIN);
}

void hydliw(int, FreqArray& ABLIN, FreqArray& EMLIN) { wind::line("hydliw", ABLIN, EMLIN); }

void linop(int ID, FreqArray& ABLIN, FreqArray& EMLIN, double) {
  wind::fill("linop(" + std::to_string(ID) + ")", ABLIN, EMLIN, 1, basnum.NFREQ, wind::kAtomic);
}

void hydlin(int id, int ij0, int ij1, FreqArray& ablin, FreqArray& emlin) {
  wind::fill("hydlin(" + std::to_string(id) + "," + std::to_string(ij0) + "," + std::to_string(ij1) + ")",
             ablin, emlin, ij0, ij1, wind::kHydrogen);
}

void he2lin(int ID, int IJ0, int IJ1, FreqArray& ABLIN, FreqArray& EMLIN) {
  wind::fill("he2lin(" + std::to_string(ID) + "," + std::to_string(IJ0) + "," + std::to_string(IJ1) + ")",
             ABLIN, EMLIN, IJ0, IJ1, wind::kHe2);
}

void he2liw(int, FreqArray& ABLIN, FreqArray& EMLIN) { wind::line("he2liw", ABLIN, EMLIN); }

void phtion(int, FreqArray&, FreqArray&, const FreqArray& FR, int N) {
  wind::log.calls.push_back("phtion(" + wind::grid_name(FR) + "," + std::to_string(N) + ")");
}

void phtx(int, FreqArray&, FreqArray&, const FreqArray& FR, int ICONT) {
  wind::log.calls.push_back("phtx(" + wind::grid_name(FR) + "," + std::to_string(ICONT) + ")");
}

}  // namespace korvane
