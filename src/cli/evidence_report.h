#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/range_counts.h"
#include "evidence/checkpoints.h"
#include "evidence/random_evidence.h"

namespace vardello {

// The report's sections on the random throws: which tests they cover, every test of them
// with its verdict, the range numbers as a description, and the checkpoints.
std::string EvidenceText(const RandomEvidence& evidence, const std::vector<int>& random_tests);
std::string CheckpointsText(const std::vector<Checkpoint>& checkpoints);

nlohmann::ordered_json FindingJson(const Finding& finding);
nlohmann::ordered_json CountsJson(const RangeCounts& counts);
nlohmann::ordered_json EvidenceJson(const RandomEvidence& evidence, const RangeCounts& counts,
                                    const std::vector<int>& random_tests);
nlohmann::ordered_json CheckpointsJson(const std::vector<Checkpoint>& checkpoints);

}  // namespace vardello
