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
// registers and written back by Done(); a miss counts by cell alone (see unsettled_). A throw
// with First or Second is left half made, the queue moved on and the colour drifted, for
// FinishHit after Done(); a throw due to move the queue's sums to the front is left unmade, for
// ColorTestOfCell after Done(). Nothing else may touch the experiment meanwhile.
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
        sums_(experiment.state_.Queue.running_.data()),
        newest_(experiment.state_.Queue.newest_),
        newest_sum_(sums_[newest_]),
        size_(static_cast<std::size_t>(experiment.state_.QueueSize)),
        start_(static_cast<std::size_t>(experiment.state_.StartIndex)),
        shift_(ShiftOf(experiment.state_.CurrentColor)),
        drift_end_(static_cast<std::size_t>(experiment.state_.QueueSize -
                                            experiment.state_.ExtendedAreaSize)),
        smallest_drift_end_(size_ - static_cast<std::size_t>(kSmallestExtendedArea)),
        shrink_pending_(experiment.state_.ShrinkPending) {}

  // The throw in `cell`.
  [[gnu::always_inline]] Outcome Throw(int cell) {
    const std::size_t next = newest_ + 1;
    if (next == RollQueue::kRow) [[unlikely]] {
      return kUnmade;
    }
    const std::uint64_t before = newest_sum_;
    // Position 0 of the queue with this throw at its end; position size - 1 is the throw
    // before, whose running sum is in hand.
    const std::uint64_t* queue = sums_ + (next - size_);
    // A branch: the colour drifts once in thirteen throws or so, so the next throw need not
    // wait for these sums to know its colour.
    std::uint32_t shift = shift_;
    if (Lane(queue[drift_end_] - queue[0], shift) % 13u == 0u) shift = After(shift);
    const std::uint64_t pools = before - queue[start_ - 1];
    const std::uint32_t pool1 = Lane(pools, shift);
    const std::uint32_t pool2 = Lane(pools, After(shift));
    // 1 (or 2) more than a multiple of 37; a pool of 0 wraps to a number that is neither.
    const bool first = (pool1 - 1u) % 37u == 0u;
    const bool second = (pool2 - 2u) % 37u == 0u;
    newest_ = next;
    newest_sum_ = before + kInLanesOfCell[static_cast<std::size_t>(cell)];
    sums_[next] = newest_sum_;
    shift_ = shift;
    if (first | second) [[unlikely]] {
      hit_ = {static_cast<std::int16_t>(cell), static_cast<std::int32_t>(pool1),
              static_cast<std::int32_t>(pool2), first, second};
      return kHit;
    }
    // The area shrinks (its end moves on) at a pending shrink, down to its smallest.
    drift_end_ =
        std::min(drift_end_ + static_cast<std::size_t>(shrink_pending_), smallest_drift_end_);
    shrink_pending_ = !shrink_pending_;
    ++experiment_->unsettled_[static_cast<std::size_t>(cell)];
    return kMiss;
  }

  // Writes back what the throws moved: `misses`, and a hit after them when `hit`.
  void Done(std::int64_t misses, bool hit) {
    if (misses == 0 && !hit) return;
    RangeTestState& s = experiment_->state_;
    s.Queue.newest_ = newest_;
    s.Queue.count_ += static_cast<std::uint64_t>(misses + (hit ? 1 : 0));
    s.CurrentColor = static_cast<std::int16_t>(shift_ / RollQueue::kLaneBits + 1);
    s.ExtendedAreaSize = static_cast<std::int16_t>(size_ - drift_end_);
    s.ShrinkPending = shrink_pending_;
    if (misses == 0) return;
    s.ThrowsSinceReset += misses;
    experiment_->unsettled_throws_ += misses;
    // The boxes every throw writes; the hit writes them itself.
    if (hit) return;
    // Pool 1 of the last miss, read again from the queue as it left it.
    const std::uint64_t* queue = sums_ + (newest_ - size_);
    range_detail::SetTieBreaker(s, Lane(queue[size_ - 1] - queue[start_ - 1], shift_) % 2 == 0);
    s.every_throw.extended_area_size = s.ExtendedAreaSize;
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
  // The colour after: 1 to 2, 2 to 3, 3 to 1.
  static std::uint32_t After(std::uint32_t shift) {
    return shift == 2 * RollQueue::kLaneBits ? 0 : shift + RollQueue::kLaneBits;
  }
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
  std::uint64_t* sums_;
  std::size_t newest_;
  std::uint64_t newest_sum_;
  std::size_t size_;
  std::size_t start_;
  std::uint32_t shift_;    // the colour, as ShiftOf
  std::size_t drift_end_;  // the queue size less the area left out of the drift
  std::size_t smallest_drift_end_;
  bool shrink_pending_;
  HalfMadeHit hit_;
};

inline RangeThrowResult RangeExperiment::SteadyColorTest(const DiceRoll& dice, int cell,
                                                         std::int32_t cur_index) {
  SteadyThrows steady(*this);
  switch (steady.Throw(cell)) {
    case SteadyThrows::kMiss: {
      steady.Done(1, false);
      RangeThrowResult result;
      result.cell = static_cast<std::int16_t>(cell);
      result.map_number =
          static_cast<std::int16_t>(map_.MapIndexOfCell(static_cast<std::size_t>(cell)) + 1);
      result.range_number = result.map_number;
      return result;
    }
    case SteadyThrows::kHit:
      steady.Done(0, true);
      return steady.FinishHit(cur_index);
    case SteadyThrows::kUnmade:
      break;
  }
  return ColorTestOfCell(dice, cell, cur_index);
}

}  // namespace vardello
