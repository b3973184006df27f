// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

namespace vardello {

// Gaps between hits of up to this many throws have a bin of their own; longer ones share the
// last bin (as the range test's gap histogram keeps them).
inline constexpr int kGapBinCount = 65;

// What the range experiment counted over a stretch of random throws: plain numbers, taken as
// differences of the experiment's running counters, so that they add up over stretches.
struct RangeCounts {
  std::int64_t throws = 0;
  std::int64_t hits = 0;
  std::array<std::int64_t, 38> range_numbers{};   // number n at n - 1
  std::array<std::int64_t, 36> map_numbers{};     // number n at n - 1, every throw
  std::array<std::int64_t, 216> cells{};          // the 216-cell index, every throw
  std::array<std::int64_t, kGapBinCount> gaps{};  // gap d at d - 1; 65 and longer at 64
  // Throws whose three dice are those of the throw before them, die by die.
  std::int64_t repeats = 0;

  RangeCounts& operator+=(const RangeCounts& other);
  RangeCounts& operator-=(const RangeCounts& other);
  friend RangeCounts operator-(RangeCounts a, const RangeCounts& b) { return a -= b; }
  friend bool operator==(const RangeCounts&, const RangeCounts&) = default;

  // A throw whose range number is 37 or 38 had First or Second; its own dice never enter the
  // pools that decide it, so the map numbers of the other throws are as even as any.
  // The map numbers of the throws that were not First or Second: their range numbers 1 to 36.
  std::int64_t MapNumberOfOthers(int number) const { return range_numbers[number - 1]; }
  // The map numbers of the First or Second throws.
  std::int64_t MapNumberOfFirstOrSecond(int number) const {
    return map_numbers[number - 1] - range_numbers[number - 1];
  }
  std::int64_t Gaps() const;
};

}  // namespace vardello
