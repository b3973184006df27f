/*
 * Turns each throw into two pool sums over a queue of rolls, tests their remainders for a First
 * and a Second event, and books the outcome in one shared RangeTestState. ColorTest runs the whole
 * sequence and, in direct feed mode, hands the pools to RandDistTest, which keeps its own feed
 * totals but writes to many of the same panel slots. Some counters are read back from panel text
 * before they go up. DisplayColorTest copies the state to the form, and through CounterBlock and
 * MostWorstPopLook it also changes the worst-number records.
 */
#include "rangetest/literal_color_test.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "core/colors.h"
#include "core/number_text.h"

namespace vardello {

namespace {

// Colours run in a ring, 1 to 2 to 3 and back to 1.
std::int16_t Bump(std::int16_t color) {
  std::int16_t next = static_cast<std::int16_t>(color + 1);
  if (next > 3) next = 1;
  return next;
}

std::string& Slot(RangeTestState& s, int k) { return s.HitsPanel[static_cast<std::size_t>(k)]; }

// Text that is no number counts as 0. Values near the 64-bit limits are clamped before the cast,
// because converting a double that does not fit is undefined in C++.
std::int64_t ReadCount(const std::string& text, char separator) {
  const double v = ReadNumber(text, separator);
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(std::nearbyint(v));
}

}  // namespace

LiteralRangeTest::LiteralRangeTest(RangeTestContext context) : context_(std::move(context)) {}

// After a throw is queued, position 1 is the oldest roll and position QueueSize the newest.
DiceRoll LiteralRangeTest::Position(int n) const {
  const auto& p = queue_[static_cast<std::size_t>(n)];
  return MakeRoll(p[1], p[2], p[3]);
}

// A last hit index of 0 means that no earlier hit is known, so the next hit skips the gap figures.
// Counts, sums and the queue are kept.
void LiteralRangeTest::BeginTest() {
  state_.LastHitIndex = 0;
  state_.FeedLastHitIndex = 0;
}

// Reads the three dice as base 6 digits, giving 0 to 215: 2-3-4 is 36 + 12 + 3 = 51. A roll with a
// die outside 1 to 6 gets index 0, the same as 1-1-1, so the result can always index the cell
// table.
std::int16_t LiteralRangeTest::Find216Index(const DiceRoll& dice) {
  for (int k = 1; k <= 3; ++k) {
    if (dice(k) < 1 || dice(k) > 6) {
      context_.platform.DoEvents();
      return 0;
    }
  }
  return static_cast<std::int16_t>(36 * (dice(1) - 1) + 6 * (dice(2) - 1) + (dice(3) - 1));
}

// The slot text is itself the counter, so whatever it reads now is what the count goes on from. At
// the 64-bit maximum it stays put.
void LiteralRangeTest::AddToTextCounter(int slot) {
  std::string& text = Slot(state_, slot);
  std::int64_t n = ReadCount(text, context_.form.decimal_separator);
  if (n < INT64_MAX) n = n + 1;
  text = IntText(n);
}

// A reset ignores the dice and returns early. It leaves the cell and range counts, the gap
// histogram and the panel text as they are, and its queue size of 0 makes the next throw set the
// queue up again.
void LiteralRangeTest::ColorTest(const DiceRoll& dice, std::int32_t cur_index, bool reset) {
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char sep = form.decimal_separator;
  if (reset) {
    for (int n = 1; n <= 5000; ++n) {
      for (int c = 1; c <= 3; ++c)
        queue_[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)] = 0;
    }
    s.QueueSize = 0;
    s.CurrentColor = 0;
    s.StartIndex = 0;
    s.HighestStartIndex = 0;
    s.ExtendedAreaSize = 0;
    s.Divider = 37;
    s.HitCount = 0;
    s.LastHitIndex = 0;
    s.DeltaSum = 0;
    s.ShrinkPending = false;
    s.TieBreaker = false;
    return;
  }

  // 1. Initialisation.
  if (s.QueueSize < 99) {
    // All 5000 positions are filled whatever size is chosen below, so the pools have dice to sum
    // from the very first throw.
    for (int n = 1; n <= 5000; ++n) {
      DiceRoll fill;
      context_.roller.RollDice(fill, n, false);
      for (int c = 1; c <= 3; ++c) {
        queue_[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)] = fill(c);
      }
    }
    s.CurrentColor = 1;
    s.ExtendedAreaSize = 17;
    s.Divider = 37;
    form.TxtDivider.SetText(IntText(s.Divider));
    s.CountingTies = true;
    double size = ReadNumber(form.Hits(19).Text(), sep);
    // Written as a negated test so that a box that reads as NaN also gives 100. The range 100 to
    // 5000 keeps the size inside the array and above the limit that would start this setup again.
    if (!(size >= 100)) size = 100;
    if (size > 5000) size = 5000;
    s.QueueSize = RoundToInt16(size);
  }

  // 2. Shift the queue down and put the throw at the end.
  for (int n = 2; n <= s.QueueSize; ++n) {
    // The copy must run upwards: each position is read before it is overwritten, and the oldest
    // roll drops out at position 1.
    queue_[static_cast<std::size_t>(n - 1)] = queue_[static_cast<std::size_t>(n)];
  }
  if (s.QueueSize >= 1) {
    for (int c = 1; c <= 3; ++c) {
      queue_[static_cast<std::size_t>(s.QueueSize)][static_cast<std::size_t>(c)] = dice(c);
    }
  }

  // 3.
  const std::int16_t idx = Find216Index(dice);
  s.CellCounts[static_cast<std::size_t>(idx)][kCellAll] += 1;

  // 4.
  Slot(s, 16) = IntText(s.Divider);
  // A start below 1 means not yet set, as after a reset, and becomes the divider.
  if (s.StartIndex < 1) s.StartIndex = s.Divider;
  if (s.StartIndex > s.HighestStartIndex) {
    s.HighestStartIndex = s.StartIndex;
    Slot(s, 18) = IntText(s.HighestStartIndex);
  }
  Slot(s, 15) = IntText(s.StartIndex);

  // The colour picks which die of a queued roll is read; a colour outside 1 to 3 adds nothing to a
  // sum.
  const auto die = [&](int n, int color) -> std::int32_t {
    if (color < 1 || color > 3) return 0;
    return queue_[static_cast<std::size_t>(n)][static_cast<std::size_t>(color)];
  };

  // 5.
  std::int32_t a = 0;
  // This sum leaves out the newest ExtendedAreaSize positions: a queue of 100 with an area of 17
  // sums 1 to 83. A multiple of 13 moves the colour on before the pools are summed, so both pools
  // already use the new colour.
  for (int n = 1; n <= s.QueueSize - s.ExtendedAreaSize; ++n) a += die(n, s.CurrentColor);
  if (a % 13 == 0) s.CurrentColor = Bump(s.CurrentColor);

  // 6.
  std::int32_t p1 = 0;
  // The pool stops one short of the end, so a throw never counts in its own pools. With start 37
  // and a queue of 100 it covers positions 37 to 99, which is 63 dice.
  for (int n = s.StartIndex; n <= s.QueueSize - 1; ++n) p1 += die(n, s.CurrentColor);
  // The zero test comes first because a remainder by zero is undefined. A pool of 223 is a First,
  // as 223 = 6 * 37 + 1.
  bool first = s.Divider != 0 && p1 % s.Divider == 1;

  // 7.
  std::int32_t p2 = 0;
  // The second pool covers the same positions but takes the next colour, and looks for a remainder
  // of 2.
  const std::int16_t color2 = Bump(s.CurrentColor);
  for (int n = s.StartIndex; n <= s.QueueSize - 1; ++n) p2 += die(n, color2);
  bool second = s.Divider != 0 && p2 % s.Divider == 2;

  // 8.
  s.TieBreaker = p1 % 2 == 0;
  if (s.TieBreaker && s.CountingTies) {
    Slot(s, 12) = "True - (On)";
  } else if (s.TieBreaker) {
    Slot(s, 12) = "True - (Off)";
  } else if (s.CountingTies) {
    Slot(s, 12) = "False - (On)";
  } else {
    Slot(s, 12) = "False - (Off)";
  }

  // 9.
  if (context_.direct_feed_mode) {
    // Direct feed ends the throw here: the queue, colour and cell total have moved on, but the
    // area and the map and range counts have not.
    RandDistTest(cur_index, p1, p2, s.Divider, s.CountingTies, s.TieBreaker);
    return;
  }

  bool hit = false;
  // Stays 0 without an event; a First makes it 37 and a Second 38.
  std::int16_t r = 0;
  // On throws without an event the area shrinks by one, but only when a shrink is pending, and
  // doing so clears the mark. While the start index is above 1 the next such throw sets it again,
  // so after a hit at area 20 the misses give 19, 19, 18, 18, 17.
  if (!first && !second) {
    // 10.
    if (s.ShrinkPending) {
      s.ShrinkPending = false;
      s.ExtendedAreaSize = static_cast<std::int16_t>(s.ExtendedAreaSize - 1);
      if (s.ExtendedAreaSize < 17) s.ExtendedAreaSize = 17;
    } else if (s.StartIndex > 1) {
      s.ShrinkPending = true;
    } else {
      s.StartIndex = s.Divider;
    }
  } else {
    // 11.
    hit = true;
    // A counted tie keeps one event and switches tie counting off. An uncounted tie is no hit, yet
    // both events stay true, so both counters below go up and r ends as 38.
    if (first && second) {
      if (s.CountingTies) {
        AddToTextCounter(11);
        if (s.TieBreaker) {
          second = false;
        } else {
          first = false;
        }
        s.CountingTies = false;
      } else {
        hit = false;
      }
    }
    if ((first && !second) || (second && !first)) {
      // With tie counting off, an odd throw may move the colour on and an even one may switch
      // counting back on. A tie counted just above comes through here too.
      if (!s.CountingTies) {
        if (cur_index % 2 != 0 && (p1 + p2) % 4 == 0) s.CurrentColor = Bump(s.CurrentColor);
        if (cur_index % 2 == 0 && (p1 + p2) % 8 == 0) s.CountingTies = true;
      }
    }
    s.ShrinkPending = true;
    if (first) {
      AddToTextCounter(9);
      s.CellCounts[static_cast<std::size_t>(idx)][kCellFirst] += 1;
      r = 37;
    }
    if (second) {
      AddToTextCounter(10);
      s.CellCounts[static_cast<std::size_t>(idx)][kCellSecond] += 1;
      r = 38;
    }
    if (hit) {
      s.HitCount = s.HitCount + 1;
      Slot(s, 0) = IntText(s.HitCount);
      Slot(s, 1) = IntText(cur_index);
      if (cur_index != 0) {
        Slot(s, 2) = FormatPattern(static_cast<double>(s.HitCount) / cur_index, "00.0000%", sep);
      }
      // A gap needs an earlier hit in this test and a later throw index, which also keeps d at 1
      // or more for the histogram index.
      if (s.LastHitIndex > 0 && cur_index > s.LastHitIndex) {
        Slot(s, 3) = IntText(s.LastHitIndex);
        const std::int32_t d = cur_index - s.LastHitIndex;
        Slot(s, 4) = IntText(d);
        // Gap d goes to entry d - 1 and gaps over 64 share the last entry: 5 goes to entry 4, 300
        // to entry 64.
        if (d <= 64) {
          s.DeltaHistogram[static_cast<std::size_t>(d - 1)] += 1;
        } else {
          s.DeltaHistogram[64] += 1;
        }
        if (d > s.WorstDelta) s.WorstDelta = d;
        s.DeltaSum = s.DeltaSum + d;
        Slot(s, 5) = IntText(s.DeltaSum);
        // Divides by hits rather than gaps, so a test's first two hits at throws 10 and 14 show 4
        // / 2 = 2.
        Slot(s, 6) =
            GeneralNumber(static_cast<double>(s.DeltaSum) / static_cast<double>(s.HitCount), sep);
        Slot(s, 13) = FormatPattern(ReadNumber(Slot(s, 9), sep) / cur_index, "00.0000%", sep);
        Slot(s, 14) = FormatPattern(ReadNumber(Slot(s, 10), sep) / cur_index, "00.0000%", sep);
      }
      // Set only after the gap was taken, and outside that block so that the first hit becomes a
      // starting point too.
      s.LastHitIndex = cur_index;
      Slot(s, 7) = IntText(s.CurrentColor);
    } else {
      context_.platform.DoEvents();
    }
    // Every throw with an event widens the area, an uncounted tie included. Past 51 it falls back
    // to 17: 49 + 2 stays at 51, while 50 + 2 becomes 17.
    if (s.TieBreaker) {
      s.ExtendedAreaSize = static_cast<std::int16_t>(s.ExtendedAreaSize + 2);
    } else {
      s.ExtendedAreaSize = static_cast<std::int16_t>(s.ExtendedAreaSize + 3);
    }
    if (s.ExtendedAreaSize > 51) s.ExtendedAreaSize = 17;
  }

  // 12.
  Slot(s, 20) = IntText(s.ExtendedAreaSize);

  // 13.
  Roll3d roll;
  roll.Die1 = dice(1);
  roll.Die2 = dice(2);
  roll.Die3 = dice(3);
  bool unique = false;
  std::int16_t map_index = 0;
  Point2d point;
  if (!map_.Lookup3dPoint(roll, unique, map_index, point,
                          [this] { context_.platform.DoEvents(); })) {
    context_.platform.MessageBox("Error - invalid 3d roll input");
    // A roll the map rejects is still counted, under number 1.
    map_index = 0;
  }
  s.MapIndexCounts[static_cast<std::size_t>(map_index + 1)] += 1;

  // 14.
  if (r < 37) r = static_cast<std::int16_t>(map_index + 1);
  // Each throw adds to exactly one entry: 37 or 38 for an event, otherwise its map index plus 1.
  s.Range38Counts[static_cast<std::size_t>(r)] += 1;

  last_ = RangeThrowResult{false, static_cast<std::int16_t>(map_index + 1), r, first, second, hit};
}

// Judges pools supplied by the caller. Unlike ColorTest it leaves the state's tie counting alone,
// and an uncounted tie counts as one hit with both events.
void LiteralRangeTest::RandDistTest(std::int32_t index, std::int32_t pool1, std::int32_t pool2,
                                    std::int16_t divider, bool counting_ties, bool tie_breaker) {
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char sep = form.decimal_separator;
  form.TxtDivider.SetText(IntText(divider));
  bool first = divider != 0 && pool1 % divider == 1;
  bool second = divider != 0 && pool2 % divider == 2;
  if (first && second && counting_ties) {
    AddToTextCounter(11);
    if (tie_breaker) {
      second = false;
    } else {
      first = false;
    }
  }
  if (first) {
    s.FeedFirstCount += 1;
    AddToTextCounter(9);
  }
  if (second) {
    s.FeedSecondCount += 1;
    AddToTextCounter(10);
  }
  // Stored before the early return, so a throw without a hit is reported as well.
  last_ = RangeThrowResult{true, 0, 0, first, second, first || second};
  if (!first && !second) return;
  s.FeedHitCount += 1;
  Slot(s, 0) = IntText(s.FeedHitCount);
  if (index != 0) {
    Slot(s, 2) = FormatPattern(static_cast<double>(s.FeedHitCount) / index, "00.0000%", sep);
  }
  if (s.FeedLastHitIndex > 0 && index > s.FeedLastHitIndex) {
    const std::int32_t d = index - s.FeedLastHitIndex;
    const int b = d <= 64 ? d - 1 : 64;
    // The box text is raised directly and DeltaHistogram is not, so the next full refresh
    // overwrites this count.
    Control& box = form.Txt_4_1_delta(b);
    std::int64_t old = ReadCount(box.Text(), sep);
    if (old < INT64_MAX) old = old + 1;
    box.SetText(IntText(old));
    Slot(s, 3) = IntText(s.FeedLastHitIndex);
    Slot(s, 4) = IntText(d);
    if (d > s.WorstDelta) {
      s.WorstDelta = d;
      form.Txt_4_1_delta(65).SetText(IntText(s.WorstDelta));
    }
    s.FeedDeltaSum += d;
    Slot(s, 5) = IntText(s.FeedDeltaSum);
    // The divisor is at least 1, because one of the two event counts has just gone up.
    Slot(s, 6) = GeneralNumber(static_cast<double>(s.FeedDeltaSum) /
                                   static_cast<double>(s.FeedSecondCount + s.FeedFirstCount),
                               sep);
    Slot(s, 13) = FormatPattern(ReadNumber(Slot(s, 9), sep) / index, "00.0000%", sep);
    Slot(s, 14) = FormatPattern(ReadNumber(Slot(s, 10), sep) / index, "00.0000%", sep);
  }
  s.FeedLastHitIndex = index;
}

// A throw index of 0 or less updates only the fixed panel texts and touches no form box. Otherwise
// each call also books a worst number in both counter blocks, so calling it twice for one throw
// counts twice.
void LiteralRangeTest::DisplayColorTest(const DiceRoll& dice, std::int32_t cur_index) {
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char sep = form.decimal_separator;
  // 1, 2.
  Slot(s, 8) = FormatPattern(1.0 / 36.0, "00.0000%", sep);
  Slot(s, 17) = FormatPattern(1.0 / 38.0, "00.0000%", sep);
  // A queue not set up (after a reset) leaves the size box alone.
  if (s.QueueSize >= 99) Slot(s, 19) = IntText(s.QueueSize);
  // Everything below divides by the throw index.
  if (cur_index <= 0) return;
  const std::int32_t n = cur_index;
  // 3 to 5.
  form.TextDice(3).SetText(IntText(dice(1)));
  form.TextDice(4).SetText(IntText(dice(2)));
  form.TextDice(5).SetText(IntText(dice(3)));
  for (int k = 0; k <= 20; ++k) {
    if (k == 19 && s.QueueSize < 99) continue;
    form.Hits(k).SetText(Slot(s, k));
  }
  for (int b = 0; b <= 64; ++b) {
    form.Txt_4_1_delta(b).SetText(IntText(s.DeltaHistogram[static_cast<std::size_t>(b)]));
  }
  form.Txt_4_1_delta(65).SetText(IntText(s.WorstDelta));

  // 6. The grid.
  double high = -1e9;
  int high_cell = -1;
  double low = 1e9;
  int low_cell = -1;
  for (int i = 0; i < 216; ++i) {
    const auto& cc = s.CellCounts[static_cast<std::size_t>(i)];
    const std::int64_t c1 = cc[kCellFirst];
    const std::int64_t c2 = cc[kCellSecond];
    const std::int64_t c3 = cc[kCellAll];
    // Expected share minus actual share, so a positive figure means too few. After 216 throws a
    // cell seen twice has 1/216 - 2/216, about -0.0046.
    const double d1 = 1.0 / 216.0 - static_cast<double>(c1) / n;
    const double d2 = 1.0 / 216.0 - static_cast<double>(c2) / n;
    const double d3 = 1.0 / 216.0 - static_cast<double>(c3) / n;
    Control& cell = form.Txt_216_delta(i);
    // Clears the colours of the last refresh; the new high and low are only known after the loop.
    cell.SetBackColor(kWindowBackground);
    std::string text;
    bool write = true;
    // Measure 3 keeps the text already in the cell, which the high and low search below may still
    // read.
    if (s.GridMeasure == 3) {
      write = false;
    } else if (s.GridRollSet == 1) {
      if (s.GridMeasure == 0) text = IntText(c3);
      if (s.GridMeasure == 1) text = FormatPattern(static_cast<double>(c3) / n, "00.000%", sep);
      if (s.GridMeasure == 2) text = FormatPattern(d3, "0.000000", sep);
    } else {
      switch (s.GridSource) {
        case 1:
          if (s.GridMeasure == 0) text = IntText(c1) + " || " + IntText(c2);
          if (s.GridMeasure == 1) {
            text = FormatPattern(static_cast<double>(c1) / n, "00.000%", sep) + " || " +
                   FormatPattern(static_cast<double>(c2) / n, "00.000%", sep);
          }
          if (s.GridMeasure == 2) {
            text = FormatPattern(d1, "0.0000", sep) + " || " + FormatPattern(d2, "0.0000", sep);
          }
          break;
        case 2:
          if (s.GridMeasure == 0) text = IntText(c1);
          if (s.GridMeasure == 1) text = FormatPattern(static_cast<double>(c1) / n, "00.000%", sep);
          if (s.GridMeasure == 2) text = FormatPattern(d1, "0.000000", sep);
          break;
        case 3:
          if (s.GridMeasure == 0) text = IntText(c2);
          if (s.GridMeasure == 1) text = FormatPattern(static_cast<double>(c2) / n, "00.000%", sep);
          if (s.GridMeasure == 2) text = FormatPattern(d2, "0.000000", sep);
          break;
        case 4: {
          const std::int64_t a = c1 > c2 ? c1 - c2 : c2 - c1;
          if (s.GridMeasure == 0) text = IntText(a);
          if (s.GridMeasure == 1) text = FormatPattern(static_cast<double>(a) / n, "00.000%", sep);
          // Compares the sizes of the two deviations without their signs: 0.002 and -0.003 give
          // 0.001.
          if (s.GridMeasure == 2)
            text = FormatPattern(std::fabs(std::fabs(d1) - std::fabs(d2)), "0.000000", sep);
          break;
        }
        default:
          if (s.GridMeasure == 0) text = IntText(c1 + c2);
          if (s.GridMeasure == 1) {
            text = FormatPattern(static_cast<double>(c1 + c2) / n, "00.000%", sep);
          }
          if (s.GridMeasure == 2) text = FormatPattern(d1 + d2, "0.000000", sep);
          break;
      }
    }
    if (write) cell.SetText(text);
    // Source 1 is left out because its cells can hold a pair of figures, and percentages are not
    // ranked either.
    if (s.GridSource != 1 && s.GridMeasure != 1) {
      // The search ranks the displayed text, so it sees rounded figures. Among equal values the
      // first cell keeps its place, and NaN fails both comparisons.
      const double v = ReadNumber(cell.Text(), sep);
      if (v > high) {
        high = v;
        high_cell = i;
      } else if (v < low) {
        low = v;
        low_cell = i;
      }
    }
  }
  // 7, 8.
  int idx = 0;
  if (dice(1) >= 1 && dice(1) <= 6 && dice(2) >= 1 && dice(2) <= 6 && dice(3) >= 1 &&
      dice(3) <= 6) {
    idx = 36 * (dice(1) - 1) + 6 * (dice(2) - 1) + (dice(3) - 1);
  }
  // Shown counting from 1, so 2-3-4 at index 51 reads 52.
  form.Txt_216_delta(216).SetText(IntText(idx + 1));
  form.Txt_4_1_cur_index_div_216(0).SetText(FormatPattern(1.0 / 216.0, "00.0000%", sep));
  form.Txt_4_1_cur_index_div_216(1).SetText(FormatPattern(n / 216.0, "     0.000", sep));
  // 9.
  if (s.GridSource != 1) {
    if (high_cell >= 0) form.Txt_216_delta(high_cell).SetBackColor(kLightRed);
    if (low_cell >= 0) form.Txt_216_delta(low_cell).SetBackColor(kLightGreen);
  }
  // 10 to 13.
  const int w = CounterBlock(n, 38, &s.Range38Counts[1], form.Txt_4_1, form.Txt_4_1_dev,
                             s.WorstStats38.data());
  // Must follow the 38-number block, which supplies w and has just raised that number's record.
  MostWorstPopLook(w, n);
  form.Txt_4_1_cur_index_div_38.SetText(FormatPattern(n / 38.0, "     0.000", sep));
  CounterBlock(n, 36, &s.MapIndexCounts[1], form.Txt_3_3, form.Txt_3_3_dev, s.WorstStats36.data());
  form.Txt_4_1_cur_index_div_36.SetText(FormatPattern(n / 36.0, "     0.000", sep));
}

// Fills one row of boxes and returns the zero-based worst number. The callers pass the address of
// entry 1, so counts[k] belongs to number k + 1. The throw index n must not be 0.
int LiteralRangeTest::CounterBlock(std::int32_t n, int numbers, const std::int64_t* counts,
                                   const ControlArray& count_boxes,
                                   const ControlArray& deviation_boxes, WorstStat* records) {
  const char sep = context_.form.decimal_separator;
  for (int k = 0; k < numbers; ++k) {
    const std::int64_t c = counts[k];
    count_boxes(k).SetText(IntText(c));
    records[k].Deviation = 1.0 / numbers - static_cast<double>(c) / n;
    Control& box = deviation_boxes(k);
    box.SetBackColor(kWindowBackground);
    if (state_.RangeMeasure == 0) {
      box.SetText(FormatPattern(static_cast<double>(c) / n, "00.000%", sep));
    } else if (state_.RangeMeasure == 1) {
      box.SetText(FormatPattern(records[k].Deviation, "0.000000", sep));
    } else if (state_.RangeMeasure == 2) {
      const std::int64_t under =
          records[k].UnderCount < 0 ? -records[k].UnderCount : records[k].UnderCount;
      const std::int64_t over =
          records[k].OverCount < 0 ? -records[k].OverCount : records[k].OverCount;
      // These are the totals from earlier refreshes, as this refresh's worst number is booked only
      // after the loop. The larger side is shown, and equal sides show the over count on a plain
      // background.
      if (under > over) {
        box.SetText(IntText(records[k].UnderCount));
        box.SetBackColor(kLightGreen);
      } else {
        box.SetText(IntText(records[k].OverCount));
        box.SetBackColor(kLightRed);
      }
      if (under == over) box.SetBackColor(kWindowBackground);
    }
  }
  int w = 0;
  for (int k = 1; k < numbers; ++k) {
    // The strict comparison keeps the lowest number when two are equally far off.
    if (std::fabs(records[k].Deviation) > std::fabs(records[w].Deviation)) w = k;
  }
  deviation_boxes(w).SetBackColor(kLightRed);
  // Positive means the number came out too rarely; a deviation of exactly 0 is booked as over.
  if (records[w].Deviation > 0) {
    records[w].UnderCount += 1;
  } else {
    records[w].OverCount += 1;
  }
  return w;
}

// Does nothing unless the test is armed and has reached its start throw.
void LiteralRangeTest::MostWorstPopLook(int w, std::int32_t n) {
  RangeTestState& s = state_;
  if (!(s.PopState == 1 && n >= s.PopStartIndex)) return;
  // Presses at most once a look, so a higher exponent comes down over several refreshes.
  if (context_.update_exponent > 0) context_.press_slower_speed();
  s.OthersWorstSum = 0;
  for (int k = 0; k <= 37; ++k) {
    if (k != w) {
      s.OthersWorstSum +=
          static_cast<double>(s.WorstStats38[static_cast<std::size_t>(k)].UnderCount +
                              s.WorstStats38[static_cast<std::size_t>(k)].OverCount);
    }
  }
  const auto& record = s.WorstStats38[static_cast<std::size_t>(w)];
  const std::int64_t t = record.UnderCount + record.OverCount;
  Control& box = context_.form.TxtStartMostWorstBeginTest;
  // A pop needs more than all other numbers together: 7 against 3 and 3 pops, 6 does not.
  if (static_cast<double>(t) > s.OthersWorstSum) {
    box.SetText("Popped at cur_index " + IntText(n) + " for " + IntText(w + 1));
    s.LastPopped = w;
    // w counts from 0, so this means numbers 37 and 38, the First and Second entries. A pop there
    // ends the looks; other pops leave the test armed.
    if (w > 35) {
      box.SetBackColor(kLightRed);
      s.PopState = 2;
    }
  } else if (s.LastPopped >= 0) {
    box.SetText("(Last Popped found as " + IntText(s.LastPopped + 1) + " ... Looking at " +
                IntText(w + 1));
  } else {
    box.SetText("Looking at " + IntText(w + 1));
  }
}

}  // namespace vardello
