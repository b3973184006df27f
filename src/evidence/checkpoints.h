// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "evidence/range_findings.h"

namespace vardello {

// Every test again at each doubling of the random throws (2^10, 2^11, ... up to the end).
struct Checkpoint {
  std::int64_t throws = 0;
  std::vector<Finding> findings;
};

// One test followed over the checkpoints: when a bias showed up and whether it stayed. The
// checkpoints share their throws (each holds the one before), so one "unusual" among many is
// no news, while a flag that holds at every later checkpoint is.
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

}  // namespace vardello
