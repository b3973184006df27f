// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map3d/combination.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vardello {
namespace {

// These tests compare throws of three dice by the values they hold, whatever their order, and sort
// them into triples, pairs and throws with no repeat. This helper sets only the three dice of a
// point, so the expected answers rest on the dice alone.
Point3d Throw(int a, int b, int c) {
  Point3d p;
  p.Die1 = static_cast<std::int16_t>(a);
  p.Die2 = static_cast<std::int16_t>(b);
  p.Die3 = static_cast<std::int16_t>(c);
  return p;
}

TEST(Combination, SameCombinationMeansSameDiceInAnyOrder) {
  struct Case {
    Point3d a, b;
    bool same;
  };
  const Case cases[] = {
      {Throw(1, 2, 2), Throw(2, 1, 2), true},
      // Both hold a 1 and a 2, but not as many of each.
      {Throw(1, 2, 2), Throw(1, 1, 2), false},
      {Throw(1, 1, 2), Throw(1, 2, 2), false},
      {Throw(3, 2, 1), Throw(1, 2, 3), true},
      {Throw(4, 4, 4), Throw(4, 4, 4), true},
      {Throw(4, 4, 4), Throw(4, 4, 5), false},
      {Throw(1, 2, 3), Throw(1, 2, 4), false},
      {Throw(6, 1, 6), Throw(6, 6, 1), true},
  };
  // The row 4-4-4 against 4-4-5 catches a one-way lookup: every 4 on the left occurs on the right,
  // yet the 5 has no partner.
  for (const Case& k : cases) {
    EXPECT_EQ(IsSameCombination(k.a, k.b), k.same)
        << k.a.Die1 << k.a.Die2 << k.a.Die3 << " vs " << k.b.Die1 << k.b.Die2 << k.b.Die3;
  }
}

TEST(Combination, PermutationNeedsEveryValueMatchedOnce) {
  using L = std::array<std::int16_t, 4>;
  EXPECT_TRUE(IsPermutation(L{1, 2, 2, 3}, L{2, 3, 1, 2}));
  // The first 2 uses up the only 2 on the right, so the second 2 is left unmatched.
  EXPECT_FALSE(IsPermutation(L{1, 2, 2, 3}, L{1, 2, 3, 3}));
  EXPECT_FALSE(IsPermutation(L{2, 2, 2, 2}, L{2, 2, 2, 1}));
  // Two empty lists leave nothing unmatched, so they count as permutations.
  EXPECT_TRUE(IsPermutation(std::array<std::int16_t, 0>{}, std::array<std::int16_t, 0>{}));
}

TEST(Combination, KindOfCombination) {
  struct Case {
    Point3d p;
    bool all_same, all_different, pair_only;
  };
  const Case cases[] = {
      {Throw(1, 1, 1), true, false, false}, {Throw(1, 2, 3), false, true, false},
      {Throw(3, 1, 2), false, true, false}, {Throw(1, 1, 2), false, false, true},
      {Throw(2, 1, 2), false, false, true}, {Throw(2, 1, 1), false, false, true},
  };
  // Exactly one kind holds in each row. The pair rows put the odd die last, in the middle and
  // first, so comparing only neighbouring dice would miss 2-1-2.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p.Die1 << k.p.Die2 << k.p.Die3);
    EXPECT_EQ(IsAllSame(k.p), k.all_same);
    EXPECT_EQ(IsAllDifferent(k.p), k.all_different);
    EXPECT_EQ(IsPairOnly(k.p), k.pair_only);
  }
}

}  // namespace
}  // namespace vardello
