#include "common/line_record.hpp"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane {

// The payload is the host's memory image of the values; the file format is
// little-endian, so only a little-endian host may write it that way.
static_assert(std::endian::native == std::endian::little, "binary line lists are little-endian");
static_assert(sizeof(double) == 8 && sizeof(int) == 4);

void write_line_record(int unit, const LineRecord& rec) {
  std::array<std::byte, 8 * LineRecord::MREAL + 4 * LineRecord::MINT> buf;
  const std::size_t nr = 8 * rec.reals().size();
  const std::size_t ni = 4 * rec.ints().size();
  std::memcpy(buf.data(), rec.R.data(), nr);
  std::memcpy(buf.data() + nr, rec.I.data(), ni);
  io::write_raw(unit, std::span<const std::byte>(buf.data(), nr + ni));
}

namespace {
// Raw payload kept between calls, so reading a list allocates only once.
std::vector<std::byte> payload;

// Copies the layout's values out of the payload; false when it is too short.
bool take_values(LineRecord& rec) {
  if (payload.size() < rec.payload_bytes()) return false;
  const std::size_t nr = 8 * rec.reals().size();
  std::memcpy(rec.R.data(), payload.data(), nr);
  std::memcpy(rec.I.data(), payload.data() + nr, 4 * rec.ints().size());
  return true;
}
}  // namespace

int read_line_record_stat(int unit, LineRecord& rec) {
  const int status = io::read_raw_stat(unit, payload);
  if (status != 0) return status;
  return take_values(rec) ? 0 : 1;
}

void read_line_record(int unit, LineRecord& rec) {
  io::read_raw(unit, payload);  // the end of the file stops the run with the layer's message
  if (take_values(rec)) return;
  stop_run("binary line record shorter than " + std::to_string(rec.NPR) + " reals and " +
           std::to_string(rec.NPI) + " integers on unit " + std::to_string(unit) + ", file \"" +
           io::file_name(unit) + "\"");
}

}  // namespace korvane
