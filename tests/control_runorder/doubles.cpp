/*
 * Recording doubles that let a test drive the real start and main routine without the later
 * stages. A double appends its name to script.calls, raises its count, then runs the behaviour
 * scripted for it or a default. Control flows back through the shared records and INEXT, which the
 * caller reads to decide on another set, portion or grid point. A test must therefore script its
 * behaviours after reset and before the run.
 */
#include "doubles.hpp"

#include "atmosphere/eos_tables.hpp"
#include "atmosphere/ionisation.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/molecules.hpp"
#include "common/records.hpp"
#include "control/input.hpp"
#include "control/records.hpp"
#include "control/setup.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/damping.hpp"
#include "linelist/identification.hpp"
#include "linelist/molecular_lines.hpp"
#include "linelist/records.hpp"
#include "optable/grid.hpp"
#include "profiles/satellites.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/spectrum_output.hpp"
#include "synthesis/transfer.hpp"
#include "tests/common/call_log.hpp"

namespace korvane {

namespace doubles {

void reset() { script = Script{}; }

std::string log() { return test::join_calls(script.calls); }

namespace {

// Records the call and runs its scripted behaviour, or the default.
void called(const std::string& name, const std::function<void()>& fallback = {}) {
  // Logging and counting come first, so a behaviour sees its own call number and a call that
  // throws is still in the log.
  script.calls.push_back(name);
  ++script.count[name];
  // A scripted behaviour replaces the default instead of adding to it.
  if (const auto it = script.act.find(name); it != script.act.end() && it->second) {
    it->second();
  } else if (fallback) {
    fallback();
  }
}

void one_set_pass() {
  lblank.ISETLM = lblank.ISETNO;
  lintot.IRELOD = 0;
}

}  // namespace
}  // namespace doubles

using doubles::called;

void initia() { called("initia"); }
void getlal() { called("getlal"); }
void inpmod() { called("inpmod"); }
void inkur() { called("inkur"); }
void change() { called("change"); }
void inpbf() { called("inpbf"); }
void inibl0() { called("inibl0"); }
void inimod() { called("inimod"); }
void tint() { called("tint"); }
void molini() { called("molini"); }
void eospri() { called("eospri"); }
void resolv() { called("resolv", doubles::one_set_pass); }
void resolw() { called("resolw", doubles::one_set_pass); }
void rtecd() { called("rtecd"); }
void rte() { called("rte"); }
void outpri() { called("outpri"); }
void idtab() { called("idtab"); }
void idmtab() { called("idmtab"); }
void fingrd() { called("fingrd"); }

void inilin() {
  called("inilin", [] { nxtini.NXTLIN = 0; });
  // Done after the behaviour, so a scripted inilin also returns with ISETNO = 0.
  lblank.ISETNO = 0;
}

void inmoli(int ilist) {
  // The list number is part of the key, so script.count["inmoli(1)"] counts list 1 alone.
  const std::string name = "inmoli(" + std::to_string(ilist) + ")";
  doubles::script.calls.push_back(name);
  ++doubles::script.count[name];
  if (doubles::script.inmoli) {
    doubles::script.inmoli(ilist);
  } else {
    mlinre.NXTMOL(ilist) = 0;
  }
}

void ingrid(int iact, int& inext, int igrd) {
  const std::string name = "ingrid(" + std::to_string(iact) + "," + std::to_string(igrd) + ")";
  doubles::script.calls.push_back(name);
  ++doubles::script.count[name];
  if (doubles::script.ingrid) {
    doubles::script.ingrid(iact, inext, igrd);
  } else {
    inext = 0;
  }
}

void inibl1(int igrd) { called("inibl1(" + std::to_string(igrd) + ")"); }
void abnchn(int iact) { called("abnchn(" + std::to_string(iact) + ")"); }

}  // namespace korvane
