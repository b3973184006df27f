// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map3d/map3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "map3d/combination.h"

namespace vardello {
namespace {

using Dice = std::array<std::int16_t, 3>;

// Index of an ordered throw in the table of 216, with the first die counting most: 1-1-1 is 0,
// 3-2-1 is 36*2 + 6*1 + 0 = 78, and 6-6-6 is 215. The dice must be 1 to 6, as nothing here checks
// them.
std::size_t Position(int a, int b, int c) {
  return static_cast<std::size_t>(36 * (a - 1) + 6 * (b - 1) + (c - 1));
}

// Brings all orderings of a throw to one ascending key, so 3-1-2 and 2-3-1 both become {1, 2, 3}.
// The combinations in kExpectedMap are written in the same ascending form and would not be found
// otherwise.
Dice Sorted(const Point3d& p) {
  Dice d{p.Die1, p.Die2, p.Die3};
  std::sort(d.begin(), d.end());
  return d;
}

// Splits an index of 0 to 35 into two dice, the first counting most: 29 gives 29 / 6 + 1 = 5 and
// 29 % 6 + 1 = 6, so the point is 5-6 with sum 11.
Point2d PointAt(int map_index) {
  const auto die1 = static_cast<std::int16_t>(map_index / 6 + 1);
  const auto die2 = static_cast<std::int16_t>(map_index % 6 + 1);
  return Point2d{die1, die2, static_cast<std::int16_t>(die1 + die2)};
}

// The map the build must come out with: each two-dice point and the combinations on it.
const std::map<int, std::vector<Dice>> kExpectedMap = {
    {0, {{1, 1, 2}, {1, 1, 3}}},
    {1, {{1, 1, 4}, {1, 2, 2}}},
    {2, {{1, 1, 6}, {2, 2, 4}}},
    {3, {{1, 4, 4}, {2, 3, 3}}},
    {4, {{1, 3, 6}}},
    {5, {{1, 1, 1}, {1, 1, 5}, {2, 2, 2}, {3, 3, 3}}},
    {6, {{1, 2, 3}}},
    {7, {{1, 2, 5}}},
    {8, {{1, 2, 6}}},
    {9, {{1, 4, 5}}},
    {10, {{1, 2, 4}}},
    {11, {{3, 4, 5}}},
    {12, {{1, 3, 4}}},
    {13, {{1, 3, 5}}},
    {14, {{2, 3, 5}}},
    {15, {{1, 3, 3}, {2, 2, 3}}},
    {16, {{3, 3, 5}, {3, 4, 4}}},
    {17, {{1, 5, 5}, {3, 3, 6}}},
    {18, {{2, 2, 5}, {2, 2, 6}}},
    {19, {{2, 4, 4}, {3, 3, 4}}},
    {20, {{3, 5, 6}}},
    {21, {{2, 4, 5}}},
    {22, {{2, 4, 6}}},
    {23, {{3, 4, 6}}},
    {24, {{2, 3, 4}}},
    {25, {{4, 4, 6}, {4, 5, 5}}},
    {26, {{2, 3, 6}}},
    {27, {{1, 5, 6}}},
    {28, {{2, 5, 6}}},
    {29, {{4, 5, 6}}},
    {30, {{2, 6, 6}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}}},
    {31, {{1, 4, 6}}},
    {32, {{2, 5, 5}, {4, 4, 5}}},
    {33, {{1, 6, 6}, {3, 5, 5}}},
    {34, {{3, 6, 6}, {5, 5, 6}}},
    {35, {{4, 6, 6}, {5, 6, 6}}},
};

// Shares one map among the suite's tests, so it is built once. The tests only look things up in
// it, which keeps them independent of the order they run in.
class BuiltMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    map_ = new ThreeDiceMap;
    bool is_unique = false;
    std::int16_t map_index = 0;
    Point2d map2d;
    // The first lookup is what builds the map, and pumps_ counts the events run meanwhile.
    ASSERT_TRUE(
        map_->Lookup3dPoint(Roll3d{1, 1, 1}, is_unique, map_index, map2d, [] { ++pumps_; }));
  }
  static void TearDownTestSuite() {
    delete map_;
    map_ = nullptr;
  }
  static const std::array<Point3d, 216>& Points() { return map_->Points3d(); }

  static ThreeDiceMap* map_;
  static int pumps_;
};
ThreeDiceMap* BuiltMap::map_ = nullptr;
int BuiltMap::pumps_ = 0;

TEST_F(BuiltMap, EveryCombinationSitsOnItsTwoDicePoint) {
  std::map<Dice, int> expected_index;
  for (const auto& [map_index, combinations] : kExpectedMap) {
    for (const Dice& dice : combinations) {
      // emplace reports false for a key already present, so a combination written under two points
      // stops the test here.
      ASSERT_TRUE(expected_index.emplace(dice, map_index).second) << "listed twice";
    }
  }
  // The 56 are 6 triples, 6 * 5 = 30 pairs with an odd die, and 20 combinations of three different
  // dice.
  ASSERT_EQ(expected_index.size(), 56u);

  for (const Point3d& p : Points()) {
    const Dice dice = Sorted(p);
    SCOPED_TRACE(testing::Message() << p.Die1 << "-" << p.Die2 << "-" << p.Die3);
    // Must stop the test on a missing combination, since at() below would throw for it.
    ASSERT_EQ(expected_index.count(dice), 1u);
    EXPECT_EQ(p.MapIndex, expected_index.at(dice));
    EXPECT_EQ(p.Map2d, PointAt(expected_index.at(dice)));
  }

  // Every two-dice point takes exactly six of the ordered throws.
  std::array<int, 36> throws_on_point{};
  for (const Point3d& p : Points()) ++throws_on_point[static_cast<std::size_t>(p.MapIndex)];
  // 216 throws over 36 points leave 6 for each. Point 6 gets them from the six orderings of 1-2-3
  // alone, point 5 from 1-1-5 with three orderings and three triples with one each.
  for (int n : throws_on_point) EXPECT_EQ(n, 6);
}

TEST_F(BuiltMap, TwoDicePointsAndThrowsStandInPositionOrder) {
  for (int n = 0; n < 36; ++n) EXPECT_EQ(map_->Points2d()[static_cast<std::size_t>(n)], PointAt(n));
  for (int a = 1; a <= 6; ++a) {
    for (int b = 1; b <= 6; ++b) {
      for (int c = 1; c <= 6; ++c) {
        const Point3d& p = Points()[Position(a, b, c)];
        EXPECT_EQ(p.Die1, a);
        EXPECT_EQ(p.Die2, b);
        EXPECT_EQ(p.Die3, c);
        EXPECT_EQ(p.Sum, a + b + c);
      }
    }
  }
}

TEST_F(BuiltMap, FirstOrderingOfEachCombinationIsMarkedAndCounted) {
  int unique = 0;
  int orderings = 0;
  std::map<int, int> combinations_by_count;
  for (const Point3d& p : Points()) {
    // The ascending ordering has the lowest position of its combination: 1-1-2 stands at 1, 1-2-1
    // at 6 and 2-1-1 at 36.
    const bool non_decreasing = p.Die1 <= p.Die2 && p.Die2 <= p.Die3;
    EXPECT_EQ(p.Unique, non_decreasing) << p.Die1 << p.Die2 << p.Die3;
    // Later orderings are skipped so that each combination adds its PermCount once.
    if (!p.Unique) continue;
    ++unique;
    orderings += p.PermCount;
    ++combinations_by_count[p.PermCount];
  }
  EXPECT_EQ(unique, 56);
  // 6 * 1 + 30 * 3 + 20 * 6 = 216, so the counts cover every ordered throw.
  EXPECT_EQ(orderings, 216);
  EXPECT_EQ(combinations_by_count, (std::map<int, int>{{1, 6}, {3, 30}, {6, 20}}));

  struct Case {
    int a, b, c;
    std::size_t position;
    bool unique;
    int perm_count;
  };
  // The last two cases show that orderings which are not the first carry the full count too.
  for (const Case& k : {Case{1, 1, 1, 0, true, 1}, Case{1, 1, 2, 1, true, 3},
                        Case{2, 1, 1, 36, false, 3}, Case{3, 2, 1, 78, false, 6}}) {
    ASSERT_EQ(Position(k.a, k.b, k.c), k.position);
    const Point3d& p = Points()[k.position];
    EXPECT_EQ(p.Unique, k.unique) << k.position;
    EXPECT_EQ(p.PermCount, k.perm_count) << k.position;
  }
}

TEST_F(BuiltMap, SumSevenPointsHoldSevensFourteensAndTriples) {
  for (const Point3d& p : Points()) {
    const bool sum_seven_point = p.Map2d.Sum == 7;
    const bool triple = IsAllSame(p);
    // The numbers fit exactly: 15 throws total 7, 15 total 14 and 6 are triples, which makes 36,
    // and the six points of sum 7 take 6 throws each. No triple totals 7 or 14, so nothing is
    // counted twice.
    EXPECT_EQ(sum_seven_point, p.Sum == 7 || p.Sum == 14 || triple) << p.Die1 << p.Die2 << p.Die3;
    if (sum_seven_point || triple) continue;
    // Low throws went to the low points and high throws to the high ones.
    if (p.Sum <= 10) {
      // The border lies between totals 10 and 11: 1-3-6 is on index 4, the point 1-5 with sum 6,
      // while 1-4-6 is on index 31, the point 6-2 with sum 8.
      EXPECT_LE(p.Map2d.Sum, 6) << p.Die1 << p.Die2 << p.Die3;
    } else {
      EXPECT_GE(p.Map2d.Sum, 8) << p.Die1 << p.Die2 << p.Die3;
    }
  }
}

TEST_F(BuiltMap, EventsRunAfterEveryFillPass) {
  // Three fill runs of 20 passes; with this map the guard never passes a combination over.
  EXPECT_EQ(pumps_, 60);
}

TEST_F(BuiltMap, LookupGivesTheThrowsPointWithoutBuildingAgain) {
  struct Case {
    Roll3d roll;
    bool unique;
    std::int16_t map_index;
  };
  const Case cases[] = {
      {{1, 1, 1}, true, 5},  {{5, 1, 1}, false, 5},  {{4, 5, 6}, true, 29},  {{6, 5, 4}, false, 29},
      {{2, 3, 4}, true, 24}, {{4, 3, 2}, false, 24}, {{6, 6, 6}, true, 30},  {{1, 1, 2}, true, 0},
      {{2, 1, 1}, false, 0}, {{1, 2, 1}, false, 0},  {{6, 6, 5}, false, 35}, {{3, 5, 4}, false, 11},
  };
  const int pumps_before = pumps_;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.roll.Die1 << k.roll.Die2 << k.roll.Die3);
    // Each output starts at a value the lookup must replace: the opposite flag, an index below the
    // range and a point no two dice give. An output left unwritten therefore fails.
    bool is_unique = !k.unique;
    std::int16_t map_index = -7;
    Point2d map2d{9, 9, 9};
    ASSERT_TRUE(map_->Lookup3dPoint(k.roll, is_unique, map_index, map2d, [] { ++pumps_; }));
    EXPECT_EQ(is_unique, k.unique);
    EXPECT_EQ(map_index, k.map_index);
    EXPECT_EQ(map2d, PointAt(k.map_index));
  }
  EXPECT_EQ(pumps_, pumps_before);

  // Every valid throw answers with its own record.
  for (const Point3d& p : Points()) {
    bool is_unique = false;
    std::int16_t map_index = -1;
    Point2d map2d;
    ASSERT_TRUE(
        map_->Lookup3dPoint(Roll3d{p.Die1, p.Die2, p.Die3}, is_unique, map_index, map2d, nullptr));
    EXPECT_EQ(is_unique, p.Unique);
    EXPECT_EQ(map_index, p.MapIndex);
    EXPECT_EQ(map2d, p.Map2d);
  }
}

// A die outside 1 to 6 on any of the three places, including the limits either side.
const Roll3d kInvalidThrows[] = {
    {0, 3, 3},  {7, 1, 1}, {1, 0, 1}, {1, 7, 1},         {1, 1, 0},         {1, 1, 7},
    {-1, 1, 1}, {0, 0, 0}, {6, 6, 7}, {INT16_MIN, 1, 1}, {1, 1, INT16_MAX},
};

// Presets the outputs to values that do not belong together, as index 17 is the point 3-6, so a
// write of a real point would show. It works on a built map and on a fresh one, where the call
// also sets off the build.
void ExpectNotFoundAndOutputsKept(ThreeDiceMap& map, const Roll3d& roll) {
  SCOPED_TRACE(testing::Message() << roll.Die1 << "," << roll.Die2 << "," << roll.Die3);
  bool is_unique = true;
  std::int16_t map_index = 17;
  const Point2d before{3, 4, 12};
  Point2d map2d = before;
  EXPECT_FALSE(map.Lookup3dPoint(roll, is_unique, map_index, map2d, nullptr));
  EXPECT_TRUE(is_unique);
  EXPECT_EQ(map_index, 17);
  EXPECT_EQ(map2d, before);
}

TEST_F(BuiltMap, InvalidThrowIsNotFoundAndLeavesOutputs) {
  for (const Roll3d& roll : kInvalidThrows) ExpectNotFoundAndOutputsKept(*map_, roll);
}

TEST(ThreeDiceMapLookup, FailedFirstCallStillBuilds) {
  ThreeDiceMap map;
  EXPECT_FALSE(map.MapBuilt());
  ExpectNotFoundAndOutputsKept(map, Roll3d{0, 3, 3});
  EXPECT_TRUE(map.MapBuilt());
  EXPECT_EQ(map.Points3d()[Position(4, 5, 6)].MapIndex, 29);

  bool is_unique = false;
  std::int16_t map_index = -1;
  Point2d map2d;
  int pumps = 0;
  // The counter staying at 0 shows that the failed call had already done the whole build.
  ASSERT_TRUE(map.Lookup3dPoint(Roll3d{6, 5, 4}, is_unique, map_index, map2d, [&] { ++pumps; }));
  EXPECT_EQ(map_index, 29);
  EXPECT_EQ(map2d, (Point2d{5, 6, 11}));
  EXPECT_EQ(pumps, 0);
}

TEST(ThreeDiceMapLookup, MapBuiltRisesOnlyAfterTheBuildReturns) {
  ThreeDiceMap map;
  int pumps = 0;
  bool seen_built_while_building = false;
  bool is_unique = false;
  std::int16_t map_index = -1;
  Point2d map2d;
  ASSERT_TRUE(map.Lookup3dPoint(Roll3d{2, 3, 4}, is_unique, map_index, map2d, [&] {
    ++pumps;
    // The flag is or-ed so that a single early true is kept to the end.
    seen_built_while_building = seen_built_while_building || map.MapBuilt();
  }));
  // Without this, the check below would also pass if the events had never run.
  EXPECT_GE(pumps, 60);
  EXPECT_FALSE(seen_built_while_building);
  EXPECT_EQ(map_index, 24);
  EXPECT_EQ(map2d, (Point2d{5, 1, 6}));
}

TEST(ThreeDiceMapLookup, LookupFromInsideTheBuildFindsNothingAndDoesNotRebuild) {
  // Events run during the build; a lookup reached from there must not start over on the
  // half-made tables.
  ThreeDiceMap map;
  int nested_calls = 0;
  int nested_found = 0;
  bool is_unique = false;
  std::int16_t map_index = -1;
  Point2d map2d;
  const EventPump pump = [&] {
    ++nested_calls;
    bool u = false;
    std::int16_t i = -1;
    Point2d p;
    // 1-1-1 is a valid throw, so only the unfinished build can make it miss. The null pump keeps
    // this lookup from calling back into the lambda.
    if (map.Lookup3dPoint(Roll3d{1, 1, 1}, u, i, p, nullptr)) ++nested_found;
  };
  ASSERT_TRUE(map.Lookup3dPoint(Roll3d{1, 1, 1}, is_unique, map_index, map2d, pump));
  EXPECT_EQ(nested_calls, 60);
  EXPECT_EQ(nested_found, 0);
  EXPECT_EQ(map_index, 5);
  EXPECT_EQ(map2d, (Point2d{1, 6, 7}));
}

TEST(ThreeDiceMapBuild, BuildsWithoutAPumpAndRebuildsTheSame) {
  ThreeDiceMap map;
  map.Build3dMap(nullptr);
  // Plain auto takes a copy of the table, which the second build cannot overwrite. A reference
  // would compare the new table with itself.
  const auto first = map.Points3d();
  map.Build3dMap(nullptr);
  for (std::size_t n = 0; n < first.size(); ++n) {
    EXPECT_EQ(map.Points3d()[n].MapIndex, first[n].MapIndex) << n;
    EXPECT_EQ(map.Points3d()[n].Unique, first[n].Unique) << n;
    EXPECT_EQ(map.Points3d()[n].PermCount, first[n].PermCount) << n;
  }
}

}  // namespace
}  // namespace vardello
