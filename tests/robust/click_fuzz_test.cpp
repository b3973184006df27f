// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random presses of every button the window offers, at random points of a running test, and
// the checks of what must hold after every throw. VARDELLO_FUZZ_SEEDS and VARDELLO_FUZZ_STEPS
// (throws per seed) make the run longer and VARDELLO_FUZZ_FIRST_SEED moves it on to other seeds
// (scripts/long-run runs shards so); VARDELLO_FUZZ_SEED runs one seed alone, as a failure names
// it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "robust/click_fuzzer.h"

namespace vardello {
namespace {

std::int64_t FromEnvironment(const char* name, std::int64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoll(text, nullptr, 10);
}

TEST(ClickFuzzTest, AnyClickAtAnyMomentKeepsTheProgramSound) {
  const std::int64_t seeds = FromEnvironment("VARDELLO_FUZZ_SEEDS", 20);
  const std::int64_t steps = FromEnvironment("VARDELLO_FUZZ_STEPS", 3000);
  const std::int64_t first = FromEnvironment("VARDELLO_FUZZ_FIRST_SEED", 1);
  const std::int64_t only = FromEnvironment("VARDELLO_FUZZ_SEED", -1);
  FuzzReport total;
  std::int64_t closed = 0;
  const std::int64_t from = only >= 0 ? only : first;
  const std::int64_t to = only >= 0 ? only : first + seeds - 1;
  for (std::int64_t seed = from; seed <= to; ++seed) {
    ClickFuzzer fuzzer(static_cast<std::uint64_t>(seed), steps);
    const FuzzReport report = fuzzer.Run();
    for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
    if (!report.closed) {
      // A run that was not closed spends its throws: the presses never wedge the program.
      EXPECT_GE(report.throws, steps) << "seed " << seed << " ran " << report.throws
                                      << " throws in " << report.tests << " tests";
    }
    total.throws += report.throws;
    total.tests += report.tests;
    total.event_points += report.event_points;
    total.presses += report.presses;
    total.typed += report.typed;
    total.boxes_checked += report.boxes_checked;
    for (int p = 0; p < kFuzzPlaces; ++p) {
      total.actions_at[static_cast<std::size_t>(p)] +=
          report.actions_at[static_cast<std::size_t>(p)];
    }
    closed += report.closed ? 1 : 0;
  }
  std::string places;
  for (int p = 0; p < kFuzzPlaces; ++p) {
    places += std::string(p == 0 ? "" : ", ") + FuzzPlaceName(static_cast<FuzzPlace>(p)) + " " +
              std::to_string(total.actions_at[static_cast<std::size_t>(p)]);
  }
  std::cout << "click fuzz: " << total.throws << " throws in " << total.tests << " tests, "
            << total.event_points << " event points, " << total.presses << " presses, "
            << total.typed << " texts typed, " << total.boxes_checked << " box texts checked, "
            << closed << " runs closed mid-test\n"
            << "  actions by place: " << places << "\n";
  if (only < 0) {
    // The fuzzer reaches every place it means to: a press in each of them was made.
    for (int p = 0; p < kFuzzPlaces; ++p) {
      EXPECT_GT(total.actions_at[static_cast<std::size_t>(p)], 0)
          << "no action at " << FuzzPlaceName(static_cast<FuzzPlace>(p));
    }
  }
}

}  // namespace
}  // namespace vardello
