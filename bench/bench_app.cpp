// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a throw costs when the whole program runs it at full speed, side by side with the least
// any throw can cost; and what one scoreboard refresh costs, headless and read by a view.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <pcg_random.hpp>
#include <string>

#include "app/vardello.h"
#include "core/random_source.h"
#include "floor.h"
#include "support/fake_platform.h"

namespace vardello {
namespace {

constexpr std::uint64_t kSeed = 20240601;

BENCHMARK(BM_DrawThreeDiceFloor);

// A started program on the fake platform, at full speed, ready for a test of `throws` with
// the queue size typed into its box.
struct FullSpeedProgram {
  explicit FullSpeedProgram(std::int32_t throws, int queue_size = kDefaultQueueSize)
      : app(platform, random) {
    // Events are looked at as often as in the window (QtPlatform::kThrowsPerClockRead).
    platform.SetThrowsPerEventCheck(256);
    app.Form_Load();
    for (int k = 0; k < 10; ++k) app.Click("Speed", 1);  // 5 s down to no delay
    app.Settings().RepeatCount = throws;
    app.Form().Hits(kSlotQueueSize).SetTextFromUser(std::to_string(queue_size));
  }
  FakePlatform platform;
  RandomSource random = RandomSource::FromSeed(kSeed);
  Vardello app;
};

// A random test of ten million throws, as "Start Random Test" runs it, at the queue size of the
// argument; the time is per throw, and the same at every size.
void BM_FullSpeedRandomTest(benchmark::State& state) {
  constexpr std::int32_t kThrows = 10'000'000;
  FullSpeedProgram program(kThrows, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RunTestFrom(program.app, "Start");
    benchmark::DoNotOptimize(program.app.Stats());
  }
  state.SetItemsProcessed(state.iterations() * kThrows);
  // Seconds per throw ("20n" is 20 ns), to set beside the floor's time per iteration.
  state.counters["per_throw"] = benchmark::Counter(
      kThrows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullSpeedRandomTest)
    ->Arg(100)
    ->Arg(kDefaultQueueSize)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One refresh after a test has run: the scoreboard and the range-test display written into
// the model and the events let run. Two throw numbers alternate so that every box changes.
// Headless nobody reads the boxes between two refreshes, so their texts are left unmade; with
// `read`, they are made at once, as when the window's view pushes the model after every
// refresh: what a refresh costs when someone reads it.
void RefreshAfterTest(benchmark::State& state, bool read) {
  FullSpeedProgram program(100000);
  RunTestFrom(program.app, "Start");
  const DiceRoll dice = MakeRoll(2, 2, 1);
  std::int32_t n = 100000;
  for (auto _ : state) {
    n = n == 100000 ? 99999 : 100000;
    program.app.RefreshScoreboard(dice, n, kPairs);
    if (read) {
      for (Control* c : program.app.Form().TakeChanged()) c->TakeChanges();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_RefreshScoreboard(benchmark::State& state) { RefreshAfterTest(state, false); }
BENCHMARK(BM_RefreshScoreboard);
void BM_RefreshScoreboardAndRead(benchmark::State& state) { RefreshAfterTest(state, true); }
BENCHMARK(BM_RefreshScoreboardAndRead);

}  // namespace
}  // namespace vardello

BENCHMARK_MAIN();
