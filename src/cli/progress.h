// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace vardello {

// The progress line on standard error. Tick is called on every counted throw, so it looks
// at the clock only every few thousand throws and writes at most a few times a second.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool terminal) : err_(&err), terminal_(terminal) {}

  void BeginTest(int test, int tests, const std::string& action);
  void Tick(std::int32_t throw_number, std::int32_t repeat_count) {
    if (++since_look_ < kThrowsPerLook) return;
    since_look_ = 0;
    Look(throw_number, repeat_count);
  }
  // Clears the line (on a terminal) before anything else is written to standard error.
  void Finish();

 private:
  static constexpr int kThrowsPerLook = 4096;
  void Look(std::int32_t throw_number, std::int32_t repeat_count);

  std::ostream* err_;
  bool terminal_;
  int since_look_ = 0;
  int test_ = 0;
  int tests_ = 0;
  std::string action_;
  std::chrono::steady_clock::time_point next_write_{};
  std::size_t shown_width_ = 0;
};

}  // namespace vardello
