// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_state.h"

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "app/cadence.h"

namespace vardello {

// The one place that sees the private parts of the state, to save and restore them.
struct ProgramStateAccess {
  static void Save(StateWriter& out, const Control& c) {
    out.Text("control", std::string(c.Name()) + "(" + std::to_string(c.Index()) + ")");
    out.Text("text", c.Text());
    out.Text("tip", c.ToolTipText());
    out.Unsigned("back_color", c.BackColor());
    out.Bool("visible", c.Visible());
    out.Bool("enabled", c.Enabled());
    out.Int("interval", c.Interval());
  }
  static bool Load(StateReader& in, Control& c) {
    std::string name;
    std::string text;
    std::string tip;
    std::uint64_t color = 0;
    bool visible = false;
    bool enabled = false;
    int interval = 0;
    if (!in.Text("control", name)) return false;
    if (name != std::string(c.Name()) + "(" + std::to_string(c.Index()) + ")") {
      return in.Fail("control", "names " + name + " where the window has another control");
    }
    if (!in.Text("text", text) || !in.Text("tip", tip) ||
        !in.UnsignedIn("back_color", color, std::numeric_limits<Color>::max()) ||
        !in.Bool("visible", visible) || !in.Bool("enabled", enabled) ||
        !in.IntIn("interval", interval, 0, std::numeric_limits<int>::max())) {
      return false;
    }
    c.SetText(text);
    c.SetToolTipText(tip);
    c.SetBackColor(static_cast<Color>(color));
    c.SetVisible(visible);
    c.SetEnabled(enabled);
    c.SetInterval(interval);
    return true;
  }

  // The count goes ahead of the controls, which follow in the order of form.Controls(); Load walks
  // the same sequence and depends on both.
  static void Save(StateWriter& out, const Form& form) {
    out.Unsigned("controls", form.Controls().size());
    for (const Control& c : form.Controls()) Save(out, c);
  }
  static bool Load(StateReader& in, Form& form) {
    std::uint64_t count = 0;
    if (!in.Unsigned("controls", count)) return false;
    // Checked before any control is changed: with another number of controls, the records would no
    // longer line up with the rest of the state that follows them.
    if (count != form.Controls().size()) return in.Fail("controls", "another window layout");
    for (Control& c : form.Controls()) {
      if (!Load(in, c)) return false;
    }
    return true;
  }

  static void Save(StateWriter& out, const RunSettings& s) {
    out.Int("DelayMs", s.DelayMs);
    out.Int("RepeatCount", s.RepeatCount);
    out.Int("UpdateExponent", s.UpdateExponent);
    out.Int("RollNumber", s.RollNumber);
    out.Bool("StopRequested", s.StopRequested);
    out.Bool("Paused", s.Paused);
    out.Bool("SequentialMode", s.SequentialMode);
    out.Bool("DirectFeedMode", s.DirectFeedMode);
    out.Bool("HelpOn", s.HelpOn);
  }
  static bool Load(StateReader& in, RunSettings& s) {
    // The speed buttons double the pause up to 200 s and keep the exponent within 0 to 3.
    return in.IntIn("DelayMs", s.DelayMs, 0, 200000) &&
           in.IntIn("RepeatCount", s.RepeatCount, 0, kMostLoadedIndex) &&
           in.IntIn("UpdateExponent", s.UpdateExponent, 0, 3) &&
           in.IntIn("RollNumber", s.RollNumber, 0, kMostLoadedIndex) &&
           in.Bool("StopRequested", s.StopRequested) && in.Bool("Paused", s.Paused) &&
           in.Bool("SequentialMode", s.SequentialMode) &&
           in.Bool("DirectFeedMode", s.DirectFeedMode) && in.Bool("HelpOn", s.HelpOn);
  }

  // Saved settled: the throws counted by cell are in the records, which is what settling
  // later would have made of them.
  static void Save(StateWriter& out, StatsTable& t) {
    SettleStats(t);
    for (const CategoryStats& r : t.records_) {
      out.Ints("record", {r.RollsSinceOut, r.Count, r.MostRollsSinceOut, r.Hit ? 1 : 0});
    }
  }
  static bool Load(StateReader& in, StatsTable& t) {
    std::vector<std::int64_t> v;
    for (CategoryStats& r : t.records_) {
      if (!in.IntsIn("record", v, 4, 0, kMostLoadedIndex)) return false;
      r.RollsSinceOut = static_cast<std::int32_t>(v[0]);
      r.Count = static_cast<std::int32_t>(v[1]);
      r.MostRollsSinceOut = static_cast<std::int32_t>(v[2]);
      r.Hit = v[3] != 0;
    }
    t.DropUnsettled();
    return true;
  }

  // The queue holds running sums; only the last 5000 throws and the sum before them are
  // ever read, so only those are saved: die by die, each counted from the oldest saved.
  static void Save(StateWriter& out, const RollQueue& q) {
    out.Unsigned("queue_count", q.count_);
    const std::uint64_t kept = std::min<std::uint64_t>(q.count_, RollQueue::kCapacity);
    std::vector<std::int64_t> sums;
    sums.reserve((kept + 1) * 3);
    const std::uint64_t oldest = q.SumUpTo(q.count_ - kept);
    for (std::uint64_t n = q.count_ - kept; n <= q.count_; ++n) {
      for (int c = 1; c <= 3; ++c) sums.push_back(RollQueue::DieSum(q.SumUpTo(n) - oldest, c));
    }
    out.Ints("queue_sums", sums);
    // Saved counted (the experiment's state is saved through State(), which counts them).
    out.Int("queue_repeats", q.repeats_);
  }
  static bool Load(StateReader& in, RollQueue& q) {
    std::uint64_t count = 0;
    std::vector<std::int64_t> sums;
    if (!in.UnsignedIn("queue_count", count, kMostLoadedCount)) return false;
    const std::uint64_t kept = std::min<std::uint64_t>(count, RollQueue::kCapacity);
    std::int64_t repeats = 0;
    if (!in.IntsIn("queue_sums", sums, (kept + 1) * 3, 0,
                   std::numeric_limits<std::uint32_t>::max()) ||
        !in.IntIn("queue_repeats", repeats, 0, kMostLoadedCount)) {
      return false;
    }
    q.repeats_ = repeats;
    q.paired_ = count;
    q.running_ = {};
    q.count_ = count;
    q.newest_ = static_cast<std::size_t>(kept);
    // Counted by position in the list, so that no count can run the loop past it.
    for (std::size_t k = 0; k + 2 < sums.size(); k += 3) {
      // A die's sums may be counted from anywhere, and may have wrapped around 32 bits: only
      // their differences count.
      std::array<int, 3> die_sums{};
      for (std::size_t c = 0; c < 3; ++c) {
        const auto sum =
            static_cast<std::uint32_t>(sums[k + c]) - static_cast<std::uint32_t>(sums[c]);
        die_sums[c] = static_cast<int>(sum & RollQueue::kLane);
      }
      q.SumUpTo(count - kept + k / 3) = RollQueue::InLanes(die_sums[0], die_sums[1], die_sums[2]);
    }
    return true;
  }

  template <std::size_t N, typename T>
  static std::vector<std::int64_t> Flat(const std::array<T, N>& a) {
    return std::vector<std::int64_t>(a.begin(), a.end());
  }
  // Counts, each within what a run can count.
  template <std::size_t N, typename T>
  static bool Unflat(StateReader& in, std::string_view name, std::array<T, N>& a) {
    std::vector<std::int64_t> v;
    if (!in.IntsIn(name, v, N, 0, kMostLoadedCount)) return false;
    for (std::size_t i = 0; i < N; ++i) a[i] = static_cast<T>(v[i]);
    return true;
  }

  static void Save(StateWriter& out, const WorstStat& w) {
    out.Real("deviation", w.Deviation);
    out.Ints("worst", {w.UnderCount, w.OverCount});
  }
  static bool Load(StateReader& in, WorstStat& w) {
    std::vector<std::int64_t> v;
    // A share less another: within -1 to 1.
    if (!in.RealIn("deviation", w.Deviation, -1, 1) ||
        !in.IntsIn("worst", v, 2, 0, kMostLoadedCount)) {
      return false;
    }
    w.UnderCount = v[0];
    w.OverCount = v[1];
    return true;
  }

  static void Save(StateWriter& out, const HitsSlotValue& v) {
    out.Ints("hits_slot", {v.form, v.integer});
    out.Real("hits_numerator", v.numerator);
    out.Real("hits_denominator", v.denominator);
  }
  static bool Load(StateReader& in, HitsSlotValue& v) {
    std::vector<std::int64_t> form;
    if (!in.Ints("hits_slot", form) || !in.Real("hits_numerator", v.numerator) ||
        !in.Real("hits_denominator", v.denominator)) {
      return false;
    }
    if (form.size() != 2 || form[0] < HitsSlotValue::kEmpty || form[0] > HitsSlotValue::kGeneral) {
      return in.Fail("hits_slot", "not a box of the hits panel");
    }
    v.form = static_cast<HitsSlotValue::Form>(form[0]);
    v.integer = form[1];
    // A box shows a whole number (any, read from what was typed) or a quotient of two reals:
    // counts, or a number typed into a box (infinite when it was past a double's range) over
    // a count. Never NaN, never a negative or infinite count below the line, nothing left over
    // from the other form.
    if (std::isnan(v.numerator)) return in.Fail("hits_numerator", "out of range");
    if (!std::isfinite(v.denominator) || v.denominator < 0) {
      return in.Fail("hits_denominator", "out of range");
    }
    const bool quotient = v.form == HitsSlotValue::kPercent || v.form == HitsSlotValue::kGeneral;
    if (quotient ? v.integer != 0 : v.numerator != 0 || v.denominator != 1) {
      return in.Fail("hits_slot", "not what a box of the hits panel shows");
    }
    return true;
  }

  static void Save(StateWriter& out, const RangeTestState& s) {
    out.Int("QueueSize", s.QueueSize);
    out.Int("CurrentColor", s.CurrentColor);
    out.Int("StartIndex", s.StartIndex);
    out.Int("HighestStartIndex", s.HighestStartIndex);
    out.Int("ExtendedAreaSize", s.ExtendedAreaSize);
    out.Int("Divider", s.Divider);
    out.Int("HitCount", s.HitCount);
    out.Int("LastHitIndex", s.LastHitIndex);
    out.Int("DeltaSum", s.DeltaSum);
    out.Int("ThrowsSinceReset", s.ThrowsSinceReset);
    out.Bool("ShrinkPending", s.ShrinkPending);
    out.Bool("TieBreaker", s.TieBreaker);
    out.Bool("CountingTies", s.CountingTies);
    Save(out, s.Queue);
    out.Int("FeedFirstCount", s.FeedFirstCount);
    out.Int("FeedSecondCount", s.FeedSecondCount);
    out.Int("FeedHitCount", s.FeedHitCount);
    out.Int("FeedLastHitIndex", s.FeedLastHitIndex);
    out.Int("FeedDeltaSum", s.FeedDeltaSum);
    out.Int("FeedThrows", s.FeedThrows);
    std::vector<std::int64_t> cells;
    for (const auto& cell : s.CellCounts) cells.insert(cells.end(), cell.begin(), cell.end());
    out.Ints("CellCounts", cells);
    out.Ints("Range38Counts", Flat(s.Range38Counts));
    out.Ints("MapIndexCounts", Flat(s.MapIndexCounts));
    out.Ints("DeltaHistogram", Flat(s.DeltaHistogram));
    out.Int("WorstDelta", s.WorstDelta);
    for (const WorstStat& w : s.WorstStats38) Save(out, w);
    for (const WorstStat& w : s.WorstStats36) Save(out, w);
    for (const HitsSlotValue& slot : s.HitsPanel) Save(out, slot);
    out.Ints("every_throw",
             {s.every_throw.start_index, s.every_throw.loops, s.every_throw.extended_area_size,
              s.every_throw.tie_state, s.every_throw.written});
    out.Int("GridSource", s.GridSource);
    out.Int("GridMeasure", s.GridMeasure);
    out.Int("GridRollSet", s.GridRollSet);
    out.Int("RangeMeasure", s.RangeMeasure);
    out.Int("PopStartIndex", s.PopStartIndex);
    out.Int("PopState", s.PopState);
    out.Int("LastPopped", s.LastPopped);
    out.Real("OthersWorstSum", s.OthersWorstSum);
  }
  static bool Load(StateReader& in, RangeTestState& s) {
    // The Most Worst Pop test's sum of the times the other 37 numbers were worst, under and
    // over: a sum of counts, not a number of the range.
    constexpr double kMostOthersWorst = 74.0 * static_cast<double>(kMostLoadedCount);
    // Each number within what the experiment gives it: the queue set up (100 to 5000) or not
    // (0), the colours 0 to 3, the divider 37 (0 before the first test), the start index at
    // most the divider, the area left out of the drift 17 to 51 (0 before the first test).
    constexpr std::int64_t kCount = kMostLoadedCount;
    bool ok = in.IntIn("QueueSize", s.QueueSize, 0, kLargestQueueSize) &&
              in.IntIn("CurrentColor", s.CurrentColor, 0, 3) &&
              in.IntIn("StartIndex", s.StartIndex, 0, 37) &&
              in.IntIn("HighestStartIndex", s.HighestStartIndex, 0, 37) &&
              in.IntIn("ExtendedAreaSize", s.ExtendedAreaSize, 0, kLargestExtendedArea) &&
              in.IntIn("Divider", s.Divider, 0, 37) &&
              in.IntIn("HitCount", s.HitCount, 0, kCount) &&
              in.IntIn("LastHitIndex", s.LastHitIndex, 0, kMostLoadedIndex) &&
              in.IntIn("DeltaSum", s.DeltaSum, 0, kCount) &&
              in.IntIn("ThrowsSinceReset", s.ThrowsSinceReset, 0, kCount) &&
              in.Bool("ShrinkPending", s.ShrinkPending) && in.Bool("TieBreaker", s.TieBreaker) &&
              in.Bool("CountingTies", s.CountingTies) && Load(in, s.Queue) &&
              in.IntIn("FeedFirstCount", s.FeedFirstCount, 0, kCount) &&
              in.IntIn("FeedSecondCount", s.FeedSecondCount, 0, kCount) &&
              in.IntIn("FeedHitCount", s.FeedHitCount, 0, kCount) &&
              in.IntIn("FeedLastHitIndex", s.FeedLastHitIndex, 0, kMostLoadedIndex) &&
              in.IntIn("FeedDeltaSum", s.FeedDeltaSum, 0, kCount) &&
              in.IntIn("FeedThrows", s.FeedThrows, 0, kCount);
    if (!ok) return false;
    if (s.QueueSize != 0 && s.QueueSize < kSmallestQueueSize) {
      return in.OutOfRange("QueueSize", kSmallestQueueSize, kLargestQueueSize);
    }
    if (s.QueueSetUp() && (s.CurrentColor < 1 || s.ExtendedAreaSize < kSmallestExtendedArea ||
                           s.Divider != 37 || !s.Queue.Holds(s.QueueSize))) {
      return in.Fail("QueueSize", "a queue set up without its colour, area, divider or throws");
    }
    std::vector<std::int64_t> cells;
    if (!in.IntsIn("CellCounts", cells, s.CellCounts.size() * 3, 0, kCount)) return false;
    for (std::size_t i = 0; i < cells.size(); ++i) s.CellCounts[i / 3][i % 3] = cells[i];
    ok = Unflat(in, "Range38Counts", s.Range38Counts) &&
         Unflat(in, "MapIndexCounts", s.MapIndexCounts) &&
         Unflat(in, "DeltaHistogram", s.DeltaHistogram) &&
         in.IntIn("WorstDelta", s.WorstDelta, 0, kCount);
    for (WorstStat& w : s.WorstStats38) ok = ok && Load(in, w);
    for (WorstStat& w : s.WorstStats36) ok = ok && Load(in, w);
    for (HitsSlotValue& slot : s.HitsPanel) ok = ok && Load(in, slot);
    std::vector<std::int64_t> every;
    if (!ok || !in.IntsIn("every_throw", every, 5, 0, kLargestExtendedArea)) return false;
    if (every[0] > 37 || every[1] > 37 || every[3] > 3 || every[4] > kThrowSlotsAll) {
      return in.Fail("every_throw", "out of range");
    }
    s.every_throw = {static_cast<std::int16_t>(every[0]), static_cast<std::int16_t>(every[1]),
                     static_cast<std::int16_t>(every[2]), static_cast<std::int8_t>(every[3]),
                     static_cast<std::uint8_t>(every[4])};
    // The display modes are the indices of their option buttons.
    return ok && in.IntIn("GridSource", s.GridSource, 0, 4) &&
           in.IntIn("GridMeasure", s.GridMeasure, 0, 3) &&
           in.IntIn("GridRollSet", s.GridRollSet, 0, 1) &&
           in.IntIn("RangeMeasure", s.RangeMeasure, 0, 2) &&
           in.IntIn("PopStartIndex", s.PopStartIndex, 0, kMostLoadedIndex) &&
           in.IntIn("PopState", s.PopState, 0, 2) && in.IntIn("LastPopped", s.LastPopped, -1, 37) &&
           in.RealIn("OthersWorstSum", s.OthersWorstSum, 0, kMostOthersWorst);
  }

  // The experiment is not const here, because fetching its state may first bring the counts up to
  // date. Of the map only the fact that it was built is written.
  static void Save(StateWriter& out, RangeExperiment& r) {
    // State() adds the counts a full-speed test leaves for later.
    Save(out, r.State());
    out.Bool("map_built", r.map_.MapBuilt());
  }
  static bool Load(StateReader& in, RangeExperiment& r) {
    bool built = false;
    // Through State(): no count left for later stays to be added to the loaded ones.
    if (!Load(in, r.State()) || !in.Bool("map_built", built)) return false;
    // The map is the same whenever it is built; only whether it is matters.
    if (built && !r.map_.MapBuilt()) {
      // The lookup of 1, 1, 1 is made for its side effect of building the map, and its results are
      // dropped. The pump does nothing, so no window event is handled halfway through a load.
      bool unique = false;
      std::int16_t index = 0;
      Point2d point;
      r.map_.Lookup3dPoint(Roll3d{1, 1, 1}, unique, index, point, EventPump([] {}));
    }
    return true;
  }

  static void Save(StateWriter& out, const RandomSource& r) {
    out.Int("kind", static_cast<int>(r.kind_));
    std::ostringstream generator;
    generator << r.generator_;
    out.Text("generator", generator.str());
    out.Unsigned("replay_used", r.next_throw_);
  }
  static bool Load(StateReader& in, RandomSource& r, std::uint64_t& used) {
    int kind = 0;
    std::string generator;
    if (!in.IntAs("kind", kind) || !in.Text("generator", generator) ||
        !in.UnsignedIn("replay_used", used, kMostLoadedCount)) {
      return false;
    }
    if (kind != static_cast<int>(r.kind_)) return in.Fail("kind", "another kind of source");
    std::istringstream text(generator);
    text >> r.generator_;
    if (!text) return in.Fail("generator", "not a generator state");
    return true;
  }

  static void Save(StateWriter& out, Vardello& v) {
    Save(out, v.form_);
    Save(out, v.photo_);
    Save(out, v.settings_);
    Save(out, v.stats_);
    out.Bool("sequence_built", v.roller_.sequence_built_);
    Save(out, v.range_);
    out.Ints("cadence",
             {v.cadence_.roll_number, v.cadence_.largest, v.cadence_.powers, v.cadence_.next_due});
    out.Bool("replay_ran_out", v.replay_ran_out);
    out.Ints("quiet", {v.throws_until_events_, v.refreshed_throw_});
  }
  static bool Load(StateReader& in, Vardello& v) {
    bool built = false;
    std::vector<std::int64_t> cadence;
    if (!Load(in, v.form_) || !Load(in, v.photo_) || !Load(in, v.settings_) ||
        !Load(in, v.stats_) || !in.Bool("sequence_built", built) || !Load(in, v.range_) ||
        !in.Ints("cadence", cadence) || !in.Bool("replay_ran_out", v.replay_ran_out)) {
      return false;
    }
    if (built && !v.roller_.sequence_built_) v.roller_.BuildSequence216();
    // The throw number, the largest power of ten and the powers below it (indices into the
    // table of powers), and the next throw due, at most a power of ten on.
    if (cadence.size() != 4) return in.Fail("cadence", "not four numbers");
    const auto top = static_cast<std::int64_t>(kPowerOfTen.size()) - 1;
    if (cadence[0] < 0 || cadence[0] > kMostLoadedIndex || cadence[1] < 0 || cadence[1] > top ||
        cadence[2] < 0 || cadence[2] > cadence[1] || cadence[3] < 0 ||
        cadence[3] > cadence[0] + kPowerOfTen.back()) {
      return in.Fail("cadence", "out of range");
    }
    std::vector<std::int64_t> quiet;
    if (!in.IntsIn("quiet", quiet, 2, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max())) {
      return false;
    }
    v.throws_until_events_ = static_cast<int>(quiet[0]);
    v.refreshed_throw_ = static_cast<std::int32_t>(quiet[1]);
    v.cadence_ = {static_cast<std::int32_t>(cadence[0]), static_cast<int>(cadence[1]),
                  static_cast<int>(cadence[2]), cadence[3]};
    return true;
  }
};

// The program comes first and the random source second, as LoadProgram expects. The program is not
// const, since saving settles its counts on the way.
void SaveProgram(StateWriter& out, Vardello& app, const RandomSource& random) {
  ProgramStateAccess::Save(out, app);
  ProgramStateAccess::Save(out, random);
}

// The source is not read if the program fails to load. On success replay_used tells the caller how
// many throws of the replay had been taken.
bool LoadProgram(StateReader& in, Vardello& app, RandomSource& random, std::uint64_t& replay_used) {
  return ProgramStateAccess::Load(in, app) && ProgramStateAccess::Load(in, random, replay_used);
}

void SaveTestInHand(StateWriter& out, const TestInHand& test) {
  out.Ints("test_in_hand",
           {test.dice(1), test.dice(2), test.dice(3), test.roll_number, test.category});
}

bool LoadTestInHand(StateReader& in, TestInHand& test) {
  std::vector<std::int64_t> v;
  if (!in.IntsIn("test_in_hand", v, 5, 0, kMostLoadedIndex)) return false;
  if (v[0] > 6 || v[1] > 6 || v[2] > 6 || v[4] > 12) return in.Fail("test_in_hand", "out of range");
  test.dice = MakeRoll(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
  test.roll_number = static_cast<std::int32_t>(v[3]);
  test.category = static_cast<std::int16_t>(v[4]);
  return true;
}

}  // namespace vardello
