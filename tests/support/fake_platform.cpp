// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/fake_platform.h"

#include <limits>
#include <utility>

#include "app/vardello.h"
#include "form/form.h"

namespace vardello {

void FakePlatform::Add(Trigger trigger, double at, Action action) {
  scripted_.push_back(Scripted{trigger, at, std::move(action)});
  ++open_actions_;
}

void FakePlatform::AtDoEventsCall(std::int64_t call, Action action) {
  Add(Trigger::DoEventsCall, static_cast<double>(call), std::move(action));
}

void FakePlatform::WhenRollNumberReaches(std::int32_t roll_number, Action action) {
  Add(Trigger::RollNumber, roll_number, std::move(action));
}

void FakePlatform::AtTime(double seconds, Action action) {
  Add(Trigger::Time, seconds, std::move(action));
}

bool FakePlatform::PendingActions() const { return open_actions_ > 0; }

bool FakePlatform::Due(const Scripted& s) const {
  switch (s.trigger) {
    case Trigger::DoEventsCall:
      return static_cast<double>(do_events_calls_) >= s.at;
    case Trigger::RollNumber:
      return roll_number_ != nullptr && *roll_number_ >= s.at;
    case Trigger::Time:
      return now_ >= s.at;
  }
  return false;
}

// An action may press a button whose handler lets events run again, or script further
// actions; each is marked done before it runs and the list is walked by index for that.
bool FakePlatform::RunDue() {
  if (closed_) throw ProgramClosed{};
  if (open_actions_ == 0) return false;
  bool ran = false;
  for (std::size_t k = 0; k < scripted_.size(); ++k) {
    if (scripted_[k].done || !Due(scripted_[k])) continue;
    scripted_[k].done = true;
    --open_actions_;
    ran = true;
    Action action = std::move(scripted_[k].action);
    action();
    if (closed_) throw ProgramClosed{};
  }
  return ran;
}

bool FakePlatform::Paint() {
  if (shown_form_ == nullptr || !shown_form_->HasChanges()) return false;
  for (Control* control : shown_form_->TakeChanged()) control->TakeChanges();
  ++repaints_;
  return true;
}

void FakePlatform::DoEvents() {
  ++do_events_calls_;
  RunDue();
}

void FakePlatform::WaitForEvents(double seconds) {
  ++wait_calls_;
  const bool painted = Paint();
  if (RunDue() || painted) return;
  double next = std::numeric_limits<double>::infinity();
  for (const Scripted& s : scripted_) {
    if (!s.done && s.trigger == Trigger::Time && s.at < next) next = s.at;
  }
  if (next <= now_ + seconds) {
    now_ = next;
    RunDue();
  } else {
    now_ += seconds;
  }
}

bool RunArmedTimer(Vardello& vardello) {
  // A timer with interval 0 never fires, enabled or not (so it is at start-up).
  const Control& timer = vardello.Form().Timer1;
  if (!timer.Enabled() || timer.Interval() <= 0) return false;
  vardello.Timer1_Timer();
  return true;
}

bool RunTestFrom(Vardello& vardello, std::string_view start_button) {
  return vardello.Click(start_button) && RunArmedTimer(vardello);
}

}  // namespace vardello
