// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/headless_platform.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vardello {

// Gives the simulation real clocks, plain sleeps and a text line for a message box, and reduces
// events to one shared flag that is polled and then handed to a callback.
std::atomic<bool> HeadlessPlatform::event_pending{false};

void HeadlessPlatform::HandleEvent() {
  // Cleared before the callback, so that an event raised while it runs is seen at the next check.
  event_pending.store(false, std::memory_order_relaxed);
  if (on_event) on_event();
}

void HeadlessPlatform::WaitForEvents(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void HeadlessPlatform::MessageBox(const std::string& text) {
  *messages_ << "vardello-sim: message box: " << text << '\n' << std::flush;
}

float HeadlessPlatform::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto whole = std::chrono::system_clock::from_time_t(t);
  const double fraction = std::chrono::duration<double>(now - whole).count();
  // Local time: 13:30:15.25 gives 46800 + 1800 + 15.25 = 48615.25.
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

double HeadlessPlatform::MonotonicSeconds() {
  // Counts from an arbitrary start, so only differences mean anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace vardello
