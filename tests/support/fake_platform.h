// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"

namespace vardello {

class Form;
class Vardello;

// A machine without a display for the tests and benchmarks. Time is virtual: waits and sleeps
// move the clock on at once, so a test with a 5 s delay between throws runs in no time. Clicks
// are scripted: an action runs at a chosen event point, as a click handled there would.
//
// A wait behaves as Qt's does: it returns at the first event it handles, without the clock
// moving on. Due scripted actions are such events, and so is the repaint of a shown form
// (ShowForm): every wait first brings the "widgets" up to date, as the Qt platform pushes the
// model into them, and a form with changes to show posts repaint events.
class FakePlatform : public Platform {
 public:
  using Action = std::function<void()>;

  // Platform.
  void DoEvents() override;
  // 1 unless set: the scripted events of the tests then come at every throw, as they always
  // have. The benchmarks set what the Qt platform asks for.
  int ThrowsPerEventCheck() const override { return throws_per_event_check_; }
  void SetThrowsPerEventCheck(int throws) { throws_per_event_check_ = throws; }
  // Handles the events that are waiting (due actions, the repaint of a shown form) and returns
  // if there were any; else moves the clock on by `seconds`, or only up to the next timed
  // action, which it runs (an event handled: the wait ends early).
  void WaitForEvents(double seconds) override;
  void Beep() override { ++beeps_; }
  void MessageBox(const std::string& text) override { message_boxes_.push_back(text); }
  float SecondsSinceMidnight() override { return seconds_since_midnight_; }
  double MonotonicSeconds() override { return now_; }

  // Scripted actions; each runs once.
  // At the K-th call of DoEvents (counting from 1 over the life of the platform).
  void AtDoEventsCall(std::int64_t call, Action action);
  // At the first event point (DoEvents or WaitForEvents) that finds the watched throw number
  // at `roll_number` or above. Needs WatchRollNumber.
  void WhenRollNumberReaches(std::int32_t roll_number, Action action);
  // At the first event point at or after virtual time `seconds` (MonotonicSeconds).
  void AtTime(double seconds, Action action);
  // The throw number the roll-number actions look at (Vardello's RollNumber).
  void WatchRollNumber(const std::int32_t& roll_number) { roll_number_ = &roll_number; }
  // The form the waits "paint": its changes are taken at every wait, as the window takes them.
  void ShowForm(Form& form) { shown_form_ = &form; }
  // The window is closed at the next event point: it throws ProgramClosed from there on.
  void Close() { closed_ = true; }

  void SetSecondsSinceMidnight(float seconds) { seconds_since_midnight_ = seconds; }

  std::int64_t DoEventsCalls() const { return do_events_calls_; }
  std::int64_t WaitCalls() const { return wait_calls_; }
  // Waits that found changes of the shown form to paint.
  std::int64_t Repaints() const { return repaints_; }
  int Beeps() const { return beeps_; }
  const std::vector<std::string>& MessageBoxes() const { return message_boxes_; }
  double Now() const { return now_; }
  bool PendingActions() const;

 private:
  enum class Trigger { DoEventsCall, RollNumber, Time };
  struct Scripted {
    Trigger trigger;
    double at;  // the call number, throw number or time
    Action action;
    bool done = false;
  };

  // Runs the due actions; true when one ran.
  bool RunDue();
  bool Paint();
  bool Due(const Scripted& s) const;
  void Add(Trigger trigger, double at, Action action);

  std::vector<Scripted> scripted_;
  std::size_t open_actions_ = 0;
  const std::int32_t* roll_number_ = nullptr;
  Form* shown_form_ = nullptr;
  std::int64_t repaints_ = 0;
  std::int64_t do_events_calls_ = 0;
  std::int64_t wait_calls_ = 0;
  int beeps_ = 0;
  std::vector<std::string> message_boxes_;
  float seconds_since_midnight_ = 0;
  double now_ = 0;
  bool closed_ = false;
  int throws_per_event_check_ = 1;
};

// The fake has no timer of its own: after a start button has armed Timer1, this fires it, which
// runs the whole test. Returns false (and runs nothing) when Timer1 is not armed (disabled, or
// with interval 0 as at start-up).
bool RunArmedTimer(Vardello& vardello);

// Presses a start button and runs the test it arms; false when the button could not be pressed.
bool RunTestFrom(Vardello& vardello, std::string_view start_button);

}  // namespace vardello
