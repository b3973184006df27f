// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <string>

#include "core/platform.h"

namespace vardello {

// The machine as the headless runner sees it: no window, so there are no events to pump and
// nobody to click; a message box is a line on standard error; the clocks are real.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::ostream& messages) : messages_(&messages) {}

  // Without a window the only events are the runner's own (a signal, a checkpoint due, a
  // failed write): they raise the flag, and the handler runs here, where a click would be
  // handled.
  void DoEvents() override {
    if (event_pending.load(std::memory_order_relaxed)) [[unlikely]] {
      HandleEvent();
    }
    if (at_event_check) at_event_check();
  }
  // A full-speed test looks for those events every 65536 throws, a few milliseconds apart.
  int ThrowsPerEventCheck() const override { return 1 << 16; }
  // Lasts its whole length unless an interrupt comes, which ends it and is handled.
  void WaitForEvents(double seconds) override;
  void Beep() override {}
  void MessageBox(const std::string& text) override;
  float SecondsSinceMidnight() override;
  double MonotonicSeconds() override;

  // Raised from anywhere (a signal handler too); the handler clears it.
  static std::atomic<bool> event_pending;
  std::function<void()> on_event;
  // Called at every event check when set (the progress line looks at the clock there).
  std::function<void()> at_event_check;

 private:
  void HandleEvent();
  std::ostream* messages_;
};

}  // namespace vardello
