// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/checkpoint_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vardello {
namespace {

// A run on a simulated clock: the timer ticks every `every` seconds, and a checkpoint taken
// at a tick costs `cost` seconds of the run, as a slow file system's fsyncs would.
struct Simulated {
  int checkpoints = 0;
  double spent = 0;  // seconds spent writing checkpoints
};

Simulated SimulatedRun(double every, double cost, double length) {
  Simulated run;
  double now = 0;
  CheckpointPacing pacing(every, now);
  while (now < length) {
    now += every;  // the next tick
    if (!pacing.Due(now)) continue;
    const double start = now;
    now += cost;
    pacing.Taken(start, now);
    ++run.checkpoints;
    run.spent += cost;
  }
  return run;
}

TEST(CheckpointPacingTest, CheckpointsTakeAtMostTheirShareOfTheRunWhateverTheyCost) {
  struct Case {
    double every;
    double cost;
  };
  const Case cases[] = {{0.001, 0.002}, {0.001, 0.5}, {0.01, 0.05}, {1, 3}, {60, 200}};
  const double length = 10000;
  for (const Case& c : cases) {
    const Simulated run = SimulatedRun(c.every, c.cost, length);
    // One checkpoint more than the share allows may end the run.
    EXPECT_LE(run.spent, CheckpointPacing::kMostShare * length + c.cost)
        << c.every << " " << c.cost;
    EXPECT_GE(run.checkpoints, 1) << c.every << " " << c.cost;
  }
}

TEST(CheckpointPacingTest, CheapCheckpointsFollowTheIntervalAsked) {
  for (const double every : {0.5, 1.0, 60.0}) {
    // Checkpoints that cost nothing, or a tenth of the share, come at every tick.
    for (const double cost : {0.0, every * CheckpointPacing::kMostShare / 10}) {
      const Simulated run = SimulatedRun(every, cost, 6000);
      EXPECT_NEAR(run.checkpoints, 6000 / (every + cost), 1) << every << " " << cost;
    }
  }
}

}  // namespace
}  // namespace vardello
