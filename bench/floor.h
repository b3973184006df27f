// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The least any throw can cost, shared by the benchmarks that compare against it so that each
// program measures it side by side with its own figures in one run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <pcg_random.hpp>

namespace vardello {

inline constexpr std::uint64_t kFloorSeed = 20240601;

// The floor: three draws, one die each, counted in the 216 cells of the grid.
inline void BM_DrawThreeDiceFloor(benchmark::State& state) {
  pcg32 generator(kFloorSeed);
  std::array<std::int32_t, 216> cells{};
  const auto die = [&generator] {
    const float r = static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f);
    return static_cast<int>(static_cast<double>(r) * 6.0 + 1.0);
  };
  for (auto _ : state) {
    const int a = die();
    const int b = die();
    const int c = die();
    ++cells[static_cast<std::size_t>((a - 1) * 36 + (b - 1) * 6 + (c - 1))];
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(cells);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace vardello
