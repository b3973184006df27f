// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/dice.h"

namespace vardello {

// The queue of recent throws that the two colour pools are summed over. Position 1 is the
// oldest throw in use and position `size` the newest; every new throw pushes the oldest one
// out. The queue is kept as the stream of throws it has seen with a running sum of each die,
// so that moving it on and summing any run of its positions costs the same whatever its size.
//
// The running sums of each die lie in a row of their own, oldest first; when the newest
// reaches the end of its row, the last kCapacity + 1 sums move to the front (every sixty
// thousand throws or more), so that a run is read with no wrapping around.
class RollQueue {
 public:
  // The most positions the table's queue ever uses.
  static constexpr int kCapacity = 5000;

  // Only the sums of die 0 start as zero: every other sum is written by the throw it counts
  // before anything reads it, so the megabyte of rows need not be cleared at every start.
  RollQueue() {
    running_[0].fill(0);
    for (Row& row : running_) row[0] = 0;
  }

  // Forgets every throw (the reset of the range tests).
  void Clear() {
    count_ = 0;
    newest_ = 0;
    for (Row& row : running_) row[0] = 0;
  }

  // The newest throw, at the end of the queue.
  void Push(const DiceRoll& dice) {
    if (newest_ + 1 == kRow) [[unlikely]] {
      MoveToFront();
    }
    const std::size_t next = newest_ + 1;
    // Row 0 stays 0. Unsigned sums wrap around harmlessly: a run of at most 5000 dice never
    // reaches 2^31, so the difference of two running sums is the run's sum even after the
    // counter wrapped.
    running_[1][next] = running_[1][newest_] + static_cast<std::uint32_t>(dice(1));
    running_[2][next] = running_[2][newest_] + static_cast<std::uint32_t>(dice(2));
    running_[3][next] = running_[3][newest_] + static_cast<std::uint32_t>(dice(3));
    newest_ = next;
    ++count_;
  }

  // Sum of die `color` (1 to 3; any other colour sums as 0) over positions `from` to `to` of a
  // queue of `size` positions. An empty run, or one that reaches outside the throws held, sums
  // to 0.
  std::int32_t Sum(int color, int from, int to, int size) const {
    if (from > to || from < 1 || !Holds(size) || to > size || color < 1 || color > 3) return 0;
    const std::uint32_t* sums = RunningSums(color, size);
    return static_cast<std::int32_t>(sums[to] - sums[from - 1]);
  }

  // Whether the queue holds the `size` newest throws.
  bool Holds(int size) const {
    return size >= 0 && size <= kCapacity && static_cast<std::uint64_t>(size) <= count_;
  }
  // For a queue of `size` positions that the queue holds (Holds(size)) and a die `color` of 0
  // to 3: the running sums of that die, where entry k (0 to `size`) is its sum over positions
  // 1 to k up to a constant, so that the sum over positions a to b is entry b less entry
  // a - 1, in unsigned arithmetic. Die 0 always sums to 0. Valid until the next Push or Clear.
  const std::uint32_t* RunningSums(int color, int size) const {
    return &running_[static_cast<std::size_t>(color)][newest_ - static_cast<std::size_t>(size)];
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
  // Room for the sums of a dozen largest queues, so that they move seldom.
  static constexpr std::size_t kRow = 65536;
  static_assert(kRow > 2 * static_cast<std::size_t>(kCapacity) + 1);
  using Row = std::array<std::uint32_t, kRow>;

  void MoveToFront() {
    const std::size_t from = newest_ - static_cast<std::size_t>(kCapacity);
    for (std::size_t c = 1; c <= 3; ++c) {
      std::copy(running_[c].begin() + static_cast<std::ptrdiff_t>(from),
                running_[c].begin() + static_cast<std::ptrdiff_t>(newest_ + 1),
                running_[c].begin());
    }
    newest_ = static_cast<std::size_t>(kCapacity);
  }
  // The running sum of die `color` (1 to 3) over the first n throws, for one of the
  // kCapacity + 1 newest n (the checkpoints read and write them).
  std::uint32_t& SumUpTo(int color, std::uint64_t n) {
    return running_[static_cast<std::size_t>(color)][PlaceOf(n)];
  }
  std::uint32_t SumUpTo(int color, std::uint64_t n) const {
    return running_[static_cast<std::size_t>(color)][PlaceOf(n)];
  }
  std::size_t PlaceOf(std::uint64_t n) const {
    return newest_ - static_cast<std::size_t>(count_ - n);
  }

  friend struct ProgramStateAccess;  // the checkpoints save and restore the sums
  friend class SteadyThrows;         // pushes throws with the newest place in a register
  std::array<Row, 4> running_;       // see the constructor
  std::uint64_t count_ = 0;
  std::size_t newest_ = 0;  // where the running sums of all count_ throws are in the rows
};

}  // namespace vardello
