// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace vardello {

// The progress line on standard error. It is shown how far a test is at its refresh points
// and event checks (never on every throw, so that the throws keep the fast road), looks at the
// clock there and writes at most a few times a second.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool terminal) : err_(&err), terminal_(terminal) {}

  void BeginTest(int test, int tests, const std::string& action);
  // The test stands at `throw_number` of `repeat_count`.
  void Show(std::int32_t throw_number, std::int32_t repeat_count);
  // Clears the line (on a terminal) before anything else is written to standard error.
  void Finish();

 private:
  std::ostream* err_;
  bool terminal_;
  int test_ = 0;
  int tests_ = 0;
  std::string action_;
  std::chrono::steady_clock::time_point next_write_{};
  std::size_t shown_width_ = 0;
};

}  // namespace vardello
