// Set-up of a synthesis run.
#pragma once

namespace korvane {

// Reads the rest of the control file and the line-list names, builds the
// wind geometry, loads the profile tables and the tabulated cross-sections,
// and computes the reference continuum opacity.
void inibl0();

// The steps of inibl0, in the order it runs them.  They work on the shared
// records only, so each can be driven on its own.
namespace setup {

// Control-file records B1 to B3 (not in the equation-of-state mode), the
// standard depth and the depth step, the kept range values (alsave), the
// air-wavelength limit, and the decoding of the line non-LTE option.
void read_switches();

// Default names and flags of the line lists, record B4, the line-list name
// file "fort.3" and the line-list table (spectrum and single-depth modes).
void read_line_lists();

// Record B5 (turbulent velocity) with the standard-depth temperature and
// Doppler velocity, then the defaults of the angles and the wind switches.
void read_turbulence();

// Standard mode: record B6s (and the explicit angles of B7s) and the output
// angles with their weights.
void read_output_angles();

// Wind mode: record B6w, the wind switches.
void read_wind_switches();

// Wind geometry (wind mode with VELMAX >= 0 as read), VELMAX in cm/s and the
// depths where wind lines are rejected.
void wind_geometry();

// Run range and spacing from the kept B3 values and the model temperatures,
// the wind-mode continuum grid, the set-up report, the conversion to nm and
// the two-point start grid.
void spectral_range();

// Averaged-level cross-sections, profile tables, per-depth dissolution
// constants and occupation probabilities, and the Voigt tables.
void load_tables();

// Continuum grid of the standard mode (NDSTEP not 0) and of an
// opacity-table point: NFREQC from CUTOFS (in single precision, truncated,
// 0 meaning 2000; kept within 2..MFRQ, as the wind-mode grid is, so that
// the log step is defined and the grid fits), WLAMC uniform in ln(lambda)
// from ALAM0 to ALAST (nm), and FREQC.
void continuum_grid();

// Reference continuum opacity ABSREF (standard mode, NDSTEP = 0) or the
// continuum opacity ABSCON on the continuum grid (MODRUN <= 2 only).
void reference_opacity();

}  // namespace setup
}  // namespace korvane
