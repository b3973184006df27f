// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/window_run_record.h"

#include <utility>

#include "app/throw_source.h"
#include "app/vardello.h"
#include "app/window_results.h"
#include "session/results_document.h"

namespace vardello {

namespace {

// Buttons that change what the range test counts or shows, which the runner presses by name.
bool IsRangeButton(const std::string& name) {
  return name == "CmdQueueSize" || name == "Cmd216DisplayMode" || name == "Cmd216DisplayMode2" ||
         name == "Cmd216DisplayMode3" || name == "CmdShowPercent";
}

// Takes the presses of the repeat buttons off the end of `actions`.
void DropRepeatPresses(std::vector<std::string>& actions) {
  while (!actions.empty() && actions.back().rfind("press:Repeat(", 0) == 0) actions.pop_back();
}

std::string Armed(const std::string& kind, std::int32_t throws) {
  if (kind == "216") return kind;
  return kind + ":" + std::to_string(throws);
}

}  // namespace

// The window keeps the tests at every doubling, as the runner's --checkpoints: its charts
// show them.
RandomThrowRecord::RandomThrowRecord(Vardello& program) : sampler_(program, true) {}

void RandomThrowRecord::Started(const std::string& name) {
  // Tests are numbered as the runner numbers its test actions.
  if (name != "Start" && name != "Test1" && name != "CmdStartRandDistTest") return;
  ++tests_;
  if (name == "Test1") enumerated_ = true;
  if (name != "Start") return;
  random_tests_.push_back(tests_);
  sampler_.BeginRandomTest();
}

void RandomThrowRecord::Ended() { sampler_.EndRandomTest(); }

void WindowActions::Record(std::string action) {
  std::vector<std::string>& list = armed_ ? during_test_ : done_;
  // Typing into one box again replaces what was typed there before: only the last text
  // counts, as it stands when the program reads it.
  const std::size_t box_end = action.find('=');
  if (action.rfind("type:", 0) == 0 && !list.empty() &&
      list.back().compare(0, box_end + 1, action, 0, box_end + 1) == 0) {
    list.back() = std::move(action);
    return;
  }
  list.push_back(std::move(action));
}

void WindowActions::Clicked(const std::string& name, int index, const RunSettings& after) {
  const std::string pressed =
      "press:" + name + (index >= 0 ? "(" + std::to_string(index) + ")" : "");
  if (name == "Start") {
    armed_ = "random";
  } else if (name == "Test1") {
    armed_ = "216";
  } else if (name == "CmdStartRandDistTest") {
    armed_ = "feed";
  } else if (name == "Command1") {
    Record("reset");
  } else if (name == "CmdStartMostWorstBeginTest") {
    Record("pop");
  } else if (name == "Speed") {
    // The runner reaches full speed before its first action, as the window does by "Faster
    // Speed" from its first delay; the presses on the way there are its start.
    if (!at_full_speed_once_) {
      at_full_speed_once_ = after.DelayMs == 0;
    } else if (done_.empty() && !armed_ && after.DelayMs == 0) {
      update_exponent_ = after.UpdateExponent;
    } else {
      Record(pressed);
    }
  } else if (IsRangeButton(name) || name == "Repeat") {
    Record(pressed);
  }
}

void WindowActions::Typed(const std::string& name, int index, const std::string& text) {
  // The queue size is the one box the program reads as a setting.
  if (name != "Hits" || index != kSlotQueueSize) return;
  Record("type:" + name + "(" + std::to_string(index) + ")=" + text);
}

void WindowActions::Ended(std::int32_t throws, std::int32_t asked, bool stopped_by_user) {
  if (!armed_) return;
  // A test the user stopped is a test of the throws it made; one that ran out of replayed
  // throws is the test that was asked for, which runs out in the runner at the same throw.
  // The test's action sets the repeat count itself: the presses that led to it say nothing.
  DropRepeatPresses(done_);
  done_.push_back(Armed(*armed_, stopped_by_user ? throws : asked));
  armed_.reset();
  for (std::string& action : during_test_) Record(std::move(action));
  during_test_.clear();
}

std::vector<std::string> WindowActions::Actions(Vardello& running_program) const {
  std::vector<std::string> actions = done_;
  if (armed_) {
    DropRepeatPresses(actions);
    actions.push_back(Armed(*armed_, running_program.Settings().RollNumber));
    actions.insert(actions.end(), during_test_.begin(), during_test_.end());
  }
  return actions;
}

std::string WindowResultsJson(Vardello& program, ThrowSource& source, const WindowActions& pressed,
                              bool replay_ran_out, const RandomThrowRecord& random_throws) {
  const std::vector<std::string> actions = pressed.Actions(program);
  RunFacts run;
  run.update_exponent = pressed.UpdateExponent();
  if (source.kind() == ThrowSource::Kind::Seed) run.seed = *source.Seed();
  // The window's clock seeding draws afresh at every test start: there is no one seed to give.
  run.seed_from_clock = source.kind() == ThrowSource::Kind::Clock;
  const ReplayFile* file = source.File();
  if (source.kind() == ThrowSource::Kind::Replay) {
    run.replay_file = source.ReplayName();
    run.replay_read = source.Random().ReplayConsumed();
    if (!(file && !file->TotalThrows())) run.replay_total = source.ReplayTotal();
  }
  // The window is neither interrupted nor scripted: a save shows the window as it stands.
  run.actions = actions;
  run.actions_run = actions.size();
  run.replay_ran_out = replay_ran_out && !(file && file->Failed());
  if (file && file->Failed()) run.replay_fault = file->Error();
  run.random_tests = random_throws.RandomTests();
  // The statistics of the random throws, as the runner writes them (the window has no loaded
  // dice and no checkpoints).
  ResultsDocument document = CollectResults(program, run, random_throws.BatchesNow());
  document.program = "vardello";
  return document.JsonText();
}

}  // namespace vardello
