// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/session.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vardello {

namespace {

// From the default delay of 5000 ms ten presses of "Faster Speed" reach 0; this bound only
// guards against a loop that never ends.
constexpr int kMostSpeedPresses = 64;

// The buttons of the plain actions are always there between two tests; one that is not is a
// fault of the program, not of the actions.
void PressButton(Vardello& program, const char* button) {
  // Click tells by its result whether the press took place. Going on after a refused press would
  // leave the test unarmed, and RunArmedTimer would pass over it without a word.
  if (!program.Click(button)) {
    throw std::logic_error(std::string("the button ") + button + " could not be pressed");
  }
}

}  // namespace

// The program is built from the member source_, not from the parameter, which has been moved from
// by then. That works because source_ is declared ahead of program_ in the class; the order of the
// members must stay so.
Session::Session(Platform& platform, RandomSource source, const SessionSettings& settings,
                 RunFacts facts)
    : source_(std::move(source)),
      facts_(std::move(facts)),
      program_(std::make_unique<Vardello>(platform, source_)) {
  Vardello& program = *program_;
  // The weights go into the facts as well, from which the results and the repeat command take
  // them.
  if (settings.face_weights) {
    program.Roller().SetFaceWeights(*settings.face_weights);
    facts_.face_weights = settings.face_weights;
  }
  random_throws_.emplace(program, settings.checkpoints);
  program.Form().decimal_separator = '.';
  program.Form_Load();

  // The limit is tested before each press, so 64 presses are made at most and the next round
  // throws. A delay that is already 0 needs no press.
  for (int press = 0; program.Settings().DelayMs != 0; ++press) {
    if (press == kMostSpeedPresses) throw std::logic_error("\"Faster Speed\" never reached 0");
    program.Click("Speed", 1);
  }
  // These presses must follow the loop above: made earlier, they would be spent on lowering the
  // delay.
  for (int step = 0; step < settings.update_exponent; ++step) program.Click("Speed", 1);
  // The facts keep the text as given, whatever the box makes of it, so that the results can set it
  // beside the size in use.
  if (settings.queue_size) {
    program.Form().Hits(19).SetTextFromUser(*settings.queue_size);
    facts_.queue_size_text = *settings.queue_size;
  }
}

std::int64_t Session::ThrowsOfLastTest() {
  std::int64_t counted = 0;
  for (int i = 1; i <= 5; ++i) counted += program_->Stats()(i).Count;
  return counted;
}

// The program's throw counters run on from test to test, so their values are noted here for
// EndTest to subtract. This happens with or without a road_notice, and test_ must already hold the
// number of this test.
void Session::BeginTest(const Action& action) {
  fast_throws_before_ = program_->ThrowsMadeBy(ThrowRoad::kFast);
  watched_throws_before_ = program_->ThrowsMadeBy(ThrowRoad::kWatched);
  if (road_notice) {
    const RoadChoice road = program_->ChooseRoad();
    road_notice("test " + std::to_string(test_) + " (" + action.text + ") takes the " +
                (road.road == ThrowRoad::kFast ? "fast" : "watched") + " road: " + road.reason);
  }
  if (on_test_begin) on_test_begin();
}

// If the fast road stood at 1000 throws when the test began and stands at 1216 now, the line names
// 216. The notice comes before on_test_end, as it comes before on_test_begin at the start.
void Session::EndTest() {
  if (road_notice) {
    const std::int64_t fast = program_->ThrowsMadeBy(ThrowRoad::kFast);
    const std::int64_t watched = program_->ThrowsMadeBy(ThrowRoad::kWatched);
    road_notice("test " + std::to_string(test_) + " made " +
                std::to_string(fast - fast_throws_before_) + " throws on the fast road and " +
                std::to_string(watched - watched_throws_before_) + " one at a time");
  }
  if (on_test_end) on_test_end();
}

void Session::RunArmedTimer(const Action& action) {
  Vardello& program = *program_;
  // There is no event loop: the start button armed Timer1, so the session fires it.
  while (program.Form().Timer1.Enabled() && program.Form().Timer1.Interval() > 0) {
    // The number goes up before BeginTest, so the callbacks already see this test in Test(). The
    // throws are added to throws_before_ only after EndTest, so during both callbacks
    // ThrowsBefore() still leaves this test out. The loop ends once the timer is off or its
    // interval is 0.
    ++test_;
    BeginTest(action);
    program.Timer1_Timer();
    EndTest();
    throws_before_ += program.Settings().RollNumber;
  }
}

// Each kind first does its press. Those that do not return then share the code after the switch,
// which runs whatever test the press armed; a press that arms nothing runs no test.
std::optional<std::string> Session::Perform(const Action& action) {
  Vardello& program = *program_;
  switch (action.kind) {
    case ActionKind::Random:
    case ActionKind::Feed:
      // The window shows the new count at the test's first refresh.
      program.Settings().RepeatCount = action.count;
      // The count must be in the settings before the press that starts the test.
      PressButton(program, action.kind == ActionKind::Random ? "Start" : "CmdStartRandDistTest");
      break;
    case ActionKind::Sequence216:
      PressButton(program, "Test1");
      break;
    case ActionKind::Reset:
      PressButton(program, "Command1");
      break;
    case ActionKind::Pop:
      PressButton(program, "CmdStartMostWorstBeginTest");
      break;
    case ActionKind::Press: {
      // A hidden control is reported as hidden even if it is disabled too. Click can still refuse
      // a control that is visible and enabled, hence the third wording.
      const Control* control = program.Form().Find(action.control, action.index);
      const char* fault = !control->Visible()   ? "is hidden"
                          : !control->Enabled() ? "is disabled"
                                                : nullptr;
      if (fault != nullptr || !program.Click(action.control, action.index)) {
        facts_.control_refused = action.text;
        return "action '" + action.text + "': " + ControlName(action) + " " +
               (fault != nullptr ? fault : "cannot be pressed") +
               " at this moment; the remaining actions were not run";
      }
      break;
    }
    case ActionKind::Type: {
      Control* control = program.Form().Find(action.control, action.index);
      const char* fault = !control->Visible()   ? "is hidden"
                          : !control->Enabled() ? "is disabled"
                                                : nullptr;
      if (fault != nullptr) {
        facts_.control_refused = action.text;
        return "action '" + action.text + "': " + ControlName(action) + " " + fault +
               ": nobody can type into it; the remaining actions were not run";
      }
      // Typing returns at once and fires no timer, unlike a press.
      control->SetTextFromUser(action.typed);
      return std::nullopt;
    }
  }
  // The statistics of the random throws watch the random tests only.
  const bool random = action.kind == ActionKind::Random;
  // The sampler must be told before the timer fires, or the first throws would go by unwatched. A
  // "Start" pressed through a press: action has the kind Press, so its throws stay out of these
  // statistics.
  if (random) random_throws_->BeginRandomTest();
  RunArmedTimer(action);
  if (random) {
    random_throws_->EndRandomTest();
    facts_.random_tests.push_back(test_);
  }
  return std::nullopt;
}

// test_ is not raised for the saved test, because RestoreRandomThrows has set its number already;
// that call has to come first.
void Session::ContinueTest(const TestInHand& test, const Action& action) {
  BeginTest(action);
  program_->ContinueTest(test);
  EndTest();
  RunArmedTimer(action);
  // The sampler went on from where the checkpoint left it, within the random test.
  if (action.kind == ActionKind::Random) {
    random_throws_->EndRandomTest();
    facts_.random_tests.push_back(test_);
  }
}

RandomThrowsState Session::SavedRandomThrows() const { return random_throws_->Saved(); }

bool Session::RestoreRandomThrows(const RandomThrowsState& state, int test) {
  // On a failed restore the test number is left as it was.
  if (!random_throws_->Restore(state)) return false;
  test_ = test;
  return true;
}

ResultsDocument Session::Results() {
  ResultsDocument document = CollectResults(*program_, facts_, random_throws_->Batches());
  document.checkpoints = random_throws_->Checkpoints();
  return document;
}

std::uint64_t SeedFromClock() {
  // Dividing one duration by another gives a plain number, here the nanoseconds since the clock's
  // epoch.
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                    std::chrono::nanoseconds(1));
}

void NameTheRoadIfAsked(Session& session, std::function<void(const std::string& line)> notice) {
  const char* road = std::getenv("VARDELLO_ROAD");
  // Any value of the variable, even an empty one, turns the lines on; just the exact text
  // "watched" also changes the road.
  if (road == nullptr) return;
  session.road_notice = std::move(notice);
  if (std::string_view(road) == "watched") session.Program().wanted_road = ThrowRoad::kWatched;
}

}  // namespace vardello
