// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "map3d/map3d.h"

namespace vardello {

// True when `b` holds the same values as `a` in some order. Each value of `a`, in turn, claims
// the first equal value of `b` that no earlier value has claimed; the lists are rearrangements of
// each other exactly when every value finds one.
template <std::size_t N>
bool IsPermutation(const std::array<std::int16_t, N>& a, const std::array<std::int16_t, N>& b) {
  std::array<bool, N> used{};
  for (std::size_t i = 0; i < N; ++i) {
    bool found = false;
    for (std::size_t j = 0; j < N; ++j) {
      if (used[j] || b[j] != a[i]) continue;
      used[j] = true;
      found = true;
      break;
    }
    if (!found) return false;
  }
  return true;
}

// True when b's three dice are a rearrangement of a's: the same unordered combination.
bool IsSameCombination(const Point3d& a, const Point3d& b);

// The three kinds of combination, which decide how many orderings a throw has.
bool IsAllSame(const Point3d& p);       // three equal dice: one ordering
bool IsAllDifferent(const Point3d& p);  // three different dice: six orderings
bool IsPairOnly(const Point3d& p);      // exactly two equal dice: three orderings

}  // namespace vardello
