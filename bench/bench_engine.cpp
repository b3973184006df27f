// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a throw costs in the run loop, against the least any throw can cost: three draws of
// the generator made into dice and counted.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <pcg_random.hpp>

#include "core/dice.h"
#include "core/number_text.h"
#include "core/random_source.h"
#include "core/roll_dice.h"
#include "floor.h"
#include "stats/classify.h"
#include "stats/stats_table.h"

namespace vardello {
namespace {

constexpr std::uint64_t kSeed = 20240601;

BENCHMARK(BM_DrawThreeDiceFloor);

// The engine's share of one throw of the run loop: roll, classify, tally.
void BM_RollClassifyTally(benchmark::State& state) {
  RandomSource source = RandomSource::FromSeed(kSeed);
  DiceRoller roller(source);
  StatsTable table;
  DiceRoll dice;
  std::int32_t roll_number = 0;
  for (auto _ : state) {
    ++roll_number;
    roller.RollDice(dice, roll_number, false);
    const Classification c = ClassifyRoll(dice);
    TallyThrow(table, c.primary, c.sub);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(table);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RollClassifyTally);

// The same without the tally: what the tally's twelve rows add shows as the difference.
void BM_RollClassify(benchmark::State& state) {
  RandomSource source = RandomSource::FromSeed(kSeed);
  DiceRoller roller(source);
  DiceRoll dice;
  std::int32_t roll_number = 0;
  for (auto _ : state) {
    ++roll_number;
    roller.RollDice(dice, roll_number, false);
    Classification c = ClassifyRoll(dice);
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RollClassify);

// The 216 test: the same work with the dice taken from the sequence.
void BM_Sequence216ClassifyTally(benchmark::State& state) {
  RandomSource source = RandomSource::FromSeed(kSeed);
  DiceRoller roller(source);
  StatsTable table;
  DiceRoll dice;
  std::int32_t n = 0;
  for (auto _ : state) {
    n = n == 216 ? 1 : n + 1;
    roller.RollDice(dice, n, true);
    const Classification c = ClassifyRoll(dice);
    TallyThrow(table, c.primary, c.sub);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(table);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sequence216ClassifyTally);

// A refresh writes some 500 boxes; these are the texts most of them get.
void BM_FormatPatternPercent(benchmark::State& state) {
  std::int32_t count = 0;
  for (auto _ : state) {
    count = count == 1000 ? 1 : count + 1;
    benchmark::DoNotOptimize(FormatPattern(count / 4321.0, "00.000%"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPatternPercent);

void BM_FormatPatternDeviation(benchmark::State& state) {
  std::int32_t count = 0;
  for (auto _ : state) {
    count = count == 1000 ? 1 : count + 1;
    benchmark::DoNotOptimize(FormatPattern(count / 38000.0 - 1.0 / 76, "0.000000"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPatternDeviation);

void BM_GeneralNumber(benchmark::State& state) {
  std::int32_t count = 0;
  for (auto _ : state) {
    count = count == 1000 ? 1 : count + 1;
    benchmark::DoNotOptimize(GeneralNumber(count / 7.0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneralNumber);

void BM_IntText(benchmark::State& state) {
  std::int32_t count = 0;
  for (auto _ : state) {
    count += 7919;
    benchmark::DoNotOptimize(IntText(count));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntText);

}  // namespace
}  // namespace vardello

BENCHMARK_MAIN();
