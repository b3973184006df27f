// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "batch/replication_counts.h"
#include "cli/options.h"
#include "core/random_source.h"
#include "session/session_checkpoint.h"

namespace vardello {

// A checkpoint of a plain run read back: its options beside what the session kept.
struct CheckpointResume : SessionCheckpoint {
  SimOptions options;
};

// A plain run's checkpoint: its options (what the command line asked) before the session's
// state (the facts, the position, the statistics of the random throws and the program).
std::string CheckpointText(const SimOptions& options, const RunFacts& facts,
                           const CheckpointPosition& position,
                           const RandomThrowsState& random_throws, Vardello& app,
                           const RandomSource& random);

// Reads and checks a checkpoint: false with `error` set ("FILE: what is wrong") for a file that
// cannot be read, is cut off or damaged, or is no checkpoint of this program.
bool ReadCheckpoint(const std::string& path, CheckpointResume& resume, std::string& error);

// A run of replications keeps, in the same file format, its options (with the seed it threw
// from) and the results of replications first to first + k - 1: the finished ones that come
// first in order. A resume runs the others from their start.
struct ReplicationCheckpoint {
  SimOptions options;
  bool seed_from_clock = false;
  std::vector<ReplicationResult> finished;
};

// Its options and the `finished` rows appended by AppendReplicationRow.
std::string ReplicationCheckpointText(const SimOptions& options, bool seed_from_clock,
                                      std::int64_t finished, const std::string& rows);

bool ReadReplicationCheckpoint(const std::string& path, ReplicationCheckpoint& checkpoint,
                               std::string& error);

}  // namespace vardello
