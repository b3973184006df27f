// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/scoreboard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.h"
#include "core/colors.h"
#include "form/dump.h"
#include "stats/classify.h"

namespace vardello {
namespace {

// A scoreboard over a table that has counted the given throws.
struct Board {
  // Tallies the throws in order, so `last` and `category` end up describing the final throw while
  // `table` holds the counts of them all. An empty list leaves the table at zero, a default roll
  // and category 0, which is the state before a first throw.
  explicit Board(const std::vector<DiceRoll>& throws) {
    for (const DiceRoll& d : throws) {
      const Classification c = ClassifyRoll(d);
      TallyThrow(table, c.primary, c.sub);
      last = d;
      category = c.primary;
    }
  }
  void Write() {
    // The last two arguments are the delay in milliseconds and the repeat count. The form shows
    // them as "5", in seconds, and "10000".
    WriteScoreboard(table, form, last, static_cast<std::int32_t>(n()), category, 5000, 10000);
  }
  // Each throw is counted under exactly one of the categories 1 to 5, so their sum is the number
  // of throws.
  std::size_t n() const {
    std::size_t total = 0;
    for (int i = 1; i <= 5; ++i) total += static_cast<std::size_t>(table(i).Count);
    return total;
  }

  StatsTable table;
  MainForm form;
  DiceRoll last;
  std::int16_t category = 0;
};

// Reads the background of the six squares in index order, so one comparison checks them all.
std::array<Color, 6> Squares(MainForm& f) {
  std::array<Color, 6> s{};
  for (int k = 0; k < 6; ++k) s[static_cast<std::size_t>(k)] = f.LabWhiteRol(k).BackColor();
  return s;
}

// The indices come out in ascending order, so the expected lists must be sorted too. Only red
// counts: a caption of any other colour is left out.
std::vector<int> RedCaptions(MainForm& f) {
  std::vector<int> red;
  for (int k = 0; k < 12; ++k) {
    if (f.LabDesc(k).BackColor() == kRed) red.push_back(k);
  }
  return red;
}

TEST(Scoreboard, StartOfTestShowsZerosAndEmptiesOnlyThePayoffs) {
  Board b({});
  MainForm& f = b.form;
  // Marker texts that no write for an empty table would produce: a box that still holds one
  // afterwards was left alone, and a blank one was emptied.
  for (const int k : {0, 3, 11}) f.TextPct(k).SetText("12.345%");
  for (const int k : {2, 3, 4, 7, 8}) f.TextOutRat(k).SetText("99.99%");
  f.LabDesc(3).SetBackColor(kRed);
  f.LabWhiteRol(0).SetBackColor(kGreenPair);
  b.Write();

  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.TextDice(k).Text(), "0");
  for (int k = 0; k < 12; ++k) EXPECT_EQ(f.TextCntOnTst(k).Text(), "0") << k;
  EXPECT_EQ(f.Text5(6).Text(), "0");
  EXPECT_EQ(f.Text6(6).Text(), "0");
  for (const int k : {2, 3, 4, 7, 8}) EXPECT_EQ(f.TextOutRat(k).Text(), "") << k;
  for (const int k : {0, 3, 11}) EXPECT_EQ(f.TextPct(k).Text(), "12.345%") << k;
  // Includes caption 3, which was made red above, so the write has to reset old marks even without
  // a throw.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(f.LabDesc(k).BackColor(), kButtonFace) << k;
  EXPECT_EQ(f.LabWhiteRol(0).BackColor(), kGreenPair);  // squares are only set by a throw
  EXPECT_EQ(f.Delay_time.Text(), "5");
  EXPECT_EQ(f.Repeat_count.Text(), "10000");
}

TEST(Scoreboard, FirstThrowGreenPair) {
  Board b({MakeRoll(2, 2, 1)});
  b.Write();
  MainForm& f = b.form;
  EXPECT_EQ(f.TextDice(0).Text(), "2");
  EXPECT_EQ(f.TextDice(1).Text(), "2");
  EXPECT_EQ(f.TextDice(2).Text(), "1");
  for (int k = 0; k < 12; ++k) {
    const bool counted = k == 3 || k == 5 || k == 7;  // Pairs, Total, Green
    EXPECT_EQ(f.TextCntOnTst(k).Text(), counted ? "1" : "0") << k;
    // The Total row has no percentage checked here.
    if (k == 5) continue;
    // One pair in one throw gives 1/1, or 100.00%. A count of zero is padded to "00.000%".
    EXPECT_EQ(f.TextPct(k).Text(), k == 3 || k == 7 ? "100.00%" : "00.000%") << k;
  }
  // Singles and Black have a count of 0 but one throw to weigh against, so they show a zero payoff
  // rather than staying blank.
  EXPECT_EQ(f.TextOutRat(4).Text(), "00.00%");                               // Singles
  EXPECT_EQ(f.TextOutRat(8).Text(), "00.000%");                              // Black
  for (const int k : {2, 3, 7}) EXPECT_EQ(f.TextOutRat(k).Text(), "") << k;  // guards failed
  EXPECT_EQ(f.Text5(6).Text(), "1");
  EXPECT_EQ(f.Text6(6).Text(), "1");
  EXPECT_EQ(RedCaptions(f), (std::vector<int>{3, 7}));
  // A green pair colours squares 0, 1, 4 and 5 and leaves the middle two, 2 and 3, at the button
  // colour.
  EXPECT_EQ(Squares(f), (std::array<Color, 6>{kGreenPair, kGreenPair, kButtonFace, kButtonFace,
                                              kGreenPair, kGreenPair}));
}

TEST(Scoreboard, MarksTellTheKindOfTheLastThrow) {
  struct Case {
    std::string_view what;
    DiceRoll dice;
    std::vector<int> red;
    std::array<Color, 6> squares;
    // The colour of caption 7 is checked separately, because a white pair turns it white and
    // RedCaptions would not report that.
    Color green_caption;
  };
  const Color F = kButtonFace, O = kOtherPair, W = kWhite;
  // The 1-2-3 is given as 3, 1, 2, so recognising it must not depend on the order of the dice.
  const std::vector<Case> cases{
      {"black pair", MakeRoll(1, 1, 2), {3, 8}, {O, O, O, O, F, F}, F},
      {"white pair", MakeRoll(6, 6, 1), {3}, {W, W, W, W, W, W}, W},
      {"seven-out", MakeRoll(6, 1, 3), {0, 6}, {F, F, F, F, F, F}, F},
      {"1-2-3", MakeRoll(3, 1, 2), {4, 11}, {F, F, F, F, F, F}, F},
      {"tripple", MakeRoll(4, 4, 4), {2}, {F, F, F, F, F, F}, F},
  };
  for (const Case& c : cases) {
    // A green pair first, so that every square and caption has to change.
    Board b({MakeRoll(2, 2, 1), c.dice});
    b.Write();
    EXPECT_EQ(RedCaptions(b.form), c.red) << c.what;
    EXPECT_EQ(Squares(b.form), c.squares) << c.what;
    EXPECT_EQ(b.form.LabDesc(7).BackColor(), c.green_caption) << c.what;
  }
}

TEST(Scoreboard, PayoffsWaitForTheirDenominators) {
  // Only Singles: nothing that is not a Single has come yet.
  Board singles({MakeRoll(2, 3, 5), MakeRoll(4, 5, 6)});
  singles.Write();
  // Two Singles against zero other throws: the division has no denominator, so the box stays
  // blank. Green has 0 against 2 and can be shown.
  EXPECT_EQ(singles.form.TextOutRat(4).Text(), "");
  EXPECT_EQ(singles.form.TextOutRat(7).Text(), "00.000%");

  // Only Greens: the Green payoff has no throw to weigh against.
  Board greens({MakeRoll(2, 2, 1), MakeRoll(3, 3, 2)});
  greens.Write();
  EXPECT_EQ(greens.form.TextOutRat(7).Text(), "");
  EXPECT_EQ(greens.form.TextOutRat(8).Text(), "00.000%");

  // A payoff box keeps what it had while its guard fails.
  Board b({MakeRoll(6, 1, 3), MakeRoll(2, 2, 2)});
  b.Write();
  EXPECT_EQ(b.form.TextOutRat(2).Text(), "500.00%");  // one Tripple against one Out: 1/4*20
  // Only the table starts afresh. The form keeps its texts, so the new count of one green pair and
  // no Out meets a box that already reads 500.00%.
  b.table = StatsTable{};
  TallyThrow(b.table, kPairs, kGreen);
  // Called directly because b.Write() would pass the earlier Tripple as the last throw and its
  // category.
  WriteScoreboard(b.table, b.form, MakeRoll(2, 2, 1), 1, kPairs, 5000, 10000);
  EXPECT_EQ(b.form.TextOutRat(2).Text(), "500.00%");
}

TEST(RefreshScoreboard, ShowsTheRunSettingsAndLetsEventsRun) {
  LoadedApp t;
  t.FullSpeed();
  t.app.Settings().RepeatCount = 42;
  t.app.Settings().RollNumber = 12;
  // Loading the window already lets events run, so only the growth from here on belongs to the
  // refresh.
  const std::int64_t before = t.platform.DoEventsCalls();
  t.app.RefreshScoreboard(DiceRoll{}, 0, 0);
  EXPECT_GT(t.platform.DoEventsCalls(), before);
  EXPECT_EQ(t.app.Form().Delay_time.Text(), "0");
  EXPECT_EQ(t.app.Form().Repeat_count.Text(), "42");
  // The roll number is 12, yet the step shown is 10: the text names the update interval, not the
  // current roll.
  EXPECT_EQ(t.app.Form().Text7.Text(), "Update each 10 rolls");
}

// A refresh leaves its texts to be made when someone reads the window. Whoever reads must see
// what the latest refresh showed, as if every refresh had written them at once: the same steps
// on two programs, one read whole after every step and one only at the last two, read alike.
TEST(RefreshScoreboard, TextsMadeWhenReadAreThoseOfEveryRefreshInTurn) {
  const auto steps = [](LoadedApp& t, bool read_every_step) {
    t.FullSpeed();
    t.app.Settings().RepeatCount = 3000;
    RunTestFrom(t.app, "Start");
    const auto step_done = [&] {
      if (read_every_step) DumpText(t.app.Form());
    };
    const DiceRoll pair = MakeRoll(2, 2, 1);
    t.app.RefreshScoreboard(pair, 3000, kPairs);
    step_done();
    t.app.RefreshScoreboard(MakeRoll(6, 1, 3), 2000, kSingles);
    step_done();
    // At a test's start the percentages are not written: they keep the refresh before's.
    t.app.RefreshScoreboard(pair, 0, 0);
    step_done();
    t.app.RefreshScoreboard(pair, 2400, kPairs);
    step_done();
    // Typed after a refresh that writes the grid, and kept by one that leaves its texts as
    // they are (and marks the highest and lowest as they read).
    t.app.Form().Txt_216_delta(5).SetTextFromUser("77");
    step_done();
    t.app.Range().State().GridMeasure = 3;
    t.app.RefreshScoreboard(pair, 2500, kPairs);
    step_done();
    EXPECT_TRUE(t.app.Click("CmdShowPercent", 2));
    t.app.RefreshScoreboard(MakeRoll(4, 5, 6), 2600, kSingles);
    std::vector<std::string> read{DumpText(t.app.Form()), t.app.Form().Txt_216_delta(5).Text()};
    t.app.Range().State().GridMeasure = 1;
    t.app.RefreshScoreboard(pair, 2700, kPairs);
    read.push_back(DumpText(t.app.Form()));
    return read;
  };
  LoadedApp read_at_the_end;
  LoadedApp read_every_step;
  const std::vector<std::string> lazily = steps(read_at_the_end, false);
  EXPECT_EQ(lazily, steps(read_every_step, true));
  EXPECT_EQ(lazily[1], "77");
}

}  // namespace
}  // namespace vardello
