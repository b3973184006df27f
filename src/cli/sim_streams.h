// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <istream>
#include <ostream>

namespace vardello {

// Where a run reads and writes: standard input (for --replay -), the report, and the
// messages, notices and the progress line.
struct SimStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;  // decides whether the progress line is on by default
};

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // an output could not be written (or an internal fault)
inline constexpr int kExitBadArguments = 2;  // bad arguments or a bad replay file: nothing run
inline constexpr int kExitReplayRanOut = 3;
inline constexpr int kExitVerdict = 4;  // --fail-on LEVEL: a verdict of the summary reached it

}  // namespace vardello
