// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "core/range_counts.h"
#include "core/state_io.h"
#include "evidence/fit_section.h"

namespace vardello {

// Every count one replication adds to the whole run, as the program holds it after its last
// action. Counts of the same family add up over replications; the shares and fits of the run
// are taken from the sums.
struct ReplicationCounts {
  // The range experiment's counts (throws to gaps and hits) are of the random tests' throws.
  std::int64_t throws = 0;
  std::array<std::int64_t, 12> categories{};  // StatsTable rows 1 to 12 of the last test
  std::array<std::int64_t, 216> cells_216{};  // every throw by its ordered cell
  std::array<std::int64_t, 36> map_numbers{};
  std::array<std::int64_t, 38> range_numbers{};
  std::array<std::int64_t, 65> gaps{};  // gaps of 1 to 64 throws, then longer ones
  std::int64_t hits = 0;
  std::int64_t first = 0;
  std::int64_t second = 0;
  std::int64_t both = 0;
  // The dice's memory of the throw before: throws whose three dice are those of the one before.
  std::int64_t repeats = 0;

  void Add(const ReplicationCounts& other);
  friend bool operator==(const ReplicationCounts&, const ReplicationCounts&) = default;
};

// What is wrong with the counts of one replication read back from a file (a checkpoint, a
// merge's input), held to what one replication counts: every count from 0 to 2^53 (First,
// Second and Both are what was typed into their boxes, so they may be below 0); the range
// numbers, map numbers and 216 cells each adding up to its throws; no more gaps than hits nor
// hits than throws; no count in the Total row, and none of the last test's categories above
// the throws of its five rows. Names the field; empty when the counts hold together.
std::string CountsFault(const ReplicationCounts& counts);
// Adds the counts `row` read back into `sums` unless a sum would pass 2^53 (or below -2^53):
// a report then adds a few hundred sums at most, which stays within 64 bits. False when not.
bool AddWithinLoadedRange(ReplicationCounts& sums, const ReplicationCounts& row);

// The counts of a program after its actions.
ReplicationCounts CountsOf(Vardello& app);
// The range experiment's counts, both ways: a replication's random throws into its counts, and
// its (or the summed) counts as the range experiment's tests take them. First, Second and Both
// are not among them: they stay the boxes'.
void TakeRangeCounts(ReplicationCounts& counts, const RangeCounts& range);
RangeCounts RangeCountsOf(const ReplicationCounts& counts);

// What one replication gave back.
struct ReplicationResult {
  std::int64_t replication = 0;  // from 1
  bool run = false;              // false: stopped before it began
  bool finished = false;         // every action ran to its end
  ReplicationCounts counts;
  std::string dump;      // the window's dump, when asked for
  std::string messages;  // what the program said on standard error
  int status = 0;        // the runner's exit status for this replication
  // The fits of the counts, made on the thread that ran the replication so that the one that
  // counts the results in order need not make them all; empty: made where it is counted (a
  // result from another process or from a checkpoint carries none).
  std::vector<FitSection> fits;
};

// A result as whole numbers and bytes, for carrying between processes.
std::vector<std::int64_t> PackNumbers(const ReplicationResult& result);
std::string PackTexts(const ReplicationResult& result);
// False when the numbers are not a packed result.
bool UnpackResult(const std::vector<std::int64_t>& numbers, const std::string& texts,
                  ReplicationResult& result);

// The finished results as a checkpoint of a run of replications holds them, one row after
// another; `rows` is appended to as replications finish, so a checkpoint does not pack them all
// again.
void AppendReplicationRow(std::string& rows, const ReplicationResult& result);
// Reads `count` rows, replications `first` on, each a finished result whose counts hold
// together: false with `fault` set (what follows "the checkpoint does not read: ") when not.
bool LoadReplicationRows(StateReader& in, std::int64_t first, std::int64_t count,
                         std::vector<ReplicationResult>& finished, std::string& fault);

}  // namespace vardello
