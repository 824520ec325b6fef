// Recording doubles of the routines the continuum opacity of a depth calls
// beyond its own file: the line opacities, the extra cross-sections and the
// Lyman wings append their call to a log and give known opacities; the
// continuum kernels give none, so every opacity the tests see comes from a
// double.
#include "doubles.hpp"

#include "common/farray.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "tests/common/call_log.hpp"

namespace korvane {

namespace calls {

std::string joined() { return test::join_calls(log); }

}  // namespace calls

namespace {

std::string args(std::initializer_list<int> v) {
  std::string s = "(";
  for (int x : v) s += (s.size() > 1 ? "," : "") + std::to_string(x);
  return s + ")";
}

void fill(Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, int IJ0, int IJ1, double v) {
  for (int ij = IJ0; ij <= IJ1; ++ij) {
    ABLIN(ij) = v;
    EMLIN(ij) = 0.5 * v;
  }
}

}  // namespace

double sigk(double, int, int) { return 0; }
double gfree(double, double) { return 1; }
double sgmerg(int, int, double) { return 0; }
void dwnfr1(double, double, int, int, double& DW) { DW = 1; }
double sffhmi(double, double, double) { return 0; }

void opadd(int, int, double, double& ABAD, double& EMAD, double& SCAD) { ABAD = EMAD = SCAD = 0; }

void lymlin(int ID, double, double& ABLY, double& EMLY, double& SCLY) {
  calls::log.push_back("lymlin" + args({ID}));
  ABLY = calls::kLyman;
  EMLY = SCLY = 0;
}

void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double) {
  calls::log.push_back("linop" + args({ID}));
  fill(ABLIN, EMLIN, 1, basnum.NFREQ, calls::kAtomic);
}

void molop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double, int ILIST) {
  calls::log.push_back("molop" + args({ID, ILIST}));
  fill(ABLIN, EMLIN, 1, basnum.NFREQ, calls::kMolecular * ILIST);
}

void hydlin(int id, int ij0, int ij1, Array1<double, MFRQ>& ablin, Array1<double, MFRQ>& emlin) {
  calls::log.push_back("hydlin" + args({id, ij0, ij1}));
  fill(ablin, emlin, ij0, ij1, calls::kHydrogen);
}

void he2lin(int ID, int IJ0, int IJ1, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  calls::log.push_back("he2lin" + args({ID, IJ0, IJ1}));
  fill(ABLIN, EMLIN, IJ0, IJ1, calls::kHe2);
}

void phtion(int ID, Array1<double, MFRQ>&, Array1<double, MFRQ>&, const Array1<double, MFRQ>&, int NFREQ) {
  calls::log.push_back("phtion" + args({ID, NFREQ}));
}

void phtx(int ID, Array1<double, MFRQ>&, Array1<double, MFRQ>&, const Array1<double, MFRQ>&, int IMODE) {
  calls::log.push_back("phtx" + args({ID, IMODE}));
}

}  // namespace korvane
