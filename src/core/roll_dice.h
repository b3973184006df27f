// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <pcg_random.hpp>

#include "core/dice.h"
#include "core/random_source.h"

namespace vardello {

// Sequence number n (1 to 216) holds the ordered throw with the first die changing slowest and
// the third fastest: 1-1-1, 1-1-2, ... 6-6-6. Index n - 1 is the 216-cell index of the grid.
struct Sequence216 {
  std::array<DiceRoll, 217> entry{};  // entry 0 unused
};

// One die from a single-precision draw r in [0, 1): floor(r * 6 + 1) in double precision.
inline std::int16_t DieFromDraw(float r) {
  return static_cast<std::int16_t>(static_cast<double>(r) * 6.0 + 1.0);
}

// The same die from the draw's whole number k (the draw is k / 2^24, k < 2^24): r * 6 + 1 is
// exact in double precision, so its floor is (6k >> 24) + 1. Integers keep the float
// conversions out of the way between two throws.
inline std::int16_t DieFromDrawBits(std::uint32_t k) {
  return static_cast<std::int16_t>((k * 6u >> 24) + 1u);
}

// A random throw from three draws' whole numbers (see DieFromDrawBits), one per die, in die
// order, so a seeded run throws the same dice every time; with its cell (see CellOf).
struct RandomThrow {
  int first, second, third;
  int cell;
};
template <class NextDrawBits>
[[gnu::always_inline]] inline RandomThrow ThrowOfDraws(NextDrawBits&& next_draw_bits) {
  const int first = DieFromDrawBits(next_draw_bits());
  const int second = DieFromDrawBits(next_draw_bits());
  const int third = DieFromDrawBits(next_draw_bits());
  return {first, second, third, CellOfFaces(first, second, third)};
}

// The throw source of one program: the random source and the 216-throw table, filled on the
// first call whatever its mode.
class DiceRoller {
 public:
  explicit DiceRoller(RandomSource& source) : source_(&source) {}

  // Writes dice 1 to 3 of `dice`: entry `cur_index` of the sequence when `sequential`, else a
  // random throw (three draws, one per die, in die order; or the next replayed throw).
  // Defined here so that the run loop's throw is inlined; the rare paths are out of line.
  void RollDice(DiceRoll& dice, std::int32_t cur_index, bool sequential) {
    if (!sequence_built_) [[unlikely]] {
      BuildSequence216();
    }
    if (sequential) {
      // The run loop only asks for throws 1 to 216 of the sequence; any other number leaves
      // the dice as they are rather than read outside the table.
      if (cur_index < 1 || cur_index > 216) [[unlikely]] {
        return;
      }
      if (source_->Replaying()) [[unlikely]] {
        PassOverLoggedEntry();
      }
      const DiceRoll& entry = sequence_.entry[static_cast<std::size_t>(cur_index)];
      for (int k = 1; k <= 3; ++k) dice(k) = entry(k);
      return;
    }
    if (!source_->PlainDice()) [[unlikely]] {
      RollReplayedOrLoaded(dice);
      return;
    }
    RollRandomly(dice);
  }
  // A random throw from the generator (ThrowOfDraws). Not for a replayed source, nor for
  // loaded dice. Gives the throw's cell.
  int RollRandomly(DiceRoll& dice) {
    const RandomThrow thrown = ThrowOfDraws([this] { return source_->NextDrawBits(); });
    dice(1) = static_cast<std::int16_t>(thrown.first);
    dice(2) = static_cast<std::int16_t>(thrown.second);
    dice(3) = static_cast<std::int16_t>(thrown.third);
    return thrown.cell;
  }

  // Loaded dice from here on (see RandomSource::SetFaceWeights).
  void SetFaceWeights(const std::array<double, 6>& weights) { source_->SetFaceWeights(weights); }
  bool Loaded() const { return source_->Loaded(); }

  bool Sequence216Built() const { return sequence_built_; }
  const Sequence216& Sequence() const { return sequence_; }
  RandomSource& Source() { return *source_; }

 private:
  friend struct ProgramStateAccess;  // the checkpoints restore the built table
  void BuildSequence216();
  void RollReplayedOrLoaded(DiceRoll& dice);
  // A replayed log holds a row for each throw of a 216 Test, where it stands among the
  // throws drawn: the entry of the sequence passes over it, so that the replay goes on
  // with the throws drawn after it.
  void PassOverLoggedEntry();

  RandomSource* source_;
  Sequence216 sequence_;
  bool sequence_built_ = false;
};

// The random throws of DiceRoller::RollRandomly from a copy of the source's generator, which
// a tight loop keeps in registers: the generator in memory would be stored and read back on
// the longest chain of every throw. Nothing else may draw from the source until Done() has
// given the generator back.
class RandomThrows {
 public:
  using Throw = RandomThrow;
  explicit RandomThrows(RandomSource& source) : source_(&source), generator_(source.generator_) {}
  // The next throw, drawn as RollRandomly draws it.
  [[gnu::always_inline]] Throw Roll() {
    // The source's NextDrawBits, on the copy.
    return ThrowOfDraws([this] { return generator_() >> 8; });
  }
  void Done() { source_->generator_ = generator_; }

 private:
  RandomSource* source_;
  pcg32 generator_;
};

}  // namespace vardello
