// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "batch/replication_counts.h"
#include "cli/options.h"
#include "cli/report.h"
#include "core/random_source.h"
#include "session/random_throws_state.h"

namespace vardello {

// Where a run stood when its checkpoint was taken: between two actions, or between two throws
// of the test of action `action`.
struct CheckpointPosition {
  std::size_t action = 0;  // index of the action in hand (or the next one)
  int test = 0;            // tests started so far
  bool in_test = false;
  TestInHand test_in_hand;
  std::uint64_t log_bytes = 0;  // what the log file held, whole rows
  std::uint64_t log_rows = 0;
  std::uint64_t replay_consumed = 0;
};

// A checkpoint read back: the run's options and facts, where it stood, and the saved program,
// already checked to load.
struct CheckpointResume {
  SimOptions options;
  RunFacts facts;
  CheckpointPosition position;
  RandomThrowsState random_throws;
  std::string program;  // the program's state, for LoadProgram
  std::uint64_t replay_used = 0;
};

// The checkpoint file: a first line naming the format and its version, the length of the body,
// the body (the options, the facts, the position, the statistics of the random throws and the
// program, field by field) and a CRC-32 of all before it.
std::string CheckpointText(const SimOptions& options, const RunFacts& facts,
                           const CheckpointPosition& position,
                           const RandomThrowsState& random_throws, Vardello& app,
                           const RandomSource& random);

// A checkpoint's body framed as the file holds it: the first line, the length, the body and
// the CRC-32 of all before it.
std::string FramedCheckpoint(const std::string& body);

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

// The finished results as the checkpoint holds them, one after another; `rows` is appended to
// as replications finish, so a checkpoint does not pack them all again.
void AppendReplicationRow(std::string& rows, const ReplicationResult& result);
std::string ReplicationCheckpointText(const SimOptions& options, bool seed_from_clock,
                                      std::int64_t finished, const std::string& rows);

// True when `path` reads as a checkpoint of a run of replications (whatever else is wrong with
// it); a resume of any other file is read as a plain run's.
bool IsReplicationCheckpoint(const std::string& path);
bool ReadReplicationCheckpoint(const std::string& path, ReplicationCheckpoint& checkpoint,
                               std::string& error);

}  // namespace vardello
