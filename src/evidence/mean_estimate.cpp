// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/mean_estimate.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace vardello {

double StudentTHalfWidth(double degrees_of_freedom, double confidence) {
  const boost::math::students_t distribution(degrees_of_freedom);
  return boost::math::quantile(distribution, 0.5 + confidence / 2);
}

MeanEstimate EstimateMean(const std::vector<double>& values, double confidence) {
  MeanEstimate estimate;
  estimate.count = values.size();
  estimate.confidence = confidence;
  if (values.empty()) return estimate;
  // Two passes: the sum of squares about the mean loses no digits to a large mean.
  double sum = 0;
  for (double v : values) sum += v;
  const double n = static_cast<double>(values.size());
  estimate.mean = sum / n;
  estimate.low = estimate.high = estimate.mean;
  if (values.size() < 2) return estimate;
  double squares = 0;
  for (double v : values) squares += (v - estimate.mean) * (v - estimate.mean);
  estimate.standard_deviation = std::sqrt(squares / (n - 1));
  estimate.standard_error = estimate.standard_deviation / std::sqrt(n);
  const double half = StudentTHalfWidth(n - 1, confidence) * estimate.standard_error;
  estimate.has_interval = true;
  estimate.low = estimate.mean - half;
  estimate.high = estimate.mean + half;
  return estimate;
}

}  // namespace vardello
