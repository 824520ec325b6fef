// Helpers of the equation-of-state tests: a chemical composition written
// straight into the element records, and the records the balance reads set
// to known values.
#pragma once

#include <cmath>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "tests/atmosphere/population_fixture.hpp"

namespace korvane::eostest {

struct Element {
  int z;
  double abund;   // by number, relative to the reference atom
  double amass;   // amu
  double chi[3];  // ionisation potentials of stages 1-3, eV
  int nstage;     // stages in the balance
};

// The main electron donors and the abundant light elements of the Sun
// (Asplund et al. 2009 abundances, NIST ionisation potentials).
inline std::vector<Element> solar_mixture() {
  const auto e = [](double logeps) { return std::pow(10.0, logeps - 12); };
  return {
      {1, 1.0, 1.008, {13.598, 0, 0}, 2},
      {2, e(10.93), 4.003, {24.587, 54.418, 0}, 3},
      {6, e(8.43), 12.011, {11.260, 24.383, 47.888}, 3},
      {7, e(7.83), 14.007, {14.534, 29.601, 47.449}, 3},
      {8, e(8.69), 15.999, {13.618, 35.121, 54.936}, 3},
      {10, e(7.93), 20.180, {21.565, 40.963, 63.45}, 3},
      {11, e(6.24), 22.990, {5.139, 47.286, 71.62}, 3},
      {12, e(7.60), 24.305, {7.646, 15.035, 80.144}, 3},
      {13, e(6.45), 26.982, {5.986, 18.829, 28.448}, 3},
      {14, e(7.51), 28.086, {8.152, 16.346, 33.493}, 3},
      {16, e(7.12), 32.06, {10.360, 23.338, 34.79}, 3},
      {19, e(5.03), 39.098, {4.341, 31.63, 45.806}, 3},
      {20, e(6.34), 40.078, {6.113, 11.872, 50.913}, 3},
      {22, e(4.95), 47.867, {6.828, 13.576, 27.492}, 3},
      {24, e(5.64), 51.996, {6.767, 16.486, 30.96}, 3},
      {25, e(5.43), 54.938, {7.434, 15.640, 33.668}, 3},
      {26, e(7.50), 55.845, {7.902, 16.199, 30.652}, 3},
      {28, e(6.22), 58.693, {7.640, 18.169, 35.19}, 3},
  };
}

// Clears the records of the population routines (no radiation
// temperatures, no molecules, the standard partition functions) and puts the
// composition into the balance of every depth (elements not named are
// switched off), with YTOT, WMY and WMM that follow from it.
// Hydrogen is explicit atom 1; the reference atom is explicit atom IATREF.
inline void set_composition(const std::vector<Element>& mix, int iatref = 1) {
  poptest::reset_records();
  double ytot = 0, wmy = 0;
  for (const auto& el : mix) {
    atoini.NELEM = std::max(atoini.NELEM, el.z);
    atoini.IELOFF(el.z) = 0;
    atoini.NSTAGE(el.z) = el.nstage;
    for (int j = 1; j <= 3; ++j) atobln.ENEV(el.z, j) = el.chi[j - 1];
    for (int id = 1; id <= MDEP; ++id) atobln.ABNDEP(el.z, id) = el.abund;
    ytot += el.abund;
    wmy += el.abund * el.amass;
  }
  for (int id = 1; id <= MDEP; ++id) {
    inppar.YTOT(id) = ytot;
    inppar.WMY(id) = wmy;
    inppar.WMM(id) = 1.67333e-24 * wmy / ytot;
  }
  auxind.IATH = 1;
  intkey.IATREF = iatref;
  nerela.NERELA = 0;
}

}  // namespace korvane::eostest
