// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "core/fit_counts.h"
#include "core/range_counts.h"

namespace vardello {

// What the window shows of a run, made from the program's counts and settings as it counted
// them, in the texts a refresh would write, never read back from the boxes (a user may type
// into any of them). The runner's report and the window's saved results are both made from
// this, so they agree.
struct ScoreboardRow {
  int category = 0;  // 1 to 12
  std::string key;   // a stable name: "seven_outs", "pairs", "total", ...
  std::string name;  // the caption of its label
  std::string count;
  std::optional<std::string> percent;  // unset: the row has no such box
  std::optional<std::string> payoff;
};

// The type a hits-panel slot holds, whatever its text.
enum class SlotType { Integer, Number, Boolean };

struct HitsBox {
  int slot = 0;     // Hits(slot)
  std::string key;  // a stable name: "hit_count", "mean_delta", ...
  SlotType type = SlotType::Integer;
  std::string label;  // the caption beside it
  std::string text;
};

struct WindowResults {
  char decimal_separator = '.';
  std::string repeat_count;  // the texts of Repeat_count, Delay_time and Text7 (empty: hidden)
  std::string delay_time;
  std::string update_each;
  std::int64_t last_test_throws = 0;
  std::vector<ScoreboardRow> scoreboard;
  std::string rolls_since_out;
  std::string most_rolls_since_out;
  std::vector<HitsBox> hits;
};

// The results at this moment: in the middle of a test, the test as far as it has gone.
WindowResults CountedResults(Vardello& app);

// The counts that the goodness-of-fit tests of the last test weigh: its categories and
// sub-categories (each test clears the table). The range experiment's counts run on over every
// test, a 216 Test's enumeration among them; the runner tests them over its random throws only.
std::vector<FitCounts> ReadFitCounts(Vardello& app);

// The categories and sub-categories of counted throws, from their 216 cells, to be weighed as
// the last test's are (scope "random throws").
std::vector<FitCounts> CategoryFitCounts(const RangeCounts& counts);

// The same fits of the last test over plain counts of the 12 scoreboard rows (of one program,
// or summed over many).
std::vector<FitCounts> FitCountsFrom(std::span<const std::int64_t, 12> categories);

// The sections of the results JSON that come from the window: "settings", "scoreboard" and
// "hits". Every value is typed: a box that holds no number of its type gives null, and its
// text stands beside it.
nlohmann::ordered_json SettingsJson(const WindowResults& results);
nlohmann::ordered_json ScoreboardJson(const WindowResults& results);
nlohmann::ordered_json HitsJson(const WindowResults& results);

}  // namespace vardello
