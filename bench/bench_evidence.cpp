// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the statistics of the random throws cost a long run: the same seeded random test of
// 10^8 throws with nothing watching, with the batch means and the final report's tests, and
// with the tests taken again at every doubling. The three run in turn within each iteration
// (rotating which goes first), so the machine's drift touches all alike; the counters give
// the time of each over the plain run's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "app/range_sampler.h"
#include "app/vardello.h"
#include "app/window_results.h"
#include "core/random_source.h"
#include "evidence/batch_means.h"
#include "evidence/evidence_report.h"
#include "evidence/random_evidence.h"
#include "support/fake_platform.h"

namespace vardello {
namespace {

constexpr std::int32_t kThrows = 100'000'000;

enum class Watch { Nothing, Report, Checkpoints };

double RunOnce(Watch watch, std::int32_t throws = kThrows) {
  FakePlatform platform;
  RandomSource random = RandomSource::FromSeed(20240601);
  Vardello app(platform, random);
  app.Form_Load();
  for (int k = 0; k < 10; ++k) app.Click("Speed", 1);
  app.Settings().RepeatCount = throws;
  const auto start = std::chrono::steady_clock::now();
  if (watch == Watch::Nothing) {
    RunTestFrom(app, "Start");
    benchmark::DoNotOptimize(app.Range().State().HitCount);
  } else {
    BatchMeans batches;
    std::vector<Checkpoint> checkpoints;
    if (watch == Watch::Checkpoints) {
      batches.on_doubling = [&checkpoints](const BatchMeans& b) {
        checkpoints.push_back({b.Total().throws, RandomFindings(b, ShippedFairReference(335),
                                                                CategoryFitCounts(b.Total()))});
      };
    }
    RangeSampler sampler(
        app,
        [&batches](const RangeCounts& stretch) {
          batches.Add(stretch);
          return batches.ThrowsToBatchEnd();
        },
        batches.ThrowsToBatchEnd());
    sampler.BeginRandomTest();
    RunTestFrom(app, "Start");
    sampler.EndRandomTest();
    const RandomEvidence evidence =
        GatherEvidence(batches, 335, CategoryFitCounts(batches.Total()));
    std::string text = EvidenceText(evidence, {1});
    if (!checkpoints.empty()) text += CheckpointsText(checkpoints);
    benchmark::DoNotOptimize(text);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EvidenceCostAt1e8Throws(benchmark::State& state) {
  double seconds[3] = {0, 0, 0};
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int which = (turn + k) % 3;
      seconds[which] += RunOnce(static_cast<Watch>(which));
    }
    ++turn;
  }
  state.counters["plain_s"] = seconds[0] / static_cast<double>(state.iterations());
  state.counters["report_over_plain"] = seconds[1] / seconds[0];
  state.counters["checkpoints_over_plain"] = seconds[2] / seconds[0];
}
BENCHMARK(BM_EvidenceCostAt1e8Throws)->Unit(benchmark::kSecond)->Iterations(3);

// One run of one kind (0 nothing, 1 the report, 2 the checkpoints too), for counting
// instructions under callgrind where the machine is too busy for timings: see
// bench/evidence_cost.sh.
void BM_OneRun(benchmark::State& state) {
  for (auto _ : state) {
    RunOnce(static_cast<Watch>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  }
}
BENCHMARK(BM_OneRun)
    ->ArgsProduct({{0, 1, 2}, {1 << 20, 1 << 22}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace vardello

BENCHMARK_MAIN();
