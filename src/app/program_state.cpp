// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_state.h"

#include <sstream>
#include <string>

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
    if (!in.Text("text", text) || !in.Text("tip", tip) || !in.Unsigned("back_color", color) ||
        !in.Bool("visible", visible) || !in.Bool("enabled", enabled) ||
        !in.IntAs("interval", interval)) {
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

  static void Save(StateWriter& out, const Form& form) {
    out.Unsigned("controls", form.Controls().size());
    for (const Control& c : form.Controls()) Save(out, c);
  }
  static bool Load(StateReader& in, Form& form) {
    std::uint64_t count = 0;
    if (!in.Unsigned("controls", count)) return false;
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
    return in.IntAs("DelayMs", s.DelayMs) && in.IntAs("RepeatCount", s.RepeatCount) &&
           in.IntAs("UpdateExponent", s.UpdateExponent) && in.IntAs("RollNumber", s.RollNumber) &&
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
      if (!in.Ints("record", v)) return false;
      if (v.size() != 4) return in.Fail("record", "not four numbers");
      r.RollsSinceOut = static_cast<std::int32_t>(v[0]);
      r.Count = static_cast<std::int32_t>(v[1]);
      r.MostRollsSinceOut = static_cast<std::int32_t>(v[2]);
      r.Hit = v[3] != 0;
    }
    t.unsettled_ = {};
    t.last_unsettled_ = -1;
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
  }
  static bool Load(StateReader& in, RollQueue& q) {
    std::uint64_t count = 0;
    std::vector<std::int64_t> sums;
    if (!in.Unsigned("queue_count", count) || !in.Ints("queue_sums", sums)) return false;
    const std::uint64_t kept = std::min<std::uint64_t>(count, RollQueue::kCapacity);
    if (sums.size() != (kept + 1) * 3) return in.Fail("queue_sums", "not the queue's length");
    q.running_ = {};
    q.count_ = count;
    q.newest_ = static_cast<std::size_t>(kept);
    std::size_t k = 0;
    for (std::uint64_t n = count - kept; n <= count; ++n, k += 3) {
      // A die's sums may be counted from anywhere, and may have wrapped around 32 bits: only
      // their differences count.
      std::uint64_t lanes = 0;
      for (int c = 1; c <= 3; ++c) {
        const auto sum = static_cast<std::uint32_t>(sums[k + static_cast<std::size_t>(c) - 1]) -
                         static_cast<std::uint32_t>(sums[static_cast<std::size_t>(c) - 1]);
        lanes += (sum & RollQueue::kLane) << (RollQueue::kLaneBits * (c - 1));
      }
      q.SumUpTo(n) = lanes;
    }
    return true;
  }

  template <std::size_t N, typename T>
  static std::vector<std::int64_t> Flat(const std::array<T, N>& a) {
    return std::vector<std::int64_t>(a.begin(), a.end());
  }
  template <std::size_t N, typename T>
  static bool Unflat(StateReader& in, std::string_view name, std::array<T, N>& a) {
    std::vector<std::int64_t> v;
    if (!in.Ints(name, v)) return false;
    if (v.size() != N) return in.Fail(name, "not its length");
    for (std::size_t i = 0; i < N; ++i) a[i] = static_cast<T>(v[i]);
    return true;
  }

  static void Save(StateWriter& out, const WorstStat& w) {
    out.Real("deviation", w.Deviation);
    out.Ints("worst", {w.UnderCount, w.OverCount});
  }
  static bool Load(StateReader& in, WorstStat& w) {
    std::vector<std::int64_t> v;
    if (!in.Real("deviation", w.Deviation) || !in.Ints("worst", v)) return false;
    if (v.size() != 2) return in.Fail("worst", "not two counts");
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
    bool ok = in.IntAs("QueueSize", s.QueueSize) && in.IntAs("CurrentColor", s.CurrentColor) &&
              in.IntAs("StartIndex", s.StartIndex) &&
              in.IntAs("HighestStartIndex", s.HighestStartIndex) &&
              in.IntAs("ExtendedAreaSize", s.ExtendedAreaSize) && in.IntAs("Divider", s.Divider) &&
              in.IntAs("HitCount", s.HitCount) && in.IntAs("LastHitIndex", s.LastHitIndex) &&
              in.IntAs("DeltaSum", s.DeltaSum) &&
              in.IntAs("ThrowsSinceReset", s.ThrowsSinceReset) &&
              in.Bool("ShrinkPending", s.ShrinkPending) && in.Bool("TieBreaker", s.TieBreaker) &&
              in.Bool("CountingTies", s.CountingTies) && Load(in, s.Queue) &&
              in.IntAs("FeedFirstCount", s.FeedFirstCount) &&
              in.IntAs("FeedSecondCount", s.FeedSecondCount) &&
              in.IntAs("FeedHitCount", s.FeedHitCount) &&
              in.IntAs("FeedLastHitIndex", s.FeedLastHitIndex) &&
              in.IntAs("FeedDeltaSum", s.FeedDeltaSum) && in.IntAs("FeedThrows", s.FeedThrows);
    std::vector<std::int64_t> cells;
    if (!ok || !in.Ints("CellCounts", cells)) return false;
    if (cells.size() != s.CellCounts.size() * 3) return in.Fail("CellCounts", "not 216 cells");
    for (std::size_t i = 0; i < cells.size(); ++i) s.CellCounts[i / 3][i % 3] = cells[i];
    ok = Unflat(in, "Range38Counts", s.Range38Counts) &&
         Unflat(in, "MapIndexCounts", s.MapIndexCounts) &&
         Unflat(in, "DeltaHistogram", s.DeltaHistogram) && in.IntAs("WorstDelta", s.WorstDelta);
    for (WorstStat& w : s.WorstStats38) ok = ok && Load(in, w);
    for (WorstStat& w : s.WorstStats36) ok = ok && Load(in, w);
    for (HitsSlotValue& slot : s.HitsPanel) ok = ok && Load(in, slot);
    std::vector<std::int64_t> every;
    if (!ok || !in.Ints("every_throw", every)) return false;
    if (every.size() != 5) return in.Fail("every_throw", "not five numbers");
    s.every_throw = {static_cast<std::int16_t>(every[0]), static_cast<std::int16_t>(every[1]),
                     static_cast<std::int16_t>(every[2]), static_cast<std::int8_t>(every[3]),
                     static_cast<std::uint8_t>(every[4])};
    return ok && in.IntAs("GridSource", s.GridSource) && in.IntAs("GridMeasure", s.GridMeasure) &&
           in.IntAs("GridRollSet", s.GridRollSet) && in.IntAs("RangeMeasure", s.RangeMeasure) &&
           in.IntAs("PopStartIndex", s.PopStartIndex) && in.IntAs("PopState", s.PopState) &&
           in.IntAs("LastPopped", s.LastPopped) && in.Real("OthersWorstSum", s.OthersWorstSum);
  }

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
        !in.Unsigned("replay_used", used)) {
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
             {v.cadence_.throw_number, v.cadence_.largest, v.cadence_.powers, v.cadence_.next_due});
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
    if (cadence.size() != 4) return in.Fail("cadence", "not four numbers");
    std::vector<std::int64_t> quiet;
    if (!in.Ints("quiet", quiet)) return false;
    if (quiet.size() != 2) return in.Fail("quiet", "not two numbers");
    v.throws_until_events_ = static_cast<int>(quiet[0]);
    v.refreshed_throw_ = static_cast<std::int32_t>(quiet[1]);
    v.cadence_ = {static_cast<std::int32_t>(cadence[0]), static_cast<int>(cadence[1]),
                  static_cast<int>(cadence[2]), cadence[3]};
    return true;
  }
};

void SaveProgram(StateWriter& out, Vardello& app, const RandomSource& random) {
  ProgramStateAccess::Save(out, app);
  ProgramStateAccess::Save(out, random);
}

bool LoadProgram(StateReader& in, Vardello& app, RandomSource& random, std::uint64_t& replay_used) {
  return ProgramStateAccess::Load(in, app) && ProgramStateAccess::Load(in, random, replay_used);
}

void SaveTestInHand(StateWriter& out, const TestInHand& test) {
  out.Ints("test_in_hand",
           {test.dice(1), test.dice(2), test.dice(3), test.throw_number, test.category});
}

bool LoadTestInHand(StateReader& in, TestInHand& test) {
  std::vector<std::int64_t> v;
  if (!in.Ints("test_in_hand", v)) return false;
  if (v.size() != 5) return in.Fail("test_in_hand", "not five numbers");
  test.dice = MakeRoll(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
  test.throw_number = static_cast<std::int32_t>(v[3]);
  test.category = static_cast<std::int16_t>(v[4]);
  return true;
}

}  // namespace vardello
