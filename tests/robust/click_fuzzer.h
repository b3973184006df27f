// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <pcg_random.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/vardello.h"
#include "core/random_source.h"
#include "support/fake_platform.h"

namespace vardello {

// Where the program was when the fuzzer pressed something.
enum class FuzzPlace {
  Idle,       // between tests
  Refresh,    // a scoreboard refresh, the pacing at full speed, a handler's own pump
  ColorTest,  // inside the range experiment's step of a throw
  MapBuild,   // inside the first build of the three-dice map
  Wait,       // inside the wait between two throws
  Pause,      // while the test is paused
  TearDown,   // the last pump of a test, after it has restored the idle window
};
inline constexpr int kFuzzPlaces = 7;
const char* FuzzPlaceName(FuzzPlace place);

// What one seeded run did.
struct FuzzReport {
  std::int64_t throws = 0;
  std::int64_t tests = 0;
  std::int64_t event_points = 0;
  std::int64_t presses = 0;
  std::int64_t typed = 0;
  std::int64_t boxes_checked = 0;                      // box texts looked at as they changed
  std::array<std::int64_t, kFuzzPlaces> actions_at{};  // presses and typing by place
  bool closed = false;                // the run ended by closing the window in the middle of a test
  std::vector<std::string> problems;  // each with the throw and the recent actions
};

// Presses random buttons of the window, and types random texts into the queue-size box, at
// random event points of the program on the fake platform, and checks after every throw what
// must always hold. Everything it does follows from its seed.
class ClickFuzzer {
 public:
  ClickFuzzer(std::uint64_t seed, std::int64_t throw_budget);
  FuzzReport Run();

 private:
  // The fake platform, telling the fuzzer about every event point.
  class Platform : public FakePlatform {
   public:
    explicit Platform(ClickFuzzer& fuzzer) : fuzzer_(&fuzzer) {}
    void DoEvents() override;
    void WaitForEvents(double seconds) override;

   private:
    ClickFuzzer* fuzzer_;
  };

  void AtEventPoint(bool waiting);
  bool TimerArmed();
  void RunOneTest();
  FuzzPlace PlaceNow(bool waiting);
  void Act(FuzzPlace place);
  bool PressRandomButton(FuzzPlace place);
  void TypeRandomText(FuzzPlace place);
  std::string RandomText();
  void OnThrow(const CountedThrow& counted);
  void Note(std::string action);
  void Problems(std::vector<std::string>& found);
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  bool Chance(std::uint32_t one_in) { return Below(one_in) == 0; }

  std::uint64_t seed_;
  std::int64_t budget_;
  pcg32 rng_;
  Platform platform_;
  RandomSource random_;
  Vardello app_;
  FuzzReport report_;

  // Pacing of the fuzzer itself, drawn from the seed.
  std::uint32_t mean_gap_ = 20;  // event points between two actions, on average
  std::int64_t countdown_ = 0;   // event points to the next action
  std::int64_t close_at_ = -1;   // close the window at this throw (-1: never)
  bool early_pop_ = false;       // let the Most Worst Pop test look from an early throw
  int depth_ = 0;                // actions inside actions (a handler's own pump)

  bool in_test_ = false;
  bool torn_down_ = false;           // the test's last pump was seen
  std::int32_t observed_throw_ = 0;  // throw number of the last counted throw of this test
  std::int64_t nonfeed_throws_ = 0;
  // Boxes typed into that still show what was typed.
  std::unordered_map<const Control*, std::string> typed_;
  std::deque<std::string> recent_;  // the last actions, for the report of a problem
};

}  // namespace vardello
