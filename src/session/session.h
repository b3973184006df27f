// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "evidence/batch_means.h"
#include "session/action.h"
#include "session/random_throw_sampler.h"
#include "session/random_throws_state.h"
#include "session/results_document.h"

namespace vardello {

// How a session's program is set up before its first action, as a user would set it.
struct SessionSettings {
  std::optional<std::array<double, 6>> face_weights;  // loaded dice
  int update_exponent = 0;                            // presses of "Faster Speed" beyond full speed
  std::optional<std::string> queue_size;              // the text typed into Hits(19)
  bool checkpoints = false;  // every test of the random throws at each doubling
};

// One program and what a run keeps beside it: its throw source, the statistics of its random
// throws (batch means fed by the sampler, and the tests at each doubling), the actions it has
// done and the run's facts. The runner's plain run and each replication of a run of many are
// a session each; only the outputs around it differ.
class Session {
 public:
  // The program on `platform`, throwing from `source`, loaded and brought to full speed as a
  // user brings it there, so that the captions, Delay_time and Text7 read as the window would
  // show them. `facts` is what the run knew of itself before it started (the seed, the replay).
  Session(Platform& platform, RandomSource source, const SessionSettings& settings, RunFacts facts);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Vardello& Program() { return *program_; }
  const Vardello& Program() const { return *program_; }
  RandomSource& Source() { return source_; }
  RunFacts& Facts() { return facts_; }
  const BatchMeans& RandomThrows() const { return random_throws_->Batches(); }

  // Told as a test begins (the test's number is Test()) and as it ends.
  std::function<void()> on_test_begin;
  std::function<void()> on_test_end;
  // When set, told at every test which road its throws take and, at its end, how many took
  // each (a debug line of the runner's).
  std::function<void(const std::string& line)> road_notice;

  // Presses what `action` presses and, for a test, runs it to its end (or to a stop). A press
  // or a typing that the window refuses at this moment comes back as its message; the run
  // goes no further then.
  std::optional<std::string> Perform(const Action& action);
  // Goes on with the test under way that a checkpoint saved, `action`'s, and runs it to its
  // end.
  void ContinueTest(const TestInHand& test, const Action& action);

  // The number of the test under way, from 1 (0 before the first).
  int Test() const { return test_; }
  // The throws of the tests before the one under way.
  std::int64_t ThrowsBefore() const { return throws_before_; }
  // The throws counted by the last test, as its scoreboard counts them.
  std::int64_t ThrowsOfLastTest();

  // The statistics of the random throws, as a checkpoint keeps them, and taken back from one.
  RandomThrowsState SavedRandomThrows() const;
  bool RestoreRandomThrows(const RandomThrowsState& state, int test);

  // The results of the run so far, from its counts.
  ResultsDocument Results();

 private:
  void RunArmedTimer(const Action& action);
  void BeginTest(const Action& action);
  void EndTest();

  RandomSource source_;
  RunFacts facts_;
  std::unique_ptr<Vardello> program_;
  std::optional<RandomThrowSampler> random_throws_;
  int test_ = 0;
  std::int64_t throws_before_ = 0;
  std::int64_t fast_throws_before_ = 0;  // the roads' throws before the test under way
  std::int64_t watched_throws_before_ = 0;
};

// A seed drawn from the clock, for a run that was given none.
std::uint64_t SeedFromClock();

// VARDELLO_ROAD in the environment asks for the road lines (to `notice`); =watched makes every
// throw the ordinary way.
void NameTheRoadIfAsked(Session& session, std::function<void(const std::string& line)> notice);

}  // namespace vardello
