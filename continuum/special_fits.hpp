// Photoionisation cross-sections of the special (negative) kind codes: the
// dispatcher and the four fits it serves, with the table look-ups written as
// functions of their grid and column. Cross-sections in cm^2, tables in Mb.
#pragma once

#include <span>

namespace korvane {

// Special formula IB for level II at frequency FR; SIG receives the
// cross-section (cm^2), 0 for codes without a formula.
void spsigk(int II, int IB, double FR, double& SIG);

// Codes -301 and -302: interpolation in photon energy. Codes -303 to -337,
// which have no column, give 0.
double reiman(int IB, double FR);

// Codes -101 to -124: interpolation in wavelength. Codes -125 to -137,
// which have no column, give 0.
double hidalg(int IB, double FR);

// Codes -602 and -603: interpolation in frequency over the hydrogen
// ionisation frequency, extending the end intervals. Any other code leaves
// SIG unchanged.
void carbon(int IB, double FR, double& SIG);

// Code -202: the weighted mean of four analytic terms.
double sghe12(double FR);

// The look-up of reiman at FR: SIGS (Mb) on the photon energies HEV (eV,
// increasing), linear in frequency, the end values outside.
double reiman_lookup(std::span<const float> HEV, std::span<const float> SIGS, double FR);

// The look-up of hidalg at FR: SIGS (Mb) on the wavelengths WLI (Angstrom,
// increasing), linear in wavelength, the end values outside.
double hidalg_lookup(std::span<const float> WLI, std::span<const float> SIGS, double FR);

// The look-up of carbon at FR: SG (Mb) on the frequencies FRG (in units of
// the hydrogen ionisation frequency, increasing), linear, the end intervals
// extended.
double carbon_lookup(std::span<const float> FRG, std::span<const float> SG, double FR);

}  // namespace korvane
