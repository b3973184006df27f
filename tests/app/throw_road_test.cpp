// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two roads a full-speed throw can take: the fast one is taken unless something needs every
// throw, and both leave the same program, with the same refresh points, after the same throws.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app_fixture.h"
#include "rangetest/range_state.h"

namespace vardello {
namespace {

const char* RoadName(ThrowRoad road) { return road == ThrowRoad::kFast ? "fast" : "watched"; }

TEST(ThrowRoadTest, OnlyAnObserverOfEveryThrowLeavesTheFastRoad) {
  struct Kind {
    const char* name;
    std::function<void(Vardello&)> install;
    ThrowRoad road;
  };
  const std::vector<Kind> kinds = {
      {"nothing", [](Vardello&) {}, ThrowRoad::kFast},
      {"a refresh listener",
       [](Vardello& app) { app.AddRefreshListener([](const RefreshPoint&) {}); }, ThrowRoad::kFast},
      {"a refresh observer", [](Vardello& app) { app.refresh_observer = [](std::int32_t) {}; },
       ThrowRoad::kFast},
      {"a sampler",
       [](Vardello& app) {
         app.sample_at = 1000;
         app.sample_observer = [&app](std::int32_t n) { app.sample_at = n + 7777; };
       },
       ThrowRoad::kFast},
      {"an observer of every throw",
       [](Vardello& app) { app.throw_observer = [](const CountedThrow&) {}; }, ThrowRoad::kWatched},
      {"an observer of every throw that takes batches",
       [](Vardello& app) {
         app.throw_observer = [](const CountedThrow&) {};
         app.throw_batch_observer = [](const ThrowBatch&) {};
       },
       ThrowRoad::kFast},
      {"the watched road asked for", [](Vardello& app) { app.wanted_road = ThrowRoad::kWatched; },
       ThrowRoad::kWatched},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    LoadedApp t;
    t.FullSpeed();
    t.app.Settings().RepeatCount = 100000;
    kind.install(t.app);
    EXPECT_EQ(t.app.ChooseRoad().road, kind.road) << t.app.ChooseRoad().reason;
    ASSERT_TRUE(RunTestFrom(t.app, "Start"));
    const std::int64_t fast = t.app.ThrowsMadeBy(ThrowRoad::kFast);
    const std::int64_t watched = t.app.ThrowsMadeBy(ThrowRoad::kWatched);
    EXPECT_EQ(fast + watched, 100000);
    if (kind.road == ThrowRoad::kFast) {
      // Only the throws a refresh shows, the sampling points and the last ten are made one
      // at a time.
      EXPECT_GT(fast, 90000);
    } else {
      EXPECT_EQ(fast, 0);
    }
  }
}

TEST(ThrowRoadTest, ThrowsTheFastLoopCannotDrawTakeTheWatchedRoad) {
  LoadedApp loaded;
  loaded.app.Roller().SetFaceWeights({1, 1, 1, 1, 1, 1.5});
  EXPECT_EQ(loaded.app.ChooseRoad().road, ThrowRoad::kWatched);
  loaded.app.Settings().SequentialMode = true;  // the 216 ordered throws are never loaded
  EXPECT_EQ(loaded.app.ChooseRoad().road, ThrowRoad::kFast);

  // Replayed throws the source may read ahead go the fast road; a stream read as it comes
  // (standard input, a pipe) the watched one.
  LoadedApp replayed(RandomSource::FromThrows(std::vector<DiceRoll>(6000, MakeRoll(1, 2, 3))));
  EXPECT_EQ(replayed.app.ChooseRoad().road, ThrowRoad::kFast);
  struct AsItComes : ThrowStream {
    bool Next(DiceRoll& roll) override {
      roll = MakeRoll(1, 2, 3);
      return true;
    }
  } stream;
  LoadedApp streamed(RandomSource::FromThrowStream(stream));
  EXPECT_EQ(streamed.app.ChooseRoad().road, ThrowRoad::kWatched);
}

// What a run leaves, to hold one road against another.
struct Outcome {
  std::string program;  // the saved program, less the pacing's own bookkeeping
  std::vector<std::string> window;
  std::vector<std::string> refreshes;  // each refresh point as a listener saw it
  std::vector<std::string> throws;     // each throw an observer saw, when one was installed
};

std::string ThrowText(const CountedThrow& c) {
  std::ostringstream out;
  out << c.roll_number << ": " << c.dice(1) << c.dice(2) << c.dice(3) << " " << c.category.primary
      << "/" << c.category.sub << " cell " << c.range.cell << (c.range.feed ? " feed " : " map ")
      << c.range.map_number << " range " << c.range.range_number << " " << c.range.first
      << c.range.second << c.range.hit;
  return out.str();
}

// How the throws are watched: not at all, one by one, or in batches beside one by one.
enum class Watch { kNone, kEach, kBatches };

std::string CountsAt(const RefreshPoint& point) {
  std::ostringstream out;
  out << point.roll_number << "/" << point.repeat_count << ":";
  for (int i = 1; i <= 12; ++i) out << " " << point.stats(i).Count;
  const RangeTestState& s = point.range;
  for (const std::int64_t c : s.Range38Counts) out << " " << c;
  out << " c" << s.CurrentColor << " e" << s.ExtendedAreaSize;
  return out.str();
}

// The steps of a script: tests of each kind, a reset, a typed queue size and a faster cadence.
struct Step {
  const char* button;
  int index;
  std::int32_t repeat_count;
};

Outcome RunOnRoad(ThrowRoad road, std::uint64_t seed, const char* queue_size,
                  Watch watch = Watch::kNone, const std::vector<DiceRoll>* replay = nullptr) {
  LoadedApp t(replay != nullptr ? RandomSource::FromThrows(*replay) : RandomSource::FromSeed(seed));
  t.FullSpeed();
  t.app.wanted_road = road;
  t.platform.SetThrowsPerEventCheck(3001);
  t.app.Form().Hits(kSlotQueueSize).SetText(queue_size);
  Outcome out;
  if (watch != Watch::kNone) {
    t.app.throw_observer = [&](const CountedThrow& c) { out.throws.push_back(ThrowText(c)); };
  }
  if (watch == Watch::kBatches) {
    t.app.throw_batch_observer = [&](const ThrowBatch& batch) {
      const CountedThrow* counted = batch.counted;
      for (std::size_t k = 0; k < batch.size; ++k) {
        const int cell = batch.cells[k];
        const std::int32_t number = batch.first_number + static_cast<std::int32_t>(k);
        out.throws.push_back(ThrowText(
            cell == ThrowBatch::kCounted
                ? *counted++
                : CountedMiss(number, cell, (*batch.map_numbers)[static_cast<std::size_t>(cell)])));
      }
    };
  }
  t.app.AddRefreshListener(
      [&](const RefreshPoint& point) { out.refreshes.push_back(CountsAt(point)); });
  const Step steps[] = {
      {"Start", -1, 123457}, {"Test1", -1, 0},     {"CmdStartRandDistTest", -1, 2000},
      {"Command1", -1, 0},   {"Start", -1, 70001}, {"Speed", 1, 0},
      {"Start", -1, 200000}};
  for (const Step& s : steps) {
    if (s.repeat_count > 0) t.app.Settings().RepeatCount = s.repeat_count;
    EXPECT_TRUE(t.app.Click(s.button, s.index)) << s.button;
    while (t.app.Form().Timer1.Enabled() && t.app.Form().Timer1.Interval() > 0) {
      try {
        t.app.Timer1_Timer();
      } catch (const ReplayExhausted&) {
        // The list ran out in a queue fill: the window goes back to idle.
        t.app.ReplayRanOutMidThrow();
        out.window.push_back("ran out in a fill");
      }
    }
  }
  StateWriter writer;
  SaveProgram(writer, t.app, t.random);
  std::istringstream saved(writer.Result());
  for (std::string line; std::getline(saved, line);) {
    if (line.rfind("cadence ", 0) != 0 && line.rfind("quiet ", 0) != 0) out.program += line + "\n";
  }
  for (const Control& c : t.app.Form().Controls()) {
    out.window.push_back(std::string(c.Name()) + "(" + std::to_string(c.Index()) + ") " + c.Text() +
                         " " + std::to_string(c.BackColor()));
  }
  EXPECT_EQ(t.app.ThrowsMadeBy(ThrowRoad::kFast) > 0,
            road == ThrowRoad::kFast && watch != Watch::kEach);
  out.program += "replayed " + std::to_string(t.random.ReplayConsumed()) + "\n";
  return out;
}

TEST(ThrowRoadTest, EveryRoadLeavesTheProgramTheWatchedOneLeaves) {
  for (const std::uint64_t seed : {1u, 7u, 12345u}) {
    for (const char* queue_size : {"100", "335", "5000"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", queue size " + queue_size);
      const Outcome watched = RunOnRoad(ThrowRoad::kWatched, seed, queue_size);
      ASSERT_GT(watched.refreshes.size(), 100u);
      for (const ThrowRoad road : {ThrowRoad::kFast}) {
        SCOPED_TRACE(RoadName(road));
        const Outcome other = RunOnRoad(road, seed, queue_size);
        EXPECT_EQ(other.refreshes, watched.refreshes);
        EXPECT_EQ(other.window, watched.window);
        EXPECT_EQ(other.program, watched.program);
      }
    }
  }
}

// Replayed throws on the fast road, read ahead as cells: the same program after the same
// throws, with dice that are no cell in the list (made on the watched road) and a list that
// runs out within a queue fill (131000) or within a test.
TEST(ThrowRoadTest, ReplayedThrowsLeaveWhatTheWatchedRoadLeaves) {
  std::mt19937 random(41);
  const auto die = [&] { return static_cast<int>(1 + random() % 6); };
  for (const std::size_t length : {std::size_t{420000}, std::size_t{131000}, std::size_t{129457}}) {
    std::vector<DiceRoll> throws;
    for (std::size_t k = 0; k < length; ++k) throws.push_back(MakeRoll(die(), die(), die()));
    if (length > 100000) {
      throws[60000] = MakeRoll(0, 7, 3);
      throws[60001] = MakeRoll(9, 1, 1);
    }
    SCOPED_TRACE(std::to_string(length) + " throws");
    const Outcome watched = RunOnRoad(ThrowRoad::kWatched, 0, "335", Watch::kNone, &throws);
    const Outcome fast = RunOnRoad(ThrowRoad::kFast, 0, "335", Watch::kBatches, &throws);
    EXPECT_EQ(fast.refreshes, watched.refreshes);
    EXPECT_EQ(fast.window, watched.window);
    EXPECT_EQ(fast.program, watched.program);
  }
}

// A log takes every throw: in batches from the fast road, which it keeps, one by one from the
// watched road, the same throws in the same order as the watched road alone shows them.
TEST(ThrowRoadTest, BatchesOfThrowsAreTheThrowsOneByOne) {
  for (const std::uint64_t seed : {1u, 7u}) {
    for (const char* queue_size : {"100", "335"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", queue size " + queue_size);
      const Outcome each = RunOnRoad(ThrowRoad::kFast, seed, queue_size, Watch::kEach);
      const Outcome batches = RunOnRoad(ThrowRoad::kFast, seed, queue_size, Watch::kBatches);
      ASSERT_EQ(each.throws.size(), 123457u + 216 + 2000 + 70001 + 200000);
      EXPECT_EQ(batches.throws, each.throws);
      EXPECT_EQ(batches.refreshes, each.refreshes);
      EXPECT_EQ(batches.program, each.program);
    }
  }
}

}  // namespace
}  // namespace vardello
