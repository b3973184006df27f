// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/running_mean.h"

#include <cstddef>

namespace vardello {

// Hands the accumulated moments to EstimateFromMoments; an empty accumulator goes in as zeros, and
// a single value goes in with a variance of 0.
MeanEstimate EstimateMean(const RunningMean& values, double confidence) {
  const auto count = static_cast<std::size_t>(values.Count());
  if (count == 0) return EstimateFromMoments(0, 0, 0, confidence);
  return EstimateFromMoments(count, values.Mean(), count < 2 ? 0 : values.Variance(), confidence);
}

}  // namespace vardello
