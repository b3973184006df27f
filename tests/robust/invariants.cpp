// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "robust/invariants.h"

#include <string_view>

#include "core/colors.h"
#include "core/number_text.h"
#include "robust/box_shapes.h"

namespace vardello {

namespace {

// The texts of the problems are built only when a check fails: the checks run on every throw.
std::string Figure(std::string_view what, std::int64_t value) {
  return std::string(what) + " = " + std::to_string(value);
}

// Puts the two sides of a failed comparison next to each other, as in "counts add up to = 11,
// throw = 12".
std::string Figures(std::string_view what, std::int64_t value, std::string_view what2,
                    std::int64_t value2) {
  return Figure(what, value) + ", " + Figure(what2, value2);
}

}  // namespace

// Compares the table as it stands after the throw with the throw itself. The throw number is the
// yardstick for the counts, so the table has to start from zero whenever the numbering does.
void CheckStatistics(const StatsTable& stats, const CountedThrow& counted,
                     std::vector<std::string>& problems) {
  const auto c = [&stats](int i) -> std::int64_t { return stats(i).Count; };
  const std::int64_t n = counted.roll_number;
  // Records 1 to 5 share out the throws between them: each throw raises exactly one, so after
  // throw 12 they must add up to 12.
  const std::int64_t total = c(1) + c(2) + c(3) + c(4) + c(5);
  if (total != n) problems.push_back(Figures("counts add up to", total, "throw", n));
  // Outs is a sum kept beside its parts: 3 Seven-Outs and 2 Tripple-Outs need 5 Outs.
  if (c(kOuts) != c(kSevenOuts) + c(kTrippleOuts)) {
    problems.push_back(
        Figures("Outs", c(kOuts), "Seven-Outs + Tripple-Outs", c(kSevenOuts) + c(kTrippleOuts)));
  }
  // A pair may be neither Green nor Black, so this is only an upper bound: 4 and 3 out of 10 Pairs
  // pass, 6 and 5 do not.
  if (c(kGreen) + c(kBlack) > c(kPairs)) {
    problems.push_back(Figures("Green + Black", c(kGreen) + c(kBlack), "Pairs", c(kPairs)));
  }
  // Unlike the colours of Pairs, these three leave no remainder: every throw counted in Singles is
  // in exactly one of them.
  const std::int64_t subs = c(kOtherSingle) + c(kFourFiveSix) + c(kOneTwoThree);
  if (subs != c(kSingles)) {
    problems.push_back(Figures("sub-counts of Singles", subs, "Singles", c(kSingles)));
  }
  if (c(kTotal) != 0) problems.push_back(Figure("the Total record's count", c(kTotal)));
  const CategoryStats& outs = stats(kOuts);
  // The running gap, its record and the throw number must stay in rising order. A gap of 10 beside
  // a record of 9 fails, so the record has to be raised in the same throw as the gap.
  if (outs.RollsSinceOut < 0 || outs.RollsSinceOut > outs.MostRollsSinceOut ||
      outs.MostRollsSinceOut > n) {
    problems.push_back(
        Figures("RollsSinceOut", outs.RollsSinceOut, "MostRollsSinceOut", outs.MostRollsSinceOut) +
        " after throw " + std::to_string(n));
  }
  // Hit marks: the primary category, the sub-category, and Outs for an Out; nothing else.
  const int primary = counted.category.primary;
  const int sub = counted.category.sub;
  const bool out = primary == kSevenOuts || primary == kTrippleOuts;
  // Clear marks are tested as well as set ones, so a mark left over from the throw before is
  // reported too.
  for (int i = 1; i <= 12; ++i) {
    const bool want = i == primary || i == sub || (i == kOuts && out);
    if (stats(i).Hit != want) {
      problems.push_back("Hit of record " + std::to_string(i) + " is " +
                         (stats(i).Hit ? "set" : "clear") + " after a throw of " +
                         std::to_string(primary) + "/" + std::to_string(sub));
    }
  }
}

// Both throw totals run over the whole fuzz run, not one test, because the experiment's tallies
// carry on from test to test. The roll number, which starts again with each test, would not do
// here.
void CheckRangeTest(RangeExperiment& range, const CountedThrow& counted,
                    std::int64_t nonfeed_throws, std::int64_t all_throws,
                    std::vector<std::string>& problems) {
  const RangeTestState& s = range.State();
  // The text is copied into a string because the view points into a buffer that ends with the
  // lambda.
  const auto text_of = [&range](int slot) {
    NumberText text;
    range.HitsText(slot, text);
    return std::string(text.View());
  };
  // A reset pressed inside the throw (at one of the experiment's own event points) leaves the
  // experiment uninitialised until the next throw; otherwise it is initialised.
  if (s.QueueSize != 0 || s.CurrentColor != 0) {
    // Only both fields at zero count as uninitialised. If just one of them is zero, the checks in
    // this block run and report it.
    if (s.QueueSize < 100 || s.QueueSize > 5000) {
      problems.push_back(Figure("QueueSize", s.QueueSize));
    }
    if (s.CurrentColor < 1 || s.CurrentColor > 3) {
      problems.push_back(Figure("CurrentColor", s.CurrentColor));
    }
    if (s.ExtendedAreaSize < 17 || s.ExtendedAreaSize > 51) {
      problems.push_back(Figure("ExtendedAreaSize", s.ExtendedAreaSize));
    }
    if (s.Divider != 37) problems.push_back(Figure("Divider", s.Divider));
    if (s.StartIndex < 1 || s.StartIndex > s.HighestStartIndex) {
      problems.push_back(
          Figures("StartIndex", s.StartIndex, "HighestStartIndex", s.HighestStartIndex));
    }
  }
  const RangeThrowResult& r = counted.range;
  // A feed throw lands on no map or range number and must carry 0 for both. Any other throw needs
  // a map number from 1 to 36 and a range number from 1 to 38.
  if (r.feed
          ? (r.map_number != 0 || r.range_number != 0)
          : (r.map_number < 1 || r.map_number > 36 || r.range_number < 1 || r.range_number > 38)) {
    problems.push_back(std::string(r.feed ? "a feed throw counted " : "a throw counted ") +
                       Figures("map number", r.map_number, "range number", r.range_number));
  }

  std::int64_t range_sum = 0;
  for (int k = 1; k <= 38; ++k) range_sum += s.Range38Counts[static_cast<std::size_t>(k)];
  std::int64_t map_sum = 0;
  for (int k = 1; k <= 36; ++k) map_sum += s.MapIndexCounts[static_cast<std::size_t>(k)];
  std::int64_t cells_all = 0;
  std::int64_t cells_first = 0;
  std::int64_t cells_second = 0;
  for (const auto& cell : s.CellCounts) {
    cells_all += cell[kCellAll];
    cells_first += cell[kCellFirst];
    cells_second += cell[kCellSecond];
  }
  // Feed throws are left out of these two tallies but are in the cells. After 10 throws, 4 of them
  // feed, both sums here must be 6 and the cells must add up to 10.
  if (range_sum != nonfeed_throws || map_sum != nonfeed_throws) {
    problems.push_back(Figures("range numbers counted", range_sum, "map numbers", map_sum) +
                       " over " + std::to_string(nonfeed_throws) + " throws");
  }
  if (cells_all != all_throws) {
    problems.push_back(Figures("cells counted", cells_all, "throws", all_throws));
  }
  // The text counters "First" and "Second" count the events of both kinds of test.
  if (ReadNumber(text_of(kSlotFirst)) != static_cast<double>(cells_first + s.FeedFirstCount)) {
    problems.push_back("\"First\" reads '" + text_of(kSlotFirst) +
                       "' but the cells and the feed test count " +
                       std::to_string(cells_first + s.FeedFirstCount));
  }
  if (ReadNumber(text_of(kSlotSecond)) != static_cast<double>(cells_second + s.FeedSecondCount)) {
    problems.push_back("\"Second\" reads '" + text_of(kSlotSecond) +
                       "' but the cells and the feed test count " +
                       std::to_string(cells_second + s.FeedSecondCount));
  }
  if (s.PopState < 0 || s.PopState > 2) problems.push_back(Figure("PopState", s.PopState));
  for (int k = 0; k < kHitsSlots; ++k) {
    if (k == kSlotQueueSize) continue;  // the refresh writes it; checked in its box
    // Takes the text from the experiment, not from the box, so a malformed one is found on the
    // throw that made it, even if no refresh has shown it yet.
    std::string problem = BoxTextProblem("Hits", k, text_of(k));
    if (!problem.empty()) problems.push_back("slot " + std::to_string(k) + ": " + problem);
  }
}

// Nothing here depends on a test running, so the same check serves after a throw, at tear-down and
// between tests.
void CheckSettings(Vardello& app, std::vector<std::string>& problems) {
  const RunSettings& s = app.Settings();
  // Zero means full speed and is the one value allowed below 10; a delay of 5 is reported.
  if (s.DelayMs != 0 && (s.DelayMs < 10 || s.DelayMs > 200000)) {
    problems.push_back(Figure("DelayMs", s.DelayMs));
  }
  if (s.UpdateExponent < 0 || s.UpdateExponent > 3) {
    problems.push_back(Figure("UpdateExponent", s.UpdateExponent));
  }
  if (s.RepeatCount < 1 || s.RepeatCount > 999999990) {
    problems.push_back(Figure("RepeatCount", s.RepeatCount));
  }
  // Updates are thinned out only at full speed.
  if (s.DelayMs != 0 && s.UpdateExponent != 0) {
    problems.push_back(Figures("UpdateExponent", s.UpdateExponent, "DelayMs", s.DelayMs));
  }
  // The captions tell what the next press does.
  MainForm& form = app.Form();
  // These captions hold for any delay above zero. At full speed the buttons change the update
  // exponent instead, and exponent 0 has its own pair, since a slower press there leaves full
  // speed.
  std::string_view slower = "Slower Speed";
  std::string_view faster = "Faster Speed";
  if (s.DelayMs == 0 && s.UpdateExponent == 0) {
    slower = "Slower More";
    faster = "Faster Less";
  } else if (s.DelayMs == 0) {
    slower = "More Updates";
    faster = "Less Updates";
  }
  if (form.Speed(0).Caption() != slower || form.Speed(1).Caption() != faster) {
    problems.push_back("speed captions '" + form.Speed(0).Caption() + "' / '" +
                       form.Speed(1).Caption() + "' at " +
                       Figures("DelayMs", s.DelayMs, "UpdateExponent", s.UpdateExponent));
  }
}

// Runs at each event point of a test before its tear-down. The window must therefore be set up
// before the test first pumps, and a pause or resume must change flag, colour and caption with no
// pump in between.
void CheckRunningWindow(Vardello& app, std::vector<std::string>& problems) {
  MainForm& form = app.Form();
  const bool paused = app.Settings().Paused;
  if (form.Vardello.BackColor() != (paused ? kPausedBackColor : kRunningBackColor)) {
    problems.push_back("window colour " + std::to_string(form.Vardello.BackColor()) + " while " +
                       (paused ? "paused" : "running"));
  }
  if (!form.Pause.Visible() || !form.Stop_clk.Visible()) {
    problems.push_back("Pause or Stop hidden while a test runs");
  }
  if (form.Start.Enabled() || form.Test1.Enabled() || form.CmdStartRandDistTest.Enabled()) {
    problems.push_back("a start button is enabled while a test runs");
  }
  // Either a disabled timer or a zero interval is enough to keep it from firing, so only both
  // together are a problem.
  if (form.Timer1.Enabled() && form.Timer1.Interval() > 0) {
    problems.push_back("Timer1 is armed while a test runs: a second test would follow");
  }
  if (form.Pause.Caption() != (paused ? "Resume" : "Pause")) {
    problems.push_back("Pause reads '" + form.Pause.Caption() + "' while " +
                       (paused ? "paused" : "running"));
  }
}

// The fuzzer calls this once per test, at the first event point where Pause is hidden. Everything
// checked here must be restored by then, because the next test may start inside that same pump.
void CheckIdleWindow(Vardello& app, std::vector<std::string>& problems) {
  MainForm& form = app.Form();
  if (form.Vardello.BackColor() != kIdleBackColor) {
    problems.push_back("window colour " + std::to_string(form.Vardello.BackColor()) +
                       " after a test");
  }
  if (!form.Start.Enabled() || !form.Test1.Enabled() || !form.CmdStartRandDistTest.Enabled()) {
    problems.push_back("a start button is disabled after a test");
  }
  if (!form.Repeat(0).Enabled() || !form.Repeat(1).Enabled()) {
    problems.push_back("a repeat button is disabled after a test");
  }
  if (form.Pause.Visible() || form.Stop_clk.Visible()) {
    problems.push_back("Pause or Stop shown after a test");
  }
}

namespace {

// The colours the program paints with, beside each control's design-time colour.
bool KnownColor(const Control& control) {
  const Color c = control.BackColor();
  for (const Color known :
       {kButtonFace, kWindowBackground, kIdleBackColor, kRunningBackColor, kPausedBackColor, kRed,
        kWhite, kGreenPair, kOtherPair, kLightRed, kLightGreen, kLightBlue, kArmedYellow}) {
    if (c == known) return true;
  }
  // A design-time colour is accepted only on the control it belongs to; the same colour on another
  // control is reported.
  return c == control.Layout().back_color;
}

}  // namespace

// Looks only at controls changed since the last call, which keeps it cheap enough for every throw.
// A malformed text is excused while it is still what the fuzzer typed, and `typed` holds those
// excuses.
int CheckChangedBoxes(MainForm& form, std::unordered_map<const Control*, std::string>& typed,
                      std::vector<std::string>& problems) {
  int looked_at = 0;
  for (Control* control : form.TakeChanged()) {
    ++looked_at;
    control->TakeChanges();
    if (!KnownColor(*control)) {
      problems.push_back(std::string(control->Name()) + "(" + std::to_string(control->Index()) +
                         ") painted " + std::to_string(control->BackColor()));
    }
    std::string problem = BoxTextProblem(*control);
    // With nothing typed there is no excuse to look up, so the usual case skips the hash search.
    if (typed.empty()) [[likely]] {
      if (!problem.empty()) problems.push_back(std::move(problem));
      continue;
    }
    const auto entry = typed.find(control);
    if (entry == typed.end()) {
      if (!problem.empty()) problems.push_back(std::move(problem));
    } else if (problem.empty()) {
      // A well-formed text ends the excuse, whoever wrote it: once "abc" has been replaced by a
      // proper number, the strict rule applies to this box again.
      typed.erase(entry);
    } else if (control->Text() != entry->second &&
               !(control->Name() == "Txt_4_1_delta" && shape::Integer(control->Text()))) {
      // The malformed text is not what was typed, so the program wrote it. Integers in the gap
      // boxes are let through, as the program counts on from whatever was typed there.
      problems.push_back(std::move(problem) + " (typed into as '" + entry->second + "')");
    }
  }
  return looked_at;
}

}  // namespace vardello
