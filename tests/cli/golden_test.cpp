// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report and the dump of one long seeded run are kept in golden/: any change of what the
// program counts or shows makes this test fail. When a change is meant, scripts/regenerate-golden
// writes the files anew, and the commit message says why they changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/sim_process.h"

namespace vardello {
namespace {

// Names the first line that differs rather than printing two texts of a thousand lines.
void ExpectSameLines(const std::string& actual, const std::string& golden_file) {
  const std::string golden = testing::ReadFile(golden_file);
  if (actual == golden) return;
  const std::vector<std::string> a = testing::Lines(actual);
  const std::vector<std::string> g = testing::Lines(golden);
  std::size_t i = 0;
  while (i < std::min(a.size(), g.size()) && a[i] == g[i]) ++i;
  ADD_FAILURE() << golden_file << " differs at line " << i + 1
                << ":\n  golden: " << (i < g.size() ? g[i] : "(end)")
                << "\n  now:    " << (i < a.size() ? a[i] : "(end)")
                << "\nRun scripts/regenerate-golden if the change is meant.";
}

TEST(GoldenTest, ReportAndDumpOfSeedOneRandom100000) {
  testing::ScratchDir dir;
  const testing::SimResult r =
      testing::RunSimBinary({"--seed", "1", "--dump", dir.File("dump.txt"), "random:100000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string golden = VARDELLO_CLI_TESTS "/golden/";
  ExpectSameLines(r.out, golden + "seed1_random100000.report.txt");
  ExpectSameLines(testing::ReadFile(dir.File("dump.txt")), golden + "seed1_random100000.dump.txt");
}

}  // namespace
}  // namespace vardello
