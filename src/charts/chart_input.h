// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vardello {

// The p-values of the fits at one checkpoint of a run (a doubling of the throws).
struct CheckpointFits {
  std::int64_t throws = 0;
  std::vector<double> p_values;  // one per name of ChartInput::fit_names; NaN: no fit there
};

// Everything the charts draw, as plain numbers: the window fills it from the program, the
// report from a results file. An empty list draws an empty chart that says so.
struct ChartInput {
  std::vector<std::int64_t> range_numbers;  // counts of numbers 1 to 38
  // The standard error of each range number's share (from batch means of the run); empty
  // when the run has none, and then no error bars are drawn.
  std::vector<double> range_errors;
  std::vector<std::int64_t> map_numbers;  // counts of numbers 1 to 36
  std::vector<std::int64_t> cells_216;    // throws per ordered roll, first die slowest
  std::vector<std::int64_t> gaps;         // gaps between hits of 1 to 64 throws, then longer
  // The chance of each gap bin under the reference law, and what that law is.
  std::vector<double> gap_reference;
  std::string gap_reference_name;
  std::vector<std::string> fit_names;
  std::vector<CheckpointFits> checkpoints;
};

// Until the fair-dice gap law is measured, the reference drawn with the gaps is the law of
// hits that came independently at the run's own hit rate (hits are the range numbers 37 and
// 38 among all throws of the 216 cells). Leaves the input as it is when there are no hits.
void AddIndependentGapReference(ChartInput& input);

}  // namespace vardello
