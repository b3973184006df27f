// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/headless_platform.h"

#include <poll.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "core/wake.h"

namespace vardello {

// Stands in for a window's event loop with one static flag that all instances share. Code
// elsewhere raises event_pending; DoEvents and WaitForEvents see it at their next check and run
// on_event through HandleEvent, on the caller's own thread. The remaining methods write message
// boxes to a stream and read the wall and steady clocks.
std::atomic<bool> HeadlessPlatform::event_pending{false};

void HeadlessPlatform::HandleEvent() {
  // Cleared before the handler runs, so that an event raised meanwhile stays pending for the next
  // check instead of being lost.
  event_pending.store(false, std::memory_order_relaxed);
  if (on_event) on_event();
}

void HeadlessPlatform::WaitForEvents(double seconds) {
  // An interrupt wakes the wait (and stays woken); its event is handled here, as a window
  // handles a click while it waits.
  if (seconds > 0 && !Woken() && WakeFd() >= 0) {
    pollfd wake{WakeFd(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Whole milliseconds are cut off, so one is added: 2.7 ms left polls for 3. A poll of 0
      // timed out and the clock is read again; a wake or a signal gives nonzero and ends the wait.
      if (left.count() <= 0 || poll(&wake, 1, static_cast<int>(left.count()) + 1) != 0) break;
    }
  } else if (seconds > 0 && !Woken()) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  if (event_pending.load(std::memory_order_relaxed)) HandleEvent();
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
  // At 13:30:15.25 local time this gives 46800 + 1800 + 15 + 0.25 = 48615.25. It falls back to 0
  // at midnight.
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

double HeadlessPlatform::MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace vardello
