// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The direct random feed test on pool sums chosen to give each event: 38 is a First (38 mod 37
// is 1), 39 a Second (39 mod 37 is 2), 40 neither.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number_text.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

// The tests pass kFirst only as pool1 and kSecond only as pool2, since each event is looked for in
// its own pool.
constexpr std::int32_t kFirst = 38;
constexpr std::int32_t kSecond = 39;
constexpr std::int32_t kNeither = 40;

struct FeedFixture : RangeFixture {
  void Feed(std::int32_t index, std::int32_t pool1, std::int32_t pool2, bool counting_ties = true,
            bool tie_breaker = true) {
    last = range.RandDistTest(index, pool1, pool2, 37, counting_ties, tie_breaker);
  }
  const std::string& GapBox(int b) { return Form().Txt_4_1_delta(b).Text(); }
};

TEST(FeedTest, TheFirstHitWritesTheCountAndPercentOnly) {
  FeedFixture f;
  f.Feed(1, kNeither, kNeither);
  EXPECT_EQ(f.S().FeedHitCount, 0);
  EXPECT_EQ(f.Form().TxtDivider.Text(), "37");
  f.S().FeedThrows = 3;  // as if throws 2 and 3 had been fed too
  f.Feed(4, kFirst, kNeither);
  EXPECT_EQ(f.S().FeedHitCount, 1);
  EXPECT_EQ(f.S().FeedFirstCount, 1);
  EXPECT_EQ(f.Slot(kSlotHitCount), "1");
  EXPECT_EQ(f.Slot(kSlotHitPercent), "25.0000%");
  EXPECT_EQ(f.Slot(kSlotFirst), "1");
  EXPECT_EQ(f.S().FeedLastHitIndex, 4);
  // A first hit has no earlier one to measure from, so the gap, its sum and mean, and the two
  // event percentages stay blank.
  for (const int k : {1, 3, 4, 5, 6, 7, 13, 14, 20}) EXPECT_EQ(f.Slot(k), "") << k;
  for (int b = 0; b <= 65; ++b) EXPECT_EQ(f.GapBox(b), "") << b;
}

TEST(FeedTest, ACountedTieKeepsOneSideAndStaysCounted) {
  FeedFixture f;
  // With ties counted, a false tie_breaker drops the First and keeps the Second, and the throw
  // still adds only one hit.
  f.Feed(1, kFirst, kSecond, true, false);
  EXPECT_EQ(f.Slot(kSlotBoth), "1");
  EXPECT_EQ(f.S().FeedSecondCount, 1);
  EXPECT_EQ(f.S().FeedFirstCount, 0);
  EXPECT_EQ(f.Slot(kSlotSecond), "1");
  EXPECT_EQ(f.Slot(kSlotFirst), "");
  EXPECT_EQ(f.S().FeedHitCount, 1);
  EXPECT_TRUE(f.last.second && !f.last.first);
}

TEST(FeedTest, AnUncountedTieIsOneHitOfTwoEvents) {
  FeedFixture f;
  f.Feed(10, kFirst, kNeither);
  f.S().FeedThrows = 13;  // the next is the 14th feed throw
  // Ties are not counted here, so both events stand and the tie slot stays empty.
  f.Feed(14, kFirst, kSecond, false, true);
  const RangeTestState& s = f.S();
  EXPECT_EQ(s.FeedFirstCount, 2);
  EXPECT_EQ(s.FeedSecondCount, 1);
  EXPECT_EQ(f.Slot(kSlotFirst), "2");
  EXPECT_EQ(f.Slot(kSlotSecond), "1");
  EXPECT_EQ(f.Slot(kSlotBoth), "");
  EXPECT_EQ(s.FeedHitCount, 2);
  // The mean gap divides by the three events, not the two hits.
  EXPECT_EQ(f.Slot(kSlotDeltaSum), "4");
  EXPECT_EQ(f.Slot(kSlotMeanDelta), GeneralNumber(4.0 / 3.0));
  // Two Firsts in 14 feed throws are 2 / 14, about 14.29%.
  EXPECT_EQ(f.Slot(kSlotFirstPercent), FormatPattern(2.0 / 14.0, "00.0000%"));
  EXPECT_EQ(f.Slot(kSlotSecondPercent), FormatPattern(1.0 / 14.0, "00.0000%"));
  // This slot shows the hit the gap was measured from, so 10 and not 14.
  EXPECT_EQ(f.Slot(kSlotLastHit), "10");
  EXPECT_EQ(f.Slot(kSlotDelta), "4");
}

TEST(FeedTest, GapsCountOnFromWhatTheirBoxReads) {
  struct Case {
    std::int32_t gap;
    int box;
    std::string before;
    std::string after;
  };
  // Gaps 1 to 64 go to box gap - 1 and longer ones share box 64, so 64 lands in box 63 while 65
  // and 300 both land in box 64. Text that is no number counts as 0, and a value too large for 64
  // bits ends at the largest one instead of wrapping.
  const std::vector<Case> cases = {
      {1, 0, "", "1"},
      {64, 63, "41", "42"},
      {65, 64, "", "1"},
      {300, 64, "7", "8"},
      {5, 4, "abc", "1"},
      {5, 4, "3000000000", "3000000001"},  // past 2^31, as the histogram it shows can be
      {5, 4, "1e400", "9223372036854775807"},
  };
  for (const Case& c : cases) {
    FeedFixture f;
    f.Form().Txt_4_1_delta(c.box).SetText(c.before);
    // The first hit only sets the point to measure from; the second one writes the box.
    f.Feed(100, kNeither, kSecond);
    f.Feed(100 + c.gap, kNeither, kSecond);
    EXPECT_EQ(f.GapBox(c.box), c.after) << c.gap << " from '" << c.before << "'";
    EXPECT_EQ(f.S().WorstDelta, c.gap);
    EXPECT_EQ(f.GapBox(65), std::to_string(c.gap));
    EXPECT_EQ(f.S().FeedDeltaSum, c.gap);
    // The feed counts in the box text alone and leaves the histogram untouched.
    EXPECT_EQ(f.S().DeltaHistogram, decltype(f.S().DeltaHistogram){});
  }
}

TEST(FeedTest, TheNextRefreshPutsTheGapBoxesBackToTheHistogram) {
  FeedFixture f;
  f.S().DeltaHistogram[4] = 12;
  f.S().WorstDelta = 90;
  f.range.DisplayColorTest(MakeRoll(1, 1, 1), 1);
  EXPECT_EQ(f.GapBox(4), "12");
  // Four hits five throws apart make three gaps of 5, so box 4 goes from 12 to 15.
  for (const std::int32_t n : {100, 105, 110, 115}) f.Feed(n, kFirst, kNeither);
  EXPECT_EQ(f.GapBox(4), "15");
  EXPECT_EQ(f.GapBox(65), "90");  // 5 is no new worst gap
  // The refresh writes the box from the histogram again, which drops the three fed gaps.
  f.range.DisplayColorTest(MakeRoll(1, 1, 1), 115);
  EXPECT_EQ(f.GapBox(4), "12");
}

TEST(FeedTest, ANewTestMeasuresNoGapToAnEarlierOne) {
  FeedFixture f;
  f.Feed(9000, kFirst, kNeither);
  // After this call no earlier hit is known, so the hit at throw 3 measures nothing and becomes
  // the new starting point.
  f.range.BeginTest();
  f.Feed(3, kFirst, kNeither);
  EXPECT_EQ(f.S().FeedDeltaSum, 0);
  EXPECT_EQ(f.S().FeedLastHitIndex, 3);
  for (int b = 0; b <= 65; ++b) EXPECT_EQ(f.GapBox(b), "") << b;
}

}  // namespace
}  // namespace vardello
