// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace vardello {

// 10 to the power i, for the full-speed refresh cadence (UpdateExponent 3 allows up to 10^7).
inline constexpr std::array<std::int32_t, 10> kPowerOfTen{
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The largest power of ten the cadence may use: UpdateExponent + 4, within the table.
inline int LargestPower(std::int16_t update_exponent) {
  return std::clamp(update_exponent + 4, 0, static_cast<int>(kPowerOfTen.size()) - 1);
}

}  // namespace vardello
