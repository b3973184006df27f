// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "evidence/checkpoints.h"
#include "evidence/range_findings.h"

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
  // when the run has none, and then no error bars are drawn and the note says why.
  std::vector<double> range_errors;
  std::string range_errors_note;
  std::vector<std::int64_t> map_numbers;  // counts of numbers 1 to 36
  std::vector<std::int64_t> cells_216;    // throws per ordered roll, first die slowest
  std::vector<std::int64_t> gaps;         // gaps between hits of 1 to 64 throws, then longer
  // The gaps in their classes against the fair-dice gap law, where one is known for the
  // run's queue size: the shares are those of `gaps`, a standard error of 0 draws no bar.
  std::vector<GapClassRow> gap_classes;
  std::string gap_errors_note;  // why the run's class shares have no error bars
  // Otherwise the chance of each gap bin under a law of comparison, and what that law is.
  std::vector<double> gap_reference;
  std::string gap_reference_name;
  std::vector<std::string> fit_names;
  std::vector<CheckpointFits> checkpoints;
  // Where the error bars' standard errors come from, as the legend names it.
  std::string errors_from = "batch means";
};

// Where no fair-dice gap law is known for the queue size, the reference drawn with the gaps
// is the law of hits that came independently at the run's own hit rate (hits are the range
// numbers 37 and 38 among all throws of the 216 cells). Leaves the input as it is when there
// are no hits.
void AddIndependentGapReference(ChartInput& input);

// The batch means of the random throws, as the charts take them: the description of the
// range numbers and of the gap classes (with the fair-dice law of the queue size, or none),
// over `batches` complete batches. `charted` says whether the charted counts are those
// random throws (a 216 Test adds throws that are not random, which the batches leave out);
// only then do their standard errors belong to the charted shares.
struct ChartBatches {
  std::vector<RangeNumberRow> range_numbers;
  std::vector<GapClassRow> gap_classes;
  int batches = 0;
  bool has_reference = false;
  bool charted = true;
};

// The range shares' error bars and the gaps' reference from the batch means: the fair-dice
// gap law in its classes where the batches have a reference, else independent hits.
void AddBatchMeans(ChartInput& input, const ChartBatches& batches);

// The p-value chart's lines from the tests at each checkpoint, one line per test, named as
// the legend shows it (FitLegendName); a test not made at a checkpoint has no point there.
void AddCheckpoints(ChartInput& input, const std::vector<Checkpoint>& checkpoints);
// The short name of a test of the random throws by its key ("hit_rate": "hit rate").
std::string FitLegendName(const std::string& key);

}  // namespace vardello
