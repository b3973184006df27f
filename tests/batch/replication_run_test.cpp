// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/replication_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>

namespace vardello {
namespace {

// The count goes into both `count` and `text`, so 20000 gives "random:20000"; keep the two in
// step.
Action RandomTest(std::int32_t count) {
  Action action;
  action.kind = ActionKind::Random;
  action.count = count;
  action.text = "random:" + std::to_string(count);
  return action;
}

// Pressed while no test is running, when the window hides this button and so refuses it. The
// refusal message quotes the action as "press:Stop_clk".
Action PressStop() {
  Action action;
  action.kind = ActionKind::Press;
  action.control = "Stop_clk";
  action.text = "press:Stop_clk";
  return action;
}

struct Ran {
  ReplicationResult result;
  std::string messages;
};

// Runs one replication from start to end on this thread. `stop` is set before the run begins and
// never changes during it, and the messages are read only once Run has returned.
Ran RunOne(const ReplicationSetup& setup, std::int64_t replication, bool stop) {
  std::atomic<bool> stop_flag{stop};
  std::atomic<std::int64_t> throws_in_hand{0};
  ReplicationControl control{stop_flag, throws_in_hand};
  std::ostringstream messages;
  ReplicationRun run(setup, replication, control, messages);
  Ran ran{run.Run(false), ""};
  ran.messages = messages.str();
  return ran;
}

// The throws of both actions add up in one result: 20000 + 5000 = 25000. That total is the same
// for any finished replication of this setup, so replications 1 and 2 are told apart by their
// cells.
TEST(ReplicationRunTest, EachReplicationThrowsItsOwnStreamAndTheSameOneAgain) {
  ReplicationSetup setup;
  setup.seed = 42;
  setup.actions = {RandomTest(20000), RandomTest(5000)};
  const Ran first = RunOne(setup, 1, false);
  EXPECT_TRUE(first.result.finished);
  EXPECT_EQ(first.result.status, 0);
  EXPECT_EQ(first.result.counts.throws, 25000);
  EXPECT_EQ(RunOne(setup, 1, false).result.counts, first.result.counts);
  EXPECT_NE(RunOne(setup, 2, false).result.counts.cells_216, first.result.counts.cells_216);
}

// A stop is not an error: `finished` turns false while the status stays 0, unlike the status 2 of
// a refused action.
TEST(ReplicationRunTest, TheRunsStopFlagStopsTheTestAndTheActionsAfterIt) {
  ReplicationSetup setup;
  setup.seed = 7;
  setup.actions = {RandomTest(2000000), RandomTest(2000000)};
  const Ran stopped = RunOne(setup, 1, true);
  EXPECT_FALSE(stopped.result.finished);
  EXPECT_EQ(stopped.result.status, 0);
  // Stopped at the first test's first refresh: far short of its throws, none of the second.
  EXPECT_GT(stopped.result.counts.throws, 0);
  EXPECT_LT(stopped.result.counts.throws, 2000000);
}

// The count of 1000 shows where the run ended: the first test is kept whole, and had the third
// action run too it would be 2000.
TEST(ReplicationRunTest, AButtonTheWindowRefusesEndsTheReplicationAsABadAction) {
  ReplicationSetup setup;
  setup.seed = 7;
  setup.actions = {RandomTest(1000), PressStop(), RandomTest(1000)};
  const Ran refused = RunOne(setup, 1, false);
  EXPECT_FALSE(refused.result.finished);
  EXPECT_EQ(refused.result.status, 2);
  EXPECT_EQ(refused.result.counts.throws, 1000);
  EXPECT_EQ(refused.messages,
            "vardello-sim: action 'press:Stop_clk': Stop_clk is hidden at this moment; the "
            "remaining actions were not run\n");
}

}  // namespace
}  // namespace vardello
