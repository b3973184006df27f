// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/chart_data.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "evidence/chi_square.h"

namespace vardello {

double EvenFitPValue(const std::vector<std::int64_t>& counts) {
  const ChiSquareFit fit = ChiSquareGoodnessOfFit(counts, std::vector<double>(counts.size(), 1.0));
  return fit.tested ? fit.p_value : std::numeric_limits<double>::quiet_NaN();
}

std::vector<std::string> CheckpointLog::FitNames() { return {"216 cells", "map numbers 1-36"}; }

void CheckpointLog::Look(const LifetimeCounts& counts) {
  const std::int64_t throws =
      std::accumulate(counts.cells_216.begin(), counts.cells_216.end(), std::int64_t{0});
  if (throws < next_) {
    // Fewer throws than at the last record cannot happen while the window is open; a log
    // that starts over is simpler than one that lies.
    if (!checkpoints_.empty() && throws < checkpoints_.back().throws) {
      checkpoints_.clear();
      next_ = kFirstCheckpoint;
    }
    return;
  }
  checkpoints_.push_back(
      {throws, {EvenFitPValue(counts.cells_216), EvenFitPValue(counts.map_numbers)}});
  while (next_ <= throws) next_ *= 2;
}

ChartInput ChartInputOf(const LifetimeCounts& counts, const CheckpointLog& log) {
  ChartInput input;
  input.range_numbers = counts.range_numbers;
  input.map_numbers = counts.map_numbers;
  input.cells_216 = counts.cells_216;
  input.gaps = counts.gaps;
  input.fit_names = CheckpointLog::FitNames();
  input.checkpoints = log.Checkpoints();
  AddIndependentGapReference(input);
  return input;
}

}  // namespace vardello
