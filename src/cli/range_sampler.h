#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "evidence/batch_means.h"
#include "evidence/range_counts.h"

namespace vardello {

// Reads the range experiment's running counters at the end of every batch of random throws
// and hands the differences to the batch means, so the statistics see the random throws only:
// not the 216 Test's enumeration, not the feed test (which counts no range numbers), not the
// queue fill. The run loop pays one countdown per throw for it.
class RangeSampler {
 public:
  explicit RangeSampler(Vardello& app);
  RangeSampler(const RangeSampler&) = delete;
  RangeSampler& operator=(const RangeSampler&) = delete;
  ~RangeSampler();

  // Around every random test; the counts of other actions are left out.
  void BeginRandomTest();
  void EndRandomTest();

  const BatchMeans& Batches() const { return batches_; }
  // Called when the random throws reach 2^10, 2^11, ... (the caller's checkpoints).
  std::function<void(const BatchMeans&)> on_doubling;

  // The experiment's counters as they stand.
  static RangeCounts Counters(const RangeTestState& state);

 private:
  void Sample(std::int32_t throw_number);
  void AddSince(std::int32_t throw_number);
  void Arm();

  Vardello& app_;
  BatchMeans batches_;
  RangeCounts last_;
  std::int32_t last_throw_ = 0;
  bool in_test_ = false;
  std::int64_t next_doubling_ = 1024;
};

}  // namespace vardello
