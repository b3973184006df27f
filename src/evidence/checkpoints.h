// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "evidence/range_findings.h"
#include "evidence/verdict.h"

namespace vardello {

// Every test again at each doubling of the random throws (2^10, 2^11, ... up to the end).
struct Checkpoint {
  std::int64_t throws = 0;
  std::vector<Finding> findings;
};

// One test followed over the checkpoints: when a bias showed up and whether it stayed. Its
// verdict across the checkpoints is the verdict at the last one: one look a test, so fair dice
// give it "unusual" or worse at the rate of a single test, kUnusualBand (about 1 in 100 runs
// for one of the eleven tests). The marks of the earlier checkpoints are many looks at
// throws that each hold the one before: fair runs show one somewhere in the grid far more
// often (measured below), so a mark that comes and goes is no news, while a flag that holds
// at every later checkpoint is.
struct FamilyVerdict {
  std::string key;
  std::string title;
  int checkpoints = 0;              // at which it was tested
  int flagged = 0;                  // of them, "unusual" or worse
  Verdict last = Verdict::Normal;   // at the last tested checkpoint: the family's verdict
  Verdict worst = Verdict::Normal;  // at any checkpoint
  // The throws of the first checkpoint from which every later one is flagged, when the last
  // one is; 0 otherwise.
  std::int64_t flagged_since = 0;
};

std::vector<FamilyVerdict> FamilyVerdicts(const std::vector<Checkpoint>& checkpoints);

// What fair runs gave, measured by scripts/fair-sweep over seeded runs with --checkpoints: the
// share of runs whose verdict across the checkpoints was "unusual" or worse for some test, and
// the share that showed a mark anywhere in the grid.
struct FairLooks {
  std::int64_t runs = 0;
  std::int64_t throws = 0;
  double some_verdict_flagged = 0;
  double some_mark = 0;
};
inline constexpr FairLooks kFairLooks{1000, 1 << 20, 0.007, 0.086};

}  // namespace vardello
