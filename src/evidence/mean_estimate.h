// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <vector>

namespace vardello {

// The mean of independent values (one per replication, or per batch) with its standard error
// and a Student's t interval.
struct MeanEstimate {
  std::size_t count = 0;
  double mean = 0;
  double standard_deviation = 0;  // of one value, with n - 1 in the denominator
  double standard_error = 0;      // of the mean
  bool has_interval = false;      // needs two values at least
  double low = 0;                 // the interval mean -+ t(n - 1) * standard error
  double high = 0;
  double confidence = 0.95;
};

MeanEstimate EstimateMean(const std::vector<double>& values, double confidence = 0.95);
// The estimate of `count` values with this mean and variance (n - 1 in its denominator; not
// read below two values).
MeanEstimate EstimateFromMoments(std::size_t count, double mean, double variance,
                                 double confidence);

// The two-sided Student's t quantile: P(|T| <= t) = confidence with `degrees_of_freedom`.
double StudentTHalfWidth(double degrees_of_freedom, double confidence);

}  // namespace vardello
