// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "core/range_counts.h"
#include "evidence/checkpoints.h"
#include "evidence/evidence_json.h"
#include "evidence/random_evidence.h"
#include "evidence/summary.h"

namespace vardello {

// The report's sections on the random throws: which tests they cover, every test of them
// with its verdict, the range numbers as a description, and the checkpoints.
std::string EvidenceText(const RandomEvidence& evidence, const std::vector<int>& random_tests);
// The summary as the text reports open with it: a line per question, its word, its sentences
// wrapped beside them.
std::string SummaryText(const Summary& summary);
std::string CheckpointsText(const std::vector<Checkpoint>& checkpoints);

}  // namespace vardello
