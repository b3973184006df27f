// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ColorTest: the queue, the two colour pools and the hit logic, throw by throw, on queues laid
// out so that each pool sum is known.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/random_source.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

const DiceRoll kOnes = MakeRoll(1, 1, 1);

// Pool 1 (die 1) sums to 334 = 9 x 37 + 1, even: a First. The extra pips sit at positions
// 319 to 326, inside the pools but outside the drift run (1 to 318).
PreparedQueue FirstQueue() {
  PreparedQueue q;
  for (int p = 319; p <= 325; ++p) q.Set(p, 1, 6);
  q.Set(326, 1, 2);
  return q;
}
// Pool 1 sums to 371 = 10 x 37 + 1, odd: a First with TieBreaker false.
PreparedQueue OddFirstQueue() {
  PreparedQueue q;
  for (int p = 319; p <= 332; ++p) q.Set(p, 1, 6);
  q.Set(333, 1, 4);
  return q;
}
// Pool 2 (die 2) sums to 299: no Second. Pool 1 stays 298: no First either.
PreparedQueue MissQueue() { return PreparedQueue().Set(100, 2, 2); }

TEST(ColorTestTest, TheFirstThrowFillsTheQueueAndSetsTheExperimentUp) {
  // A replayed fill, so that the colour cannot drift on the first throw.
  RangeFixture f(RandomSource::FromThrows(std::vector<DiceRoll>(6000, kOnes)));
  f.Throw(kOnes, 1);
  const RangeTestState& s = f.S();
  EXPECT_EQ(f.bench.random.ReplayConsumed(), 5000u);  // the whole queue, whatever its size
  EXPECT_EQ(s.QueueSize, 335);
  EXPECT_EQ(s.CurrentColor, 1);
  EXPECT_EQ(s.Divider, 37);
  EXPECT_EQ(s.StartIndex, 37);
  EXPECT_EQ(s.HighestStartIndex, 37);
  EXPECT_EQ(f.Slot(kSlotStartIndex), "37");
  EXPECT_EQ(f.Slot(kSlotLoops), "37");
  EXPECT_EQ(f.Slot(kSlotHighestStartIndex), "37");
  EXPECT_EQ(f.Form().TxtDivider.Text(), "37");
  // All ones: a Second, with ties still counted and ExtendedAreaSize 17 + 2.
  EXPECT_TRUE(s.CountingTies);
  EXPECT_EQ(f.Slot(kSlotTieBreaker), "True - (On)");
  EXPECT_EQ(f.Slot(kSlotSecond), "1");
  EXPECT_EQ(s.ExtendedAreaSize, 19);
  EXPECT_EQ(f.Slot(kSlotExtendedAreaSize), "19");
  for (int p = 1; p <= 335; ++p) ASSERT_EQ(s.Queue.At(p, 335), kOnes) << p;
}

// Drawn dice pass over the throws of the fill that no one reads: the queue and the generator
// after the fill are those of a fill watched throw by throw (which draws all 5000), and the
// generator is where 5000 drawn throws leave it, fair or loaded, at the smallest and the
// largest size.
TEST(ColorTestTest, AFillOfDrawnDiceLeavesTheGeneratorWhereAWholeFillDoes) {
  const std::array<double, 6> loaded_weights = {1, 1, 1, 1, 1, 1.5};
  for (const bool loaded : {false, true}) {
    for (const char* size : {"100", "5000"}) {
      SCOPED_TRACE(std::string(loaded ? "loaded " : "fair ") + size);
      RandomSource whole = RandomSource::FromSeed(11);
      if (loaded) whole.SetFaceWeights(loaded_weights);
      DiceRoller whole_roller(whole);
      DiceRoll dice;
      for (std::int32_t n = 1; n <= 5000; ++n) whole_roller.RollDice(dice, n, false);
      RangeFixture plain(RandomSource::FromSeed(11));
      RangeFixture watched(RandomSource::FromSeed(11));
      int seen = 0;
      watched.range.fill_observer = [&seen](const DiceRoll&) { ++seen; };
      for (RangeFixture* f : {&plain, &watched}) {
        if (loaded) f->bench.random.SetFaceWeights(loaded_weights);
        f->Form().Hits(kSlotQueueSize).SetText(size);
        f->Throw(kOnes, 1);
      }
      EXPECT_EQ(seen, 5000);
      const int queue_size = plain.S().QueueSize;
      ASSERT_EQ(watched.S().QueueSize, queue_size);
      for (int p = 1; p <= queue_size; ++p) {
        ASSERT_EQ(plain.S().Queue.At(p, queue_size), watched.S().Queue.At(p, queue_size)) << p;
      }
      const std::uint32_t next = whole.NextDrawBits();
      EXPECT_EQ(plain.bench.random.NextDrawBits(), next);
      EXPECT_EQ(watched.bench.random.NextDrawBits(), next);
    }
  }
}

TEST(ColorTestTest, TheQueueSizeIsTakenFromTheSizeBoxWithinItsRange) {
  struct Case {
    std::string text;
    int size;
  };
  const std::vector<Case> cases = {
      {"", 100},
      {"abc", 100},
      {"-7", 100},
      {"99", 100},
      {"100", 100},
      {"5000", 5000},
      {"5001", 5000},
      {"1e9", 5000},
      {"1e400", 5000},
      {"12abc", 100},
      {"0x10", 100},
      {"250.5", 250},
      {"4999.5", 5000},
      {"  444", 444},
      {"\xEF\xBC\x93\xEF\xBC\x93\xEF\xBC\x95", 100},
      {std::string(10000, '7'), 5000},
  };
  for (const Case& c : cases) {
    RangeFixture f;
    f.Form().Hits(19).SetTextFromUser(c.text);
    f.Throw(kOnes, 1);
    EXPECT_EQ(f.S().QueueSize, c.size) << "'" << c.text.substr(0, 20) << "'";
  }
}

// Each run, pool and drift, by its first and last position and the ones just outside.
TEST(ColorTestTest, ThePoolsAndTheDriftCoverTheirPositionsOnly) {
  struct PoolCase {
    int position;  // 0: the throw pushed out; 335: the new throw
    bool second;
  };
  for (const PoolCase& c :
       std::vector<PoolCase>{{36, true}, {37, false}, {334, false}, {335, true}}) {
    RangeFixture f;
    PreparedQueue q;
    DiceRoll newest = kOnes;
    if (c.position == 335) {
      newest(2) = 2;
    } else {
      q.Set(c.position, 2, 2);
    }
    q.LoadInto(f.S());
    f.Throw(newest, 1);
    EXPECT_EQ(f.last.second, c.second) << "die 2 raised at " << c.position;
  }
  // Drift: +5 at the position, +2 at position 100 makes 325 = 25 x 13 when both count.
  struct DriftCase {
    int position;
    bool drifts;
  };
  for (const DriftCase& c :
       std::vector<DriftCase>{{0, false}, {1, true}, {318, true}, {319, false}}) {
    RangeFixture f;
    PreparedQueue q;
    q.Set(c.position, 1, 6).Set(100, 1, 3);
    q.LoadInto(f.S());
    f.Throw(kOnes, 1);
    EXPECT_EQ(f.S().CurrentColor, c.drifts ? 2 : 1) << "die 1 raised at " << c.position;
  }
}

TEST(ColorTestTest, PoolTwoOfColourThreeIsDieOne) {
  RangeFixture f;
  // Colour 3: pool 1 sums die 3, pool 2 die 1. Die 1 raised by one: no Second.
  PreparedQueue q;
  q.Set(200, 1, 2);
  q.LoadInto(f.S());
  f.S().CurrentColor = 3;
  f.Throw(kOnes, 1);
  EXPECT_EQ(RangeExperiment::BumpColor(3), 1);
  EXPECT_EQ(RangeExperiment::BumpColor(0), 1);
  EXPECT_FALSE(f.last.second);
  EXPECT_FALSE(f.last.first);
}

TEST(ColorTestTest, ACountedTieKeepsTheSideOfPoolOnesParity) {
  struct Case {
    PreparedQueue queue;
    std::int32_t roll_number;
    bool first;  // the side kept
    std::int16_t color_after;
    bool counting_after;
  };
  const std::vector<Case> cases = {
      // Pool 1 even keeps First; then, with ties no longer counted, the single First at an
      // odd throw with P1 + P2 = 632 (a multiple of 4) moves the colour on ...
      {FirstQueue(), 3, true, 2, false},
      // ... and at an even throw (632 is a multiple of 8) counts ties again.
      {FirstQueue(), 4, true, 1, true},
      // Pool 1 odd keeps Second; P1 + P2 = 669 is odd, so nothing more happens.
      {OddFirstQueue(), 3, false, 1, false},
  };
  for (const Case& c : cases) {
    RangeFixture f;
    c.queue.LoadInto(f.S());
    f.Throw(kOnes, c.roll_number);
    const RangeTestState& s = f.S();
    const RangeThrowResult& r = f.last;
    EXPECT_EQ(f.Slot(kSlotBoth), "1");
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.second, !c.first);
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.range_number, c.first ? 37 : 38);
    EXPECT_EQ(f.Slot(c.first ? kSlotFirst : kSlotSecond), "1");
    EXPECT_EQ(f.Slot(c.first ? kSlotSecond : kSlotFirst), "");
    EXPECT_EQ(s.CellCounts[0][c.first ? kCellFirst : kCellSecond], 1);
    EXPECT_EQ(s.CurrentColor, c.color_after);
    EXPECT_EQ(s.CountingTies, c.counting_after);
    // The hit shows the colour after that step.
    EXPECT_EQ(f.Slot(kSlotCurrentColor), std::to_string(c.color_after));
    // Written before the tie was resolved.
    EXPECT_EQ(f.Slot(kSlotTieBreaker), c.first ? "True - (On)" : "False - (On)");
    EXPECT_EQ(s.HitCount, 1);
  }
}

// A single First or Second while ties are not counted: at an odd throw a multiple of 4 in
// P1 + P2 moves the colour on, at an even throw a multiple of 8 counts ties again.
TEST(ColorTestTest, ASingleEventWithoutTieCountingMovesTheColourOrCountsTiesAgain) {
  struct Case {
    int pool_one_extra;  // pips added to pool 1 (P1 + P2 = 596 + extra)
    std::int32_t roll_number;
    bool counting_before;
    std::int16_t color_after;
    bool counting_after;
  };
  const std::vector<Case> cases = {
      {0, 2, false, 1, false},                           // 596: a multiple of 4, not of 8
      {0, 3, false, 2, false}, {4, 2, false, 1, true},   // 600: a multiple of 8
      {4, 3, false, 2, false}, {1, 3, false, 1, false},  // 597
      {0, 3, true, 1, true},                             // ties counted: nothing moves
  };
  for (const Case& c : cases) {
    RangeFixture f;
    PreparedQueue q;  // a Second
    if (c.pool_one_extra > 0) q.Set(320, 1, 1 + c.pool_one_extra);
    q.LoadInto(f.S());
    f.S().CountingTies = c.counting_before;
    f.Throw(kOnes, c.roll_number);
    ASSERT_TRUE(f.last.second && !f.last.first);
    EXPECT_EQ(f.S().CurrentColor, c.color_after) << c.pool_one_extra << " at " << c.roll_number;
    EXPECT_EQ(f.S().CountingTies, c.counting_after) << c.pool_one_extra << " at " << c.roll_number;
  }
}

TEST(ColorTestTest, ATieWhileTiesAreNotCountedTalliesBothAndIsNoHit) {
  RangeFixture f;
  FirstQueue().LoadInto(f.S());
  f.S().CountingTies = false;
  f.S().LastHitIndex = 2;
  f.Throw(kOnes, 5);
  const RangeTestState& s = f.S();
  EXPECT_EQ(f.Slot(kSlotFirst), "1");
  EXPECT_EQ(f.Slot(kSlotSecond), "1");
  EXPECT_EQ(f.Slot(kSlotBoth), "");
  EXPECT_EQ(s.CellCounts[0][kCellFirst], 1);
  EXPECT_EQ(s.CellCounts[0][kCellSecond], 1);
  EXPECT_EQ(f.last.range_number, 38);
  EXPECT_EQ(s.Range38Counts[38], 1);
  EXPECT_FALSE(f.last.hit);
  EXPECT_EQ(s.HitCount, 0);
  EXPECT_EQ(s.LastHitIndex, 2);
  EXPECT_EQ(s.ExtendedAreaSize, 19);  // still grows: pool 1 even, + 2
  EXPECT_FALSE(s.CountingTies);
  // Such a throw lets events run once (the map is built by now).
  FirstQueue().LoadInto(f.S());
  f.S().CountingTies = false;
  const std::int64_t before_tie = f.bench.platform.DoEventsCalls();
  f.Throw(kOnes, 7);
  EXPECT_EQ(f.bench.platform.DoEventsCalls(), before_tie + 1);
}

TEST(ColorTestTest, GapsBetweenHitsFallIntoTheirBins) {
  struct Case {
    std::int32_t gap;
    int bin;
  };
  for (const Case& c : std::vector<Case>{{1, 0}, {64, 63}, {65, 64}, {1000, 64}}) {
    RangeFixture f;
    PreparedQueue().LoadInto(f.S());  // a Second: a hit
    f.S().LastHitIndex = 100;
    f.S().HitCount = 3;
    f.S().DeltaSum = 40;
    // The percentages divide by the throws their counts cover: this one is the 100 + gap-th
    // since the queue was set up, and since the window opened.
    f.S().ThrowsSinceReset = 99 + c.gap;
    f.S().Range38Counts[1] = 99 + c.gap;
    f.Throw(kOnes, 100 + c.gap);
    const RangeTestState& s = f.S();
    for (int b = 0; b <= kGapBins; ++b) {
      EXPECT_EQ(s.DeltaHistogram[static_cast<std::size_t>(b)], b == c.bin ? 1 : 0) << c.gap;
    }
    EXPECT_EQ(s.WorstDelta, c.gap);
    EXPECT_EQ(f.Slot(kSlotLastHit), "100");
    EXPECT_EQ(f.Slot(kSlotDelta), std::to_string(c.gap));
    EXPECT_EQ(f.Slot(kSlotDeltaSum), std::to_string(40 + c.gap));
    EXPECT_EQ(f.Slot(kSlotMeanDelta), GeneralNumber((40.0 + c.gap) / 4.0));
    EXPECT_EQ(f.Slot(kSlotHitCount), "4");
    EXPECT_EQ(f.Slot(kSlotCurrentIndex), std::to_string(100 + c.gap));
    EXPECT_EQ(f.Slot(kSlotHitPercent), FormatPattern(4.0 / (100 + c.gap), "00.0000%"));
    EXPECT_EQ(f.Slot(kSlotSecondPercent), FormatPattern(1.0 / (100 + c.gap), "00.0000%"));
    EXPECT_EQ(f.Slot(kSlotFirstPercent), "00.0000%");
    EXPECT_EQ(s.LastHitIndex, 100 + c.gap);
  }
}

TEST(ColorTestTest, TheFirstHitOfATestMeasuresNoGap) {
  // After a reset, and after a new test began with hits of an earlier one behind it.
  for (const bool new_test : {false, true}) {
    RangeFixture f;
    PreparedQueue().LoadInto(f.S());
    for (const int k : {3, 4, 5, 6, 13, 14}) {
      f.S().HitsPanel[static_cast<std::size_t>(k)] = HitsSlotValue::Integer(999);
    }
    if (new_test) {
      f.S().LastHitIndex = 5000;
      f.S().FeedLastHitIndex = 7000;
      f.range.BeginTest();
      EXPECT_EQ(f.S().FeedLastHitIndex, 0);
    }
    f.S().ThrowsSinceReset = 9;  // the 10th throw since the queue was set up
    f.Throw(kOnes, 10);
    EXPECT_EQ(f.Slot(kSlotHitCount), "1");
    EXPECT_EQ(f.Slot(kSlotCurrentIndex), "10");
    EXPECT_EQ(f.Slot(kSlotHitPercent), "10.0000%");
    EXPECT_EQ(f.Slot(kSlotCurrentColor), "1");
    for (const int k : {3, 4, 5, 6, 13, 14}) EXPECT_EQ(f.Slot(k), "999") << k;
    EXPECT_EQ(f.S().DeltaHistogram, decltype(f.S().DeltaHistogram){});
    EXPECT_EQ(f.S().LastHitIndex, 10);
  }
}

TEST(ColorTestTest, ExtendedAreaSizeGrowsAfterEventsAndWrapsAboveFiftyOne) {
  struct Case {
    std::int16_t before;
    bool pool_one_even;
    std::int16_t after;
  };
  for (const Case& c : std::vector<Case>{
           {49, true, 51}, {50, false, 17}, {51, true, 17}, {48, false, 51}, {17, false, 20}}) {
    RangeFixture f;
    PreparedQueue q;  // a Second; pool 1 made odd by one pip where the drift still misses
    if (!c.pool_one_even) q.Set(100, 1, 2);
    q.LoadInto(f.S());
    f.S().ExtendedAreaSize = c.before;
    f.Throw(kOnes, 1);
    ASSERT_TRUE(f.last.second);
    EXPECT_EQ(f.S().ExtendedAreaSize, c.after) << c.before;
    EXPECT_EQ(f.Slot(kSlotExtendedAreaSize), std::to_string(c.after));
  }
}

TEST(ColorTestTest, MissesShrinkExtendedAreaSizeEverySecondThrowDownToSeventeen) {
  RangeFixture f;
  MissQueue().LoadInto(f.S());
  f.S().ExtendedAreaSize = 30;
  f.S().ShrinkPending = true;  // as a hit leaves it
  const std::vector<int> sizes = {29, 29, 28, 28, 27};
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    f.Throw(kOnes, static_cast<std::int32_t>(k + 1));
    ASSERT_FALSE(f.last.first || f.last.second);
    EXPECT_EQ(f.S().ExtendedAreaSize, sizes[k]) << "miss " << k + 1;
  }
  RangeFixture g;
  MissQueue().LoadInto(g.S());
  g.S().ShrinkPending = true;
  g.Throw(kOnes, 1);
  EXPECT_EQ(g.S().ExtendedAreaSize, 17);
}

TEST(ColorTestTest, AThrowTheMapDoesNotKnowIsCountedAsMapNumberOne) {
  RangeFixture f;
  f.Throw(kOnes, 1);  // sets up and builds the map
  MissQueue().LoadInto(f.S());
  const std::int64_t events = f.bench.platform.DoEventsCalls();
  const RangeTestState before = f.S();
  f.Throw(MakeRoll(0, 3, 3), 2);
  EXPECT_EQ(f.bench.platform.DoEventsCalls(), events + 1);  // from the cell index
  EXPECT_EQ(f.bench.platform.MessageBoxes(),
            std::vector<std::string>{"Error - invalid 3d roll input"});
  EXPECT_EQ(f.S().CellCounts[0][kCellAll], before.CellCounts[0][kCellAll] + 1);
  EXPECT_EQ(f.S().MapIndexCounts[1], before.MapIndexCounts[1] + 1);
  EXPECT_EQ(f.S().Range38Counts[1], before.Range38Counts[1] + 1);
  EXPECT_EQ(f.last.map_number, 1);
}

TEST(ColorTestTest, EveryThrowIsCountedUnderItsMapNumber) {
  RangeFixture f;
  f.Throw(MakeRoll(4, 5, 6), 1);
  MissQueue().LoadInto(f.S());
  f.Throw(MakeRoll(6, 5, 4), 2);
  const RangeThrowResult& r = f.last;
  EXPECT_FALSE(r.feed);
  EXPECT_EQ(r.map_number, 30);  // map index 29
  EXPECT_EQ(r.range_number, 30);
  EXPECT_EQ(f.S().CellCounts[5 * 36 + 4 * 6 + 3][kCellAll], 1);
  EXPECT_GE(f.S().MapIndexCounts[30], 1);
}

TEST(ColorTestTest, AResetClearsTheScalarsOnlyAndTheNextThrowSetsUpAgain) {
  RangeFixture f;
  f.range.Command1_Click();  // before any test: nothing to clear yet
  EXPECT_EQ(f.S().Divider, 37);
  EXPECT_EQ(f.S().QueueSize, 0);
  for (std::int32_t n = 1; n <= 3000; ++n) {
    f.Throw(MakeRoll(n % 6 + 1, n / 6 % 6 + 1, n / 36 % 6 + 1), n);
  }
  f.S().GridSource = 2;
  f.S().PopState = 1;
  f.S().FeedHitCount = 9;
  const RangeTestState before = f.S();
  ASSERT_GT(before.HitCount, 0);
  f.Form().Hits(19).SetText("100");
  f.range.Command1_Click();
  const RangeTestState& s = f.S();
  EXPECT_EQ(s.QueueSize, 0);
  EXPECT_EQ(s.CurrentColor, 0);
  EXPECT_EQ(s.StartIndex, 0);
  EXPECT_EQ(s.HighestStartIndex, 0);
  EXPECT_EQ(s.ExtendedAreaSize, 0);
  EXPECT_EQ(s.Divider, 37);
  EXPECT_EQ(s.HitCount, 0);
  EXPECT_EQ(s.LastHitIndex, 0);
  EXPECT_EQ(s.DeltaSum, 0);
  EXPECT_FALSE(s.ShrinkPending);
  EXPECT_FALSE(s.TieBreaker);
  EXPECT_EQ(s.CountingTies, before.CountingTies);
  EXPECT_EQ(s.CellCounts, before.CellCounts);
  EXPECT_EQ(s.Range38Counts, before.Range38Counts);
  EXPECT_EQ(s.DeltaHistogram, before.DeltaHistogram);
  EXPECT_EQ(s.GridSource, 2);
  EXPECT_EQ(s.PopState, 1);
  EXPECT_EQ(s.FeedHitCount, 9);
  for (int k = 0; k < kHitsSlots; ++k)
    EXPECT_EQ(f.S().HitsPanel[static_cast<std::size_t>(k)],
              before.HitsPanel[static_cast<std::size_t>(k)]);

  // The next throw fills a queue of the new size; the text counters count on.
  const double firsts = ReadNumber(f.Slot(kSlotFirst));
  f.Throw(kOnes, 3001);
  EXPECT_EQ(s.QueueSize, 100);
  EXPECT_GE(s.ExtendedAreaSize, 17);
  std::int32_t n = 3002;
  while (ReadNumber(f.Slot(kSlotFirst)) == firsts && n < 100000) {
    f.Throw(MakeRoll(n % 6 + 1, 2, 3), n);
    ++n;
  }
  EXPECT_EQ(ReadNumber(f.Slot(kSlotFirst)), firsts + 1);
}

TEST(ColorTestTest, AFeedThrowMovesTheQueueButLeavesTheHitCountsAlone) {
  RangeFixture f;
  f.Throw(kOnes, 1);
  FirstQueue().LoadInto(f.S());
  f.S().ExtendedAreaSize = 30;
  f.bench.direct_feed_mode = true;
  const RangeTestState before = f.S();
  const std::string extended_area_shown = f.Slot(kSlotExtendedAreaSize);
  f.Throw(MakeRoll(2, 2, 2), 2);
  const RangeTestState& s = f.S();
  const RangeThrowResult& r = f.last;
  EXPECT_TRUE(r.feed);
  EXPECT_EQ(r.map_number, 0);
  EXPECT_EQ(r.range_number, 0);
  EXPECT_TRUE(r.hit);  // the feed test's own First and Second
  EXPECT_EQ(s.ExtendedAreaSize, 30);
  EXPECT_EQ(f.Slot(kSlotExtendedAreaSize), extended_area_shown);
  EXPECT_EQ(s.Range38Counts, before.Range38Counts);
  EXPECT_EQ(s.MapIndexCounts, before.MapIndexCounts);
  const std::size_t cell = 36 + 6 + 1;  // 2-2-2
  EXPECT_EQ(s.CellCounts[cell][kCellAll], before.CellCounts[cell][kCellAll] + 1);
  EXPECT_EQ(s.CellCounts[cell][kCellFirst], before.CellCounts[cell][kCellFirst]);
  EXPECT_EQ(s.CellCounts[cell][kCellSecond], before.CellCounts[cell][kCellSecond]);
  EXPECT_EQ(s.HitCount, before.HitCount);
  EXPECT_EQ(s.FeedHitCount, before.FeedHitCount + 1);
  EXPECT_EQ(s.Queue.At(335, 335), MakeRoll(2, 2, 2));
  EXPECT_TRUE(s.TieBreaker);
  EXPECT_EQ(f.Slot(kSlotTieBreaker), "True - (On)");
  EXPECT_EQ(f.Slot(kSlotStartIndex), "37");
  EXPECT_EQ(f.Slot(kSlotLoops), "37");
}

}  // namespace
}  // namespace vardello
