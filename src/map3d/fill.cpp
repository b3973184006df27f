// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstddef>
#include <initializer_list>

#include "map3d/build_steps.h"
#include "map3d/combination.h"

namespace vardello {
namespace {

constexpr int kPasses = 20;
constexpr int kScansPerSum = 20;
constexpr int kThrowsPerPoint = 6;

// Above this three-dice sum a combination belongs among the high two-dice points only.
constexpr int kHighestLowSum = 10;
// High sums are kept out of the sorted positions below this one (the points of sum 2 to 6 and
// the first sum-7 points).
constexpr int kGuardPosition = 18;

void Pump(const EventPump& pump) {
  if (pump) pump();
}

void Assign(Point3d& point, const Sorted2dEntry& entry) {
  point.MapIndex = entry.Index;
  point.Map2d = entry.Point;
}

bool InList(int i) { return i >= 0 && i < 36; }

struct Preset {
  std::int16_t map_index;
  std::initializer_list<std::array<std::int16_t, 3>> combinations;
};

// Each row is six ordered throws.
const Preset kPresets[] = {
    {5, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {1, 1, 5}}},
    {10, {{1, 2, 4}}},
    {15, {{1, 3, 3}, {2, 2, 3}}},
    {20, {{3, 5, 6}}},
    {25, {{4, 4, 6}, {4, 5, 5}}},
    {30, {{4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {2, 6, 6}}},
};

}  // namespace

Sorted2dList Sorted2d(const std::array<Point2d, 36>& points2d) {
  Sorted2dList sorted{};
  std::size_t placed = 0;
  for (int target = 2; placed < sorted.size(); ++target) {
    for (std::size_t n = 0; n < points2d.size() && placed < sorted.size(); ++n) {
      if (points2d[n].Sum != target) continue;
      sorted[placed].Index = static_cast<std::int16_t>(n);
      sorted[placed].Point = points2d[n];
      ++placed;
    }
  }
  return sorted;
}

void PresetSumSevenPoints(const std::array<Point2d, 36>& points2d,
                          std::array<Point3d, 216>& points3d) {
  for (const Preset& preset : kPresets) {
    for (const auto& dice : preset.combinations) {
      Point3d combination;
      combination.Die1 = dice[0];
      combination.Die2 = dice[1];
      combination.Die3 = dice[2];
      for (Point3d& point : points3d) {
        if (!IsSameCombination(combination, point)) continue;
        point.MapIndex = preset.map_index;
        point.Map2d = points2d[static_cast<std::size_t>(preset.map_index)];
      }
    }
  }
}

void FillBySumRange(const Sorted2dList& sorted2d, std::array<Point3d, 216>& points3d,
                    std::int16_t first_sum, std::int16_t last_sum, std::int16_t start_pos,
                    std::int16_t end_pos, const EventPump& pump) {
  const bool ascending = first_sum <= last_sum;
  const int step = ascending ? 1 : -1;
  // A downward run stops short of last_sum, so that the runs 18..13 and 13..10 share no sum.
  const int target_count = ascending ? last_sum - first_sum + 1 : first_sum - last_sum;
  const int positions_to_complete = ascending ? end_pos - start_pos : start_pos - end_pos;

  int i = start_pos;  // position in sorted2d being filled
  int s = 0;          // ordered throws position i holds so far
  int j = 0;          // positions this run has completed
  if (!InList(i)) return;

  for (int pass = 0; pass < kPasses; ++pass) {
    for (int k = 0; k < target_count; ++k) {
      const int target = first_sum + step * k;
      for (int scan = 0; scan < kScansPerSum; ++scan) {
        for (Point3d& candidate : points3d) {
          if (candidate.Sum != target || !candidate.Unique || candidate.MapIndex >= 0) continue;
          if (candidate.Sum > kHighestLowSum && i < kGuardPosition) {
            Pump(pump);
            continue;
          }
          s += candidate.PermCount;
          if (s < kThrowsPerPoint) {
            Assign(candidate, sorted2d[static_cast<std::size_t>(i)]);
            continue;
          }
          if (s > kThrowsPerPoint) {
            // Would overfill the point; the combination waits for a later scan or pass.
            s -= candidate.PermCount;
            continue;
          }
          Assign(candidate, sorted2d[static_cast<std::size_t>(i)]);
          s = 0;
          ++j;
          // The sum-7 points were preset; step over them.
          do {
            i += step;
          } while (InList(i) && sorted2d[static_cast<std::size_t>(i)].Point.Sum == 7);
          if (!InList(i)) return;
          if (!ascending && i < end_pos) return;
          if (j >= positions_to_complete) return;
          // A completed point starts the next scan afresh from the first throw.
          break;
        }
      }
    }
    Pump(pump);
  }
}

}  // namespace vardello
