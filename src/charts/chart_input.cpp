// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/chart_input.h"

#include <cmath>
#include <numeric>

namespace vardello {

// The gap of g throws has chance p (1 - p)^(g - 1), the last bin the rest. Hits of
// overlapping pools are not independent, so the two are expected to part, most at the gap of
// one throw.
void AddIndependentGapReference(ChartInput& input) {
  const std::int64_t throws =
      std::accumulate(input.cells_216.begin(), input.cells_216.end(), std::int64_t{0});
  const std::int64_t hits =
      input.range_numbers.size() >= 38 ? input.range_numbers[36] + input.range_numbers[37] : 0;
  if (throws <= 0 || hits <= 0 || input.gaps.empty()) return;
  const double p = static_cast<double>(hits) / static_cast<double>(throws);
  const std::size_t bins = input.gaps.size();
  input.gap_reference.clear();
  for (std::size_t i = 0; i + 1 < bins; ++i) {
    input.gap_reference.push_back(p * std::pow(1 - p, static_cast<double>(i)));
  }
  input.gap_reference.push_back(std::pow(1 - p, static_cast<double>(bins - 1)));
  input.gap_reference_name = "independent hits at the run's hit rate";
}

}  // namespace vardello
