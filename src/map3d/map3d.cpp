// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map3d/map3d.h"

#include "map3d/build_steps.h"

namespace vardello {

namespace {

// The map as every build makes it, and how often that build lets events run. Made once a
// process, by the first lookup of any map, and only read after: the build follows no input,
// so every map of the process would make the very same tables.
struct BuiltTables {
  std::array<Point2d, 36> points2d{};
  std::array<Point3d, 216> points3d{};
  long pumps = 0;
};

const BuiltTables& TheBuiltTables() {
  static const BuiltTables tables = [] {
    BuiltTables built;
    ThreeDiceMap scratch;
    scratch.Build3dMap([&built] { ++built.pumps; });
    built.points2d = scratch.Points2d();
    built.points3d = scratch.Points3d();
    return built;
  }();
  return tables;
}

}  // namespace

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
  // The tables come ready made; the events run as often as the build would let them, so
  // that a window stays as lively, and a click lands in the build, as if it were made here.
  const BuiltTables& built = TheBuiltTables();
  if (pump) {
    for (long k = 0; k < built.pumps; ++k) pump();
  }
  points2d_ = built.points2d;
  points3d_ = built.points3d;
  map_built_ = true;
  return true;
}

}  // namespace vardello
