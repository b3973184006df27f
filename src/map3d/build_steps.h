// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

#include "map3d/map3d.h"

namespace vardello {

// The steps of ThreeDiceMap::Build3dMap, in the order it runs them.

// Fills both tables in position order: every record's dice and sum, each throw marked as the
// first of its combination, with no orderings counted and no point assigned yet.
void GeneratePoints(std::array<Point2d, 36>& points2d, std::array<Point3d, 216>& points3d);

// Keeps Unique only on the first throw, in position order, of each combination.
void MarkRepeats(std::array<Point3d, 216>& points3d);

// Gives each first throw the number of orderings of its combination: 1, 3 or 6.
void CountOrderings(std::array<Point3d, 216>& points3d);

// One two-dice point in the order the fill runs visit them.
struct Sorted2dEntry {
  std::int16_t Index = 0;  // position of the point in Points2d
  Point2d Point;           // copy of that point
  friend bool operator==(const Sorted2dEntry&, const Sorted2dEntry&) = default;
};

using Sorted2dList = std::array<Sorted2dEntry, 36>;

// The 36 two-dice points by ascending sum; points of equal sum keep their Points2d order.
Sorted2dList Sorted2d(const std::array<Point2d, 36>& points2d);

// Gives the six points of sum 7 their fixed throws: every ordering of the sum-7 and sum-14
// throws and of the six triples, six ordered throws to each point.
void PresetSumSevenPoints(const std::array<Point2d, 36>& points2d,
                          std::array<Point3d, 216>& points3d);

// One fill run: packs the not yet placed first orderings of the target three-dice sums into the
// sorted two-dice points, six ordered throws to a point, starting at `start_pos` of `sorted2d`.
// first_sum <= last_sum runs upward over the sums first_sum..last_sum and the positions;
// first_sum > last_sum runs downward over first_sum..last_sum+1. Calls `pump` after each of its
// 20 passes and for each combination it passes over because its sum is too high for a point of
// sum 6 or less.
void FillBySumRange(const Sorted2dList& sorted2d, std::array<Point3d, 216>& points3d,
                    std::int16_t first_sum, std::int16_t last_sum, std::int16_t start_pos,
                    std::int16_t end_pos, const EventPump& pump);

// Every ordering takes the orderings count and the point of its combination's first throw.
void SpreadToAllOrderings(std::array<Point3d, 216>& points3d);

}  // namespace vardello
