// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/range_sampler.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vardello {

RangeSampler::RangeSampler(Vardello& app, Consumer consumer, std::int64_t first_stretch)
    : app_(app), consumer_(std::move(consumer)), stretch_(first_stretch) {
  app_.sample_observer = [this](std::int32_t roll_number) {
    Sample(roll_number);
    SampleAt(roll_number);
  };
}

RangeSampler::~RangeSampler() {
  app_.sample_observer = nullptr;
  app_.sample_at = 0;
}

RangeCounts RangeSampler::Counters(const RangeTestState& state) {
  RangeCounts counts;
  counts.hits = state.HitCount;
  for (int n = 1; n <= 38; ++n) counts.range_numbers[n - 1] = state.Range38Counts[n];
  for (int n = 1; n <= 36; ++n) counts.map_numbers[n - 1] = state.MapIndexCounts[n];
  for (std::size_t i = 0; i < 216; ++i) counts.cells[i] = state.CellCounts[i][kCellAll];
  for (std::size_t b = 0; b < counts.gaps.size(); ++b) counts.gaps[b] = state.DeltaHistogram[b];
  counts.repeats = state.Queue.Repeats();
  return counts;
}

RangeSampler::State RangeSampler::Saved() const {
  return State{last_, stretch_, last_throw_, in_test_, app_.sample_at};
}

void RangeSampler::Restore(const State& state) {
  last_ = state.last;
  stretch_ = state.stretch;
  last_throw_ = state.last_throw;
  in_test_ = state.in_test;
  app_.sample_at = state.sample_at;
}

void RangeSampler::BeginRandomTest() {
  // "Reset Range Tests" clears the hit count, and other tests move the other counters: the
  // differences start again from here.
  last_ = Counters(app_.Range().State());
  last_throw_ = 0;
  in_test_ = true;
  SampleAt(0);
}

void RangeSampler::EndRandomTest() {
  if (!in_test_) return;
  Sample(app_.Settings().RollNumber);
  in_test_ = false;
  app_.sample_at = 0;
}

RangeCounts RangeSampler::Pending() const {
  if (!in_test_) return {};
  RangeCounts stretch = Counters(app_.Range().State()) - last_;
  stretch.throws = 0;
  for (std::int64_t n : stretch.range_numbers) stretch.throws += n;
  return stretch;
}

void RangeSampler::SampleAt(std::int32_t roll_number) {
  // Throw numbers stop short of 2^31; a stretch that ends beyond them is never reached.
  const std::int64_t at = static_cast<std::int64_t>(roll_number) + stretch_;
  app_.sample_at = static_cast<std::int32_t>(std::min<std::int64_t>(at, INT32_MAX));
}

void RangeSampler::Sample(std::int32_t roll_number) {
  if (roll_number < last_throw_) return;
  const RangeCounts now = Counters(app_.Range().State());
  RangeCounts stretch = now - last_;
  // Every throw of a random test counts one range number, so these are the throws made,
  // whatever the throw number says (a test that ends before its first throw leaves the
  // number of the test before it).
  stretch.throws = 0;
  for (std::int64_t n : stretch.range_numbers) stretch.throws += n;
  last_ = now;
  last_throw_ = roll_number;
  if (stretch.throws == 0) return;
  stretch_ = consumer_(stretch);
}

}  // namespace vardello
