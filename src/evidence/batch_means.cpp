// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/batch_means.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace vardello {

// Groups counts into equal batches as they arrive and turns the spread between batches into the
// standard error of a ratio. Add fills the open batch and the total together, and calls
// on_doubling only after CloseBatch has stored the batch and done any merge. EstimateRatio takes
// its value from the total, open batch included, and its spread from the complete batches alone.
void BatchMeans::Add(const RangeCounts& counts) {
  if (counts.throws > ThrowsToBatchEnd()) {
    throw std::logic_error("batch means: counts run past the end of a batch");
  }
  open_ += counts;
  total_ += counts;
  if (open_.throws < batch_size_) return;
  CloseBatch();
  // Equality is enough, as counts cannot cross a batch end and each doubling falls on one: 1024
  // throws end the fourth batch of 256.
  if (total_.throws == next_doubling_) {
    next_doubling_ *= 2;
    if (on_doubling) on_doubling(*this);
  }
}

bool BatchMeans::Restore(State state) {
  // An open batch below the batch size keeps ThrowsToBatchEnd above zero.
  const bool sound = state.batch_size >= kSmallestBatch && state.open.throws >= 0 &&
                     state.open.throws < state.batch_size && state.batches.size() < 2 * kBatches &&
                     state.next_doubling >= 1024 && state.total.throws >= 0;
  if (!sound) return false;
  batch_size_ = state.batch_size;
  batches_ = std::move(state.batches);
  open_ = state.open;
  total_ = state.total;
  next_doubling_ = state.next_doubling;
  return true;
}

void BatchMeans::CloseBatch() {
  batches_.push_back(open_);
  open_ = RangeCounts{};
  if (batches_.size() < 2 * static_cast<std::size_t>(kBatches)) return;
  std::vector<RangeCounts> merged;
  merged.reserve(kBatches);
  // 64 batches of 256 throws become 32 of 512, still in order.
  for (std::size_t i = 0; i + 1 < batches_.size(); i += 2) {
    merged.push_back(batches_[i]);
    merged.back() += batches_[i + 1];
  }
  batches_ = std::move(merged);
  batch_size_ *= 2;
}

double RatioEstimate::DesignEffect() const {
  if (binomial_error <= 0) return 0;
  return (standard_error * standard_error) / (binomial_error * binomial_error);
}

RatioEstimate EstimateRatio(const BatchMeans& batches, const CountOf& numerator,
                            const CountOf& denominator) {
  std::vector<RatioSample> samples;
  samples.reserve(batches.Batches().size());
  for (const RangeCounts& batch : batches.Batches()) {
    samples.push_back({numerator(batch), denominator(batch)});
  }
  return EstimateRatio(numerator(batches.Total()), denominator(batches.Total()), samples);
}

RatioEstimate EstimateRatio(double top, double bottom, const std::vector<RatioSample>& list) {
  RatioEstimate estimate;
  estimate.batches = static_cast<int>(list.size());
  if (bottom <= 0) return estimate;
  estimate.value = top / bottom;
  estimate.binomial_error = std::sqrt(estimate.value * (1 - estimate.value) / bottom);
  if (list.size() < 2) return estimate;
  double mean_bottom = 0;
  std::vector<double> residuals;
  residuals.reserve(list.size());
  for (const RatioSample& sample : list) {
    const double y = sample.denominator;
    mean_bottom += y;
    residuals.push_back(sample.numerator - estimate.value * y);
  }
  const double m = static_cast<double>(list.size());
  mean_bottom /= m;
  estimate.batch_expected = estimate.value * mean_bottom;
  // The residuals need not sum to zero, since the value may also count an open batch that is not
  // in the list.
  double mean_residual = 0;
  for (double z : residuals) mean_residual += z;
  mean_residual /= m;
  double squares = 0;
  for (double z : residuals) squares += (z - mean_residual) * (z - mean_residual);
  if (mean_bottom <= 0) return estimate;
  // Samples of 1 in 4 and 3 in 4 give the value 0.5 and residuals -1 and 1, so squares is 2 and
  // the error is sqrt(2 / 1 / (4 x 8)) = 0.25.
  estimate.standard_error = std::sqrt(squares / (m - 1) / (mean_bottom * bottom));
  return estimate;
}

}  // namespace vardello
