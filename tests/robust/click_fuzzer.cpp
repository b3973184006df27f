// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "robust/click_fuzzer.h"

#include <string_view>

#include "core/colors.h"
#include "robust/invariants.h"

namespace vardello {

const char* FuzzPlaceName(FuzzPlace place) {
  switch (place) {
    case FuzzPlace::Idle:
      return "idle";
    case FuzzPlace::Refresh:
      return "refresh";
    case FuzzPlace::ColorTest:
      return "ColorTest";
    case FuzzPlace::MapBuild:
      return "map build";
    case FuzzPlace::Wait:
      return "wait";
    case FuzzPlace::Pause:
      return "pause";
    case FuzzPlace::TearDown:
      return "tear-down";
  }
  return "?";
}

namespace {

// Texts a user might type into the queue-size box, beside random ones.
constexpr std::array<std::string_view, 22> kTypedTexts{"",
                                                       " ",
                                                       "abc",
                                                       "-7",
                                                       "99",
                                                       "100",
                                                       "5000",
                                                       "5001",
                                                       "1e9",
                                                       "1e400",
                                                       "12abc",
                                                       "0x10",
                                                       "335",
                                                       "  250 ",
                                                       "2.5",
                                                       "4999.5",
                                                       "-0",
                                                       "nan",
                                                       "inf",
                                                       "1,5",
                                                       "\xE2\x82\xAC",
                                                       "\xD9\xA3\xD9\xA3"};

}  // namespace

void ClickFuzzer::Platform::DoEvents() {
  FakePlatform::DoEvents();
  fuzzer_->AtEventPoint(false);
}

void ClickFuzzer::Platform::WaitForEvents(double seconds) {
  FakePlatform::WaitForEvents(seconds);
  fuzzer_->AtEventPoint(true);
}

ClickFuzzer::ClickFuzzer(std::uint64_t seed, std::int64_t throw_budget)
    : seed_(seed),
      budget_(throw_budget),
      rng_(seed, 0x5eed),
      platform_(*this),
      random_(RandomSource::FromSeed(seed)),
      app_(platform_, random_) {
  platform_.WatchRollNumber(app_.Settings().RollNumber);
  // Some runs press often, some seldom; a quarter of them end by closing the window.
  constexpr std::array<std::uint32_t, 6> kGaps{3, 8, 20, 50, 150, 400};
  mean_gap_ = kGaps[Below(kGaps.size())];
  if (Chance(4)) {
    close_at_ = 1 + static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(budget_)));
  }
  early_pop_ = Chance(2);
  app_.throw_observer = [this](const CountedThrow& counted) { OnThrow(counted); };
}

FuzzPlace ClickFuzzer::PlaceNow(bool waiting) {
  if (!in_test_) return FuzzPlace::Idle;
  if (!app_.Form().Pause.Visible()) return FuzzPlace::TearDown;
  if (!app_.Range().Map().MapBuilt()) return FuzzPlace::MapBuild;
  // A throw has started but has not been counted yet: the range experiment is at work.
  if (app_.Settings().RollNumber > observed_throw_) return FuzzPlace::ColorTest;
  if (app_.Settings().Paused) return FuzzPlace::Pause;
  return waiting ? FuzzPlace::Wait : FuzzPlace::Refresh;
}

void ClickFuzzer::AtEventPoint(bool waiting) {
  ++report_.event_points;
  const FuzzPlace place = PlaceNow(waiting);
  if (place == FuzzPlace::TearDown && !torn_down_) {
    torn_down_ = true;
    std::vector<std::string> found;
    CheckIdleWindow(app_, found);
    CheckSettings(app_, found);
    Problems(found);
  } else if (in_test_ && place != FuzzPlace::TearDown) {
    std::vector<std::string> found;
    CheckRunningWindow(app_, found);
    Problems(found);
  }
  if (report_.throws >= budget_) {
    // Wind down: end the test in hand.
    if (in_test_ && app_.Form().Stop_clk.Visible() && !app_.Settings().StopRequested) {
      Note("Stop_clk (budget spent)");
      app_.Click("Stop_clk");
    }
    return;
  }
  // The map build, the range experiment and a test's last pump let events run seldom: press
  // there more often.
  if ((place == FuzzPlace::MapBuild || place == FuzzPlace::ColorTest ||
       place == FuzzPlace::TearDown) &&
      Chance(2)) {
    countdown_ = 0;
  }
  // The window's event loop fires an armed timer at any of its pumps, also inside a handler
  // that pumps between tests, or in the last pump of a test: the next test then runs in there.
  if ((place == FuzzPlace::Idle || place == FuzzPlace::TearDown) && depth_ < 3 && TimerArmed() &&
      Chance(2)) {
    ++depth_;
    RunOneTest();
    --depth_;
    return;
  }
  if (--countdown_ > 0 || depth_ >= 3) return;
  countdown_ = 1 + Below(2 * mean_gap_);
  ++depth_;
  Act(place);
  --depth_;
}

void ClickFuzzer::Act(FuzzPlace place) {
  ++report_.actions_at[static_cast<std::size_t>(place)];
  if (Chance(12)) {
    TypeRandomText(place);
  } else if (!PressRandomButton(place)) {
    TypeRandomText(place);
  }
}

bool ClickFuzzer::PressRandomButton(FuzzPlace place) {
  std::vector<const Control*> clickable;
  for (const Control& control : app_.Form().Controls()) {
    const ControlKind kind = control.Kind();
    if ((kind == ControlKind::Button || kind == ControlKind::GraphicalButton) &&
        control.Visible() && control.Enabled()) {
      clickable.push_back(&control);
    }
  }
  if (clickable.empty()) return false;
  const Control& pick = *clickable[Below(static_cast<std::uint32_t>(clickable.size()))];
  // The window's own name outlives the press: a handler may pump and press again.
  const std::string name(pick.Name());
  const int index = pick.Index();
  Note(name + (index >= 0 ? "(" + std::to_string(index) + ")" : std::string()) + " at " +
       FuzzPlaceName(place));
  ++report_.presses;
  if (!app_.Click(name, index)) {
    std::vector<std::string> found{"a visible, enabled " + name + " could not be pressed"};
    Problems(found);
  }
  return true;
}

std::string ClickFuzzer::RandomText() {
  if (!Chance(3)) return std::string(kTypedTexts[Below(kTypedTexts.size())]);
  // Random bytes of the kinds a number text is made of, and some that are not.
  constexpr std::string_view kAlphabet = "0123456789     .,-+eE%x\t\xC3\xA9\xFF";
  std::string text;
  const std::uint32_t length = Chance(50) ? 5000 + Below(100000) : Below(12);
  text.reserve(length);
  for (std::uint32_t k = 0; k < length; ++k) text += kAlphabet[Below(kAlphabet.size())];
  return text;
}

void ClickFuzzer::TypeRandomText(FuzzPlace place) {
  // Mostly the queue-size box, which the program reads; sometimes the gap boxes, which the
  // feed test counts on from their texts, or any other box of the window.
  MainForm& form = app_.Form();
  Control* box = &form.Hits(19);
  if (Chance(6)) {
    box = &form.Txt_4_1_delta(static_cast<int>(Below(66)));
  } else if (Chance(6)) {
    std::vector<Control*> boxes;
    for (Control& control : form.Controls()) {
      if (control.Kind() == ControlKind::TextBox) boxes.push_back(&control);
    }
    box = boxes[Below(static_cast<std::uint32_t>(boxes.size()))];
  }
  const std::string text = RandomText();
  std::string where(box->Name());
  if (box->Index() >= 0) where += "(" + std::to_string(box->Index()) + ")";
  Note("type '" +
       (text.size() > 20 ? text.substr(0, 20) + "...' (" + std::to_string(text.size()) + " bytes)"
                         : text + "'") +
       " into " + where + " at " + FuzzPlaceName(place));
  ++report_.typed;
  box->SetTextFromUser(text);
  typed_[box] = text;
}

bool ClickFuzzer::TimerArmed() {
  const Control& timer = app_.Form().Timer1;
  return timer.Enabled() && timer.Interval() > 0;
}

void ClickFuzzer::RunOneTest() {
  const bool outer_in_test = in_test_;
  const bool outer_torn_down = torn_down_;
  const std::int32_t outer_observed = observed_throw_;
  in_test_ = true;
  torn_down_ = false;
  observed_throw_ = 0;
  ++report_.tests;
  Note("Timer1 fires");
  RunArmedTimer(app_);
  std::vector<std::string> found;
  if (!torn_down_) found.push_back("a test ended without its last pump");
  Problems(found);
  in_test_ = outer_in_test;
  torn_down_ = outer_torn_down;
  observed_throw_ = outer_observed;
}

void ClickFuzzer::OnThrow(const CountedThrow& counted) {
  ++report_.throws;
  // The look of the Most Worst Pop test starts at throw 500000; let short runs reach it.
  RangeTestState& range = app_.Range().State();
  if (early_pop_ && range.PopState == 1 && range.PopStartIndex == 500000) {
    range.PopStartIndex = 1 + static_cast<std::int32_t>(Below(300));
  }
  observed_throw_ = counted.roll_number;
  if (!counted.range.feed) ++nonfeed_throws_;
  std::vector<std::string> found;
  for (int k = 1; k <= 3; ++k) {
    if (counted.dice(k) < 1 || counted.dice(k) > 6) {
      found.push_back("die " + std::to_string(k) + " shows " + std::to_string(counted.dice(k)));
    }
  }
  if (app_.Settings().SequentialMode) {
    // Each ordered throw once, the first die slowest: throw n is 216-cell n - 1.
    const int cell = counted.roll_number - 1;
    const DiceRoll want = MakeRoll(cell / 36 + 1, cell / 6 % 6 + 1, cell % 6 + 1);
    if (cell < 0 || cell >= 216 || counted.dice != want) {
      found.push_back("throw " + std::to_string(counted.roll_number) +
                      " of the 216 sequence is out of order");
    }
  }
  CheckStatistics(app_.Stats(), counted, found);
  CheckRangeTest(app_.Range(), counted, nonfeed_throws_, report_.throws, found);
  CheckSettings(app_, found);
  report_.boxes_checked += CheckChangedBoxes(app_.Form(), typed_, found);
  Problems(found);
  if (report_.throws == close_at_) {
    Note("close the window");
    platform_.Close();
  }
}

void ClickFuzzer::Note(std::string action) {
  recent_.push_back("[throw " + std::to_string(app_.Settings().RollNumber) + "] " +
                    std::move(action));
  if (recent_.size() > 40) recent_.pop_front();
}

void ClickFuzzer::Problems(std::vector<std::string>& found) {
  if (found.empty() || report_.problems.size() >= 20) return;
  std::string recent;
  for (const std::string& a : recent_) recent += "\n    " + a;
  for (std::string& problem : found) {
    report_.problems.push_back("seed " + std::to_string(seed_) + ", throw " +
                               std::to_string(report_.throws) + ": " + problem +
                               "\n  after:" + recent);
  }
  found.clear();
}

FuzzReport ClickFuzzer::Run() {
  app_.Form_Load();
  // Most runs go at full speed or nearly; the press of the speed buttons keeps the captions
  // true to the delay.
  const std::uint32_t faster = Chance(3) ? Below(10) : 10 + Below(4);
  for (std::uint32_t k = 0; k < faster; ++k) app_.Click("Speed", 1);
  CheckChangedBoxes(app_.Form(), typed_, report_.problems);

  std::int64_t idle_actions = 0;
  try {
    while (report_.throws < budget_ && idle_actions < 50 * budget_ + 1000) {
      if (TimerArmed()) {
        RunOneTest();
        continue;
      }
      ++idle_actions;
      ++depth_;
      ++report_.actions_at[static_cast<std::size_t>(FuzzPlace::Idle)];
      // Between tests a start button is pressed every few actions, so that tests follow.
      if (Chance(3)) {
        constexpr std::array<std::string_view, 3> kStarts{"Start", "Test1", "CmdStartRandDistTest"};
        const std::string_view start = kStarts[Below(3)];
        Note(std::string(start) + " at idle");
        ++report_.presses;
        app_.Click(start);
      } else {
        Act(FuzzPlace::Idle);
      }
      --depth_;
      std::vector<std::string> found;
      CheckSettings(app_, found);
      report_.boxes_checked += CheckChangedBoxes(app_.Form(), typed_, found);
      Problems(found);
    }
  } catch (const ProgramClosed&) {
    report_.closed = true;
    std::vector<std::string> found;
    if (report_.throws != close_at_) {
      found.push_back("the window closed at throw " + std::to_string(report_.throws) +
                      ", not where it was closed");
    }
    Problems(found);
  }
  return report_;
}

}  // namespace vardello
