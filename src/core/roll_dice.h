#pragma once

#include <array>
#include <cstdint>

#include "core/dice.h"
#include "core/random_source.h"

namespace vardello {

// Sequence number n (1 to 216) holds the ordered throw with the first die changing slowest and
// the third fastest: 1-1-1, 1-1-2, ... 6-6-6. Index n - 1 is the 216-cell index of the grid.
struct Sequence216 {
  std::array<DiceRoll, 217> entry{};  // entry 0 unused
};

// The throw source of one program: the random source and the 216-throw table, filled on the
// first call whatever its mode.
class DiceRoller {
 public:
  explicit DiceRoller(RandomSource& source) : source_(&source) {}

  // Writes dice 1 to 3 of `dice`: entry `cur_index` of the sequence when `sequential`, else a
  // random throw (three draws, one per die, in die order; or the next replayed throw).
  void RollDice(DiceRoll& dice, std::int32_t cur_index, bool sequential);

  bool Sequence216Built() const { return sequence_built_; }
  const Sequence216& Sequence() const { return sequence_; }
  RandomSource& Source() { return *source_; }

 private:
  RandomSource* source_;
  Sequence216 sequence_;
  bool sequence_built_ = false;
};

// One die from a single-precision draw r in [0, 1): floor(r * 6 + 1) in double precision.
inline std::int16_t DieFromDraw(float r) {
  return static_cast<std::int16_t>(static_cast<double>(r) * 6.0 + 1.0);
}

}  // namespace vardello
