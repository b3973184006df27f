// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map3d/combination.h"

namespace vardello {

// Sorts throws into kinds by comparing their dice without regard to order. Repeated values must
// match in number too: 1-1-2 and 2-1-1 are the same combination, but 1-1-2 and 1-2-2 are not,
// because the second 1 finds no unclaimed partner.
bool IsSameCombination(const Point3d& a, const Point3d& b) {
  const std::array<std::int16_t, 3> dice_a{a.Die1, a.Die2, a.Die3};
  const std::array<std::int16_t, 3> dice_b{b.Die1, b.Die2, b.Die3};
  return IsPermutation(dice_a, dice_b);
}

// Two comparisons are enough, since Die1 == Die3 follows from them.
bool IsAllSame(const Point3d& p) { return p.Die1 == p.Die2 && p.Die2 == p.Die3; }

// All three pairs must be compared: 1-2-1 passes the first two tests and fails only on Die1
// against Die3.
bool IsAllDifferent(const Point3d& p) {
  return p.Die1 != p.Die2 && p.Die2 != p.Die3 && p.Die1 != p.Die3;
}

// Defined as what the other two leave over, so every throw belongs to exactly one kind, which
// CountOrderings relies on.
bool IsPairOnly(const Point3d& p) { return !IsAllSame(p) && !IsAllDifferent(p); }

}  // namespace vardello
