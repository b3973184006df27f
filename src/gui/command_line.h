// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

namespace vardello {

// The window's own command line. Qt takes its options (-platform, -display, -style, ...) out
// of the arguments when the application object is made, and that needs a display; --help,
// --version and every mistake in our own options are answered before that, without one. The
// replay file is opened by the caller, also before the display.
struct WindowOptions {
  std::optional<std::uint64_t> seed;
  std::optional<std::string> replay_path;
};

struct WindowCommandLine {
  // Set when the program should end right away with `exit_status`: 0 after --help or
  // --version (their text in `out`), 2 for a bad argument (one line in `err`).
  std::optional<int> exit_status;
  std::string out;
  std::string err;
  WindowOptions options;
};

// The first reading, before Qt has seen the arguments: options unknown to us may be Qt's, so
// they are left for the second reading.
WindowCommandLine ReadWindowCommandLine(const QStringList& arguments);
// The second reading, of what Qt left: anything unknown now is a mistake.
WindowCommandLine CheckWindowCommandLine(const QStringList& arguments);

std::string WindowHelpText();
std::string WindowVersionText();

}  // namespace vardello
