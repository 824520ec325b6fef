// Model atmosphere input: the model file in both layouts, departure
// coefficients and level changes.
#pragma once

namespace korvane {

// Reads the model of "fort.8" in the layout of the model-atmosphere program.
void inpmod();

// Reads a Kurucz model from "fort.8".
void inkur();

// Changes level populations as the file on unit ICHANG asks.
void change();

// Reads departure coefficients from "bfactors".
void inpbf();

}  // namespace korvane
