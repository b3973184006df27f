// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/chi_square.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <limits>

namespace vardello {

// Tests counts against their chances with Pearson's chi-square. The grouped overload of
// ChiSquareGoodnessOfFit does the work: it adds up statistic and degrees of freedom over the
// groups, then asks ChiSquareUpperTail for the p-value. The overload for plain vectors wraps them
// as a single group.
double ChiSquareUpperTail(double statistic, double degrees_of_freedom) {
  if (statistic <= 0) return 1;
  const boost::math::chi_squared distribution(degrees_of_freedom);
  return boost::math::cdf(boost::math::complement(distribution, statistic));
}

ChiSquareFit ChiSquareGoodnessOfFit(const std::vector<CountGroup>& groups) {
  ChiSquareFit fit;
  double statistic = 0;
  int df = 0;
  double smallest = std::numeric_limits<double>::infinity();
  for (const CountGroup& group : groups) {
    std::int64_t total = 0;
    double weight_sum = 0;
    for (std::int64_t o : group.observed) total += o;
    for (double w : group.weights) weight_sum += w;
    fit.total += total;
    // Such a group has no expected counts to compare with, so it adds neither statistic nor
    // degrees of freedom.
    if (total == 0 || weight_sum <= 0) continue;
    int cells = 0;
    for (std::size_t i = 0; i < group.observed.size() && i < group.weights.size(); ++i) {
      // Total times weight first, so that a count that meets its chance exactly gives 0.
      const double expected = static_cast<double>(total) * group.weights[i] / weight_sum;
      // An expected count of 0 would be a division by zero below; the cell takes no degree of
      // freedom either.
      if (expected <= 0) continue;
      const double d = static_cast<double>(group.observed[i]) - expected;
      statistic += d * d / expected;
      if (expected < smallest) smallest = expected;
      ++cells;
    }
    // Each group loses one degree for its own total: groups of 3 and 2 cells give 2 + 1 = 3.
    if (cells > 1) df += cells - 1;
  }
  fit.statistic = statistic;
  fit.degrees_of_freedom = df;
  fit.tested = fit.total > 0 && df > 0;
  // Without a tested cell the minimum would still be infinity, so an untested fit reports 0.
  fit.smallest_expected = fit.tested ? smallest : 0;
  if (fit.tested) fit.p_value = ChiSquareUpperTail(statistic, df);
  return fit;
}

ChiSquareFit ChiSquareGoodnessOfFit(const std::vector<std::int64_t>& observed,
                                    const std::vector<double>& weights) {
  return ChiSquareGoodnessOfFit(std::vector<CountGroup>{{observed, weights}});
}

}  // namespace vardello
