// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/dice.h"
#include "rangetest/range_experiment.h"
#include "rangetest/roll_queue.h"

namespace vardello {

// The fast form of RangeExperiment::Step for a Steady experiment, for the tight loop of a
// full-speed test; Step is the plain form of the same rules, and the tests hold the two
// together. What it leaves out is what a Steady experiment would only find again: the checks
// of a queue just set up, of a start index or colour out of range, and the boxes every throw
// writes, which stay as they are. What a miss moves (the newest place and running sum of the
// queue, the colour, the area left out of the drift and its pending shrink) is kept in
// registers and written back by Done(); a miss of the tight loop counts by cell alone
// (CountMiss). A throw
// with First or Second is left half made, the queue moved on and the colour drifted, for
// FinishHitInPlace, or for FinishHit after Done() where it may let events run; a throw due to
// move the queue's sums to the front is left unmade, for ColorTestOfCell after Done(). Nothing
// else may touch the experiment meanwhile.
class SteadyThrows {
 public:
  enum Outcome { kMiss, kHit, kUnmade };

  // A throw's dice as they count in the queue's running sum, by cell.
  static constexpr std::array<std::uint64_t, 216> kInLanesOfCell = [] {
    std::array<std::uint64_t, 216> lanes{};
    for (int cell = 0; cell < 216; ++cell) {
      const DiceRoll dice = DiceOfCell(cell);
      lanes[static_cast<std::size_t>(cell)] =
          RollQueue::InLanes(dice.die[1], dice.die[2], dice.die[3]);
    }
    return lanes;
  }();

  explicit SteadyThrows(RangeExperiment& experiment)
      : experiment_(&experiment),
        size_(static_cast<std::size_t>(experiment.state_.QueueSize)),
        queue_(experiment.state_.Queue.running_.data() + experiment.state_.Queue.newest_ + 1 -
               size_),
        last_queue_(experiment.state_.Queue.running_.data() + RollQueue::kRow - size_),
        newest_sum_(queue_[size_ - 1]),
        start_(static_cast<std::size_t>(experiment.state_.StartIndex)),
        shift_(ShiftOf(experiment.state_.CurrentColor)),
        half_steps_(HalfSteps(experiment.state_)),
        most_half_steps_(2 * (size_ - static_cast<std::size_t>(kSmallestExtendedArea)) + 1),
        misses_(experiment.steady_misses_.by_cell.data()),
        first_(queue_),
        settled_(queue_) {}

  // The throw in `cell`, which must not be the one due to move the queue's sums to the front
  // (see Stop).
  [[gnu::always_inline]] Outcome Throw(int cell) {
    // Position 0 of the queue with this throw at its end; position size - 1 is the throw
    // before, whose running sum is in hand.
    std::uint64_t* queue = queue_;
    const std::uint64_t before = newest_sum_;
    // A branch: the colour drifts once in thirteen throws or so, so the next throw need not
    // wait for these sums to know its colour.
    if (Drifts(Lane(queue[half_steps_ / 2] - queue[0], shift_))) [[unlikely]] {
      shift_ = After(shift_);
    }
    // The colour after's die is in the lane above.
    const std::uint64_t pools = (before - queue[start_ - 1]) >> shift_;
    const std::uint32_t pool1 = Lane(pools, 0);
    const std::uint32_t pool2 = Lane(pools, RollQueue::kLaneBits);
    newest_sum_ = before + kInLanesOfCell[static_cast<std::size_t>(cell)];
    queue[size_] = newest_sum_;
    queue_ = queue + 1;
    // 1 (or 2) more than a multiple of 37; a pool of 0 wraps to a number that is neither.
    if (First(pool1) || Second(pool2)) [[unlikely]] {
      hit_ = {static_cast<std::int16_t>(cell), static_cast<std::int32_t>(pool1),
              static_cast<std::int32_t>(pool2), First(pool1), Second(pool2)};
      return kHit;
    }
    // The area shrinks (its end moves on) at a pending shrink, down to its smallest; the
    // shrink is pending every second miss.
    const std::size_t step = half_steps_ + 1;
    half_steps_ = step > most_half_steps_ ? half_steps_ - 1 : step;
    return kMiss;
  }
  // Counts a miss of the tight loop by its cell alone, for the experiment and the statistics
  // table at once (see RangeExperiment::SteadyMisses). Every miss between two Done()s must be
  // counted so, or none.
  [[gnu::always_inline]] void CountMiss(int cell) { ++misses_[static_cast<std::size_t>(cell)]; }
  // Where queue_ stands after `throws` more throws, or before the throw that would reach past
  // the row, whichever comes first: the throws stop there.
  const std::uint64_t* Stop(std::int64_t throws) const {
    return throws < last_queue_ - queue_ ? queue_ + throws : last_queue_;
  }
  const std::uint64_t* Where() const { return queue_; }

  // Writes back what the throws moved; `hit` when the newest of them is a hit left half made,
  // and `by_cell` when the misses were counted by CountMiss.
  void Done(bool hit, bool by_cell = true) {
    if (queue_ == first_) return;
    RangeTestState& s = experiment_->state_;
    s.Queue.newest_ = static_cast<std::size_t>(queue_ - s.Queue.running_.data()) + size_ - 1;
    s.Queue.count_ += static_cast<std::uint64_t>(queue_ - first_);
    first_ = queue_;
    WriteBackMoves();
    const std::int64_t misses = CountMisses(hit ? 1 : 0, by_cell);
    // The boxes every throw writes; a hit writes them itself, as did the latest one finished
    // in place when no miss came after it.
    if (misses == 0 || hit) return;
    // Pool 1 of the last miss, read again from the queue as it left it.
    const std::uint64_t* queue = queue_ - 1;
    range_detail::SetTieBreaker(s, Lane(queue[size_ - 1] - queue[start_ - 1], shift_) % 2 == 0);
    s.every_throw.extended_area_size = s.ExtendedAreaSize;
  }

  // Whether the hit in hand may let events run: only a throw with both First and Second may
  // (see HitLogic), and then everything must be written back before it is finished.
  bool HitMayLetEventsRun() const { return hit_.first && hit_.second; }
  // Finishes the hit in hand where it stands, for a hit that cannot let events run: what the
  // hit logic reads is written back and what it moves is read again, while the queue, the
  // generator and the tally stay in the loop's registers.
  RangeThrowResult FinishHitInPlace(std::int32_t cur_index) {
    WriteBackMoves();
    CountMisses(1);
    const RangeThrowResult result = FinishHit(cur_index);
    const RangeTestState& s = experiment_->state_;
    shift_ = ShiftOf(s.CurrentColor);
    half_steps_ = HalfSteps(s);
    return result;
  }

  // The cell of the newest throw in the queue (`back` 0), or of one `back` throws before it.
  int CellOfNewest(int back) const {
    const std::uint64_t* newest = queue_ + size_ - 1 - back;
    const std::uint64_t dice = newest[0] - newest[-1];
    return CellOfFaces(RollQueue::DieSum(dice, 1), RollQueue::DieSum(dice, 2),
                       RollQueue::DieSum(dice, 3));
  }

  // The rest of the hit left half made, after Done(true).
  RangeThrowResult FinishHit(std::int32_t cur_index) {
    return experiment_->FinishSteadyHit(hit_.cell, hit_.pool1, hit_.pool2, hit_.first, hit_.second,
                                        cur_index);
  }

 private:
  // A colour (1 to 3) as the place of its die's lane in the running sum.
  static std::uint32_t ShiftOf(int color) {
    return static_cast<std::uint32_t>(RollQueue::kLaneBits * (color - 1));
  }
  static std::size_t HalfSteps(const RangeTestState& s) {
    return 2 * static_cast<std::size_t>(s.QueueSize - s.ExtendedAreaSize) +
           (s.ShrinkPending ? 1 : 0);
  }
  // The colour and the area left out of the drift, as the throws left them.
  void WriteBackMoves() {
    RangeTestState& s = experiment_->state_;
    s.CurrentColor = static_cast<std::int16_t>(shift_ / RollQueue::kLaneBits + 1);
    s.ExtendedAreaSize = static_cast<std::int16_t>(size_ - half_steps_ / 2);
    s.ShrinkPending = half_steps_ % 2 != 0;
  }
  // Counts the misses made since they were last counted, all but the newest `not_misses`
  // throws; gives how many.
  std::int64_t CountMisses(std::int64_t not_misses, bool by_cell = true) {
    const std::int64_t misses = queue_ - settled_ - not_misses;
    settled_ = queue_;
    experiment_->state_.ThrowsSinceReset += misses;
    if (by_cell) experiment_->unsettled_throws_ += misses;
    return misses;
  }
  // The colour after: 1 to 2, 2 to 3, 3 to 1.
  static std::uint32_t After(std::uint32_t shift) {
    const std::uint32_t next = shift + RollQueue::kLaneBits;
    return next > 2 * RollQueue::kLaneBits ? 0 : next;
  }
  // Whether x is a multiple of d, for the odd d the table uses: x times the inverse of d
  // (modulo 2^32) is at most (2^32 - 1) / d exactly when it is, one multiplication and no
  // division (the test holds the two forms together).
  template <std::uint32_t d>
  static bool MultipleOf(std::uint32_t x) {
    constexpr std::uint32_t inverse = [] {
      std::uint32_t y = d;  // Newton's steps, each doubling the bits that are right
      for (int k = 0; k < 5; ++k) y *= 2u - d * y;
      return y;
    }();
    static_assert(d % 2 == 1 && d * inverse == 1u);
    return x * inverse <= 0xFFFFFFFFu / d;
  }

 public:
  static bool First(std::uint32_t pool) { return MultipleOf<37>(pool - 1u); }
  static bool Second(std::uint32_t pool) { return MultipleOf<37>(pool - 2u); }
  static bool Drifts(std::uint32_t sum) { return MultipleOf<13>(sum); }

 private:
  static std::uint32_t Lane(std::uint64_t sums, std::uint32_t shift) {
    return static_cast<std::uint32_t>((sums >> shift) & RollQueue::kLane);
  }
  struct HalfMadeHit {
    std::int16_t cell = 0;
    std::int32_t pool1 = 0;
    std::int32_t pool2 = 0;
    bool first = false;
    bool second = false;
  };

  RangeExperiment* experiment_;
  std::size_t size_;
  std::uint64_t* queue_;             // position 0 of the queue with the next throw in it
  const std::uint64_t* last_queue_;  // where the next throw would reach past the row
  std::uint64_t newest_sum_;         // the running sum of the throw before, at queue_[size_ - 1]
  std::size_t start_;
  std::uint32_t shift_;  // the colour, as ShiftOf
  // Twice the end of the drift (the queue size less the area left out of it), and 1 more
  // while a shrink is pending.
  std::size_t half_steps_;
  std::size_t most_half_steps_;
  std::int64_t* misses_;
  const std::uint64_t* first_;    // queue_ as the queue last heard of it
  const std::uint64_t* settled_;  // queue_ when the misses were last counted
  HalfMadeHit hit_;
};

inline RangeThrowResult RangeExperiment::SteadyColorTest(const DiceRoll& dice, int cell,
                                                         std::int32_t cur_index) {
  SteadyThrows steady(*this);
  // The throw that moves the queue's sums to the front is an ordinary one.
  if (steady.Stop(1) == steady.Where()) return ColorTestOfCell(dice, cell, cur_index);
  switch (steady.Throw(cell)) {
    case SteadyThrows::kMiss: {
      // One throw at a time is counted at once, as the plain step counts it: its caller
      // counts it in the statistics table itself.
      steady.Done(false, false);
      ++state_.CellCounts[static_cast<std::size_t>(cell)][kCellAll];
      RangeThrowResult result;
      result.cell = static_cast<std::int16_t>(cell);
      return CountNumbers(result, map_.MapIndexOfCell(static_cast<std::size_t>(cell)));
    }
    case SteadyThrows::kHit:
      steady.Done(true);
      return steady.FinishHit(cur_index);
    case SteadyThrows::kUnmade:
      break;
  }
  return ColorTestOfCell(dice, cell, cur_index);
}

}  // namespace vardello
