// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "evidence/batch_means.h"
#include "evidence/checkpoints.h"
#include "session/random_throw_sampler.h"

namespace vardello {

class ThrowSource;
class Vardello;

// The random throws of the window's random tests, as the runner's statistics count them:
// batch means fed at the sampling points of every random test, the tests' numbers, and every
// test again at each doubling of the random throws (as the runner's --checkpoints).
class RandomThrowRecord {
 public:
  explicit RandomThrowRecord(Vardello& program);
  RandomThrowRecord(const RandomThrowRecord&) = delete;
  RandomThrowRecord& operator=(const RandomThrowRecord&) = delete;
  // A start button was pressed (its test runs next); `name` is its control.
  void Started(const std::string& name);
  // The test that was started has ended.
  void Ended();
  const BatchMeans& Batches() const { return sampler_.Batches(); }
  // The batches as they would stand if the random test under way ended at this throw.
  BatchMeans BatchesNow() const { return sampler_.BatchesNow(); }
  const std::vector<int>& RandomTests() const { return random_tests_; }
  // The tests at every doubling so far, made when first asked for, so that a test that
  // nobody charts or saves does not wait for them.
  const std::vector<Checkpoint>& Checkpoints() const { return sampler_.Checkpoints(); }
  // The range numbers and gaps that the window counts for its life are those of the random
  // throws: true until a 216 Test adds its throws to them (a feed test counts neither).
  bool OnlyRandomThrowsCounted() const { return !enumerated_; }

 private:
  RandomThrowSampler sampler_;
  std::vector<int> random_tests_;
  int tests_ = 0;
  bool enumerated_ = false;
};

// What the window has pressed since it opened, as the runner's actions ("random:10000",
// "216", "feed:N", "reset", "pop", "press:NAME(I)" for the speed and repeat buttons and the
// other buttons of the range test, "type:Hits(19)=TEXT" for the queue size typed), so that its
// results can say how to make the same run with vardello-sim. The runner starts at full
// speed: the speed presses count from the first time the window is at full speed, and those
// before any other action are its --update-exponent. The repeat presses just before a test
// are left out: its action sets the repeat count.
class WindowActions {
 public:
  // A click the program handled, with the settings it left; the start buttons only arm a
  // test, which Ended() finishes.
  void Clicked(const std::string& name, int index, const RunSettings& after);
  // The user typed `text` into the box `name`(`index`).
  void Typed(const std::string& name, int index, const std::string& text);
  // The test armed by the last start button has ended after `throws` throws of `asked`.
  void Ended(std::int32_t throws, std::int32_t asked, bool stopped_by_user);
  // The actions as they stand; a test under way counts with the throws it has made so far.
  std::vector<std::string> Actions(Vardello& running_program) const;
  // The presses of "Faster Speed" beyond full speed before any other action.
  int UpdateExponent() const { return update_exponent_; }

 private:
  // Where an action goes: after the actions so far, or, while a test runs, after that test
  // (the runner presses between its actions only).
  void Record(std::string action);

  std::vector<std::string> done_;
  std::optional<std::string> armed_;  // "random", "216" or "feed"
  std::vector<std::string> during_test_;
  bool at_full_speed_once_ = false;
  int update_exponent_ = 0;
};

// The results of the window in the runner's JSON (the same schema, the same fields, the
// same values for the same throws and buttons); only "program" says that the window wrote it.
std::string WindowResultsJson(Vardello& program, ThrowSource& source, const WindowActions& actions,
                              bool replay_ran_out, const RandomThrowRecord& random_throws);

}  // namespace vardello
