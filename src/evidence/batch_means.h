// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/range_counts.h"

namespace vardello {

// The hits of the range experiment are serially dependent: the pools of consecutive throws
// share all but one throw, so a hit makes the next one likelier. A variance taken from the
// multinomial formula is then too small (about 2.3 times for the hit rate). Batch means take
// it from the run itself: the throws are cut into batches of consecutive throws, and the
// spread of the batches' figures measures the spread of the whole.
//
// The batches are kept between kBatches and 2 kBatches - 1 in number, of equal size, at least
// kSmallestBatch throws each. When 2 kBatches are complete, neighbours merge and the size
// doubles. So at every doubling of the throws from 2^13 on there are exactly kBatches batches;
// below 2^13 there are fewer, and a test's degrees of freedom say so. A batch of 256 throws
// is long against the memory of the hits (the correlation of hits dies out within about 100
// throws), so neighbouring batches are as good as independent.
class BatchMeans {
 public:
  static constexpr int kBatches = 32;
  static constexpr std::int64_t kSmallestBatch = 256;

  // How many more throws complete the batch under way: the caller adds the counts of at most
  // that many at a time.
  std::int64_t ThrowsToBatchEnd() const { return batch_size_ - open_.throws; }
  // Counts of throws that follow those added so far; throws std::logic_error past a batch end.
  void Add(const RangeCounts& counts);

  // Called when the throws reach 2^10, 2^11, ... (the checkpoints); every one of those is the
  // end of a batch.
  std::function<void(const BatchMeans&)> on_doubling;

  const RangeCounts& Total() const { return total_; }
  // The complete batches, in order, each of BatchSize() throws.
  const std::vector<RangeCounts>& Batches() const { return batches_; }
  std::int64_t BatchSize() const { return batch_size_; }

  // Everything but on_doubling, for a checkpoint.
  struct State {
    std::int64_t batch_size = kSmallestBatch;
    std::vector<RangeCounts> batches;
    RangeCounts open;
    RangeCounts total;
    std::int64_t next_doubling = 1024;
  };
  State Saved() const { return State{batch_size_, batches_, open_, total_, next_doubling_}; }
  // False, and nothing changed, for a state no run of batch means reaches.
  bool Restore(State state);

 private:
  void CloseBatch();

  std::int64_t batch_size_ = kSmallestBatch;
  std::vector<RangeCounts> batches_;
  RangeCounts open_;
  RangeCounts total_;
  std::int64_t next_doubling_ = 1024;
};

// A ratio of two sums (hits per throw, First among the First or Second throws, a class of gaps
// among all gaps) with its batch-means standard error.
struct RatioEstimate {
  double value = 0;
  double standard_error = 0;  // from the batches; 0 when there are fewer than two
  double binomial_error = 0;  // what independent trials would give, sqrt(r (1 - r) / D)
  int batches = 0;            // complete batches behind the standard error
  double batch_expected = 0;  // the numerator a batch expects on average, r x its mean denominator
  // The variance over the binomial one: how much the dependence between throws inflates it.
  double DesignEffect() const;
};

using CountOf = std::function<double(const RangeCounts&)>;

// value = numerator(total) / denominator(total). With complete batches b of numerator x_b and
// denominator y_b, the residuals z_b = x_b - value y_b estimate the spread: the variance of
// the ratio is s_z^2 / (mean y_b x denominator(total)), where s_z^2 is the sample variance of
// z_b (the delta method over batches).
RatioEstimate EstimateRatio(const BatchMeans& batches, const CountOf& numerator,
                            const CountOf& denominator);

// One sample's numerator and denominator, as a ratio's spread is taken from them.
struct RatioSample {
  double numerator = 0;
  double denominator = 0;
};
// The same over any samples of equal length (the batches of one run, the replications of
// many): the totals' numerator and denominator, and every sample's.
RatioEstimate EstimateRatio(double numerator, double denominator,
                            const std::vector<RatioSample>& samples);

}  // namespace vardello
