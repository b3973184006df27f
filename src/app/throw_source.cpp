// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/throw_source.h"

#include <charconv>
#include <sstream>
#include <utility>

namespace vardello {

// Switches one long-lived random_ object between the clock, a seed and recorded throws by
// assigning a new source into it, so a reference obtained through Random() follows every change.
// Each switch also rewrites the kind, seed, replay name and total, from which Describe builds its
// words. A path is opened and checked first, and the source changes only once the file has been
// accepted.
void ThrowSource::UseClock() {
  random_ = RandomSource::FromClock();
  file_.reset();
  kind_ = Kind::Clock;
  seed_.reset();
  replay_name_.clear();
  replay_total_ = 0;
}

void ThrowSource::UseSeed(std::uint64_t seed) {
  random_ = RandomSource::FromSeed(seed);
  file_.reset();
  kind_ = Kind::Seed;
  seed_ = seed;
  replay_name_.clear();
  replay_total_ = 0;
}

void ThrowSource::UseThrows(std::vector<DiceRoll> throws, std::string name) {
  // Counted before the move below, which leaves the vector's contents unspecified.
  replay_total_ = throws.size();
  random_ = RandomSource::FromThrows(std::move(throws));
  file_.reset();
  kind_ = Kind::Replay;
  seed_.reset();
  replay_name_ = std::move(name);
}

void ThrowSource::UseReplayFile(std::unique_ptr<ReplayFile> file) {
  replay_total_ = file->TotalThrows().value_or(0);
  replay_name_ = file->Path();
  // The old file_ is released only after random_ has stopped drawing from it. Moving the pointer
  // afterwards leaves the ReplayFile object itself where it is.
  random_ = RandomSource::FromThrowStream(*file);
  file_ = std::move(file);
  kind_ = Kind::Replay;
  seed_.reset();
}

bool ThrowSource::UseReplayFile(const std::string& path, std::string& error) {
  if (path == "-") {
    error = "the window cannot take its throws from standard input; give a file";
    return false;
  }
  // Open wants a stream for standard input; "-" was turned away above, so an empty one will do.
  std::istringstream no_input;
  std::unique_ptr<ReplayFile> file = ReplayFile::Open(path, no_input, error);
  if (!file) return false;
  if (!file->CheckedAhead()) {
    // A pipe or a device: its throws could only be checked as a test reads them, and a
    // test that waits on it would hold the window.
    error = path + ": not a regular file; the window replays files only";
    return false;
  }
  UseReplayFile(std::move(file));
  return true;
}

std::string ThrowSource::Describe() const {
  switch (kind_) {
    case Kind::Clock:
      return {};
    case Kind::Seed:
      return "seed " + std::to_string(*seed_);
    case Kind::Replay:
      return "replay " + replay_name_ + " (" + std::to_string(replay_total_) +
             (replay_total_ == 1 ? " throw)" : " throws)");
  }
  return {};
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits are already checked, so this catches overflow: 18446744073709551615 is accepted,
  // 18446744073709551616 is not.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vardello
