// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>

#include "app/vardello.h"
#include "core/range_counts.h"

namespace vardello {

// Reads the range experiment's running counters at the ends of stretches of random throws and
// hands their differences on, so that statistics see the random throws only: not a 216 Test's
// enumeration, not a feed test (which counts no range numbers), not the queue fill. The run
// loop pays one comparison per throw for it. The consumer takes each stretch and says how long
// the next one is (a batch means' ThrowsToBatchEnd).
class RangeSampler {
 public:
  using Consumer = std::function<std::int64_t(const RangeCounts& stretch)>;
  RangeSampler(Vardello& app, Consumer consumer, std::int64_t first_stretch);
  RangeSampler(const RangeSampler&) = delete;
  RangeSampler& operator=(const RangeSampler&) = delete;
  ~RangeSampler();

  // Around every random test; the counts of other actions are left out.
  void BeginRandomTest();
  void EndRandomTest();

  // The counts of the random test under way since the last stretch was handed on: what its
  // end would hand on if it ended at this throw (nothing between random tests).
  RangeCounts Pending() const;

  // The experiment's counters as they stand (throws 0: the experiment does not count them).
  static RangeCounts Counters(const RangeTestState& state);

  // What a checkpoint keeps, so that a resumed run samples the same stretches, even in the
  // middle of a random test.
  struct State {
    RangeCounts last;
    std::int64_t stretch = 0;
    std::int32_t last_throw = 0;
    bool in_test = false;
    std::int32_t sample_at = 0;
  };
  State Saved() const;
  void Restore(const State& state);

 private:
  void Sample(std::int32_t roll_number);
  void SampleAt(std::int32_t roll_number);

  Vardello& app_;
  Consumer consumer_;
  std::int64_t stretch_;
  RangeCounts last_;
  std::int32_t last_throw_ = 0;
  bool in_test_ = false;
};

}  // namespace vardello
