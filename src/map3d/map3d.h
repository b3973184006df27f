// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/dice.h"

namespace vardello {

// A two-dice point. Also what a lookup copies out as its Map2d output.
struct Point2d {
  std::int16_t Die1 = 0;
  std::int16_t Die2 = 0;
  std::int16_t Sum = 0;
  friend bool operator==(const Point2d&, const Point2d&) = default;
};

// One ordered three-dice throw and where the map puts it.
struct Point3d {
  std::int16_t Die1 = 0;
  std::int16_t Die2 = 0;
  std::int16_t Die3 = 0;
  std::int16_t Sum = 0;
  bool Unique = false;         // first, in generation order, of its unordered combination
  std::int16_t PermCount = 0;  // orderings of the combination: 1, 3 or 6
  std::int16_t MapIndex = -1;  // position in Points2d, -1 while unassigned
  Point2d Map2d;               // copy of Points2d[MapIndex] once assigned
};

// The dice of a throw to look up, in order.
struct Roll3d {
  std::int16_t Die1 = 0;
  std::int16_t Die2 = 0;
  std::int16_t Die3 = 0;
};

// Lets pending window events run; the map build calls it after each fill pass and for each
// candidate its guard passes over.
using EventPump = std::function<void()>;

// The three-dice map: every ordered throw onto one of the 36 two-dice points, six throws to a
// point, all orderings of a throw to the same point. Built by its first lookup, kept after.
class ThreeDiceMap {
 public:
  // Returns true when the throw was found (all three dice 1 to 6); only then are the three
  // outputs written. The first call builds the tables, letting events run through `pump`, also
  // when its throw is not valid. Called once per throw, so the built path stays inline.
  bool Lookup3dPoint(const Roll3d& roll, bool& is_unique, std::int16_t& map_index, Point2d& map2d,
                     const EventPump& pump) {
    if (!map_built_) [[unlikely]] {
      if (!BuildForFirstLookup(pump)) return false;
    }
    // Each ordered throw stands once in Points3d, at its cell.
    const int cell = CellOf(MakeRoll(roll.Die1, roll.Die2, roll.Die3));
    if (cell < 0) return false;
    const Point3d& point = points3d_[static_cast<std::size_t>(cell)];
    is_unique = point.Unique;
    map_index = point.MapIndex;
    map2d = point.Map2d;
    return true;
  }

  // The map index of the throw in 216-cell `cell` (0 to 215, die 1 slowest), as Lookup3dPoint
  // gives it once the map is built; for callers that have the cell already.
  std::int16_t MapIndexOfCell(std::size_t cell) const { return points3d_[cell].MapIndex; }

  bool MapBuilt() const { return map_built_; }
  const std::array<Point2d, 36>& Points2d() const { return points2d_; }
  const std::array<Point3d, 216>& Points3d() const { return points3d_; }

  // Runs the whole build, from scratch; normally left to the first lookup. Leaves MapBuilt as
  // it is: raising it is the lookup's part.
  void Build3dMap(const EventPump& pump);

 private:
  // Builds the map and raises MapBuilt. False, without building, when called again while the
  // build is still letting events run: the tables are half made then.
  bool BuildForFirstLookup(const EventPump& pump);

  std::array<Point2d, 36> points2d_{};
  std::array<Point3d, 216> points3d_{};
  bool map_built_ = false;
  bool building_ = false;
};

}  // namespace vardello
