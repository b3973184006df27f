// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

#include "app/lifetime_counts.h"
#include "charts/chart_input.h"

namespace vardello {

class Vardello;

// The fits the window follows over the run, at each doubling of the throws counted by the
// range experiment: the 216 cells and the map numbers 1 to 36 against an even spread (each
// an ordinary multinomial over independent throws).
class CheckpointLog {
 public:
  static constexpr std::int64_t kFirstCheckpoint = 1024;

  // Records the fits when `counts` has reached the next doubling since the last record.
  void Look(const LifetimeCounts& counts);
  const std::vector<CheckpointFits>& Checkpoints() const { return checkpoints_; }
  static std::vector<std::string> FitNames();

 private:
  std::int64_t next_ = kFirstCheckpoint;
  std::vector<CheckpointFits> checkpoints_;
};

// The chi-square p-value of counts against an even spread over their cells; NaN when nothing
// is counted.
double EvenFitPValue(const std::vector<std::int64_t>& counts);

// What the charts draw for the program's counts as they stand.
ChartInput ChartInputOf(const LifetimeCounts& counts, const CheckpointLog& log);

}  // namespace vardello
