// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/running_mean.h"

#include <cmath>

namespace vardello {

MeanEstimate EstimateMean(const RunningMean& values, double confidence) {
  MeanEstimate estimate;
  estimate.count = static_cast<std::size_t>(values.Count());
  estimate.confidence = confidence;
  if (values.Count() == 0) return estimate;
  estimate.mean = values.Mean();
  estimate.low = estimate.high = estimate.mean;
  if (values.Count() < 2) return estimate;
  const auto n = static_cast<double>(values.Count());
  estimate.standard_deviation = std::sqrt(values.Variance());
  estimate.standard_error = estimate.standard_deviation / std::sqrt(n);
  const double half = StudentTHalfWidth(n - 1, confidence) * estimate.standard_error;
  estimate.has_interval = true;
  estimate.low = estimate.mean - half;
  estimate.high = estimate.mean + half;
  return estimate;
}

}  // namespace vardello
