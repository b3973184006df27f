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
// out. The queue is kept as the stream of throws it has seen with a running sum of its dice,
// so that moving it on and summing any run of its positions costs the same whatever its size.
//
// One running sum holds all three dice, each in a lane of 16 bits (die 1 lowest), and die 1
// once more in the top lane, so that each colour's die has the die of the colour after it in
// the lane above: a run of at most 5000 throws sums to at most 30000 on each die, inside a
// lane, so the difference of two running sums holds the run's sums, one per lane, though the
// lanes of the sums themselves overflow into each other and the counter wraps.
// The running sums lie in a row, oldest first; when the newest reaches the end of the row, the
// last kCapacity + 1 sums move to the front (every sixty thousand throws or more), so that a
// run is read with no wrapping around.
//
// The row also holds every throw since it last moved, so the throws that repeat the one
// before them (all three dice the same, die by die) are counted from it afterwards, in a loop
// of their own, whenever someone asks and before the row moves: the throw itself pays nothing
// for them.
class RollQueue {
 public:
  // The most positions the table's queue ever uses.
  static constexpr int kCapacity = 5000;
  static constexpr int kLaneBits = 16;
  static constexpr std::uint64_t kLane = (std::uint64_t{1} << kLaneBits) - 1;

  // The three dice of a throw as they count in a running sum.
  static constexpr std::uint64_t InLanes(int first, int second, int third) {
    const auto die1 = static_cast<std::uint64_t>(first);
    return die1 + (static_cast<std::uint64_t>(second) << kLaneBits) +
           (static_cast<std::uint64_t>(third) << (2 * kLaneBits)) + (die1 << (3 * kLaneBits));
  }
  // The sum of die `color` (1 to 3) in a difference of two running sums; die 0 sums to 0.
  static std::int32_t DieSum(std::uint64_t sums, int color) {
    if (color == 0) return 0;
    return static_cast<std::int32_t>((sums >> (kLaneBits * (color - 1))) & kLane);
  }

  // Only the first sum starts as zero: every other is written by the throw it counts before
  // anything reads it, so the half megabyte of the row need not be cleared at every start.
  RollQueue() { running_[0] = 0; }

  // Forgets every throw (the reset of the range tests); the repeats counted stay counted.
  void Clear() {
    CountRepeats();
    paired_ = 0;
    count_ = 0;
    newest_ = 0;
    running_[0] = 0;
  }

  // The newest throw, at the end of the queue.
  void Push(const DiceRoll& dice) {
    if (newest_ + 1 == kRow) [[unlikely]] {
      MoveToFront();
    }
    const std::size_t next = newest_ + 1;
    running_[next] = running_[newest_] + InLanes(dice(1), dice(2), dice(3));
    newest_ = next;
    ++count_;
  }

  // Sum of die `color` (1 to 3; any other colour sums as 0) over positions `from` to `to` of a
  // queue of `size` positions. An empty run, or one that reaches outside the throws held, sums
  // to 0.
  std::int32_t Sum(int color, int from, int to, int size) const {
    if (from > to || from < 1 || !Holds(size) || to > size || color < 1 || color > 3) return 0;
    const std::uint64_t* sums = RunningSums(size);
    return DieSum(sums[to] - sums[from - 1], color);
  }

  // Whether the queue holds the `size` newest throws.
  bool Holds(int size) const {
    return size >= 0 && size <= kCapacity && static_cast<std::uint64_t>(size) <= count_;
  }
  // For a queue of `size` positions that the queue holds (Holds(size)): the running sums,
  // where entry k (0 to `size`) is the sum over positions 1 to k up to a constant, so that
  // DieSum of entry b less entry a - 1 is a die's sum over positions a to b. Valid until the
  // next Push or Clear.
  const std::uint64_t* RunningSums(int size) const {
    return &running_[newest_ - static_cast<std::size_t>(size)];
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

  // Throws that repeat the throw before them in the queue, of those pushed since the queue
  // was made, as far as CountRepeats has counted them.
  std::int64_t Repeats() const { return repeats_; }
  // Counts the repeats among the throws pushed since it last counted.
  void CountRepeats() {
    // Throw n repeats throw n - 1 when the sums up to n - 2, n - 1 and n step by the same
    // lanes. The first throw after a Clear has none before it.
    const std::uint64_t first = std::max<std::uint64_t>(paired_ + 1, 2);
    if (first > count_) {
      paired_ = count_;
      return;
    }
    repeats_ +=
        SameSteps(&running_[PlaceOf(first - 2)], static_cast<std::size_t>(count_ - first + 1));
    paired_ = count_;
  }
  // How many of the `pairs` neighbouring steps of `sums` are the same: those k (0 to pairs - 1)
  // with sums[k + 2] - sums[k + 1] == sums[k + 1] - sums[k].
  static std::int64_t SameSteps(const std::uint64_t* sums, std::size_t pairs);
  // SameSteps in its forms: one step at a time (the reference the others are held to), two
  // at a time on every processor, four at a time where HasWideSteps (else not to be called).
  static std::int64_t SameStepsPlain(const std::uint64_t* sums, std::size_t pairs);
  static std::int64_t SameStepsPaired(const std::uint64_t* sums, std::size_t pairs);
  static std::int64_t SameStepsWide(const std::uint64_t* sums, std::size_t pairs);
  static bool HasWideSteps();
  // The throws pushed so far are none that the repeats count (the fill of the queue): the
  // next throw is counted against the newest of them.
  void SkipRepeats() { paired_ = count_; }

  // Room for the sums of a dozen largest queues, so that they move seldom.
  static constexpr std::size_t kRow = 65536;

 private:
  static_assert(kRow > 2 * static_cast<std::size_t>(kCapacity) + 1);
  static_assert(6 * kCapacity < kLane, "a run's sum fits its lane");

  void MoveToFront() {
    // The sums that leave the row take their throws with them.
    CountRepeats();
    const std::size_t from = newest_ - static_cast<std::size_t>(kCapacity);
    std::copy(running_.begin() + static_cast<std::ptrdiff_t>(from),
              running_.begin() + static_cast<std::ptrdiff_t>(newest_ + 1), running_.begin());
    newest_ = static_cast<std::size_t>(kCapacity);
  }
  // The running sum over the first n throws, for one of the kCapacity + 1 newest n (the
  // checkpoints read and write them).
  std::uint64_t& SumUpTo(std::uint64_t n) { return running_[PlaceOf(n)]; }
  std::uint64_t SumUpTo(std::uint64_t n) const { return running_[PlaceOf(n)]; }
  std::size_t PlaceOf(std::uint64_t n) const {
    return newest_ - static_cast<std::size_t>(count_ - n);
  }

  friend struct ProgramStateAccess;          // the checkpoints save and restore the sums
  friend class SteadyThrows;                 // pushes throws with the newest sum in a register
  std::array<std::uint64_t, kRow> running_;  // see the constructor
  std::uint64_t count_ = 0;
  std::size_t newest_ = 0;    // where the running sum of all count_ throws is in the row
  std::int64_t repeats_ = 0;  // see Repeats
  std::uint64_t paired_ = 0;  // the throws up to this one are in repeats_
};

}  // namespace vardello
