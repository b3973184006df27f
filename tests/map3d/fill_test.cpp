// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "map3d/build_steps.h"
#include "map3d/combination.h"
#include "map3d/map3d.h"

namespace vardello {
namespace {

using Dice = std::array<int, 3>;

// The tables as the fill runs find them: generated, first orderings marked and counted, and
// the sum-7 points preset.
class FillRun : public ::testing::Test {
 protected:
  void SetUp() override {
    GeneratePoints(points2d_, points3d_);
    MarkRepeats(points3d_);
    CountOrderings(points3d_);
    PresetSumSevenPoints(points2d_, points3d_);
    preset_ = points3d_;
    sorted2d_ = Sorted2d(points2d_);
  }

  void Fill(int first_sum, int last_sum, int start_pos, int end_pos) {
    FillBySumRange(sorted2d_, points3d_, static_cast<std::int16_t>(first_sum),
                   static_cast<std::int16_t>(last_sum), static_cast<std::int16_t>(start_pos),
                   static_cast<std::int16_t>(end_pos), [this] { ++pumps_; });
  }

  // The 2d map index each combination received from the fill, by its first ordering.
  std::map<Dice, int> Placed() const {
    std::map<Dice, int> placed;
    for (std::size_t n = 0; n < points3d_.size(); ++n) {
      const Point3d& p = points3d_[n];
      if (p.MapIndex == preset_[n].MapIndex) continue;
      EXPECT_TRUE(p.Unique) << "the fill writes only first orderings";
      EXPECT_EQ(p.Map2d, points2d_[static_cast<std::size_t>(p.MapIndex)]);
      placed[Dice{p.Die1, p.Die2, p.Die3}] = p.MapIndex;
    }
    return placed;
  }

  std::array<Point2d, 36> points2d_{};
  std::array<Point3d, 216> points3d_{};
  std::array<Point3d, 216> preset_{};
  Sorted2dList sorted2d_{};
  int pumps_ = 0;
};

TEST_F(FillRun, SortedListTakesPointsBySumThenPosition) {
  const std::array<int, 36> expected_index = {0,  1,  6,  2,  7,  12, 3,  8,  13, 18, 4,  9,
                                              14, 19, 24, 5,  10, 15, 20, 25, 30, 11, 16, 21,
                                              26, 31, 17, 22, 27, 32, 23, 28, 33, 29, 34, 35};
  for (std::size_t n = 0; n < 36; ++n) {
    EXPECT_EQ(sorted2d_[n].Index, expected_index[n]) << n;
    EXPECT_EQ(sorted2d_[n].Point, points2d_[static_cast<std::size_t>(expected_index[n])]) << n;
  }
}

TEST_F(FillRun, PresetFillsTheSumSevenPointsWithSixThrowsEach) {
  std::map<int, int> throws_on_point;
  for (const Point3d& p : preset_) {
    const bool preset = p.Sum == 7 || p.Sum == 14 || IsAllSame(p);
    ASSERT_EQ(p.MapIndex >= 0, preset) << p.Die1 << p.Die2 << p.Die3;
    if (!preset) continue;
    EXPECT_EQ(p.Map2d.Sum, 7);
    ++throws_on_point[p.MapIndex];
  }
  EXPECT_EQ(throws_on_point,
            (std::map<int, int>{{5, 6}, {10, 6}, {15, 6}, {20, 6}, {25, 6}, {30, 6}}));
}

TEST_F(FillRun, OneTargetSumUpwardAndDownward) {
  // Upward with equal sums: only that sum. 1-1-3 and 1-2-2 (three orderings each) fill the
  // first point.
  Fill(5, 5, 0, 99);
  EXPECT_EQ(Placed(), (std::map<Dice, int>{{{1, 1, 3}, 0}, {{1, 2, 2}, 0}}));
  EXPECT_EQ(pumps_, 20);

  // Downward the last sum is not a target: 5 down to 4 takes only the 5s, onto the top point.
  SetUp();
  Fill(5, 4, 35, 0);
  EXPECT_EQ(Placed(), (std::map<Dice, int>{{{1, 1, 3}, 35}, {{1, 2, 2}, 35}}));
}

TEST_F(FillRun, CombinationThatWouldOverfillWaitsForALaterPass) {
  // Sum 6: 1-1-4 starts the first point at three; 1-2-3 (six orderings) would overfill it and
  // waits. Sum 8 completes the first point with 1-1-6 and fills the next three; only the second
  // pass places 1-2-3, on the fifth sorted point.
  Fill(6, 8, 0, 99);
  EXPECT_EQ(Placed(), (std::map<Dice, int>{{{1, 1, 4}, 0},
                                           {{1, 1, 6}, 0},
                                           {{1, 2, 5}, 1},
                                           {{1, 3, 4}, 6},
                                           {{2, 2, 4}, 2},
                                           {{2, 3, 3}, 2},
                                           {{1, 2, 3}, 7}}));
}

TEST_F(FillRun, OverfillingCombinationStaysUnplacedWhenNothingCompletesThePoint) {
  Fill(5, 6, 0, 99);
  const auto placed = Placed();
  EXPECT_EQ(placed, (std::map<Dice, int>{{{1, 1, 3}, 0}, {{1, 2, 2}, 0}, {{1, 1, 4}, 1}}));
  EXPECT_EQ(points3d_[static_cast<std::size_t>(6 * 1 + 2)].MapIndex, -1);  // 1-2-3
}

TEST_F(FillRun, HighSumsArePassedOverOnTheLowPoints) {
  // Six combinations of sum 11, each passed over in each of 20 scans of 20 passes.
  Fill(11, 11, 0, 99);
  EXPECT_TRUE(Placed().empty());
  EXPECT_EQ(pumps_, 20 * (20 * 6 + 1));

  // The guard's edge: sorted position 17 is kept clear, position 18 takes the first 11.
  SetUp();
  Fill(11, 11, 17, 99);
  EXPECT_TRUE(Placed().empty());
  SetUp();
  Fill(11, 11, 18, 99);
  EXPECT_EQ(Placed().at(Dice{1, 4, 6}), 20);

  // Downward from the lowest point of sum 8: 1-5-6 completes it, the run steps over the
  // preset sum-7 points and the rest of the 12s and 11s are kept off the points below.
  SetUp();
  Fill(12, 10, 21, 0);
  EXPECT_EQ(Placed(), (std::map<Dice, int>{{{1, 5, 6}, 11}}));
}

TEST_F(FillRun, RunEndsWhenItHasCompletedItsPositions) {
  // Two positions to complete: 1-1-2 and 1-1-3 fill the first, 1-2-2 and 1-1-4 the second,
  // and the run stops within its first pass.
  Fill(3, 10, 0, 2);
  EXPECT_EQ(Placed(),
            (std::map<Dice, int>{{{1, 1, 2}, 0}, {{1, 1, 3}, 0}, {{1, 2, 2}, 1}, {{1, 1, 4}, 1}}));
  EXPECT_EQ(pumps_, 0);
}

TEST_F(FillRun, RunEndsWhenItLeavesTheList) {
  // Downward from the first point: completing it leaves the list.
  Fill(5, 4, 0, -5);
  EXPECT_EQ(Placed(), (std::map<Dice, int>{{{1, 1, 3}, 0}, {{1, 2, 2}, 0}}));
  EXPECT_EQ(pumps_, 0);
}

}  // namespace
}  // namespace vardello
