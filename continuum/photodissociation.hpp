// Photodissociation cross-sections of OH and CH per molecule (cm^2) at
// frequency FR (Hz) and temperature T (K).
#pragma once

namespace korvane {

double sbfoh(double FR, double T);
double sbfch(double FR, double T);

}  // namespace korvane
