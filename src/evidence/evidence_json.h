// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "core/range_counts.h"
#include "evidence/checkpoints.h"
#include "evidence/random_evidence.h"
#include "evidence/summary.h"

namespace vardello {

// The results JSON's sections on the random throws (see docs/vardello-sim.schema.json): every
// test with its statistic, p-value and verdict, the counts, the description of the range
// numbers and gap classes, and the checkpoints. The runner and the window write the same.
// The summary: the worst verdict, a line per question with its word, and the mapping's figures.
nlohmann::ordered_json SummaryJson(const Summary& summary);
nlohmann::ordered_json FindingJson(const Finding& finding);
nlohmann::ordered_json CountsJson(const RangeCounts& counts);
nlohmann::ordered_json EvidenceJson(const RandomEvidence& evidence, const RangeCounts& counts,
                                    const std::vector<int>& random_tests);
nlohmann::ordered_json CheckpointsJson(const std::vector<Checkpoint>& checkpoints);

}  // namespace vardello
