// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/mean_estimate.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace vardello {

// Estimates a mean with its standard error and Student's t interval. EstimateMean reduces the
// values to count, mean and variance, and EstimateFromMoments builds the interval with the
// quantile from StudentTHalfWidth, which needs positive degrees of freedom and a confidence below
// 1.
double StudentTHalfWidth(double degrees_of_freedom, double confidence) {
  const boost::math::students_t distribution(degrees_of_freedom);
  // Half of the remainder lies in each tail: confidence 0.95 asks for the 0.975 quantile.
  return boost::math::quantile(distribution, 0.5 + confidence / 2);
}

MeanEstimate EstimateFromMoments(std::size_t count, double mean, double variance,
                                 double confidence) {
  MeanEstimate estimate;
  estimate.count = count;
  estimate.confidence = confidence;
  if (count == 0) return estimate;
  estimate.mean = mean;
  estimate.low = estimate.high = estimate.mean;
  // One value has no spread and would leave 0 degrees of freedom, so low and high stay at the
  // mean.
  if (count < 2) return estimate;
  const auto n = static_cast<double>(count);
  estimate.standard_deviation = std::sqrt(variance);
  estimate.standard_error = estimate.standard_deviation / std::sqrt(n);
  // For the values 1, 2, 3 the standard error is 1 / sqrt(3) = 0.577 and t(2) is 4.303, so the
  // half width is 2.48.
  const double half = StudentTHalfWidth(n - 1, confidence) * estimate.standard_error;
  estimate.has_interval = true;
  estimate.low = estimate.mean - half;
  estimate.high = estimate.mean + half;
  return estimate;
}

MeanEstimate EstimateMean(const std::vector<double>& values, double confidence) {
  if (values.empty()) return EstimateFromMoments(0, 0, 0, confidence);
  // Two passes: the sum of squares about the mean loses no digits to a large mean.
  double sum = 0;
  for (double v : values) sum += v;
  const double n = static_cast<double>(values.size());
  const double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  // A single value would divide by zero here.
  const double variance = values.size() < 2 ? 0 : squares / (n - 1);
  return EstimateFromMoments(values.size(), mean, variance, confidence);
}

}  // namespace vardello
