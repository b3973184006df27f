// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace vardello {

namespace {

// Parsed into sorted maps: an object of many keys parses in n log n, where keeping the order
// of the file would cost n^2. The one order the page keeps, that of the hits panel, is the
// order of the boxes' slots.
using json = nlohmann::json;

// The most counts, throws or checkpoints any run gives: 2^53 throws are years of throwing, and
// a few hundred such counts still add up within 64 bits.
constexpr std::int64_t kMostCount = std::int64_t{1} << 53;
// One checkpoint at each doubling of the random throws.
constexpr std::size_t kMostCheckpoints = 64;

// The first fault found in the file, named by its field; the file is then refused whole.
thread_local std::string* fault = nullptr;
void Fault(const std::string& field, const std::string& what) {
  if (fault != nullptr && fault->empty()) *fault = "field " + field + ": " + what;
}

// A text of the file as the page shows it: a control character (a NUL, a bell, an escape, a
// delete) shown as its escape, \u0007, rather than passed into the page.
std::string Visible(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

// A value of the file as the page shows it: numbers in their shortest exact form.
std::string Text(const json& value) {
  if (value.is_null()) return "";
  if (value.is_string()) return Visible(value.get<std::string>());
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

// A count of the file: a whole number from 0 to 2^53, else a fault of field `name`.
bool IsCount(const json& value) {
  return value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t{kMostCount};
}

// A list of counts, none when the file gives none; a list of other numbers is a fault.
std::vector<std::int64_t> Counts(const json& list, std::size_t cells, const char* name) {
  std::vector<std::int64_t> counts;
  if (list.is_null()) return counts;
  if (!list.is_array() || list.size() != cells) {
    Fault(name, "not a list of " + std::to_string(cells) + " counts");
    return counts;
  }
  for (const json& value : list) {
    if (!IsCount(value)) {
      Fault(name, "a count out of range (0 to 2^53)");
      return {};
    }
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
    // In the order of the boxes; a box without a slot after those with one.
    std::vector<std::pair<std::int64_t, const json*>> boxes;
    for (const auto& [key, box] : hits.items()) {
      const json& slot = Field(box, "slot");
      boxes.emplace_back(IsCount(slot) ? slot.get<std::int64_t>() : kMostCount + 1, &box);
    }
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [slot, box] : boxes) {
      const json& text = Field(*box, "text");
      table.rows.push_back(
          {Text(Field(*box, "label")), text.is_string() ? Text(text) : Text(Field(*box, "value"))});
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

// The tests of a "tests_of_fit" array as the p-value chart takes them: a test that was not
// made, or whose p-value the file does not give, has no point.
std::vector<Finding> FindingsOf(const json& list) {
  std::vector<Finding> findings;
  if (!list.is_array()) return findings;
  for (const json& node : list) {
    const json& name = Field(node, "name");
    if (!name.is_string()) continue;
    Finding finding;
    finding.key = name.get<std::string>();
    const json& p = Field(node, "p_value");
    finding.tested = Field(node, "tested") == true && p.is_number();
    if (finding.tested) finding.p_value = p.get<double>();
    if (finding.tested && !(finding.p_value >= 0 && finding.p_value <= 1)) {
      Fault("p_value", "not a p-value (0 to 1)");
    }
    findings.push_back(std::move(finding));
  }
  return findings;
}

// A count of the file, or `fallback` when it is none; a whole number out of range is a fault.
std::int64_t Whole(const json& value, std::int64_t fallback, const char* name) {
  if (!value.is_number_integer()) return fallback;
  if (!IsCount(value)) {
    Fault(name, "out of range (0 to 2^53)");
    return fallback;
  }
  return value.get<std::int64_t>();
}

// A standard error or a share of the file: a finite number from 0 to 1.
double Share(const json& value, const char* name) {
  if (!value.is_number()) return 0.0;
  const double v = value.get<double>();
  if (!(v >= 0 && v <= 1)) Fault(name, "out of range (0 to 1)");
  return v >= 0 && v <= 1 ? v : 0.0;
}

// The batch means of the random throws as the file describes them: the standard error of
// every range number's share and gap class, with the fair-dice law where the run had one.
ChartBatches BatchesOf(const json& random_throws, const ChartInput& input) {
  ChartBatches batches;
  batches.batches = static_cast<int>(std::min<std::int64_t>(
      Whole(Field(Field(random_throws, "batches"), "count"), 0, "batches"), 1 << 20));
  const json& counts = Field(random_throws, "counts");
  // The standard errors belong to the random throws; the charts draw every throw counted, and
  // a 216 Test adds throws that are not random.
  batches.charted = Counts(Field(counts, "range_numbers"), 38, "random_throws.range_numbers") ==
                        input.range_numbers &&
                    Counts(Field(counts, "gaps"), 65, "random_throws.gaps") == input.gaps;
  const json& numbers = Field(random_throws, "range_numbers");
  if (numbers.is_array() && numbers.size() == 38) {
    for (const json& node : numbers) {
      RangeNumberRow row;
      row.standard_error = Share(Field(node, "standard_error"), "standard_error");
      batches.range_numbers.push_back(row);
    }
  }
  const json& classes = Field(random_throws, "gap_classes");
  batches.has_reference = classes.is_array() && classes.size() == kGapClassCount;
  if (batches.has_reference) {
    for (const json& node : classes) {
      GapClassRow row;
      const json& error = Field(node, "standard_error");
      const json& reference = Field(node, "reference");
      const json& reference_error = Field(node, "reference_error");
      row.standard_error = Share(error, "standard_error");
      batches.has_reference = batches.has_reference && reference.is_number();
      row.reference = Share(reference, "reference");
      row.reference_error = Share(reference_error, "reference_error");
      batches.gap_classes.push_back(row);
    }
  }
  return batches;
}

void ReadCharts(const json& doc, Results& results) {
  const json& counts = Field(doc, "counts");
  ChartInput& input = results.charts;
  input.range_numbers = Counts(Field(counts, "range_numbers"), 38, "counts.range_numbers");
  input.map_numbers = Counts(Field(counts, "map_numbers"), 36, "counts.map_numbers");
  input.cells_216 = Counts(Field(counts, "cells_216"), 216, "counts.cells_216");
  input.gaps = Counts(Field(counts, "gaps"), 65, "counts.gaps");
  results.has_counts = !input.range_numbers.empty() && !input.map_numbers.empty() &&
                       !input.cells_216.empty() && !input.gaps.empty();
  const json& random_throws = Field(doc, "random_throws");
  AddBatchMeans(input, BatchesOf(random_throws, input));

  // Every checkpoint of the file; without any (a run without --checkpoints), the tests at
  // the end of the run are the one point of each line.
  std::vector<Checkpoint> checkpoints;
  const json& list = Field(Field(doc, "checkpoints"), "checkpoints");
  if (list.is_array() && list.size() > kMostCheckpoints) {
    Fault("checkpoints", "more than the " + std::to_string(kMostCheckpoints) + " a run takes");
  } else if (list.is_array()) {
    for (const json& node : list) {
      const std::int64_t throws = Whole(Field(node, "throws"), 0, "checkpoints.throws");
      if (throws > 0) checkpoints.push_back({throws, FindingsOf(Field(node, "tests_of_fit"))});
    }
  }
  if (checkpoints.empty()) {
    const std::int64_t throws =
        Whole(Field(Field(random_throws, "counts"), "throws"), 0, "random_throws.throws");
    if (throws > 0) {
      checkpoints.push_back({throws, FindingsOf(Field(random_throws, "tests_of_fit"))});
    }
  }
  AddCheckpoints(input, checkpoints);
}

}  // namespace

bool ReadResults(const std::string& json_text, Results& results, std::string& error) {
  if (json_text.size() > kMostResultsBytes) {
    error = "not a results file: it holds more than the " + std::to_string(kMostResultsBytes) +
            " bytes this program reads (field bytes; a run writes far less)";
    return false;
  }
  const json doc = json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a results file: the text is not a JSON object";
    return false;
  }
  // The results of a single run, from vardello-sim --json or the window's Save Results; any
  // other JSON (the replications' report, or something else altogether) would make a page
  // with nothing in it.
  const json& schema = Field(doc, "schema");
  if (!schema.is_string() || schema.get<std::string>() != kResultsSchema) {
    error = std::string("not a results file: it has no \"schema\": \"") + kResultsSchema +
            "\" (the results of one run of vardello-sim --json or of the window)";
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
  std::string found;
  fault = &found;
  ReadSettings(doc, results);
  ReadTables(doc, results);
  ReadCharts(doc, results);
  fault = nullptr;
  if (!found.empty()) {
    error = "not a results file of this program: " + found;
    results = Results{};
    return false;
  }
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
    // A control character would reach the page as it is: such a word is quoted with its
    // escapes, as bash reads them back.
    const bool control = std::any_of(word.begin(), word.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control) {
      line += "$'";
      for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02x", byte);
          line += escape;
        } else {
          if (c == '\'' || c == '\\') line += '\\';
          line += c;
        }
      }
      line += '\'';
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
