// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

namespace vardello {

// Counts against their chances. A test may hold several groups, each tested against its own
// total (the sub-categories are tested within the Pairs and within the Singles); the
// statistics and degrees of freedom of the groups add up.
struct CountGroup {
  std::vector<std::int64_t> observed;
  std::vector<double> weights;  // chances in any unit, one per cell; a cell of weight 0 is left out
};

struct ChiSquareFit {
  std::int64_t total = 0;  // every count of every group
  bool tested = false;     // false: nothing counted, or a single cell (no statistic)
  double statistic = 0;
  int degrees_of_freedom = 0;
  double p_value = 1;  // upper tail of the chi-square law
  // The smallest expected count of any cell that was tested: below 5 the chi-square law is a
  // poor guide to the statistic and the p-value wants an exact or Monte Carlo computation.
  double smallest_expected = 0;
};

// Pearson's statistic, sum of (observed - expected)^2 / expected, with cells - 1 degrees of
// freedom per group.
ChiSquareFit ChiSquareGoodnessOfFit(const std::vector<CountGroup>& groups);
ChiSquareFit ChiSquareGoodnessOfFit(const std::vector<std::int64_t>& observed,
                                    const std::vector<double>& weights);

// P(X >= statistic) for X chi-square with `degrees_of_freedom` (> 0).
double ChiSquareUpperTail(double statistic, double degrees_of_freedom);

}  // namespace vardello
