// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the replay file reader.
//
// Any bytes must give either a list of throws or one error naming the file, never a crash, a
// hang or a sanitizer report. On top, the framing of the file (byte-order mark, line endings,
// NUL bytes, lines of any length, the 64 KiB read buffer) is checked against a plain reading
// line by line: the whole file must say what its first bad line says, at that line's number,
// and hold the throws of its good lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/replay_reader.h"
#include "core/utf8.h"

namespace {

using vardello::DiceRoll;

struct Outcome {
  bool ok = false;
  std::vector<DiceRoll> throws;
  std::string error;
};

Outcome Parse(std::string_view text) {
  Outcome out;
  std::istringstream in{std::string(text)};
  out.ok = vardello::ReadAllThrows(in, "f", out.throws, out.error);
  return out;
}

[[noreturn]] void Fail() { std::abort(); }

void Check(bool condition) {
  if (!condition) Fail();
}

bool IsDie(std::int16_t d) { return d >= 1 && d <= 6; }

// The same file read one line at a time: each line is handed to the reader alone.
Outcome LineByLine(std::string_view text) {
  Outcome out;
  out.ok = true;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  long number = 1;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    const std::string at = "f:" + std::to_string(number) + ": ";
    if (line.find('\0') != std::string_view::npos) {
      out.ok = false;
      out.error = at + "a NUL byte: this is not a text file of throws";
      return out;
    }
    // The line on its own, after a comment line, so that a byte-order mark on it is no mark.
    Outcome one = Parse("#\n" + std::string(line));
    if (!one.ok) {
      out.ok = false;
      // "f:2: what" becomes "f:N: what".
      Check(one.error.rfind("f:2: ", 0) == 0);
      out.error = at + one.error.substr(std::string_view("f:2: ").size());
      return out;
    }
    out.throws.insert(out.throws.end(), one.throws.begin(), one.throws.end());
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
    ++number;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome whole = Parse(text);

  if (whole.ok) {
    Check(whole.error.empty());
    for (const DiceRoll& roll : whole.throws) {
      Check(roll(0) == 0 && IsDie(roll(1)) && IsDie(roll(2)) && IsDie(roll(3)));
    }
  } else {
    // One line of text naming the file, short enough to print.
    Check(whole.error.rfind("f:", 0) == 0);
    Check(whole.error.find('\n') == std::string::npos);
    Check(whole.error.size() < 300);
    Check(vardello::IsValidUtf8(whole.error));
  }

  const Outcome lines = LineByLine(text);
  Check(whole.ok == lines.ok);
  if (whole.ok) {
    Check(whole.throws == lines.throws);
  } else {
    Check(whole.error == lines.error);
  }
  return 0;
}
