// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help/tip_texts.h"

namespace vardello {

// The texts read as the program has always shown them, odd spacing and missing stops included.
void FillTipTexts(TipTexts& tips) {
  // Row 1: "Seven-Outs".
  tips.Row(1) = {
      .DescTip = "Seven-Outs. These rolls have a six and one with no pair. All bets are lost.",
      .CountTip = "The total count of Seven-Outs since the test began.",
      .PercentTip =
          "The percentage of Seven-Outs vs the Total number of rolls since the test began."};
  // Row 2: "Tripple-Outs".
  tips.Row(2) = {
      .DescTip = "Tripple-Outs. These rolls have either 3 - ones or 3 - sixes. All bets are lost.",
      .CountTip = "The total count of Tripple-Outs since the test began.",
      .PercentTip =
          "The percentage of Tripple-Outs vs the Total number of rolls since the test began."};
  // Row 3: "Tripples".
  tips.Row(3) = {
      .DescTip =
          "Tripples. These rolls have either 3 - twos, 3 - threes, 3 - fours, or 3 - fives. "
          "Tripples bets persist and pay 20-1 (straight-up), 10-1 (split). There is also a "
          "one-time bet which does not persist, which pays 200-1.",
      .CountTip = "The total count of Tripples since the test began",
      .PercentTip = "The percentage of Tripples vs the Total number of rolls since the test began.",
      .PayoffTip =
          "The payoff percentage of any of the four Tripples vs the Total number of Outs since the "
          "test began."};
  // Row 4: "Pairs".
  tips.Row(4) = {
      .DescTip =
          "Pairs. These rolls have two of the dice the same. Pairs bets persist and pay 8-1 "
          "(straight-up), 4-1 (split), or 2-1 (corner).",
      .CountTip =
          "The total count of Pairs since the test began. This equals the sum of Greens, Blacks, "
          "and Whites.",
      .PercentTip = "The percentage of Pairs vs the Total number of rolls since the test began.",
      .PayoffTip =
          "The payoff percentage of any of the 30 Pairs vs the Total number of Outs since the test "
          "began."};
  // Row 5: "Singles".
  tips.Row(5) = {
      .DescTip =
          "Singles. These rolls have no pair or tripple or Seven-Out. Singles bets do not persist "
          "and pay 1-1, but the one-two-three pays 2-1, and the four-five-six pays 3-1.",
      .CountTip = "The total count of Singles since the test began.",
      .PercentTip = "The percentage of Singles vs the Total number of rolls since the test began.",
      .PayoffTip =
          "The payoff percentage of Singles vs the Total number of non-Singles since the test "
          "began, taking into account the value of 1-2-3 and 4-5-6."};
  // Row 6: "Total", one text for its label and its count box alike.
  const std::string total =
      "Total. This is the total number of rolls since the test start. This equals the sum of the "
      "counts of Outs + Tripples + Pairs + Singles.";
  // The named string goes into both fields, so the label and the count box show the same words and
  // a change of wording is made once. Row(6) is rows[5], the entry SetRowTips hands to the
  // controls of index 5. PercentTip and PayoffTip are not named here, so their own initializers
  // leave them empty, and the assignment replaces the whole row, clearing anything they held
  // before. SetRowTips asks Has(k) before it touches a percentage or payoff box, so an empty text
  // is never sent to a box the layout lacks.
  tips.Row(6) = {.DescTip = total, .CountTip = total};
  // Row 7: "Outs".
  tips.Row(7) = {
      .DescTip = "Outs. These include Seven-Outs and Tripple-Outs. All bets are lost.",
      .CountTip =
          "The total count of Outs since the test began. This equals the sum of Seven-Outs and "
          "Tripple-Outs.",
      .PercentTip = "The percentage of Outs vs the Total number of rolls since the test began."};
  // Row 8: "Green".
  tips.Row(8) = {
      .DescTip =
          "Green. Of the 30 possible Pairs, 14 are Green and 14 are Black. The six-six-one and "
          "one-one-six are neither Green nor Black; they are White. Green bets do not persist and "
          "pay 4-1.",
      .CountTip =
          "The total count of Greens since the test began. The total count of Whites is not shown, "
          "it equals the count of Pairs minus the sum of the count of Greens and Blacks.",
      .PercentTip = "The percentage of Greens vs the Total number of rolls since the test began.",
      .PayoffTip =
          "The payoff percentage of Greens vs the Total number of non-Greens since the test "
          "began."};
  // Row 9: "Black".
  tips.Row(9) = {
      .DescTip =
          "Black. Of the 30 possible Pairs, 14 are Green and 14 are Black. The six-six-one and "
          "one-one-six are neither Green nor Black; they are White. Black bets do not persist and "
          "pay 4-1.",
      .CountTip =
          "The total count of Blacks since the test began. The total count of Whites is not shown, "
          "it equals the count of Pairs minus the sum of the count of Greens and Blacks.",
      .PercentTip = "The percentage of Blacks vs the Total number of rolls since the test began.",
      .PayoffTip =
          "The payoff percentage of Blacks vs the Total number of non-Blacks since the test "
          "began."};
  // Row 10: "Other Single".
  tips.Row(10) = {
      .DescTip =
          "Other singles. These are singles other than 1-2-3 and 4-5-6. These do not persist and "
          "pay 1-1",
      .CountTip = "The total count of Other singles since the test began.",
      .PercentTip =
          "The percentage of Other singles vs the Total number of rolls since the test began."};
  // Row 11: "4-5-6".
  tips.Row(11) = {
      .DescTip = "4-5-6. These do not persist and pay 3-1.",
      .CountTip = "The total count of 4-5-6 singles since the test began.",
      .PercentTip =
          "The percentage of 4-5-6 singles vs the Total number of rolls since the test began."};
  // Row 12: "1-2-3".
  tips.Row(12) = {
      .DescTip = "1-2-3. These do not persist and pay 2-1.",
      .CountTip = "The total count of 1-2-3 singles since the test began.",
      .PercentTip =
          "The percentage of 1-2-3 singles vs the Total number of rolls since the test began."};

  // The outer braces are for the std::array and the inner ones for the plain array it holds. The
  // list must have exactly kControlTips entries: one more does not compile, while one fewer leaves
  // a last entry with an empty name that Help_Click would still pass to form.Get. Names are kept
  // as string_view, which is sound for these literals but would dangle for a name built at run
  // time. Turning help off walks the same list to clear the tips, so a control listed here is both
  // set and cleared. Help must stay in it, since its turn-on tip is put back in that walk.
  tips.controls = {{
      {"Repeat", 0, "Press to perform more test Repeats."},
      {"Repeat", 1, "Press to perform less test Repeats."},
      {"Repeat_count", -1, "Repeats. The number of 3-dice throws for the test to complete."},
      {"TextDice", 0, "First dice. All three dice are thrown at the same time."},
      {"TextDice", 1, "Second dice. All three dice are thrown at the same time."},
      {"TextDice", 2, "Third dice. All three dice are thrown at the same time."},
      {"LabRols", 0, "Current run. The number of rolls since the last Out."},
      {"Text5", 6, "Current run The number of rolls since the last Out."},
      {"LabRols", 1, "Longest run. The most number of rolls between outs since the test start."},
      {"Text6", 6, "Longest run. The most number of rolls between outs since the test start."},
      {"Speed", 0,
       "Press to slow down the test by increasing the seconds of pause between rolls. If the delay "
       "is already zero, this will decrease the count of rolls between updates of all display "
       "counters."},
      {"Speed", 1,
       "Press to speed up the test by decreasing the seconds of pause between rolls. If the delay "
       "is already zero, this will increase the count of rolls between updates of all display "
       "counters."},
      {"Delay_time", -1, "The number of seconds to pause between rolls."},
      {"Text7", -1, "The number of rolls between updates of all display counters."},
      {"Start", -1, "Press to start the random number test. The background color will turn green."},
      {"Test1", -1,
       "Press to start the sequential 216 number test. The background color will turn green."},
      {"Stop_clk", -1, "Press to end the test.The background color will turn blue."},
      {"Pause", -1,
       "Press pause the test. The background color will turn red. Press Resume to continue the "
       "test."},
      {"Help", -1,
       "Press to turn off the mouse-over help tips and photo. Minimize or move the photo to leave "
       "tips on."},
  }};
}

}  // namespace vardello
