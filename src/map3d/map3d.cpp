// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map3d/map3d.h"

#include "map3d/build_steps.h"

namespace vardello {
void ThreeDiceMap::Build3dMap(const EventPump& pump) {
  GeneratePoints(points2d_, points3d_);
  MarkRepeats(points3d_);
  CountOrderings(points3d_);
  PresetSumSevenPoints(points2d_, points3d_);

  const Sorted2dList sorted2d = Sorted2d(points2d_);
  // Low throws onto the low points upward; then the highest throws onto the top points
  // downward, and the middle throws onto the points between, also downward.
  FillBySumRange(sorted2d, points3d_, 3, 10, 0, 99, pump);
  FillBySumRange(sorted2d, points3d_, 18, 13, 35, 0, pump);
  FillBySumRange(sorted2d, points3d_, 13, 10, 32, 0, pump);

  SpreadToAllOrderings(points3d_);
}

bool ThreeDiceMap::BuildForFirstLookup(const EventPump& pump) {
  if (building_) return false;
  struct BuildingMark {
    bool& flag;
    explicit BuildingMark(bool& f) : flag(f) { flag = true; }
    ~BuildingMark() { flag = false; }
    BuildingMark(const BuildingMark&) = delete;
    BuildingMark& operator=(const BuildingMark&) = delete;
  } mark(building_);
  Build3dMap(pump);
  map_built_ = true;
  return true;
}

}  // namespace vardello
