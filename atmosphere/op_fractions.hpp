// Opacity Project ionisation fractions.
#pragma once

namespace korvane {

// Fills fracop with the tables of element Z from "ioniz.dat": fraction over
// effective partition function of every stage at every table point. For an
// element without data it prints a message and sets Z to -1.
void fractn(int& Z);

// Forgets the tables read, as at the start of a run (for tests, which run
// several in one process).
void fractn_reset();

// Replaces POPNU of the elements with Opacity Project data at every depth.
void frac1();

}  // namespace korvane
