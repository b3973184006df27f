// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dice.h"
#include "core/random_source.h"
#include "core/replay_reader.h"

namespace vardello {

// What the window's tests throw from: the clock (as the window always has), a seed (the same
// seed and the same buttons throw the same dice as `vardello-sim --seed`), or a list of
// recorded throws (as `vardello-sim --replay`). The program object keeps the one source it was
// made with for its whole life, so a change of source replaces what that source holds.
//
// Change it only between tests: a running test has already decided whether it replays.
class ThrowSource {
 public:
  enum class Kind { Clock, Seed, Replay };

  ThrowSource() : random_(RandomSource::FromClock()) {}
  ThrowSource(const ThrowSource&) = delete;
  ThrowSource& operator=(const ThrowSource&) = delete;

  // The source to make the program with.
  RandomSource& Random() { return random_; }

  void UseClock();
  void UseSeed(std::uint64_t seed);
  // `name` says where the throws came from (a file name), for the title and the messages.
  void UseThrows(std::vector<DiceRoll> throws, std::string name);
  // The throws of a replay file, read as they are needed; the source keeps the file open.
  void UseReplayFile(std::unique_ptr<ReplayFile> file);
  // The replay file in use, if the throws come from one.
  const ReplayFile* File() const { return file_.get(); }
  // Opens a replay file, checked whole before any throw of it is used, and throws from it.
  // False with `error` set ("FILE:LINE: what is wrong") when it cannot be used; the source
  // is then as it was. The window reads no standard input: a test would wait for a terminal.
  bool UseReplayFile(const std::string& path, std::string& error);

  Kind kind() const { return kind_; }
  std::optional<std::uint64_t> Seed() const { return seed_; }
  const std::string& ReplayName() const { return replay_name_; }
  std::size_t ReplayTotal() const { return replay_total_; }

  // A few words for the window's title: empty for the clock, "seed 42", or
  // "replay throws.txt (5400 throws)".
  std::string Describe() const;

 private:
  RandomSource random_;
  Kind kind_ = Kind::Clock;
  std::optional<std::uint64_t> seed_;
  std::string replay_name_;
  std::size_t replay_total_ = 0;
  std::unique_ptr<ReplayFile> file_;
};

// Reads a seed as the runner does: decimal digits only, within 64 bits.
std::optional<std::uint64_t> ParseSeed(std::string_view text);

}  // namespace vardello
