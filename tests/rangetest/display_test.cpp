// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// DisplayColorTest and the display mode buttons, on counts set directly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "core/colors.h"
#include "core/number_text.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

struct DisplayFixture : RangeFixture {
  void Refresh(std::int32_t n, const DiceRoll& dice = MakeRoll(2, 3, 4)) {
    range.DisplayColorTest(dice, n);
  }
  Control& Cell(int i) { return Form().Txt_216_delta(i); }
  // The cells with a colour of their own, as (cell, colour).
  std::vector<std::pair<int, Color>> ColouredCells() {
    std::vector<std::pair<int, Color>> out;
    for (int i = 0; i < 216; ++i) {
      if (Cell(i).BackColor() != kWindowBackground) out.emplace_back(i, Cell(i).BackColor());
    }
    return out;
  }
};

using Coloured = std::vector<std::pair<int, Color>>;

TEST(DisplayTest, ARefreshAtThrowZeroChangesNoBox) {
  DisplayFixture f;
  f.Throw(MakeRoll(1, 2, 3), 1);
  for (Control* c : f.Form().TakeChanged()) c->TakeChanges();
  f.Refresh(0);
  EXPECT_FALSE(f.Form().HasChanges());
  EXPECT_EQ(f.Slot(kSlotOneIn36), "02.7778%");
  EXPECT_EQ(f.Slot(kSlotOneIn38), "02.6316%");
  EXPECT_EQ(f.Slot(kSlotQueueSize), "335");
}

TEST(DisplayTest, TheRangeCountersShowCountShareAndDeviation) {
  DisplayFixture f;
  // 200 throws counted in each block: the shares divide by them.
  f.S().Range38Counts[5] = 5;
  f.S().Range38Counts[38] = 195;
  f.S().MapIndexCounts[2] = 5;
  f.S().MapIndexCounts[36] = 195;
  f.Refresh(200);
  EXPECT_EQ(f.Form().Txt_4_1(4).Text(), "5");
  EXPECT_EQ(f.Form().Txt_4_1_dev(4).Text(), "02.500%");
  EXPECT_EQ(f.Form().Txt_3_3(1).Text(), "5");
  f.range.CmdShowPercent_Click(1);
  f.Refresh(200);
  EXPECT_EQ(f.Form().Txt_4_1_dev(4).Text(), "0.001316");  // 1/38 - 5/200
  EXPECT_EQ(f.Form().Txt_4_1_dev(0).Text(), "0.026316");
  EXPECT_EQ(f.S().WorstStats38[4].Deviation, 1.0 / 38.0 - 5.0 / 200.0);
  f.Form().decimal_separator = ',';
  f.range.CmdShowPercent_Click(0);
  f.Refresh(200);
  EXPECT_EQ(f.Form().Txt_4_1_dev(4).Text(), "02,500%");
}

TEST(DisplayTest, TheThrowCountsShowInThreeBoxes) {
  DisplayFixture f;
  f.Refresh(1000, MakeRoll(6, 5, 4));
  EXPECT_EQ(f.Form().Txt_4_1_cur_index_div_38.Text(), "     26.316");
  EXPECT_EQ(f.Form().Txt_4_1_cur_index_div_36.Text(), "     27.778");
  EXPECT_EQ(f.Form().Txt_4_1_cur_index_div_216(1).Text(), "     4.630");
  EXPECT_EQ(f.Form().Txt_4_1_cur_index_div_216(0).Text(), "00.4630%");
  EXPECT_EQ(f.Form().Txt_216_delta(216).Text(), "208");
  EXPECT_EQ(f.Form().TextDice(3).Text(), "6");
  EXPECT_EQ(f.Form().TextDice(4).Text(), "5");
  EXPECT_EQ(f.Form().TextDice(5).Text(), "4");
}

TEST(DisplayTest, TheHitsPanelAndTheGapBoxesAreCopiedOut) {
  DisplayFixture f;
  f.S().HitsPanel[kSlotDelta] = HitsSlotValue::Integer(12);
  f.S().DeltaHistogram[63] = 4;
  f.S().WorstDelta = 70;
  f.Refresh(10);
  EXPECT_EQ(f.Form().Hits(kSlotDelta).Text(), "12");
  EXPECT_EQ(f.Form().Hits(kSlotOneIn36).Text(), "02.7778%");
  EXPECT_EQ(f.Form().Txt_4_1_delta(63).Text(), "4");
  EXPECT_EQ(f.Form().Txt_4_1_delta(0).Text(), "0");
  EXPECT_EQ(f.Form().Txt_4_1_delta(65).Text(), "70");
}

TEST(DisplayTest, TheGridMarksItsHighestAndLowestCells) {
  {
    // All equal: the first cell sets the high, so the second is the first to set the low.
    DisplayFixture f;
    f.Refresh(10);
    EXPECT_EQ(f.ColouredCells(), (Coloured{{0, kLightRed}, {1, kLightGreen}}));
  }
  {
    DisplayFixture f;
    f.S().CellCounts[10][kCellFirst] = 3;
    f.S().CellCounts[10][kCellSecond] = 2;
    f.Refresh(10);
    EXPECT_EQ(f.Cell(10).Text(), "5");
    EXPECT_EQ(f.ColouredCells(), (Coloured{{1, kLightGreen}, {10, kLightRed}}));
    // In deviations the same cell is the lowest.
    f.range.Cmd216DisplayMode2_Click(2);
    f.Refresh(10);
    EXPECT_EQ(f.Cell(10).Text(), "-0.490741");  // 2/216 - 5/10
    EXPECT_EQ(f.ColouredCells(), (Coloured{{0, kLightRed}, {10, kLightGreen}}));
  }
  {
    // The fourth measure leaves the texts and looks for the marks in what they say.
    DisplayFixture f;
    f.range.Cmd216DisplayMode2_Click(3);
    f.Cell(3).SetTextFromUser("9");
    f.Refresh(10);
    EXPECT_EQ(f.Cell(3).Text(), "9");
    EXPECT_EQ(f.Cell(0).Text(), "");
    EXPECT_EQ(f.ColouredCells(), (Coloured{{1, kLightGreen}, {3, kLightRed}}));
  }
}

TEST(DisplayTest, ShowBothWritesBothCountsAndMarksNoCell) {
  const std::vector<std::string> texts = {"3 || 1", "01.500% || 00.500%", "-0.0104 || -0.0004"};
  for (int measure = 0; measure < 3; ++measure) {
    DisplayFixture f;
    f.S().CellCounts[7][kCellFirst] = 3;
    f.S().CellCounts[7][kCellSecond] = 1;
    f.range.Cmd216DisplayMode_Click(1);
    f.range.Cmd216DisplayMode2_Click(measure);
    f.Refresh(200);
    EXPECT_EQ(f.Cell(7).Text(), texts[static_cast<std::size_t>(measure)]);
    EXPECT_EQ(f.ColouredCells(), Coloured{}) << measure;
  }
}

TEST(DisplayTest, EachSourceAndMeasureWritesItsCellText) {
  struct Case {
    int source;
    int measure;
    std::string text;
  };
  // Cell 7: First 3, Second 1, All 40; 200 throws in all.
  const std::vector<Case> cases = {
      {0, 0, "4"},       {0, 1, "02.000%"},   {0, 2, "-0.010741"}, {2, 0, "3"},
      {2, 1, "01.500%"}, {2, 2, "-0.010370"}, {3, 0, "1"},         {3, 2, "-0.000370"},
      {4, 0, "2"},       {4, 1, "01.000%"},   {4, 2, "0.010000"},
  };
  for (const Case& c : cases) {
    DisplayFixture f;
    f.S().CellCounts[7] = {3, 1, 40};
    f.S().CellCounts[200][kCellAll] = 160;
    f.range.Cmd216DisplayMode_Click(c.source);
    f.range.Cmd216DisplayMode2_Click(c.measure);
    f.Refresh(200);
    EXPECT_EQ(f.Cell(7).Text(), c.text) << c.source << ", " << c.measure;
    if (c.measure == 1) {
      EXPECT_EQ(f.ColouredCells(), Coloured{});
    }
  }
}

TEST(DisplayTest, AllRollsShowsEveryThrowAndHoldsTheSourceButtons) {
  DisplayFixture f;
  MainForm& form = f.Form();
  f.S().CellCounts[7] = {3, 1, 40};
  f.range.Cmd216DisplayMode_Click(2);
  f.range.Cmd216DisplayMode3_Click(1);
  EXPECT_EQ(f.S().GridRollSet, 1);
  EXPECT_EQ(f.S().GridSource, 0);
  EXPECT_EQ(form.Cmd216DisplayMode3(1).BackColor(), kLightGreen);
  EXPECT_EQ(form.Cmd216DisplayMode3(0).BackColor(), kButtonFace);
  for (int k = 0; k < 5; ++k) {
    EXPECT_FALSE(form.Cmd216DisplayMode(k).Enabled()) << k;
    EXPECT_EQ(form.Cmd216DisplayMode(k).BackColor(), kButtonFace) << k;
  }
  f.Refresh(200);
  EXPECT_EQ(f.Cell(7).Text(), "40");
  EXPECT_EQ(f.Cell(8).Text(), "0");

  f.range.Cmd216DisplayMode3_Click(0);
  EXPECT_EQ(f.S().GridRollSet, 0);
  EXPECT_EQ(f.S().GridSource, 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(form.Cmd216DisplayMode(k).Enabled()) << k;
    EXPECT_EQ(form.Cmd216DisplayMode(k).BackColor(), k == 0 ? kLightGreen : kButtonFace) << k;
  }
  f.Refresh(200);
  EXPECT_EQ(f.Cell(7).Text(), "4");
}

TEST(DisplayTest, ModeButtonsMarkThePressedOne) {
  DisplayFixture f;
  MainForm& form = f.Form();
  f.range.Cmd216DisplayMode_Click(4);
  f.range.Cmd216DisplayMode2_Click(2);
  f.range.CmdShowPercent_Click(2);
  EXPECT_EQ(f.S().GridSource, 4);
  EXPECT_EQ(f.S().GridMeasure, 2);
  EXPECT_EQ(f.S().RangeMeasure, 2);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(form.Cmd216DisplayMode(k).BackColor(), k == 4 ? kLightGreen : kButtonFace);
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(form.Cmd216DisplayMode2(k).BackColor(), k == 2 ? kLightGreen : kButtonFace);
  }
  // A member the group does not have changes nothing.
  f.range.Cmd216DisplayMode_Click(5);
  f.range.CmdShowPercent_Click(-1);
  EXPECT_EQ(f.S().GridSource, 4);
  EXPECT_EQ(f.S().RangeMeasure, 2);
}

TEST(DisplayTest, TheFirstRefreshMarksTheNumberOfThatThrowAsWorst) {
  DisplayFixture f;
  f.Throw(MakeRoll(3, 1, 5), 1);
  const int range_box = f.last.range_number - 1;
  const int map_box = f.last.map_number - 1;
  f.range.CmdShowPercent_Click(2);
  f.Refresh(1);
  for (int k = 0; k < 38; ++k) {
    EXPECT_EQ(f.Form().Txt_4_1_dev(k).Text(), "0") << k;
    EXPECT_EQ(f.Form().Txt_4_1_dev(k).BackColor(), k == range_box ? kLightRed : kWindowBackground)
        << k;
    EXPECT_EQ(f.S().WorstStats38[static_cast<std::size_t>(k)].OverCount, k == range_box ? 1 : 0);
    EXPECT_EQ(f.S().WorstStats38[static_cast<std::size_t>(k)].UnderCount, 0);
  }
  EXPECT_EQ(f.S().WorstStats36[static_cast<std::size_t>(map_box)].OverCount, 1);
  EXPECT_EQ(f.Form().Txt_3_3_dev(map_box).BackColor(), kLightRed);
}

TEST(DisplayTest, WorstCountersShowTheLargerSideInItsColour) {
  DisplayFixture f;
  // Number 1 the worst (never came out); the others exactly on their share of 380 throws.
  for (int k = 2; k <= 38; ++k) f.S().Range38Counts[static_cast<std::size_t>(k)] = 10;
  f.S().WorstStats38[1] = {0, 5, 2};
  f.S().WorstStats38[2] = {0, 2, 5};
  f.S().WorstStats38[3] = {0, 3, 3};
  f.range.CmdShowPercent_Click(2);
  f.Refresh(380);
  MainForm& form = f.Form();
  EXPECT_EQ(form.Txt_4_1_dev(1).Text(), "5");
  EXPECT_EQ(form.Txt_4_1_dev(1).BackColor(), kLightGreen);
  EXPECT_EQ(form.Txt_4_1_dev(2).Text(), "5");
  EXPECT_EQ(form.Txt_4_1_dev(2).BackColor(), kLightRed);
  EXPECT_EQ(form.Txt_4_1_dev(3).Text(), "3");
  EXPECT_EQ(form.Txt_4_1_dev(3).BackColor(), kWindowBackground);
  EXPECT_EQ(form.Txt_4_1_dev(0).BackColor(), kLightRed);  // the worst, in every mode
  EXPECT_EQ(f.S().WorstStats38[0].UnderCount, 1);         // it came out too seldom
}

TEST(DisplayTest, TheSizeBoxShowsTheSizeInUseButNotTheEmptyOneOfAReset) {
  DisplayFixture f;
  f.Form().Hits(19).SetTextFromUser("4000");
  f.Throw(MakeRoll(1, 1, 1), 1);
  f.Form().Hits(19).SetTextFromUser("777");
  f.Refresh(1);
  EXPECT_EQ(f.Form().Hits(19).Text(), "4000");
  // After a reset, a refresh before the next throw keeps the size chosen for it.
  f.range.CmdQueueSize_Click(3);
  f.range.Command1_Click();
  f.Refresh(2);
  EXPECT_EQ(f.Form().Hits(19).Text(), "5000");
  f.Throw(MakeRoll(1, 1, 1), 3);
  EXPECT_EQ(f.S().QueueSize, 5000);
}

// Counts that span tests are shown as shares of the throws they cover, not of the current
// test's throw number: after a feed test of 1000 throws and a random test of 1000, the cells
// have counted 2000 throws and the range and map numbers 1000.
TEST(DisplayTest, SharesDivideByTheThrowsTheirCountsCover) {
  LoadedApp a;
  a.FullSpeed();
  a.app.Settings().RepeatCount = 1000;
  ASSERT_TRUE(RunTestFrom(a.app, "CmdStartRandDistTest"));
  ASSERT_TRUE(RunTestFrom(a.app, "Start"));
  MainForm& form = a.app.Form();
  EXPECT_EQ(form.Txt_4_1_cur_index_div_216(1).Text(), "     9.259");
  EXPECT_EQ(form.Txt_4_1_cur_index_div_38.Text(), "     26.316");
  EXPECT_EQ(form.Txt_4_1_cur_index_div_36.Text(), "     27.778");
  const RangeTestState& s = a.app.Range().State();
  for (int k = 0; k < 38; ++k) {
    const double count = static_cast<double>(s.Range38Counts[static_cast<std::size_t>(k + 1)]);
    EXPECT_EQ(form.Txt_4_1_dev(k).Text(), FormatPattern(count / 1000, "00.000%")) << k;
  }
  std::int64_t sum = 0;
  for (int i = 0; i < 216; ++i) {
    sum += s.CellCounts[static_cast<std::size_t>(i)][kCellFirst] +
           s.CellCounts[static_cast<std::size_t>(i)][kCellSecond];
  }
  // "Show Sum" with "Show Percentages": First and Second of cell 0 over the 2000 throws.
  ASSERT_TRUE(a.app.Click("Cmd216DisplayMode2", 1));
  a.app.RefreshScoreboard(MakeRoll(1, 1, 1), 1000, kSingles);
  const auto& cell = s.CellCounts[0];
  EXPECT_EQ(
      form.Txt_216_delta(0).Text(),
      FormatPattern(static_cast<double>(cell[kCellFirst] + cell[kCellSecond]) / 2000, "00.000%"));
  EXPECT_GT(sum, 0);

  // Hit Percent over the ordinary throws since the queue was set up (the feed test set it
  // up, so at most 1000); First Percent over every throw since the window opened (up to 2000):
  // shares of a few percent, where the throw number of the test would give twice as much.
  EXPECT_EQ(s.ThrowsSinceReset, 1000);
  EXPECT_EQ(s.FeedThrows, 1000);
  const double hit_percent = ReadNumber(form.Hits(kSlotHitPercent).Text());
  EXPECT_GT(hit_percent, 2.0);
  EXPECT_LT(hit_percent, 10.0);
  EXPECT_LT(ReadNumber(form.Hits(kSlotFirstPercent).Text()), 4.0);
}

}  // namespace
}  // namespace vardello
