// Remembered values of a pure function of a few doubles, so that a quantity
// of the frequency (or of the temperature) is worked out once and not again
// at every depth (or every frequency). A slot holds one set of arguments,
// compared bit for bit, and the value computed from them: a value is only
// ever reused for the very arguments it came from, so results do not change
// and nothing needs invalidating. Slots are grouped in pairs; a new argument
// replaces the less recently used entry of its pair, so that two arguments
// that fall on the same pair (and a loop over the frequencies of a set
// repeated at every depth) do not push each other out.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace korvane {

template <int NKEY, class Value, int NSLOT>
class Memo {
  static_assert(NSLOT >= 4 && (NSLOT & (NSLOT - 1)) == 0, "the slot count is a power of two, 4 or more");
  static constexpr int kPairs = NSLOT / 2;
  static constexpr int kShift = 64 - std::countr_zero(unsigned(kPairs));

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
    const auto p = static_cast<std::size_t>(h >> kShift);  // the best-mixed bits of the product
    Pair& pair = pairs_[p];
    for (int w = 0; w < 2; ++w) {
      Slot& s = pair.slot[w];
      if (s.used && s.bits == bits) {
        pair.next = 1 - w;
        return s.value;
      }
    }
    // Filled only once computed, so a computation that stops the run leaves
    // no half-made entry behind.
    Value v{};
    compute(v);
    Slot& s = pair.slot[pair.next];
    s.value = v;
    s.bits = bits;
    s.used = true;
    pair.next = 1 - pair.next;
    return s.value;
  }

 private:
  struct Slot {
    bool used = false;
    std::array<std::uint64_t, NKEY> bits{};
    Value value{};
  };
  struct Pair {
    std::array<Slot, 2> slot{};
    int next = 0;  // the slot to replace next: the one not used last
  };
  std::array<Pair, kPairs> pairs_{};
};

}  // namespace korvane
