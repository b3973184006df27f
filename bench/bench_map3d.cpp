// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the three-dice map: one lookup per throw in the run loop, and the one-off build that
// the first throw of the first test pays.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "map3d/map3d.h"

namespace vardello {
namespace {

// The 216 ordered throws in a scattered order, so that neither the branch predictor nor the
// cache sees a plain walk.
std::array<Roll3d, 216> ScatteredThrows() {
  std::array<Roll3d, 216> throws{};
  for (int n = 0; n < 216; ++n) {
    const int k = (n * 97 + 31) % 216;  // 97 is prime to 216: every throw once
    throws[static_cast<std::size_t>(n)] =
        Roll3d{static_cast<std::int16_t>(k / 36 + 1), static_cast<std::int16_t>(k / 6 % 6 + 1),
               static_cast<std::int16_t>(k % 6 + 1)};
  }
  return throws;
}

void BM_Lookup3dPoint(benchmark::State& state) {
  ThreeDiceMap map;
  const EventPump pump = [] {};
  bool is_unique = false;
  std::int16_t map_index = 0;
  Point2d map2d;
  map.Lookup3dPoint(Roll3d{1, 1, 1}, is_unique, map_index, map2d, pump);
  const auto throws = ScatteredThrows();
  std::size_t n = 0;
  for (auto _ : state) {
    const Roll3d& roll = throws[n];
    n = n + 1 == throws.size() ? 0 : n + 1;
    benchmark::DoNotOptimize(roll);
    const bool found = map.Lookup3dPoint(roll, is_unique, map_index, map2d, pump);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(is_unique);
    benchmark::DoNotOptimize(map_index);
    benchmark::DoNotOptimize(map2d);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup3dPoint);

// As a caller uses it: the outputs feed the next step instead of being pinned in memory one
// by one.
void BM_Lookup3dPointUsed(benchmark::State& state) {
  ThreeDiceMap map;
  const EventPump pump = [] {};
  bool is_unique = false;
  std::int16_t map_index = 0;
  Point2d map2d;
  map.Lookup3dPoint(Roll3d{1, 1, 1}, is_unique, map_index, map2d, pump);
  const auto throws = ScatteredThrows();
  std::size_t n = 0;
  std::int64_t checksum = 0;
  for (auto _ : state) {
    Roll3d roll = throws[n];
    n = n + 1 == throws.size() ? 0 : n + 1;
    benchmark::DoNotOptimize(roll);
    if (map.Lookup3dPoint(roll, is_unique, map_index, map2d, pump)) {
      checksum += map_index + map2d.Sum + (is_unique ? 1 : 0);
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup3dPointUsed);

// The same loop without the lookup: what the harness itself costs per throw.
void BM_LookupLoopBaseline(benchmark::State& state) {
  bool is_unique = false;
  std::int16_t map_index = 0;
  Point2d map2d;
  const auto throws = ScatteredThrows();
  std::size_t n = 0;
  for (auto _ : state) {
    const Roll3d& roll = throws[n];
    n = n + 1 == throws.size() ? 0 : n + 1;
    benchmark::DoNotOptimize(roll);
    bool found = roll.Die1 != 0;
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(is_unique);
    benchmark::DoNotOptimize(map_index);
    benchmark::DoNotOptimize(map2d);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupLoopBaseline);

void BM_Build3dMap(benchmark::State& state) {
  const EventPump pump = [] {};
  for (auto _ : state) {
    ThreeDiceMap map;
    map.Build3dMap(pump);
    benchmark::DoNotOptimize(map.Points3d().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Build3dMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vardello

BENCHMARK_MAIN();
