// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/range_counts.h"

namespace vardello {

// The gap law is compared in ten classes of gap lengths: 1, 2, 3, 4-5, 6-8, 9-13, 14-21,
// 22-34, 35-64, and 65 or longer (the histogram's last bin). Short gaps, where the dependence
// between hits shows, keep classes of their own; the longer classes widen as the gaps thin out.
inline constexpr int kGapClassCount = 10;
inline constexpr std::array<int, kGapClassCount> kGapClassLast = {1,  2,  3,  5,  8,
                                                                  13, 21, 34, 64, kGapBinCount};
std::string GapClassName(int gap_class);  // "1", "4-5", "65+"
std::int64_t GapClassCount(const RangeCounts& counts, int gap_class);

struct ReferenceValue {
  double value = 0;
  double standard_error = 0;
};

// One replication of the reference run, as its counts, so that a later run of the same
// command can be checked against it.
struct ReferenceReplication {
  std::int64_t replication = 0;
  std::uint64_t seed = 0;
  std::int64_t throws = 0;
  std::int64_t hits = 0;
  std::int64_t range_37 = 0;
  std::int64_t range_38 = 0;
  std::array<std::int64_t, kGapBinCount> gaps{};
};

// What fair dice give for the figures of the range experiment that depend on its queue: the
// hit rate, the shares of 37 and 38 among all throws, the share of First among the First or
// Second throws, and the gap law. Measured once with a long seeded run of many replications;
// each error bar is the standard error from the spread between the replications.
struct FairReference {
  int queue_size = 0;
  std::string command;  // that made the values
  std::string version;  // of the program that ran it
  std::int64_t replications = 0;
  std::int64_t throws_per_replication = 0;
  std::int64_t throws = 0;
  ReferenceValue hit_rate;
  ReferenceValue share_37;
  ReferenceValue share_38;
  ReferenceValue first_share;
  std::array<ReferenceValue, kGapClassCount> gap_classes;
  std::array<ReferenceValue, kGapBinCount> gap_law;  // share of each gap bin among all gaps
  std::vector<ReferenceReplication> first_replications;
};

// The reference shipped with the program for this queue size, or nullptr: the values hold for
// one queue size only, and were measured for the default one.
const FairReference* ShippedFairReference(int queue_size);
// Reads a reference from its JSON text; throws std::runtime_error when it is malformed.
FairReference ParseFairReference(std::string_view json);

}  // namespace vardello
