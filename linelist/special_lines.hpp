// Hydrogen and helium lines of the atomic list that need more than a Voigt
// profile with the list's damping: recognised by wavelength while the list is read.
#pragma once

namespace korvane {

// Special-profile code of a line of element IAT, stage ION (1 neutral) at
// ALAM nm: 0 ordinary, 1 hydrogen, 2..5 He I with tabulated profiles,
// 6..24 He II with tabulated profiles.
int ispec(int IAT, int ION, double ALAM);

// He I profile code IPRF (entry of the special He I table) and the explicit
// lower and upper levels ILWN, IUN of a helium line of stage ION at ALAM nm
// with level energies EXCL <= EXCU (cm^-1). IPRF, ILWN and IUN come in with
// the values of the line's second record (or 0) and are replaced where a
// match is found. IL is not used.
void heset(int IL, double ALAM, double EXCL, double EXCU, int ION, int& IPRF, int& ILWN, int& IUN);

}  // namespace korvane
