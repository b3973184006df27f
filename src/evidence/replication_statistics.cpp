/*
 * Turns the figures of many replications into a mean with its 95 % interval, and into a p-value
 * for their uniformity on [0, 1]. StudentInterval reads only accumulated moments, while
 * UniformityTest needs the values themselves, sorts them in place and hands its scaled distance to
 * KolmogorovTail.
 */
#include "evidence/replication_statistics.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace vardello {

MeanInterval StudentInterval(const RunningMean& values) {
  MeanInterval interval;
  interval.count = values.Count();
  interval.mean = values.Mean();
  // A single value would leave 0 degrees of freedom, which the Student law does not accept, so
  // only the count and mean are filled in.
  if (values.Count() < 2) return interval;
  const auto n = static_cast<double>(values.Count());
  interval.standard_error = std::sqrt(values.Variance() / n);
  const boost::math::students_t law(n - 1);
  const double t = boost::math::quantile(boost::math::complement(law, 0.025));
  interval.low = interval.mean - t * interval.standard_error;
  interval.high = interval.mean + t * interval.standard_error;
  interval.has_interval = true;
  return interval;
}

double KolmogorovTail(double lambda) {
  if (lambda <= 0) return 1;
  // Below 0.2 the alternating series converges slowly and the tail is 1 to 15 digits.
  if (lambda < 0.2) return 1;
  double sum = 0;
  for (int k = 1; k <= 100; ++k) {
    const double term = std::exp(-2.0 * k * k * lambda * lambda);
    sum += (k % 2 == 1 ? term : -term);
    if (term < 1e-17) break;
  }
  return std::clamp(2.0 * sum, 0.0, 1.0);
}

KolmogorovSmirnov UniformityTest(std::vector<double>& values) {
  KolmogorovSmirnov test;
  test.count = static_cast<std::int64_t>(values.size());
  if (values.empty()) return test;
  std::sort(values.begin(), values.end());
  const auto n = static_cast<double>(values.size());
  double distance = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double below = static_cast<double>(i) / n;
    const double above = static_cast<double>(i + 1) / n;
    // The empirical distribution jumps at each value, so both sides of the step are measured: a
    // lone 0.3 gives max(1 - 0.3, 0.3 - 0) = 0.7.
    distance = std::max({distance, above - values[i], values[i] - below});
  }
  test.statistic = distance;
  const double root = std::sqrt(n);
  test.p_value = KolmogorovTail((root + 0.12 + 0.11 / root) * distance);
  return test;
}

}  // namespace vardello
