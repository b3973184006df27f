// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/results.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace vardello {

namespace {

using json = nlohmann::ordered_json;

// A value of the file as the page shows it: numbers in their shortest exact form.
std::string Text(const json& value) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  return value.dump();
}

// A statistic or p-value to six significant digits, as a reader compares them.
std::string Figure(const json& value) {
  if (!value.is_number()) return Text(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value.get<double>());
  return buffer;
}

std::string Percent(const json& value) {
  return value.is_number() ? Text(value) + "%" : Text(value);
}

const json& Field(const json& object, const char* name) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

std::vector<std::int64_t> Counts(const json& list, std::size_t cells) {
  std::vector<std::int64_t> counts;
  if (!list.is_array() || list.size() != cells) return counts;
  for (const json& value : list) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0) return {};
    counts.push_back(value.get<std::int64_t>());
  }
  return counts;
}

void AddSetting(Results& results, const char* name, const json& value) {
  if (!value.is_null()) results.settings.emplace_back(name, Text(value));
}

void ReadSettings(const json& doc, Results& results) {
  const json& replay = Field(doc, "replay");
  if (replay.is_object()) {
    AddSetting(results, "replay file", Field(replay, "file"));
    AddSetting(results, "throws read from it", Field(replay, "throws_read"));
    AddSetting(results, "throws in the file", Field(replay, "throws_in_file"));
  } else {
    AddSetting(results, "seed", Field(doc, "seed"));
    AddSetting(results, "seed drawn from the clock", Field(doc, "seed_from_clock"));
  }
  const json& actions = Field(doc, "actions");
  if (actions.is_array()) {
    std::string text;
    for (const json& action : actions) text += (text.empty() ? "" : " ") + Text(action);
    results.settings.emplace_back("actions", text);
  }
  AddSetting(results, "actions run", Field(doc, "actions_run"));
  AddSetting(results, "replay ran out", Field(doc, "replay_ran_out"));
  const json& settings = Field(doc, "settings");
  AddSetting(results, "repeat count", Field(settings, "repeat_count"));
  AddSetting(results, "delay (seconds)", Field(settings, "delay_seconds"));
  AddSetting(results, "refresh", Field(settings, "update_each_text"));
}

void ReadTables(const json& doc, Results& results) {
  const json& scoreboard = Field(doc, "scoreboard");
  const json& rows = Field(scoreboard, "rows");
  if (rows.is_array()) {
    ReportTable table{"scoreboard",
                      "Scoreboard (last test, " + Text(Field(scoreboard, "throws")) + " throws)",
                      {"Category", "Count", "Percent", "Payoff"},
                      {}};
    for (const json& row : rows) {
      table.rows.push_back({Text(Field(row, "name")), Text(Field(row, "count")),
                            Percent(Field(row, "percent")), Percent(Field(row, "payoff"))});
    }
    table.rows.push_back({"Rolls Since Out", Text(Field(scoreboard, "rolls_since_out")), "", ""});
    table.rows.push_back(
        {"Most Rolls Since Out", Text(Field(scoreboard, "most_rolls_since_out")), "", ""});
    results.tables.push_back(std::move(table));
  }
  // The hits panel as the window shows it: each box's text beside its caption.
  const json& hits = Field(doc, "hits");
  if (hits.is_object()) {
    ReportTable table{"hits", "Hits panel", {"Box", "Shows"}, {}};
    for (const auto& [key, box] : hits.items()) {
      const json& text = Field(box, "text");
      table.rows.push_back(
          {Text(Field(box, "label")), text.is_string() ? Text(text) : Text(Field(box, "value"))});
    }
    results.tables.push_back(std::move(table));
  }
  const json& fits = Field(doc, "goodness_of_fit");
  if (fits.is_array()) {
    ReportTable table{"fits",
                      "Goodness of fit (chi-square)",
                      {"Counts", "Scope", "Throws", "Chi-square", "df", "p-value"},
                      {}};
    for (const json& fit : fits) {
      const json& title = Field(fit, "title");
      table.rows.push_back({Text(title.is_string() ? title : Field(fit, "name")),
                            Text(Field(fit, "scope")), Text(Field(fit, "throws")),
                            Figure(Field(fit, "statistic")), Text(Field(fit, "df")),
                            Figure(Field(fit, "p_value"))});
    }
    results.tables.push_back(std::move(table));
  }
}

// The fits the charts follow, by the names the file gives them.
struct FollowedFit {
  const char* key;
  const char* name;
};
constexpr FollowedFit kFollowedFits[] = {{"cells_216", "216 cells"},
                                         {"map_numbers", "map numbers 1-36"}};

void ReadCharts(const json& doc, Results& results) {
  const json& counts = Field(doc, "counts");
  ChartInput& input = results.charts;
  input.range_numbers = Counts(Field(counts, "range_numbers"), 38);
  input.map_numbers = Counts(Field(counts, "map_numbers"), 36);
  input.cells_216 = Counts(Field(counts, "cells_216"), 216);
  input.gaps = Counts(Field(counts, "gaps"), 65);
  results.has_counts = !input.range_numbers.empty() && !input.map_numbers.empty() &&
                       !input.cells_216.empty() && !input.gaps.empty();
  AddIndependentGapReference(input);

  // The file holds the fits at the end of the run: one checkpoint, at its throws.
  CheckpointFits end;
  for (const FollowedFit& followed : kFollowedFits) {
    input.fit_names.emplace_back(followed.name);
    double p = std::numeric_limits<double>::quiet_NaN();
    const json& fits = Field(doc, "goodness_of_fit");
    if (fits.is_array()) {
      for (const json& fit : fits) {
        if (Field(fit, "name") != followed.key) continue;
        if (Field(fit, "p_value").is_number()) p = Field(fit, "p_value").get<double>();
        if (Field(fit, "throws").is_number_integer()) {
          end.throws = Field(fit, "throws").get<std::int64_t>();
        }
      }
    }
    end.p_values.push_back(p);
  }
  if (end.throws > 0) input.checkpoints.push_back(end);
}

}  // namespace

bool ReadResults(const std::string& json_text, Results& results, std::string& error) {
  const json doc = json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a results file: the text is not a JSON object";
    return false;
  }
  results = Results{};
  results.program = Text(Field(doc, "program"));
  results.version = Text(Field(doc, "version"));
  const json& command = Field(doc, "command");
  if (command.is_array()) {
    for (const json& word : command) {
      if (word.is_string()) results.command.push_back(word.get<std::string>());
    }
  }
  ReadSettings(doc, results);
  ReadTables(doc, results);
  ReadCharts(doc, results);
  return true;
}

std::string ShellCommand(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    bool plain = !word.empty();
    for (const char c : word) {
      const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '/' ||
                        c == ':' || c == '=' || c == ',' || c == '+';
      plain = plain && safe;
    }
    if (!line.empty()) line += ' ';
    if (plain) {
      line += word;
      continue;
    }
    line += '\'';
    for (const char c : word) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}

}  // namespace vardello
