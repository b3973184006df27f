// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace vardello {

// The progress line on standard error: rewritten in place on a terminal, a line at a time
// elsewhere, at most a few times a second. A plain run shows how far its test is, told so at
// its refresh points and event checks (never on every throw, so that the throws keep the fast
// road); a run of many shows its throws done of the total, the throughput and the time left.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool terminal) : err_(&err), terminal_(terminal) {}

  // A plain run: its test `test` of `tests` begins.
  void BeginTest(int test, int tests, const std::string& action);
  // The test stands at `roll_number` of `repeat_count`.
  void Show(std::int32_t roll_number, std::int32_t repeat_count);

  // A run of many begins, of `total` throws in all (in doubles: many long actions times many
  // replications can pass 2^63 throws).
  void BeginRun(double total);
  // The run of many has made `done` throws.
  void ShowThrows(double done);

  // Clears the line (on a terminal) before anything else is written to standard error.
  void Finish();

 private:
  // Whether the line is due now; if so, the next one is due a moment later.
  bool Due();
  void Write(std::string line);

  std::ostream* err_;
  bool terminal_;
  int test_ = 0;
  int tests_ = 0;
  std::string action_;
  double total_ = 0;
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point next_write_{};
  std::size_t shown_width_ = 0;
};

}  // namespace vardello
