// Remembered values of a pure function of a few doubles, so that a quantity
// of the frequency (or of a frequency and a level) is worked out once and
// not again at every depth. A slot holds one set of arguments, compared bit
// for bit, and the value computed from them: a value is only ever reused for
// the very arguments it came from, so results do not change and nothing
// needs invalidating; a new argument that falls on a taken slot replaces it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace korvane {

template <int NKEY, class Value, int NSLOT>
class Memo {
  static_assert(NSLOT > 1 && (NSLOT & (NSLOT - 1)) == 0, "the slot count is a power of two above 1");
  static constexpr int kShift = 64 - std::countr_zero(unsigned(NSLOT));

 public:
  using Key = std::array<double, NKEY>;

  // The value for KEY; on a miss COMPUTE(value) fills it first.
  template <class Compute>
  const Value& get(const Key& key, Compute&& compute) {
    std::array<std::uint64_t, NKEY> bits;
    std::uint64_t h = 0;
    for (int k = 0; k < NKEY; ++k) {
      bits[k] = std::bit_cast<std::uint64_t>(key[k]);
      h = (h ^ bits[k]) * 0x9E3779B97F4A7C15ull;
    }
    Slot& s = slots_[h >> kShift];  // the best-mixed bits of the product
    if (!s.used || s.bits != bits) {
      // Filled only once computed, so a computation that stops the run
      // leaves no half-made entry behind.
      Value v{};
      compute(v);
      s.value = v;
      s.bits = bits;
      s.used = true;
    }
    return s.value;
  }

 private:
  struct Slot {
    bool used = false;
    std::array<std::uint64_t, NKEY> bits{};
    Value value{};
  };
  std::array<Slot, NSLOT> slots_{};
};

}  // namespace korvane
