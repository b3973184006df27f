// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vardello {

class ThrowSource;
class Vardello;

// What the window has pressed since it opened, as the runner's actions ("random:10000",
// "216", "feed:N", "reset", "pop", and "press:NAME(I)" for the other buttons of the range
// test), so that its results can say how to make the same run with vardello-sim.
class WindowActions {
 public:
  // A click the program handled; the start buttons only arm a test, which Ended() finishes.
  void Clicked(const std::string& name, int index);
  // The test armed by the last start button has ended after `throws` throws of `asked`.
  void Ended(std::int32_t throws, std::int32_t asked, bool stopped_by_user);
  // The actions as they stand; a test under way counts with the throws it has made so far.
  std::vector<std::string> Actions(Vardello& running_program) const;

 private:
  std::vector<std::string> done_;
  std::optional<std::string> armed_;  // "random", "216" or "feed"
};

// The results of the window in the runner's JSON (the same schema, the same fields, the
// same values for the same throws and buttons); only "program" says that the window wrote it.
std::string WindowResultsJson(Vardello& program, ThrowSource& source,
                              const std::vector<std::string>& actions, bool replay_ran_out);

}  // namespace vardello
