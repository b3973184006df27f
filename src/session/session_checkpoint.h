// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/vardello.h"
#include "core/random_source.h"
#include "core/state_io.h"
#include "session/random_throws_state.h"
#include "session/session.h"

namespace vardello {

// The checkpoint file: a first line naming the format and its version, the length of the body,
// the body field by field and a CRC-32 of all before it. The body starts with the head (the
// version of the program that wrote it and, for a run of replications, the word that says so);
// what the run was asked to do follows, then what it kept so far.

// A checkpoint's body framed as the file holds it.
std::string FramedCheckpoint(const std::string& body);

// The body of a checkpoint file, checked for its first line, length and checksum: false with
// `error` set ("FILE: what is wrong") for a file that cannot be read, is cut off or damaged, or
// is no checkpoint of this program.
bool ReadCheckpointBody(const std::string& path, std::string& body, std::string& error);

void SaveCheckpointHead(StateWriter& out, bool replications);
// What is wrong with the head, if anything.
std::optional<std::string> CheckpointHeadFault(StateReader& in, bool replications);

// The body of the checkpoint at `path`, checked, with `in` set to read it from the first field
// after its head, which is checked to be of this program's version (and of a run of
// replications when `replications`): false with `error` set ("FILE: what is wrong") when not.
bool OpenCheckpoint(const std::string& path, bool replications, std::string& body,
                    std::optional<StateReader>& in, std::string& error);

// True when `path` reads as a checkpoint of a run of replications (whatever else is wrong with
// it); a resume of any other file is read as a plain run's.
bool IsReplicationCheckpoint(const std::string& path);

// Fields that a checkpoint keeps in more than one of its parts.
void SaveOptionalText(StateWriter& out, std::string_view name, const std::optional<std::string>& v);
bool LoadOptionalText(StateReader& in, std::string_view name, std::optional<std::string>& v);
// Loaded dice: the weight of every face, or none.
void SaveFaceWeights(StateWriter& out, const std::optional<std::array<double, 6>>& weights);
bool LoadFaceWeights(StateReader& in, std::optional<std::array<double, 6>>& weights);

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

// What a session kept, read back from its checkpoint: the run's facts, where it stood, the
// statistics of the random throws and the saved program, already checked to load.
struct SessionCheckpoint {
  RunFacts facts;
  CheckpointPosition position;
  RandomThrowsState random_throws;
  std::string program;  // the program's state, for LoadProgram
  std::uint64_t replay_used = 0;
};

void SaveSessionState(StateWriter& out, const RunFacts& facts, const CheckpointPosition& position,
                      const RandomThrowsState& random_throws, Vardello& app,
                      const RandomSource& random);
// Reads the rest of `body` from `in` on: false with `fault` set (what follows "the checkpoint
// does not read: ") when it does not read or its program does not load. `replayed`: the run
// throws from a replay.
bool LoadSessionState(StateReader& in, std::string_view body, bool replayed,
                      SessionCheckpoint& state, std::string& fault);

}  // namespace vardello
