// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the range experiment: ColorTest once per throw at the smallest, the default and the
// largest queue, and one DisplayColorTest refresh into the window model.
//
// What to look for: ColorTest costs the same at every queue size (the ring of running sums
// makes every pool one subtraction); a refresh of the range-test panel stays well under 15 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rangetest/range_experiment.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

// The tests' bench for a range test on its own, with the queue size typed in.
std::unique_ptr<RangeBench> Bench(int queue_size) {
  auto bench = std::make_unique<RangeBench>(RandomSource::FromSeed(11));
  bench->form.Hits(19).SetText(std::to_string(queue_size));
  return bench;
}

// Random throws made ahead, so that the loop times the range test, not the dice.
std::vector<DiceRoll> Throws() {
  std::mt19937 source(5);
  std::uniform_int_distribution<int> die(1, 6);
  std::vector<DiceRoll> throws(1 << 16);
  for (DiceRoll& d : throws) d = MakeRoll(die(source), die(source), die(source));
  return throws;
}

template <typename Range>
void ThrowLoop(benchmark::State& state, Range& range) {
  const std::vector<DiceRoll> throws = Throws();
  std::int32_t n = 1;
  // The first throw fills the queue and builds the map: not what is timed.
  range.ColorTest(throws[0], n);
  std::size_t k = 1;
  for (auto _ : state) {
    ++n;
    range.ColorTest(throws[k], n);
    k = (k + 1) & (throws.size() - 1);
  }
  benchmark::DoNotOptimize(range.State().HitCount);
  state.SetItemsProcessed(state.iterations());
  // The share of throws that take the hit path, with its texts.
  state.counters["hits"] = static_cast<double>(range.State().HitCount) / static_cast<double>(n);
}

void BM_ColorTest(benchmark::State& state) {
  auto bench = Bench(static_cast<int>(state.range(0)));
  auto range = std::make_unique<RangeExperiment>(bench->Context());
  ThrowLoop(state, *range);
}
BENCHMARK(BM_ColorTest)->Arg(100)->Arg(335)->Arg(5000);

// One refresh after a run of throws, in a grid measure (0 counts, 1 percentages,
// 2 deviations) and a range measure (0 percentages, 1 deviations, 2 worst-counters). The
// changes are taken from the model after each refresh, as the view does.
void BM_DisplayColorTest(benchmark::State& state) {
  auto bench = Bench(335);
  auto range = std::make_unique<RangeExperiment>(bench->Context());
  const std::vector<DiceRoll> throws = Throws();
  std::int32_t n = 0;
  for (const DiceRoll& d : throws) range->ColorTest(d, ++n);
  range->State().GridMeasure = static_cast<std::int16_t>(state.range(0));
  range->State().RangeMeasure = static_cast<std::int16_t>(state.range(1));
  for (auto _ : state) {
    // A few throws between refreshes, so that every share moves a little.
    for (int k = 0; k < 4; ++k) {
      ++n;
      range->ColorTest(throws[static_cast<std::size_t>(n) & (throws.size() - 1)], n);
    }
    range->DisplayColorTest(throws[0], n);
    for (Control* c : bench->form.TakeChanged()) c->TakeChanges();
  }
}

BENCHMARK(BM_DisplayColorTest)
    ->ArgNames({"grid", "range"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vardello

BENCHMARK_MAIN();
