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

namespace vardello {

// What the window shows at the end of a run, read off the program as the boxes hold it. The
// runner's report and the window's saved results are both made from this, so they agree.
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

WindowResults ReadWindowResults(Vardello& app);

// The counts that the goodness-of-fit tests weigh: the categories of the last test (each test
// clears the table) and the range experiment's counts over every test since start-up.
std::vector<FitCounts> ReadFitCounts(Vardello& app);

// The same fits over plain counts (of one program, or summed over many): the counts of the 12
// scoreboard rows, of the 216 cells, and of the map numbers 1 to 36 and range numbers 1 to 38.
struct FitCountsSource {
  std::span<const std::int64_t, 12> categories;
  std::span<const std::int64_t, 216> cells_216;
  std::span<const std::int64_t, 36> map_numbers;
  std::span<const std::int64_t, 38> range_numbers;
};
std::vector<FitCounts> FitCountsFrom(const FitCountsSource& source);

// The sections of the results JSON that come from the window: "settings", "scoreboard" and
// "hits". Every value is typed: a box that holds no number of its type gives null, and its
// text stands beside it.
nlohmann::ordered_json SettingsJson(const WindowResults& results);
nlohmann::ordered_json ScoreboardJson(const WindowResults& results);
nlohmann::ordered_json HitsJson(const WindowResults& results);

}  // namespace vardello
