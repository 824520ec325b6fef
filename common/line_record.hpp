// Records of the binary line list: one raw sequential record per line,
// holding NPR 8-byte reals followed by NPI 4-byte integers, little-endian.
// tabrook writes them; the atomic and molecular line-list readers read them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace korvane {

struct LineRecord {
  static constexpr int MREAL = 10;  // reals of the widest layout
  static constexpr int MINT = 7;    // integers of the widest layout

  int NPR = 0;  // reals in use
  int NPI = 0;  // integers in use
  std::array<double, MREAL> R{};
  std::array<int, MINT> I{};

  std::span<double> reals() { return {R.data(), static_cast<std::size_t>(NPR)}; }
  std::span<int> ints() { return {I.data(), static_cast<std::size_t>(NPI)}; }
  std::span<const double> reals() const { return {R.data(), static_cast<std::size_t>(NPR)}; }
  std::span<const int> ints() const { return {I.data(), static_cast<std::size_t>(NPI)}; }
  // Payload bytes of one record of this layout.
  std::size_t payload_bytes() const {
    return 8 * static_cast<std::size_t>(NPR) + 4 * static_cast<std::size_t>(NPI);
  }
};

// Writes the NPR reals and NPI integers of rec as the next record of unit.
void write_line_record(int unit, const LineRecord& rec);

// Reads the next record of unit into the NPR reals and NPI integers of rec.
// Returns 0, a negative value at the end of the file, or a positive value when
// the record is shorter than the layout (the record is consumed either way; the
// bytes of a longer record beyond the layout are ignored).
[[nodiscard]] int read_line_record_stat(int unit, LineRecord& rec);

// As read_line_record_stat, but the end of the file or a short record stops the
// run with a message naming the unit and its file.
void read_line_record(int unit, LineRecord& rec);

}  // namespace korvane
