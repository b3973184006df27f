// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/progress.h"

#include <array>
#include <cstdio>

namespace vardello {

namespace {
// Limits how often progress text is written and draws it over itself on a terminal. A Begin method
// sets the totals and holds back the first line; each later Show call returns early until Due lets
// one through, then formats its text for Write. Write and Finish share the width of the text now
// on screen.
constexpr auto kInterval = std::chrono::milliseconds(250);
}

void ProgressLine::BeginTest(int test, int tests, const std::string& action) {
  test_ = test;
  tests_ = tests;
  action_ = action;
  // The first line comes a moment after the start, so short tests show none.
  next_write_ = std::chrono::steady_clock::now() + kInterval;
}

// True also moves the deadline on from now, so a late call gives one line, not a burst.
bool ProgressLine::Due() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_write_) return false;
  next_write_ = now + kInterval;
  return true;
}

void ProgressLine::Write(std::string line) {
  if (terminal_) {
    const std::size_t width = line.size();
    // Blanks cover the tail of a longer line: 55 characters after 60 get 5 blanks, and 55 is
    // remembered.
    if (width < shown_width_) line.append(shown_width_ - width, ' ');
    shown_width_ = width;
    *err_ << '\r' << line << std::flush;
  } else {
    *err_ << line << '\n' << std::flush;
  }
}

void ProgressLine::Show(std::int32_t roll_number, std::int32_t repeat_count) {
  if (!Due()) return;
  // Multiplying as double avoids integer overflow; the cast truncates, so 2 of 3 shows 66%.
  const int percent =
      repeat_count > 0 ? static_cast<int>(100.0 * static_cast<double>(roll_number) / repeat_count)
                       : 0;
  Write("vardello-sim: test " + std::to_string(test_) + " of " + std::to_string(tests_) + " (" +
        action_ + "): throw " + std::to_string(roll_number) + " of " +
        std::to_string(repeat_count) + ", " + std::to_string(percent) + "%");
}

void ProgressLine::BeginRun(double total) {
  total_ = total;
  start_ = std::chrono::steady_clock::now();
  // The first line comes a moment after the start, so short runs show none.
  next_write_ = start_ + 2 * kInterval;
}

void ProgressLine::ShowThrows(double done) {
  if (!Due()) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  // Assumes the average rate so far: 2 M of 10 M throws in 4 s leaves 16 s.
  const double left = rate > 0 ? (total_ - done) / rate : 0;
  std::array<char, 160> line{};
  std::snprintf(line.data(), line.size(),
                "vardello-sim: %.0f of %.0f throws (%d%%), %.1f M throws/s, %.0f s left", done,
                total_, total_ > 0 ? static_cast<int>(100.0 * done / total_) : 0, rate / 1e6, left);
  Write(line.data());
}

void ProgressLine::Finish() {
  if (terminal_ && shown_width_ > 0) {
    *err_ << '\r' << std::string(shown_width_, ' ') << '\r' << std::flush;
  }
  // With zero width, a second call writes nothing and the next line needs no padding.
  shown_width_ = 0;
}

}  // namespace vardello
