// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

namespace vardello {

class Vardello;

// The counts of the range experiment that run on for the life of the window, as plain
// numbers: what the charts draw and what the results file carries, so both read the same.
struct LifetimeCounts {
  std::vector<std::int64_t> range_numbers;  // numbers 1 to 38 at index 0 to 37
  std::vector<std::int64_t> map_numbers;    // numbers 1 to 36 at index 0 to 35
  std::vector<std::int64_t> cells_216;      // every throw per ordered roll, first die slowest
  std::vector<std::int64_t> gaps;           // gaps of 1 to 64 throws, then all longer ones
};

LifetimeCounts CollectLifetimeCounts(Vardello& program);

}  // namespace vardello
