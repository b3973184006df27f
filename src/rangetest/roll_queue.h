// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/dice.h"

namespace vardello {

// The queue of recent throws that the two colour pools are summed over. Position 1 is the
// oldest throw in use and position `size` the newest; every new throw pushes the oldest one
// out. The queue is kept as the stream of throws it has seen with a running sum of each die,
// so that moving it on and summing any run of its positions costs the same whatever its size.
class RollQueue {
 public:
  // The most positions the table's queue ever uses.
  static constexpr int kCapacity = 5000;

  // Forgets every throw (the reset of the range tests).
  void Clear() {
    count_ = 0;
    running_[0] = {};
  }

  // The newest throw, at the end of the queue.
  void Push(const DiceRoll& dice) {
    const Sums& last = running_[Slot(count_)];
    Sums& next = running_[Slot(count_ + 1)];
    // Die 0 of every entry stays 0. Unsigned sums wrap around harmlessly: a run of at most 5000
    // dice never reaches 2^31, so the difference of two running sums is the run's sum even after
    // the counter wrapped.
    next[1] = last[1] + static_cast<std::uint32_t>(dice(1));
    next[2] = last[2] + static_cast<std::uint32_t>(dice(2));
    next[3] = last[3] + static_cast<std::uint32_t>(dice(3));
    ++count_;
  }

  // Sum of die `color` (1 to 3; any other colour sums as 0) over positions `from` to `to` of a
  // queue of `size` positions. An empty run, or one that reaches outside the throws held, sums
  // to 0.
  std::int32_t Sum(int color, int from, int to, int size) const {
    if (from > to || from < 1 || to > size || size > kCapacity ||
        static_cast<std::uint64_t>(size) > count_ || color < 1 || color > 3) {
      return 0;
    }
    const std::uint64_t base = count_ - static_cast<std::uint64_t>(size);
    const auto c = static_cast<std::size_t>(color);
    const std::uint32_t high = running_[Slot(base + static_cast<std::uint64_t>(to))][c];
    const std::uint32_t low = running_[Slot(base + static_cast<std::uint64_t>(from - 1))][c];
    return static_cast<std::int32_t>(high - low);
  }

  // Whether the queue holds the `size` newest throws.
  bool Holds(int size) const {
    return size >= 0 && size <= kCapacity && static_cast<std::uint64_t>(size) <= count_;
  }
  // The same sum as Sum, read straight off the running sums, for a queue it holds and a run
  // within it: Holds(size), 1 <= from <= to + 1 <= size + 1 and color 0 to 3. `base` is
  // Base(size), where position 0 of the queue lies in the stream of throws.
  std::uint64_t Base(int size) const { return count_ - static_cast<std::uint64_t>(size); }
  // For each die 1 to 3, the sum over positions 1 to `position` (0 to `size`) of the queue
  // whose base is `base`, up to a constant: the sum over positions a to b is
  // RunningSum(base, b)[die] - RunningSum(base, a - 1)[die], in unsigned arithmetic. Die 0
  // always sums to 0.
  using Sums = std::array<std::uint32_t, 4>;
  const Sums& RunningSum(std::uint64_t base, int position) const {
    return running_[Slot(base + static_cast<std::uint64_t>(position))];
  }
  std::int32_t SumWithin(int color, int from, int to, std::uint64_t base) const {
    const auto c = static_cast<std::size_t>(color);
    return static_cast<std::int32_t>(
        running_[Slot(base + static_cast<std::uint64_t>(to))][c] -
        running_[Slot(base + static_cast<std::uint64_t>(from - 1))][c]);
  }

  // The throw at `position` (1 to `size`) of a queue of `size` positions; all zero outside.
  DiceRoll At(int position, int size) const {
    DiceRoll dice;
    for (int c = 1; c <= 3; ++c) {
      dice(c) = static_cast<std::int16_t>(Sum(c, position, position, size));
    }
    return dice;
  }

  // Throws pushed since the last Clear.
  std::uint64_t Count() const { return count_; }

 private:
  // Room for the running sums at both ends of the largest queue, rounded up to a power of two.
  static constexpr std::size_t kRing = 8192;
  static_assert(kRing > static_cast<std::size_t>(kCapacity));
  static std::size_t Slot(std::uint64_t n) { return static_cast<std::size_t>(n) & (kRing - 1); }

  // Entry n holds, for each die 1 to 3, the sum of that die over the first n throws (index 0
  // kept at zero so that a colour of 0 sums to nothing).
  friend struct ProgramStateAccess;  // the checkpoints save and restore the ring
  std::array<Sums, kRing> running_{};
  std::uint64_t count_ = 0;
};

}  // namespace vardello
