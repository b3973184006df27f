// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The runner in this process: every run keeps its state in its own objects, so runs one after
// another give what separate processes give.
#include "cli/runner.h"

#include <gtest/gtest.h>

#include "cli/sim_process.h"

namespace vardello {
namespace {

using testing::RunSimBinary;
using testing::RunSimInProcess;

TEST(RunnerTest, RunsInOneProcessAsInTheirOwn) {
  const std::vector<std::string> args = {"--seed", "21",    "--json",  "random:4000",
                                         "216",    "reset", "feed:700"};
  const testing::SimResult first = RunSimInProcess(args);
  const testing::SimResult second = RunSimInProcess(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(first.out, RunSimBinary(args).out);
}

TEST(RunnerTest, ReadsTheReplayFromStandardInput) {
  const testing::SimResult r =
      RunSimInProcess({"--replay", "-", "--json", "random:3"}, testing::ThrowLines(5003, 4));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"throws_read\": 5003"), std::string::npos) << r.out;

  // Standard input is checked as it is read: here the bad line comes in the queue fill.
  const testing::SimResult bad = RunSimInProcess({"--replay", "-"}, "1 2 3\n1 2 9\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("vardello-sim: -:2: die 3 is 9: a die shows 1 to 6: the replay stopped "
                          "there, during the range test's queue fill in test 1",
                          0),
            0u)
      << bad.err;
  EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace vardello
