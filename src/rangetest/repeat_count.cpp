// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rangetest/repeat_count.h"

namespace vardello {

// Twice the middle sum against the sum of its neighbours: equal exactly when the two steps are
// (all arithmetic wraps alike). Two builds of the loop, chosen once when the program loads:
// one with the 256-bit registers (four throws an instruction, where 64-bit lanes compare at
// once), and the plain one for any other processor.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
std::int64_t
CountRepeatsInRow(const std::uint64_t* sums, std::size_t throws) {
  std::int64_t repeats = 0;
  for (std::size_t k = 0; k < throws; ++k) {
    repeats += sums[k + 2] + sums[k] - 2 * sums[k + 1] == 0 ? 1 : 0;
  }
  return repeats;
}

}  // namespace vardello
