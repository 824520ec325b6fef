// Continuum opacity of the negative hydrogen ions: H- free-free and
// photodetachment, H2- free-free, from built-in tables, and two older
// closed-form fits of H-.
#pragma once

namespace korvane {

// POP x K(lambda, T) x kT / (1 - exp(-h nu / kT)), cm^2: times the electron
// density it is the H- free-free opacity before the stimulated-emission
// factor. POP: ground-state H I density (cm^-3), FR in Hz, T in K.
double sffhmi(double POP, double FR, double T);

// H- photodetachment cross-section at frequency FR, cm^2.
double sbfhmi(double FR);

// H2- free-free absorption coefficient OP (cm^-1, stimulated emission
// included) at temperature T, H2 density NH2, electron density NE and
// frequency FR.
void h2minus(double T, double NH2, double NE, double FR, double& OP);

// Closed-form fits with the meanings of sffhmi and sbfhmi.
double sffhmi_old(double POP, double FR, double T);
double sbfhmi_old(double FR);

}  // namespace korvane
