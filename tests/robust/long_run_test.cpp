// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Counters near and past the ends of 32 bits, and the longest test the repeat buttons and the
// runner allow: the texts stay right and nothing wraps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "core/number_text.h"
#include "robust/box_shapes.h"

namespace vardello {
namespace {

constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;
constexpr std::int32_t kLongestTest = 999999990;

// The state of an experiment that has run for some 10^11 throws: every counter of the life of
// the window a little below 2^31, so that the throws to come carry them past it.
void PresetBeyondTwoTo31(RangeTestState& s) {
  const std::int64_t base = kTwoTo31 - 40;
  for (std::size_t k = 1; k <= 38; ++k) s.Range38Counts[k] = base + static_cast<std::int64_t>(k);
  for (std::size_t k = 1; k <= 36; ++k)
    s.MapIndexCounts[k] = base + 2 * static_cast<std::int64_t>(k);
  for (std::size_t i = 0; i < 216; ++i) {
    for (auto& count : s.CellCounts[i]) count = base + static_cast<std::int64_t>(i % 7);
  }
  for (std::size_t b = 0; b < s.DeltaHistogram.size(); ++b) {
    s.DeltaHistogram[b] = base + static_cast<std::int64_t>(b);
  }
  for (WorstStat& w : s.WorstStats38) w.UnderCount = w.OverCount = base;
  for (WorstStat& w : s.WorstStats36) w.UnderCount = w.OverCount = base;
  s.HitCount = kTwoTo31 - 1;
  s.DeltaSum = 2 * kTwoTo31 - 1;
  s.FeedFirstCount = s.FeedSecondCount = s.FeedHitCount = kTwoTo31 - 1;
  s.FeedDeltaSum = 2 * kTwoTo31 - 1;
  for (int slot : {kSlotFirst, kSlotSecond, kSlotBoth}) {
    s.HitsPanel[static_cast<std::size_t>(slot)] = HitsSlotValue::Integer(2147483647);
  }
}

std::int64_t Number(const Control& box) {
  EXPECT_TRUE(shape::Count(box.Text()))
      << box.Name() << "(" << box.Index() << ") shows '" << box.Text() << "'";
  return std::stoll(box.Text().empty() ? "0" : box.Text());
}

// Every box of the window shows a text of its kind.
void ExpectWellFormed(MainForm& form) {
  for (const Control& control : form.Controls()) {
    const std::string problem = BoxTextProblem(control);
    EXPECT_TRUE(problem.empty()) << problem;
  }
}

TEST(LongRunTest, RangeCountersPastTwoTo31ShowTheirTextsAndRunOn) {
  LoadedApp a;
  a.FullSpeed();
  a.app.Settings().RepeatCount = 10;
  ASSERT_TRUE(RunTestFrom(a.app, "Start"));  // the queue is filled and the map built
  RangeTestState& s = a.app.Range().State();
  PresetBeyondTwoTo31(s);

  constexpr std::int32_t kThrows = 3000;
  a.app.Settings().RepeatCount = kThrows;
  ASSERT_TRUE(RunTestFrom(a.app, "Start"));
  MainForm& form = a.app.Form();
  ExpectWellFormed(form);
  // The last refresh, at the last throw, showed the counts as they stand, each a share of all
  // the throws counted.
  std::int64_t counted = 0;
  for (int k = 1; k <= 38; ++k) counted += s.Range38Counts[static_cast<std::size_t>(k)];
  const auto n = static_cast<double>(counted);
  for (int k = 0; k < 38; ++k) {
    const std::int64_t c = s.Range38Counts[static_cast<std::size_t>(k + 1)];
    EXPECT_GT(c, kTwoTo31 - 40 + k);
    EXPECT_EQ(form.Txt_4_1(k).Text(), IntText(c));
    EXPECT_EQ(form.Txt_4_1_dev(k).Text(), FormatPattern(static_cast<double>(c) / n, "00.000%"));
  }
  for (int k = 0; k < 36; ++k) {
    EXPECT_EQ(form.Txt_3_3(k).Text(), IntText(s.MapIndexCounts[static_cast<std::size_t>(k + 1)]));
  }
  for (int b = 0; b <= 64; ++b) {
    EXPECT_EQ(form.Txt_4_1_delta(b).Text(), IntText(s.DeltaHistogram[static_cast<std::size_t>(b)]));
  }
  // "Show Sum" of counts adds two counts near 2^31 each.
  for (int i = 0; i < 216; ++i) {
    const auto& cell = s.CellCounts[static_cast<std::size_t>(i)];
    EXPECT_EQ(form.Txt_216_delta(i).Text(), IntText(cell[kCellFirst] + cell[kCellSecond]));
    EXPECT_GE(cell[kCellFirst] + cell[kCellSecond], 2 * (kTwoTo31 - 40));
  }
  EXPECT_GT(s.HitCount, kTwoTo31 - 1);
  EXPECT_EQ(form.Hits(kSlotHitCount).Text(), IntText(s.HitCount));
  EXPECT_GT(s.DeltaSum, 2 * kTwoTo31 - 1);
  EXPECT_EQ(form.Hits(kSlotDeltaSum).Text(), IntText(s.DeltaSum));
  EXPECT_EQ(form.Hits(kSlotMeanDelta).Text(),
            GeneralNumber(static_cast<double>(s.DeltaSum) / static_cast<double>(s.HitCount)));
  EXPECT_GT(Number(form.Hits(kSlotFirst)), 2147483647);
  EXPECT_GT(Number(form.Hits(kSlotSecond)), 2147483647);

  // The worst-counters, shown as they were before the refresh, are past 2^31 as well.
  ASSERT_TRUE(a.app.Click("CmdShowPercent", 2));
  a.app.Settings().RepeatCount = 100;
  ASSERT_TRUE(RunTestFrom(a.app, "Start"));
  ExpectWellFormed(form);
  for (int k = 0; k < 38; ++k) EXPECT_GE(Number(form.Txt_4_1_dev(k)), kTwoTo31 - 40);
  for (int k = 0; k < 36; ++k) EXPECT_GE(Number(form.Txt_3_3_dev(k)), kTwoTo31 - 40);
}

// The feed test counts its gaps into the gap boxes on top of the histogram they show: a box
// never drops below its bin, also when the bin is past 2^31.
TEST(LongRunTest, TheFeedTestCountsOnFromGapBoxesPastTwoTo31) {
  LoadedApp a;
  a.FullSpeed();
  a.app.Settings().RepeatCount = 10;
  ASSERT_TRUE(RunTestFrom(a.app, "Start"));
  RangeTestState& s = a.app.Range().State();
  PresetBeyondTwoTo31(s);
  const std::int64_t feed_hits = s.FeedHitCount;
  MainForm& form = a.app.Form();
  std::vector<std::string> low;
  a.app.throw_observer = [&](const CountedThrow& counted) {
    // The boxes show the preset histogram from the first refresh, after throw 1, on.
    if (counted.roll_number < 2) return;
    for (int b = 0; b <= 64; ++b) {
      const std::string& text = form.Txt_4_1_delta(b).Text();
      if (!shape::Count(text) || std::stoll(text) < s.DeltaHistogram[static_cast<std::size_t>(b)]) {
        low.push_back("gap box " + std::to_string(b) + " shows '" + text + "' over bin " +
                      std::to_string(s.DeltaHistogram[static_cast<std::size_t>(b)]));
      }
    }
  };
  a.app.Settings().RepeatCount = 3000;
  ASSERT_TRUE(RunTestFrom(a.app, "CmdStartRandDistTest"));
  EXPECT_TRUE(low.empty()) << low.size() << " throws, the first: " << low.front();
  EXPECT_GT(s.FeedHitCount, feed_hits);
  EXPECT_EQ(form.Hits(kSlotHitCount).Text(), IntText(s.FeedHitCount));
  EXPECT_EQ(form.Hits(kSlotDeltaSum).Text(), IntText(s.FeedDeltaSum));
  ExpectWellFormed(form);
}

// The last throw of the longest test: a replay of nothing but 4-5-6 (a Single) with ten
// Seven-Outs at its start. Three times the 4-5-6 count is past 2^31.
TEST(LongRunTest, TheScoreboardAtTheLastThrowOfTheLongestTest) {
  LoadedApp a;
  a.FullSpeed();
  a.app.Settings().RepeatCount = kLongestTest;
  StatsTable& t = a.app.Stats();
  const std::int32_t n = kLongestTest;
  t(kSevenOuts).Count = 10;
  t(kOuts).Count = 10;
  t(kSingles).Count = n - 11;
  t(kFourFiveSix).Count = n - 11;
  t(kOuts).RollsSinceOut = n - 11;
  t(kOuts).MostRollsSinceOut = n - 11;
  const DiceRoll roll = MakeRoll(4, 5, 6);
  const Classification c = ClassifyRoll(roll);
  ASSERT_EQ(c.sub, kFourFiveSix);
  TallyThrow(t, c.primary, c.sub);
  a.app.Settings().RollNumber = n;
  a.app.RefreshScoreboard(roll, n, c.primary);

  MainForm& form = a.app.Form();
  EXPECT_EQ(form.TextCntOnTst(kTotal - 1).Text(), "999999990");
  EXPECT_EQ(form.TextCntOnTst(kSingles - 1).Text(), "999999980");
  EXPECT_EQ(form.TextCntOnTst(kFourFiveSix - 1).Text(), "999999980");
  EXPECT_EQ(form.Text5(kOuts - 1).Text(), "999999980");
  EXPECT_EQ(form.Text6(kOuts - 1).Text(), "999999980");
  EXPECT_EQ(form.Repeat_count.Text(), "999999990");
  EXPECT_EQ(form.TextPct(kSingles - 1).Text(), FormatPattern((n - 10.0) / n, "00.000%"));
  // Singles pay 3 to 1 on a 4-5-6, against the ten throws that were no Single.
  EXPECT_EQ(form.TextOutRat(kSingles - 1).Text(), FormatPattern(3.0 * (n - 10.0) / 10.0, "00.00%"));
  EXPECT_EQ(form.TextOutRat(kSingles - 1).Text(), "29999999400.00%");
  EXPECT_EQ(form.Text7.Text(), "Update each 10000 rolls");
  ExpectWellFormed(form);
}

TEST(LongRunTest, TheLongestTestIsAcceptedAndPacedToItsEnd) {
  LoadedApp a;
  a.FullSpeed();
  RunSettings& s = a.app.Settings();
  // The repeat buttons at the top: "More" beeps and keeps it, "Less" and "More" come back.
  s.RepeatCount = kLongestTest;
  ASSERT_TRUE(a.app.Click("Repeat", 0));
  EXPECT_EQ(s.RepeatCount, kLongestTest);
  EXPECT_EQ(a.platform.Beeps(), 1);
  ASSERT_TRUE(a.app.Click("Repeat", 1));
  EXPECT_EQ(s.RepeatCount, 99999999);
  ASSERT_TRUE(a.app.Click("Repeat", 0));
  EXPECT_EQ(s.RepeatCount, kLongestTest);
  EXPECT_EQ(a.app.Form().Repeat_count.Text(), "999999990");

  // A test of that length runs until Stop.
  a.platform.WhenRollNumberReaches(5000, [&a] { a.app.Click("Stop_clk"); });
  ASSERT_TRUE(RunTestFrom(a.app, "Start"));
  EXPECT_EQ(a.Total(), 5000);
  EXPECT_EQ(s.RepeatCount, kLongestTest);

  // Its last throws: every one of the last ten is shown, and none before them that is no
  // multiple of the cadence.
  s.StopRequested = false;  // as the next start would
  std::vector<std::int32_t>& refreshes = a.RecordRefreshes();
  const DiceRoll roll = MakeRoll(1, 2, 4);
  for (std::int32_t k = kLongestTest - 30; k <= kLongestTest; ++k) {
    s.RollNumber = k;
    EXPECT_FALSE(a.app.PaceRoll(roll, k, kSingles));
  }
  std::vector<std::int32_t> last_ten;
  for (std::int32_t k = kLongestTest - 9; k <= kLongestTest; ++k) last_ten.push_back(k);
  EXPECT_EQ(refreshes, last_ten);
}

}  // namespace
}  // namespace vardello
