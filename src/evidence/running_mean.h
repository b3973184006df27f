// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include "evidence/mean_estimate.h"

namespace vardello {

// The mean and variance of values that come one at a time and are not kept (one per
// replication, for runs of any length): Welford's update, which loses no digits to a large
// mean as a sum of squares would.
class RunningMean {
 public:
  void Add(double value) {
    ++count_;
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    squares_ += delta * (value - mean_);
  }
  std::int64_t Count() const { return count_; }
  double Mean() const { return mean_; }
  // With n - 1 in the denominator; 0 below two values.
  double Variance() const { return count_ > 1 ? squares_ / static_cast<double>(count_ - 1) : 0.0; }

 private:
  std::int64_t count_ = 0;
  double mean_ = 0;
  double squares_ = 0;
};

// As EstimateMean of the values themselves.
MeanEstimate EstimateMean(const RunningMean& values, double confidence = 0.95);

}  // namespace vardello
