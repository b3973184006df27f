// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

#include "core/fit_counts.h"
#include "evidence/batch_means.h"
#include "evidence/checkpoints.h"
#include "evidence/fair_reference.h"
#include "evidence/range_findings.h"

namespace vardello {

// Every test of the random throws (all random tests together), at the end of a run or at a
// checkpoint: the counts against their chances first, then the figures of the range
// experiment against the fair-dice reference.
struct RandomEvidence {
  std::int64_t throws = 0;
  int queue_size = 0;
  const FairReference* reference = nullptr;  // none for this queue size
  int batches = 0;
  std::int64_t batch_size = 0;
  // Above 0: the errors are the spread between this many replications (each of batch_size
  // throws on average), not the batch means of one run.
  std::int64_t replications = 0;
  std::vector<Finding> findings;
  std::vector<RangeNumberRow> range_numbers;
  std::vector<GapClassRow> gap_classes;
};

// `category_fits` are the categories and sub-categories of the random throws' cells as the
// program classifies them (CategoryFitCounts of the program), tested first.
RandomEvidence GatherEvidence(const BatchMeans& batches, int queue_size,
                              const std::vector<FitCounts>& category_fits);
// The counts against their chances, summed from anywhere: the categories, the cells and the
// map numbers, then the map numbers of the throws that were not First or Second and their
// independence from First or Second. Not the repeats: they need the order of the throws,
// which summed counts need not keep.
std::vector<Finding> CountFindings(const RangeCounts& total,
                                   const std::vector<FitCounts>& category_fits);
// The findings alone, as a checkpoint keeps them.
std::vector<Finding> RandomFindings(const BatchMeans& batches, const FairReference* reference,
                                    const std::vector<FitCounts>& category_fits);

}  // namespace vardello
