// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report of replications over counts made up for it: what it says of the dice when the
// sums and the replications disagree.
#include "batch/replication_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace vardello {
namespace {

// A replication whose cells, map numbers and range numbers 1 to 36 come out exactly even,
// but for `shift` throws moved from one cell to the next.
ReplicationCounts Replication(std::int64_t shift) {
  ReplicationCounts counts;
  counts.throws = 21600;
  counts.cells_216.fill(100);
  counts.cells_216[0] += shift;
  counts.cells_216[1] -= shift;
  counts.map_numbers.fill(600);
  for (std::size_t n = 0; n < 36; ++n) counts.range_numbers[n] = 580;
  counts.range_numbers[36] = 360;
  counts.range_numbers[37] = 360;
  counts.repeats = 100;  // as many as 21600 throws in even cells give
  return counts;
}

// Replications that lean one way and the other by turns cancel in the sums: only the spread
// of their p-values shows them, and the dice line says so, naming that test, in the text and
// in the JSON alike.
TEST(ReplicationReportTest, TheDiceAreTheWorstOfTheSumsAndOfTheSpreadOfTheReplications) {
  ReplicationSettings settings;
  settings.version = "test";
  settings.seed = 1;
  settings.actions = {"random:21600"};
  ReplicationReport report(settings, 1, 40, false);
  for (std::int64_t r = 1; r <= 40; ++r) report.Add(r, Replication(r % 2 == 0 ? 60 : -60));

  for (const Finding& f : report.Evidence().findings) {
    if (!f.against_fair_dice && f.tested) {
      EXPECT_EQ(f.verdict, Verdict::Normal) << f.key;
    }
  }
  const Summary summary = report.TheSummary();
  ASSERT_EQ(summary.lines.at(0).key, "dice");
  EXPECT_EQ(summary.lines[0].word, "failed");
  EXPECT_NE(summary.lines[0].text.find("across the replications"), std::string::npos)
      << summary.lines[0].text;

  std::ostringstream json_text;
  std::string error;
  ASSERT_TRUE(report.WriteJson(json_text, error)) << error;
  const nlohmann::json doc = nlohmann::json::parse(json_text.str());
  EXPECT_EQ(doc["summary"]["lines"][0]["word"], "failed");
  EXPECT_EQ(doc["summary"]["lines"][0]["text"], summary.lines[0].text);
  EXPECT_NE(report.Text().find(summary.lines[0].text.substr(0, 40)), std::string::npos);
}

}  // namespace
}  // namespace vardello
