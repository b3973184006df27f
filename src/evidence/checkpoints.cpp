// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/checkpoints.h"

#include <map>

namespace vardello {

// Folds the findings of a series of checkpoints into one verdict per finding key, in the order in
// which the keys first appear. The checkpoints must come in rising order of throws, since the last
// tested one sets the verdict.
std::vector<FamilyVerdict> FamilyVerdicts(const std::vector<Checkpoint>& checkpoints) {
  std::vector<FamilyVerdict> families;
  std::map<std::string, std::size_t> index;
  for (const Checkpoint& checkpoint : checkpoints) {
    for (const Finding& finding : checkpoint.findings) {
      auto [it, added] = index.emplace(finding.key, families.size());
      if (added) {
        FamilyVerdict family;
        family.key = finding.key;
        family.title = finding.title;
        families.push_back(family);
      }
      // An untested finding still gets its row above, but it neither counts as a checkpoint nor
      // ends a run of flags.
      if (!finding.tested) continue;
      FamilyVerdict& family = families[it->second];
      ++family.checkpoints;
      const bool flagged = finding.verdict != Verdict::Normal;
      if (flagged) {
        ++family.flagged;
        // Only the start of a run is noted: flagged at 1024, normal at 2048, flagged at 4096 and
        // 8192 leaves 4096.
        if (family.last == Verdict::Normal || family.flagged_since == 0) {
          family.flagged_since = checkpoint.throws;
        }
      } else {
        family.flagged_since = 0;
      }
      family.last = finding.verdict;
      family.worst = Worst(family.worst, finding.verdict);
    }
  }
  return families;
}

}  // namespace vardello
