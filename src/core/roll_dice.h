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
  // A random throw from the generator: one draw per die, in die order, so a seeded run throws
  // the same dice every time. Not for a replayed source, nor for loaded dice. Gives the
  // throw's cell (see CellOf), made from the dice as they are drawn.
  int RollRandomly(DiceRoll& dice) {
    const std::int16_t first = DieFromDrawBits(source_->NextDrawBits());
    const std::int16_t second = DieFromDrawBits(source_->NextDrawBits());
    const std::int16_t third = DieFromDrawBits(source_->NextDrawBits());
    dice(1) = first;
    dice(2) = second;
    dice(3) = third;
    return CellOfFaces(first, second, third);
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

  RandomSource* source_;
  Sequence216 sequence_;
  bool sequence_built_ = false;
};

// The random throws of DiceRoller::RollRandomly, drawn for a tight loop. The generator moves
// its state on one multiply-add per draw, so three draws a throw wait for each other: a throw
// would cost three multiply-adds end to end, and a mispredicted branch of the loop would throw
// away the draws made ahead. Here each die has a state of its own, the generator's states
// three draws apart, moved on three draws at a time: the same draws in the same order, with
// the three dice of a throw drawn side by side. Nothing else may draw from the source until
// Done() has given the generator its state back.
class RandomThrows {
 public:
  struct Throw {
    int first, second, third;  // the dice, in die order
    int cell;                  // see CellOf
  };
  explicit RandomThrows(RandomSource& source)
      : source_(&source),
        step_(Increment(source.generator_) * (kMultiplier * kMultiplier + kMultiplier + 1)) {
    const std::uint64_t increment = Increment(source.generator_);
    state1_ = source.generator_.*GeneratorState::kState;
    state2_ = state1_ * kMultiplier + increment;
    state3_ = state2_ * kMultiplier + increment;
  }
  // The next throw, drawn as RollRandomly draws it.
  [[gnu::always_inline]] Throw Roll() {
    const int first = DieFromDrawBits(Output::output(state1_) >> 8);
    const int second = DieFromDrawBits(Output::output(state2_) >> 8);
    const int third = DieFromDrawBits(Output::output(state3_) >> 8);
    state1_ = state1_ * kThreeDraws + step_;
    state2_ = state2_ * kThreeDraws + step_;
    state3_ = state3_ * kThreeDraws + step_;
    return {first, second, third, CellOfFaces(first, second, third)};
  }
  // The first die's state is the generator's after the throws drawn.
  void Done() { source_->generator_.*GeneratorState::kState = state1_; }

 private:
  // The generator's state and increment, which it keeps to itself: named through a class
  // derived from it, as its own derived classes may.
  struct GeneratorState : pcg32 {
    static constexpr auto kState = &GeneratorState::state_;
    static constexpr auto kIncrement = &GeneratorState::inc_;
  };
  static std::uint64_t Increment(const pcg32& generator) {
    return generator.*GeneratorState::kIncrement;
  }
  using Output = pcg_detail::xsh_rr_mixin<std::uint32_t, std::uint64_t>;
  static constexpr std::uint64_t kMultiplier =
      pcg_detail::default_multiplier<std::uint64_t>::multiplier();
  static constexpr std::uint64_t kThreeDraws = kMultiplier * kMultiplier * kMultiplier;

  RandomSource* source_;
  std::uint64_t step_;  // what three draws add to a state after multiplying it
  std::uint64_t state1_ = 0;
  std::uint64_t state2_ = 0;
  std::uint64_t state3_ = 0;
};

}  // namespace vardello
