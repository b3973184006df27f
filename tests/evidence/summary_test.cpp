// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/summary.h"

#include <gtest/gtest.h>

namespace vardello {
namespace {

// Feeds hand-built findings through Summarize and checks the words, texts and worst verdict that
// come back, then the levels SummaryReaches accepts and the excess figures of the mapping. Tested
// and Untested build the two kinds of finding; against_fair_dice decides where one is reported,
// false under "dice" and true under "mechanism". Tested stores p as the upper tail and 1 - p as
// the lower, so a p close to 1 is as extreme as one close to 0. LineOf finds a line by its key,
// which keeps most checks independent of line order.
Finding Tested(std::string key, bool against_fair_dice, Verdict verdict, double p) {
  Finding f;
  f.key = key;
  f.title = key;
  f.against_fair_dice = against_fair_dice;
  f.tested = true;
  f.verdict = verdict;
  f.p_value = f.upper_tail = p;
  f.lower_tail = 1 - p;
  return f;
}

// The verdict and p-value keep their defaults; the reason in not_tested is what the tests look for
// in the "mechanism" text.
Finding Untested(std::string key, std::string why) {
  Finding f;
  f.key = key;
  f.title = key;
  f.against_fair_dice = true;
  f.not_tested = std::move(why);
  return f;
}

// The reference points into summary.lines, so the summary must outlive it. A missing key throws,
// which fails the test at once.
const SummaryLine& LineOf(const Summary& summary, const std::string& key) {
  for (const SummaryLine& line : summary.lines) {
    if (line.key == key) return line;
  }
  throw std::runtime_error("no line " + key);
}

TEST(SummaryTest, EachQuestionTakesTheWorstOfItsOwnTestsAndNamesIt) {
  RandomEvidence evidence;
  evidence.throws = 1000;
  evidence.findings = {
      Tested("categories", false, Verdict::Unusual, 5e-4),
      // Of two tests with the same verdict, the one further out on either side is named.
      Tested("cells", false, Verdict::Suspicious, 1e-7),
      Tested("map", false, Verdict::Suspicious, 1 - 1e-9),
      Tested("hit_rate", true, Verdict::Normal, 0.4),
      Tested("share_37", true, Verdict::Normal, 0.02),
      Untested("gap_law", "too few gaps"),
  };
  SummaryRun run;
  run.throws = 1000;
  const Summary summary = Summarize(evidence, run);
  ASSERT_EQ(summary.lines.size(), 4u);
  EXPECT_EQ(summary.lines.front().key, "dice");  // the answer first
  const SummaryLine& dice = LineOf(summary, "dice");
  EXPECT_EQ(dice.word, "suspicious");
  // With p = 1 - 1e-9, map has a lower tail of about 1e-9, further out than the 1e-7 of cells. The
  // comma keeps a longer key that starts with "map" from matching.
  EXPECT_NE(dice.text.find("is map,"), std::string::npos) << dice.text;
  const SummaryLine& mechanism = LineOf(summary, "mechanism");
  EXPECT_EQ(mechanism.word, "normal");
  EXPECT_NE(mechanism.text.find("share_37"), std::string::npos) << mechanism.text;
  EXPECT_NE(mechanism.text.find("too few gaps"), std::string::npos) << mechanism.text;
  EXPECT_EQ(summary.worst, Verdict::Suspicious);

  // The levels of --fail-on: the summary reaches its own worst and anything below it.
  const struct {
    const char* level;
    bool reached;
  } levels[] = {{"unusual", true}, {"suspicious", true}, {"failed", false}};
  for (const auto& level : levels) {
    // Checked first because the next line dereferences the result.
    ASSERT_TRUE(VerdictFromName(level.level)) << level.level;
    EXPECT_EQ(SummaryReaches(summary, *VerdictFromName(level.level)), level.reached) << level.level;
  }
  EXPECT_FALSE(VerdictFromName("bad"));
}

TEST(SummaryTest, NothingTestedSaysWhyAndReachesNoLevel) {
  RandomEvidence evidence;
  evidence.queue_size = 100;
  evidence.findings = {Untested("hit_rate", "no fair-dice reference for this queue size")};
  const Summary summary = Summarize(evidence, SummaryRun{});
  const SummaryLine& mechanism = LineOf(summary, "mechanism");
  EXPECT_EQ(mechanism.word, "not tested");
  EXPECT_NE(mechanism.text.find("no fair-dice reference"), std::string::npos);
  EXPECT_EQ(LineOf(summary, "mapping").word, "not known");
  // With no tested finding there is no worst verdict, so even Unusual is not reached.
  EXPECT_FALSE(summary.worst);
  EXPECT_FALSE(SummaryReaches(summary, Verdict::Unusual));
}

TEST(SummaryTest, TheMappingStatesFairDiceAndTheRunAsAnExcessOverAnEvenShare) {
  const FairReference* fair = ShippedFairReference(335);
  ASSERT_NE(fair, nullptr);
  RandomEvidence evidence;
  evidence.throws = 1000000;
  evidence.queue_size = 335;
  evidence.reference = fair;
  Finding s37 = Tested("share_37", true, Verdict::Normal, 0.5);
  // 1.01 / 38 * 38 - 1 = 0.01, shown as 1 percent; the error scales alike, 0.001 / 38 * 38 * 100 =
  // 0.1.
  s37.value = 1.01 / 38;  // one percent above an even share
  s37.standard_error = 0.001 / 38;
  Finding s38 = Tested("share_38", true, Verdict::Normal, 0.5);
  s38.value = 1.0 / 38;
  s38.standard_error = 0.001 / 38;
  evidence.findings = {s37, s38};
  const Summary summary = Summarize(evidence, SummaryRun{});
  ASSERT_EQ(summary.mapping.size(), 3u);
  // The order is 37, then 38, then the numbers 1 to 36 as one entry.
  const MappingExcess& e37 = summary.mapping[0];
  EXPECT_NEAR(e37.fair_percent, (fair->share_37.value * 38 - 1) * 100, 1e-12);
  EXPECT_NEAR(e37.fair_error, fair->share_37.standard_error * 38 * 100, 1e-12);
  EXPECT_NEAR(e37.run_percent, 1.0, 1e-9);
  EXPECT_NEAR(e37.run_error, 0.1, 1e-9);
  // 1 to 36 share what 37 and 38 leave: a whole percent of 1/38 taken by 37 is 1/36 of a
  // percent off each of them.
  EXPECT_NEAR(summary.mapping[2].run_percent, -1.0 / 36, 1e-9);
  const SummaryLine& mapping = LineOf(summary, "mapping");
  EXPECT_EQ(mapping.word, "uneven");
  // These figures come from the shipped reference for queue size 335, so new reference data there
  // changes this text.
  EXPECT_NE(mapping.text.find("37 comes up 0.198 % more often than 1/38 (+- 0.003 %)"),
            std::string::npos)
      << mapping.text;
  EXPECT_NE(mapping.text.find("This run: 37 +1.00 % (+- 0.10 %)"), std::string::npos)
      << mapping.text;
}

}  // namespace
}  // namespace vardello
