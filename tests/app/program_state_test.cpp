// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A program saved between two throws and loaded into a fresh one goes on exactly as the saved
// one would have: every throw after it, and the whole window at the end, are the same. A field
// that the save misses shows here as a difference somewhere later in the run.
#include "app/program_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "rangetest/range_state.h"

namespace vardello {
namespace {

// One step of the script: a click, or a test started by a click and run to its end.
struct Step {
  const char* button;
  int index;
  std::int32_t repeat_count;  // for a test: RepeatCount before the start; 0: leave it
};

// Display modes, a queue size typed and changed, the Most Worst Pop watch, a reset, the three
// kinds of test and a faster cadence, so that most of the state is in play.
const std::vector<Step> kScript = {
    {"Cmd216DisplayMode", 4, 0},
    {"CmdShowPercent", 1, 0},
    {"Start", -1, 2500},
    {"Cmd216DisplayMode2", 2, 0},
    {"CmdStartRandDistTest", -1, 1200},
    {"CmdQueueSize", 3, 0},
    {"Command1", -1, 0},
    {"CmdStartMostWorstBeginTest", -1, 0},
    {"Speed", 1, 0},
    {"Test1", -1, 0},
    {"Cmd216DisplayMode3", 1, 0},
    {"Start", -1, 3000},
};

// Everything the window shows, control by control.
std::vector<std::string> WindowLines(Vardello& app) {
  std::vector<std::string> lines;
  for (const Control& c : app.Form().Controls()) {
    lines.push_back(std::string(c.Name()) + "(" + std::to_string(c.Index()) + ") " + c.Text() +
                    " | " + c.ToolTipText() + " | " + std::to_string(c.BackColor()) + " " +
                    std::to_string(c.Visible()) + std::to_string(c.Enabled()));
  }
  return lines;
}

std::string ThrowRow(const CountedThrow& t) {
  return std::to_string(t.roll_number) + ":" + std::to_string(t.dice(1)) +
         std::to_string(t.dice(2)) + std::to_string(t.dice(3)) + " " +
         std::to_string(t.category.primary) + "/" + std::to_string(t.category.sub) + " " +
         std::to_string(t.range.map_number) + "/" + std::to_string(t.range.range_number) +
         (t.range.first ? "F" : "") + (t.range.second ? "S" : "") + (t.range.hit ? "H" : "");
}

struct Saved {
  std::string program;
  TestInHand test;
  std::size_t step = 0;
};

// Thrown to leave a program at the moment it was saved, as a kill would.
struct Killed {};

struct Recording {
  std::vector<std::string> rows;
  std::vector<std::string> window;
  std::string state;
};

// Runs the script from step `from` on; when `save_at` is set, saves the program after that
// throw of step `save_step` and stops there.
void RunScript(LoadedApp& t, std::size_t from, Recording& out,
               std::optional<std::pair<std::size_t, std::int32_t>> save_at,
               std::optional<Saved>& saved) {
  std::size_t step = from;
  t.app.throw_observer = [&](const CountedThrow& counted) {
    out.rows.push_back(ThrowRow(counted));
    if (save_at && step == save_at->first && counted.roll_number == save_at->second) {
      t.app.between_throws_due = true;
    }
  };
  t.app.between_throws = [&](const TestInHand& test) -> bool {
    StateWriter writer;
    SaveProgram(writer, t.app, t.random);
    saved = Saved{writer.Result(), test, step};
    throw Killed{};
  };
  for (; step < kScript.size(); ++step) {
    const Step& s = kScript[step];
    if (s.repeat_count > 0) t.app.Settings().RepeatCount = s.repeat_count;
    ASSERT_TRUE(t.app.Click(s.button, s.index)) << s.button;
    while (t.app.Form().Timer1.Enabled() && t.app.Form().Timer1.Interval() > 0) {
      t.app.Timer1_Timer();
    }
  }
  out.window = WindowLines(t.app);
  StateWriter end;
  SaveProgram(end, t.app, t.random);
  out.state = end.Result();
}

TEST(ProgramStateTest, ASavedProgramGoesOnAsTheOneLeftAlone) {
  LoadedApp alone(RandomSource::FromSeed(77));
  alone.FullSpeed();
  Recording reference;
  std::optional<Saved> none;
  RunScript(alone, 0, reference, std::nullopt, none);
  ASSERT_FALSE(none);
  ASSERT_GT(reference.rows.size(), 6000u);

  // In the first throws of a test, just after the queue fill, in the feed test, in the 216
  // test, and near the end.
  const std::pair<std::size_t, std::int32_t> points[] = {
      {2, 1}, {2, 1234}, {4, 600}, {9, 100}, {11, 2990}};
  for (const auto& point : points) {
    SCOPED_TRACE("saved after throw " + std::to_string(point.second) + " of step " +
                 std::to_string(point.first));
    LoadedApp first(RandomSource::FromSeed(77));
    first.FullSpeed();
    Recording before;
    std::optional<Saved> saved;
    EXPECT_THROW(RunScript(first, 0, before, point, saved), Killed);
    ASSERT_TRUE(saved);

    LoadedApp second(RandomSource::FromSeed(1));  // another seed: the load brings the state
    StateReader in(saved->program);
    std::uint64_t replay_used = 0;
    ASSERT_TRUE(LoadProgram(in, second.app, second.random, replay_used)) << in.Error();
    EXPECT_TRUE(in.AtEnd());
    // Every field saved is loaded: saving the loaded program gives the same text.
    StateWriter again;
    SaveProgram(again, second.app, second.random);
    EXPECT_EQ(again.Result(), saved->program);
    Recording after = before;
    second.app.throw_observer = [&](const CountedThrow& counted) {
      after.rows.push_back(ThrowRow(counted));
    };
    second.app.ContinueTest(saved->test);
    std::optional<Saved> unused;
    RunScript(second, saved->step + 1, after, std::nullopt, unused);

    EXPECT_EQ(after.rows, reference.rows);
    EXPECT_EQ(after.window, reference.window);
    EXPECT_EQ(after.state, reference.state);
  }
}

TEST(ProgramStateTest, ASaveInTheMiddleOfAFullSpeedStretchHoldsEveryThrow) {
  // Unwatched, a full-speed test leaves some counts of the range test to be added when read;
  // a save at an event between two refreshes must hold them too.
  LoadedApp t;
  t.FullSpeed();
  t.platform.SetThrowsPerEventCheck(64);
  t.app.Settings().RepeatCount = 50000;
  std::string saved;
  RangeTestState at_save;
  t.platform.WhenRollNumberReaches(23456, [&] {
    StateWriter writer;
    SaveProgram(writer, t.app, t.random);
    saved = writer.Result();
    at_save = t.app.Range().State();
  });
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  ASSERT_FALSE(saved.empty());

  LoadedApp loaded;
  StateReader in(saved);
  std::uint64_t used = 0;
  ASSERT_TRUE(LoadProgram(in, loaded.app, loaded.random, used)) << in.Error();
  const RangeTestState& s = loaded.app.Range().State();
  EXPECT_EQ(s.Range38Counts, at_save.Range38Counts);
  EXPECT_EQ(s.MapIndexCounts, at_save.MapIndexCounts);
  EXPECT_EQ(s.CellCounts, at_save.CellCounts);
  std::int64_t counted = 0;
  for (const std::int64_t c : s.Range38Counts) counted += c;
  EXPECT_GE(counted, 23456);
}

// A program whose every event check can be looked at: a save there, between two throws.
struct SavedAtEvents {
  struct Platform : FakePlatform {
    void DoEvents() override {
      FakePlatform::DoEvents();
      if (at_events) at_events();
    }
    std::function<void()> at_events;
  };
  explicit SavedAtEvents(const char* queue_size) : random(RandomSource::FromSeed(20240601)) {
    platform.WatchRollNumber(app.Settings().RollNumber);
    platform.ShowForm(app.Form());
    app.Form_Load();
    app.Settings().DelayMs = 0;
    app.Settings().UpdateExponent = 0;
    platform.SetThrowsPerEventCheck(4999);
    app.Form().Hits(kSlotQueueSize).SetText(queue_size);
    app.Settings().RepeatCount = 70000;
  }
  // The saved program without the pacing's own bookkeeping, which differs between the two.
  std::string Save() {
    StateWriter writer;
    SaveProgram(writer, app, random);
    std::istringstream saved(writer.Result());
    std::string program;
    for (std::string line; std::getline(saved, line);) {
      if (line.rfind("cadence ", 0) != 0 && line.rfind("quiet ", 0) != 0) program += line + "\n";
    }
    return program;
  }
  Platform platform;
  RandomSource random;
  Vardello app{platform, random};
};

TEST(ProgramStateTest, AFullSpeedTestIsTheSameProgramAsOneWatchedThrowByThrow) {
  // Unwatched, a full-speed test makes its throws in a loop of its own that keeps the hot state
  // aside and writes it back at hits and event checks; watched, every throw is made the
  // ordinary way. Saved at the event checks of the unwatched test, over two tests in a row and
  // queue sizes that move the queue's sums to the front, the two must be the same program after
  // the same throw.
  for (const char* queue_size : {"100", "335", "5000"}) {
    SCOPED_TRACE(queue_size);
    struct Save {
      std::int32_t test;
      std::int32_t roll_number;
      std::string program;
    };
    std::vector<Save> saves;
    SavedAtEvents quiet(queue_size);
    std::int32_t test = 0;
    std::uint64_t range_events = 0;
    std::int32_t refreshed = -1;
    quiet.app.refresh_observer = [&](std::int32_t n) { refreshed = n; };
    quiet.platform.at_events = [&] {
      // The range experiment lets events run inside a throw, a refresh shows the throw first,
      // and the last throws of a test are paced one by one: none of these is a point the
      // watched test's observer sees as it stands.
      const std::uint64_t now = quiet.app.Range().EventsLetRun();
      const bool inside_a_throw = now != range_events;
      range_events = now;
      const std::int32_t n = quiet.app.Settings().RollNumber;
      if (inside_a_throw || n == 0 || n == refreshed || n > quiet.app.Settings().RepeatCount - 10) {
        return;
      }
      if (!saves.empty() && saves.back().test == test && saves.back().roll_number == n) return;
      saves.push_back({test, n, quiet.Save()});
    };
    for (test = 1; test <= 2; ++test) ASSERT_TRUE(RunTestFrom(quiet.app, "Start"));
    ASSERT_GT(saves.size(), 40u);

    SavedAtEvents watched(queue_size);
    std::size_t next = 0;
    watched.app.throw_observer = [&](const CountedThrow& c) {
      if (next < saves.size() && saves[next].test == test &&
          saves[next].roll_number == c.roll_number) {
        EXPECT_EQ(watched.Save(), saves[next].program) << "throw " << c.roll_number;
        ++next;
      }
    };
    for (test = 1; test <= 2; ++test) ASSERT_TRUE(RunTestFrom(watched.app, "Start"));
    EXPECT_EQ(next, saves.size());
  }
}

TEST(ProgramStateTest, AStateOfAnotherShapeIsRefused) {
  LoadedApp t;
  StateWriter writer;
  SaveProgram(writer, t.app, t.random);
  const std::string good = writer.Result();
  // A field missing, a field renamed, a number out of its range, the end cut off.
  const std::string cut = good.substr(0, good.size() / 2);
  std::string renamed = good;
  renamed.replace(renamed.find("DelayMs"), 7, "DelayMx");
  std::string out_of_range = good;
  const std::size_t at = out_of_range.find("UpdateExponent ");
  out_of_range.replace(at, out_of_range.find('\n', at) - at, "UpdateExponent 99999");
  for (const std::string& text : {cut, renamed, out_of_range, std::string()}) {
    LoadedApp target;
    StateReader in(text);
    std::uint64_t used = 0;
    EXPECT_FALSE(LoadProgram(in, target.app, target.random, used));
    EXPECT_FALSE(in.Error().empty());
  }
}

}  // namespace
}  // namespace vardello
