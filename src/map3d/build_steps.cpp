// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map3d/build_steps.h"

#include <cstddef>

#include "map3d/combination.h"

namespace vardello {

// Lists every throw of two and of three dice, then groups the 216 ordered throws into unordered
// combinations by flags and counts kept in the table itself. The steps depend on each other
// through Unique: GeneratePoints sets it everywhere, MarkRepeats clears it on all but the first
// ordering, and the later steps treat the throws still marked as the representatives of their
// combinations. SpreadToAllOrderings copies the representatives' results to the rest, so it has to
// run after the points have been assigned.
void GeneratePoints(std::array<Point2d, 36>& points2d, std::array<Point3d, 216>& points3d) {
  std::size_t n2 = 0;
  std::size_t n3 = 0;
  for (std::int16_t die1 = 1; die1 <= 6; ++die1) {
    for (std::int16_t die2 = 1; die2 <= 6; ++die2) {
      // The loops give a point the position 6 * (die1 - 1) + (die2 - 1), so 3 and 4 land at 15
      // with sum 7. The cast is needed because adding two int16_t values yields an int, which the
      // braces would refuse to narrow.
      points2d[n2++] = Point2d{die1, die2, static_cast<std::int16_t>(die1 + die2)};
      for (std::int16_t die3 = 1; die3 <= 6; ++die3) {
        Point3d& point = points3d[n3++];
        // Starting from a fresh record also resets the fields not set below, such as Map2d, so a
        // table that was filled before carries nothing over.
        point = Point3d{};
        point.Die1 = die1;
        point.Die2 = die2;
        point.Die3 = die3;
        point.Sum = static_cast<std::int16_t>(die1 + die2 + die3);
        point.Unique = true;
        point.PermCount = 0;
        // -1 lies outside the positions 0 to 35 of the two-dice table, so it cannot be mistaken
        // for an assigned point.
        point.MapIndex = -1;
      }
    }
  }
}

// Because b always lies after a, the earliest ordering is never cleared. For 1-1-2 that is
// position 1, and its repeats 1-2-1 at 6 and 2-1-1 at 36 lose the flag. Of the 216 throws 56 stay
// marked.
void MarkRepeats(std::array<Point3d, 216>& points3d) {
  for (std::size_t a = 0; a < points3d.size(); ++a) {
    for (std::size_t b = a + 1; b < points3d.size(); ++b) {
      // Whether a is itself a repeat need not be checked: the first ordering has by then cleared
      // every later match, so such a pass changes nothing.
      if (points3d[b].Unique && IsSameCombination(points3d[a], points3d[b])) {
        points3d[b].Unique = false;
      }
    }
  }
}

void CountOrderings(std::array<Point3d, 216>& points3d) {
  for (Point3d& point : points3d) {
    // Repeats keep the count 0 from GeneratePoints until SpreadToAllOrderings fills it in.
    if (!point.Unique) continue;
    // Exactly one of the three tests holds for any throw, so the order of these lines does not
    // matter. The counts add up to the whole table: 6 triples * 1 + 20 all-different * 6 + 30
    // pairs * 3 = 216.
    if (IsAllSame(point)) point.PermCount = 1;
    if (IsAllDifferent(point)) point.PermCount = 6;
    if (IsPairOnly(point)) point.PermCount = 3;
  }
}

void SpreadToAllOrderings(std::array<Point3d, 216>& points3d) {
  for (Point3d& target : points3d) {
    for (const Point3d& first : points3d) {
      // Just one marked throw matches each target, so the copy happens once per target and the
      // loop needs no break. A marked throw finds itself and keeps its values, while 2-1-1 takes
      // those of 1-1-2, including the count 3.
      if (!first.Unique || !IsSameCombination(first, target)) continue;
      target.PermCount = first.PermCount;
      target.Map2d = first.Map2d;
      target.MapIndex = first.MapIndex;
    }
  }
}

}  // namespace vardello
