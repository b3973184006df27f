// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/results_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
// Writes through the pointer that ReadResults and ReadReplications aim at a local string while
// they read; with a null pointer the call does nothing. Reading goes on after a fault, so callers
// must still hand back a harmless value. The test for an empty string keeps the first fault from
// being overwritten by later ones, which may only follow from it.
void Fault(const std::string& field, const std::string& what) {
  if (fault != nullptr && fault->empty()) *fault = "field " + field + ": " + what;
}

// A text of the file as the page shows it: a control character (a NUL, a bell, an escape, a
// delete) shown as its escape, \u0007, rather than passed into the page.
std::string Visible(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // The cast matters where char is signed: a byte of a UTF-8 letter, 0xC3 say, would be negative
    // there, compare below 0x20 and be escaped as if it were a control character.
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
  // Field gives null for a missing name, so a field the file lacks turns into an empty cell rather
  // than the word null.
  if (value.is_null()) return "";
  if (value.is_string()) return Visible(value.get<std::string>());
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  // Lists and objects also end here and come out as their JSON text.
  return value.dump();
}

// A statistic or p-value to six significant digits, as a reader compares them.
std::string Figure(const json& value) {
  // What is no number goes to Text, so a missing figure stays blank and a string is shown as the
  // file words it. A value such as 3.14159265 becomes 3.14159.
  if (!value.is_number()) return Text(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value.get<double>());
  return buffer;
}

// The sign is added to numbers alone: a missing percentage gives an empty cell, not a lone "%".
std::string Percent(const json& value) {
  return value.is_number() ? Text(value) + "%" : Text(value);
}

// A missing name, or an object that is none, yields one shared null, so calls can be nested
// without a check at each level: Field(Field(doc, "loaded"), "face_weights") is null when either
// name is missing. The result is a reference into the parsed document, not a copy, so it must not
// be used after the document is gone.
const json& Field(const json& object, const char* name) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

// A count of the file: a whole number from 0 to 2^53, else a fault of field `name`.
bool IsCount(const json& value) {
  // The parser keeps a whole number without a minus sign as unsigned, so -1 (signed) and 1.0
  // (floating) both fail the first test, and the get is reached only with a type it can read
  // exactly. This function just answers; Counts and the Whole that takes a field name report the
  // fault.
  return value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t{kMostCount};
}

// A list of counts, none when the file gives none; a list of other numbers is a fault.
std::vector<std::int64_t> Counts(const json& list, std::size_t cells, const char* name) {
  // The result is either empty or exactly `cells` long, never something between. Callers rely on
  // this: they test for emptiness and then take the length as given. A missing list is empty
  // without a fault, while a list of the wrong length is empty with one.
  std::vector<std::int64_t> counts;
  if (list.is_null()) return counts;
  if (!list.is_array() || list.size() != cells) {
    Fault(name, "not a list of " + std::to_string(cells) + " counts");
    return counts;
  }
  for (const json& value : list) {
    if (!IsCount(value)) {
      Fault(name, "a count out of range (0 to 2^53)");
      // Drops the counts read so far, so that one bad number cannot leave a shorter list behind.
      return {};
    }
    counts.push_back(value.get<std::int64_t>());
  }
  return counts;
}

ReportTable NewTable(std::string id, std::string caption, std::vector<std::string> header) {
  ReportTable table;
  table.id = std::move(id);
  table.caption = std::move(caption);
  table.header = std::move(header);
  return table;
}

// A whole number of the file, or `fallback` when it is none.
std::int64_t Whole(const json& value, std::int64_t fallback) {
  // No range is checked here, and a negative number passes as it is. The overload further down
  // that takes a field name holds the number to 0 to 2^53 and reports a fault. A number written as
  // 2.0 is a floating one to the parser and gives the fallback.
  return value.is_number_integer() ? value.get<std::int64_t>() : fallback;
}

// A missing field leaves no line at all, but false is a value and is shown as "no".
void AddSetting(Results& results, const char* name, const json& value) {
  if (!value.is_null()) results.settings.emplace_back(name, Text(value));
}

// The loading of the dice, for a run or a run of many: the weights of faces 1 to 6.
void AddLoadedDice(Results& results, const json& doc) {
  // A run with fair dice simply has no such list, and then no line is added. With weights 1, 1, 1,
  // 1, 1, 2 the text ends in "with weights 1 1 1 1 1 2".
  const json& weights = Field(Field(doc, "loaded"), "face_weights");
  if (!weights.is_array()) return;
  std::string text = "every die shows faces 1 to 6 with weights";
  for (const json& w : weights) text += " " + Figure(w);
  results.settings.emplace_back("loaded dice", text);
}

void ReadSettings(const json& doc, Results& results) {
  const json& replay = Field(doc, "replay");
  // The throws come either from a file or from a seed, so the presence of the replay object
  // decides which of the two groups of settings is shown.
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
  AddSetting(results, "bad line in the replay", Field(doc, "replay_fault"));
  AddLoadedDice(results, doc);
  const json& interruption = Field(doc, "interruption");
  if (interruption.is_object()) {
    results.settings.emplace_back("interrupted",
                                  "by " + Text(Field(interruption, "signal")) + " after " +
                                      Text(Field(interruption, "throws")) + " throws of action " +
                                      Text(Field(interruption, "action")));
  }
  const json& failures = Field(doc, "output_failures");
  if (failures.is_array()) {
    for (const json& failure : failures) {
      // The settings are a list of pairs, not a map, so several failures can stand under the same
      // label, one line for each, in the order of the file.
      results.settings.emplace_back("output failed", Text(Field(failure, "error")));
    }
  }
  AddSetting(results, "could not be done", Field(doc, "control_refused"));
  const json& queue = Field(doc, "queue_size_option");
  if (queue.is_object()) {
    std::string text = "'" + Text(Field(queue, "text")) + "'";
    // Comparing the JSON value with true, rather than reading a bool from it, lets a missing or
    // oddly typed field count as not plain instead of throwing.
    if (Field(queue, "plain") != true) text += ", no whole number from 100 to 5000";
    const json& used = Field(queue, "used");
    text += used.is_null() ? "; no test has taken it yet" : "; the range test took " + Text(used);
    results.settings.emplace_back("--queue-size", text);
  }
  const json& settings = Field(doc, "settings");
  AddSetting(results, "repeat count", Field(settings, "repeat_count"));
  AddSetting(results, "delay (seconds)", Field(settings, "delay_seconds"));
  AddSetting(results, "refresh", Field(settings, "update_each_text"));
}

// Declared ahead because ReadTables calls both, while their definitions stand further down, after
// the small formatters they are built on.
void ReadRandomThrows(const json& doc, Results& results);
void ReadCheckpointTables(const json& doc, Results& results);

void ReadTables(const json& doc, Results& results) {
  const json& scoreboard = Field(doc, "scoreboard");
  const json& rows = Field(scoreboard, "rows");
  if (rows.is_array()) {
    ReportTable table = NewTable(
        "scoreboard", "Scoreboard (last test, " + Text(Field(scoreboard, "throws")) + " throws)",
        {"Category", "Count", "Percent", "Payoff"});
    // Columns are numbered from 0, here and in verdict_columns, so 1 is "Count". A column added to
    // the left of a marked one means changing these numbers too.
    table.count_columns = {1};
    for (const json& row : rows) {
      table.rows.push_back({Text(Field(row, "name")), Text(Field(row, "count")),
                            Percent(Field(row, "percent")), Percent(Field(row, "payoff"))});
    }
    // The two closing rows have no percent or payoff; the empty strings keep them at four cells,
    // as many as the header.
    table.rows.push_back({"Rolls Since Out", Text(Field(scoreboard, "rolls_since_out")), "", ""});
    table.rows.push_back(
        {"Most Rolls Since Out", Text(Field(scoreboard, "most_rolls_since_out")), "", ""});
    results.tables.push_back(std::move(table));
  }
  // The hits panel as the window shows it: each box's text beside its caption.
  const json& hits = Field(doc, "hits");
  if (hits.is_object()) {
    ReportTable table = NewTable("hits", "Hits panel", {"Box", "Shows"});
    table.count_columns = {1};
    // In the order of the boxes; a box without a slot after those with one.
    std::vector<std::pair<std::int64_t, const json*>> boxes;
    // The pairs hold pointers to the boxes inside the document, which outlives this function, so
    // no box is copied. A box without a usable slot gets 2^53 + 1, one more than the largest slot
    // IsCount lets through, and so sorts behind the others.
    for (const auto& [key, box] : hits.items()) {
      const json& slot = Field(box, "slot");
      boxes.emplace_back(IsCount(slot) ? slot.get<std::int64_t>() : kMostCount + 1, &box);
    }
    // The sort is stable so that boxes with equal slots, above all those without one, stay in the
    // key order in which the JSON object lists them.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [slot, box] : boxes) {
      const json& text = Field(*box, "text");
      // The text the box showed is preferred, and its bare value stands in when no text was saved.
      // An empty text is still a string and is shown as empty.
      table.rows.push_back(
          {Text(Field(*box, "label")), text.is_string() ? Text(text) : Text(Field(*box, "value"))});
    }
    results.tables.push_back(std::move(table));
  }
  const json& fits = Field(doc, "goodness_of_fit");
  if (fits.is_array()) {
    ReportTable table = NewTable("fits", "Goodness of fit (chi-square, last test)",
                                 {"Counts", "Scope", "Throws", "Chi-square", "df", "p-value"});
    for (const json& fit : fits) {
      const json& title = Field(fit, "title");
      table.rows.push_back({Text(title.is_string() ? title : Field(fit, "name")),
                            Text(Field(fit, "scope")), Text(Field(fit, "throws")),
                            Figure(Field(fit, "statistic")), Text(Field(fit, "df")),
                            Figure(Field(fit, "p_value"))});
    }
    // "Throws" is column 2 in this table because "Scope" stands before it. The fits table of the
    // replications has no scope and marks column 1 instead.
    table.count_columns = {2};
    if (Field(doc, "last_test_enumeration") == true) {
      table.notes.push_back(
          "The last test was a 216 Test: an enumeration, every cell once, so its shares are "
          "exact (24, 2, 4, 90, 96 of 216 for the categories) and it is no fit.");
    } else {
      table.notes.push_back(
          "Categories against 24, 2, 4, 90, 96 of 216; sub-categories Green, Black, White "
          "against 42, 42, 6 within the Pairs and Other Single, 4-5-6, 1-2-3 against 84, 6, 6 "
          "within the Singles.");
    }
    results.tables.push_back(std::move(table));
  }
  ReadRandomThrows(doc, results);
  ReadCheckpointTables(doc, results);
}

std::string TestTitle(const json& finding) {
  const json& title = Field(finding, "title");
  if (title.is_string()) return title.get<std::string>();
  return FitLegendName(Text(Field(finding, "name")));
}

// An F statistic has two degrees of freedom, a chi-square or t one: df 10 with df2 490 gives
// "10,490", and df 4 alone gives "4".
std::string Degrees(const json& finding) {
  std::string text = Figure(Field(finding, "df"));
  const json& df2 = Field(finding, "df2");
  if (df2.is_number()) text += "," + Figure(df2);
  return text;
}

// Four significant digits for a p-value, as the text report prints it.
std::string PValue(const json& value) {
  if (!value.is_number()) return Text(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value.get<double>());
  return buffer;
}

// The format goes straight to snprintf with one double, so it must hold exactly one floating-point
// conversion, such as "%.4f". The result is cut at 31 characters. A missing value gives an empty
// cell, as in Text.
std::string Fixed(const json& value, const char* format) {
  if (!value.is_number()) return Text(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value.get<double>());
  return buffer;
}

// "461, against 463.0 expected": the repeats counted and what the run's cells make of their
// chance (the sum of n (n - 1) over T (T - 1), times T).
std::string RepeatsSeen(const json& counts) {
  const json& cells = Field(counts, "cells_216");
  const json& repeats = Field(counts, "repeats");
  if (!cells.is_array() || !repeats.is_number()) return "not counted in these results";
  // Kept as doubles because n (n - 1) for large counts would not fit in 64 bits.
  double throws = 0;
  double alike = 0;
  for (const json& n : cells) {
    const double c = n.is_number() ? n.get<double>() : 0;
    throws += c;
    alike += c * (c - 1);
  }
  // The factor T cancels against the T in T (T - 1), which leaves the sum over T - 1. Two cells
  // with 2 and 1 throws give alike = 2 and throws = 3, so 2 / 2 = 1 repeat is expected. With fewer
  // than two throws there is no pair to repeat, and the test also keeps the division away from
  // zero.
  const double expected = throws > 1 ? alike / (throws - 1) : 0;
  return Text(repeats) + ", against " + Fixed(json(expected), "%.1f") + " expected";
}

// The loop finds the largest k with 2^k not above the number, and the power is written only when
// it matches exactly: 1024 gives "2^10", 1500 stops at the same k and gives "1500", and 0 gives
// "0". The bound of 62 keeps the shift inside a signed 64-bit number.
std::string PowerOfTwo(std::int64_t throws) {
  int k = 0;
  while (k < 62 && (std::int64_t{1} << (k + 1)) <= throws) ++k;
  return (std::int64_t{1} << k) == throws ? "2^" + std::to_string(k) : std::to_string(throws);
}

// The sections on the random throws, in the order and with the columns of the text report.
void ReadRandomThrows(const json& doc, Results& results) {
  // Both kinds of report come through here, a single run by way of ReadTables and the replications
  // directly. Without this object no table is added, not even an empty one.
  const json& random = Field(doc, "random_throws");
  if (!random.is_object()) return;
  const json& tests = Field(random, "tests_of_fit");
  const std::string throws = Text(Field(Field(random, "counts"), "throws"));
  const json& numbers = Field(random, "tests");
  // Replications take their errors from the spread between them, a run from its batch means.
  const bool replicated = Field(random, "variance_from") == "replications";
  const json& batches = Field(random, "batches");
  std::string intro = throws + " throws";
  if (replicated) {
    intro += " summed over " + Text(Field(batches, "count")) + " replications.";
  } else if (numbers.is_array() && !numbers.empty()) {
    std::string list;
    // With tests 1 and 3 the intro begins "5000 throws of tests 1, 3, the random tests"; a single
    // test drops the plural s of the first word.
    for (const json& n : numbers) list += (list.empty() ? "" : ", ") + Text(n);
    intro += std::string(" of test") + (numbers.size() > 1 ? "s " : " ") + list +
             ", the random tests (a 216 Test is an enumeration and a feed test counts no range "
             "numbers, so neither is in these counts).";
  } else {
    intro += " (no random test was run).";
  }

  ReportTable counts =
      NewTable("random-fits", "Counts against their chances (chi-square, random throws)",
               {"Counts", "Throws", "Chi-square", "df", "p-value", "Verdict", "p from"});
  counts.heading = "Random throws";
  counts.intro = {intro};
  // These numbers follow the header above: column 5 is "Verdict" and column 1 "Throws".
  counts.verdict_columns = {5};
  counts.count_columns = {1};
  ReportTable fair = NewTable("fair-dice", "Against fair dice",
                              {"Figure", "Value", "+-", "Fair dice", "+-", "Design", "Statistic",
                               "df", "p-value", "Verdict"});
  fair.verdict_columns = {9};
  fair.caption += " (queue size " + Text(Field(random, "queue_size")) +
                  (replicated ? "; the spread between " + Text(Field(batches, "count")) +
                                    " replications of " + Text(Field(batches, "size")) + " throws)"
                              : "; batch means: " + Text(Field(batches, "count")) + " batches of " +
                                    Text(Field(batches, "size")) + " throws)");
  // Without a reference the run's own values are still listed, but the cells for fair dice and
  // their error stay blank further down, and the note tells the reader why.
  const json& reference = Field(random, "reference");
  if (!reference.is_object()) {
    fair.intro.push_back(
        "No fair-dice reference for this queue size: the values below are not tested.");
  }
  if (tests.is_array()) {
    // One list of tests feeds two tables. A test that carries a value or batches, or is the gap
    // law, compares a figure with fair dice and goes to the second table; the rest compare counts
    // with their chances and go to the first. The order of the file is kept within both tables.
    for (const json& f : tests) {
      const bool tested = Field(f, "tested") == true;
      const std::string title = TestTitle(f);
      const json& method = Field(f, "p_method");
      if (!Field(f, "value").is_null() || Text(Field(f, "name")) == "gap_law" ||
          !Field(f, "batches").is_null()) {
        std::vector<std::string> row = {title};
        if (Text(Field(f, "name")) == "gap_law") {
          // The gap law tests a whole set of classes and has no single value, so the five cells
          // from "Value" to "Design" are blank. The branches here must add five cells and the ones
          // below four, which with the title makes the ten columns of the header.
          row.insert(row.end(), {"", "", "", "", ""});
        } else {
          row.push_back(Fixed(Field(f, "value"), "%.6f"));
          row.push_back(Fixed(Field(f, "standard_error"), "%.1e"));
          const bool known = reference.is_object();
          row.push_back(known ? Fixed(Field(f, "reference"), "%.6f") : "");
          row.push_back(known ? Fixed(Field(f, "reference_error"), "%.1e") : "");
          const json& design = Field(f, "design_effect");
          // A design effect of zero or less is no ratio of variances to show, so its cell is left
          // blank rather than printed as 0.00.
          row.push_back(design.is_number() && design.get<double>() > 0 ? Fixed(design, "%.2f")
                                                                       : "");
        }
        if (tested) {
          row.push_back(Text(Field(f, "statistic_name")) + " " +
                        Fixed(Field(f, "statistic"), "%.3f"));
          row.push_back(Degrees(f));
          row.push_back(PValue(Field(f, "p_value")));
          row.push_back(Text(Field(f, "verdict")));
        } else {
          // The reason stands in the verdict column, behind three blanks for the statistic, the
          // degrees of freedom and the p-value.
          row.insert(row.end(), {"", "", "", "not tested: " + Text(Field(f, "not_tested"))});
        }
        fair.rows.push_back(std::move(row));
        continue;
      }
      std::vector<std::string> row = {title, Text(Field(f, "throws"))};
      if (!tested) {
        // Three blanks, the reason in the verdict column and a blank for where p comes from: five
        // cells, as many as the tested branch adds, so that with title and throws the row has
        // seven.
        row.insert(row.end(), {"", "", "", "not tested: " + Text(Field(f, "not_tested")), ""});
      } else {
        // The chi-square law is the default for a method that is missing or not one of the two
        // named below.
        std::string from = "chi-square law";
        if (method == "exact") from = "exact";
        if (method == "monte_carlo") {
          from = "Monte Carlo, " + Text(Field(f, "monte_carlo_draws")) + " draws, seed " +
                 Text(Field(f, "monte_carlo_seed"));
          counts.notes.push_back(title + ": an expected count is below 5 (" +
                                 Fixed(Field(f, "smallest_expected"), "%.3g") +
                                 "), so the chi-square law is no guide.");
        } else if (Text(Field(f, "name")) == "repeats") {
          // Asked before the exact method: a test of repeats has its own note, comparing the
          // repeats seen with those expected, and would otherwise get the one about small expected
          // counts when its method is exact.
          counts.notes.push_back(title + ": " + RepeatsSeen(Field(random, "counts")) +
                                 "; p-value exact (binomial).");
        } else if (method == "exact") {
          counts.notes.push_back(title + ": an expected count is below 5 (" +
                                 Fixed(Field(f, "smallest_expected"), "%.3g") +
                                 "), so the chi-square law is no guide.");
        }
        row.insert(row.end(), {Fixed(Field(f, "statistic"), "%.4f"), Degrees(f),
                               PValue(Field(f, "p_value")), Text(Field(f, "verdict")), from});
      }
      counts.rows.push_back(std::move(row));
    }
  }
  // Summed replications keep no order of their throws, so no repeats.
  counts.notes.insert(
      counts.notes.begin(),
      std::string(
          "Categories against 24, 2, 4, 90, 96 of 216; sub-categories within the Pairs (42, 42, "
          "6) and the Singles (84, 6, 6); cells and map numbers against an even spread. A throw "
          "that is First or Second never enters the pools that decide it, so the map numbers of "
          "the others are even, and whether a throw is one is independent of its map number.") +
          (replicated ? ""
                      : " A repeat is a throw whose three dice are those of the throw before, die "
                        "by die; its chance is that of two throws in one cell (the sum of the "
                        "cells' squared shares, 1/216 for fair dice), and neighbouring repeats are "
                        "independent of each other."));
  fair.notes.push_back(
      std::string(replicated ? "+- is one standard error: of the run from the spread between its "
                               "replications, of fair dice from the replications of the reference "
                               "run. Design: that variance over the binomial one."
                             : "+- is one standard error: of the run from its batch means, of fair "
                               "dice from the replications of the reference run. Design: the "
                               "batch-means variance over the binomial one.") +
      " t is (value - fair) over both errors combined; the gap law is Hotelling's T^2 of its ten "
      "classes of gaps, read as F.");
  if (reference.is_object()) {
    fair.notes.push_back("Fair dice: " + Text(Field(reference, "throws")) + " throws in " +
                         Text(Field(reference, "replications")) + " replications (version " +
                         Text(Field(reference, "version")) + "), by " +
                         Text(Field(reference, "command")) + ".");
  }
  // The tables are handed over only now because moving them empties the local ones; notes and rows
  // must be complete before this point. The counts come first in the results, then the figures
  // against fair dice.
  results.tables.push_back(std::move(counts));
  results.tables.push_back(std::move(fair));

  const json& classes = Field(random, "gap_classes");
  if (classes.is_array()) {
    ReportTable gaps = NewTable("gap-law", "Gap law (gaps between hits, by class)",
                                {"Gaps", "Count", "Share", "+-", "Fair dice", "+-"});
    gaps.count_columns = {1};
    for (const json& row : classes) {
      // An error that is missing or zero is shown as blank, since "+- 0" would claim a share known
      // exactly. The range numbers below follow the same rule.
      const json& error = Field(row, "standard_error");
      gaps.rows.push_back(
          {Text(Field(row, "gaps")), Text(Field(row, "count")), Fixed(Field(row, "share"), "%.6f"),
           error.is_number() && error.get<double>() > 0 ? Fixed(error, "%.1e") : "",
           Fixed(Field(row, "reference"), "%.6f"), Fixed(Field(row, "reference_error"), "%.1e")});
    }
    results.tables.push_back(std::move(gaps));
  }
  const json& range = Field(random, "range_numbers");
  if (range.is_array()) {
    ReportTable table = NewTable("range-numbers",
                                 "Range numbers 1-38 (a description: 37 and 38 are not cells of a "
                                 "multinomial)",
                                 {"Number", "Count", "Share", "Deviation", "+-", "Design"});
    table.count_columns = {1};
    for (const json& row : range) {
      const json& error = Field(row, "standard_error");
      const json& design = Field(row, "design_effect");
      // The deviation is printed with its sign in front, so a share of 0.026416 against 1/38 =
      // 0.026316 reads +0.000100 and a shortfall is told apart at a glance.
      table.rows.push_back(
          {Text(Field(row, "number")), Text(Field(row, "count")),
           Fixed(Field(row, "share"), "%.6f"), Fixed(Field(row, "deviation"), "%+.6f"),
           error.is_number() && error.get<double>() > 0 ? Fixed(error, "%.1e") : "",
           design.is_number() && design.get<double>() > 0 ? Fixed(design, "%.2f") : ""});
    }
    table.notes.push_back(replicated
                              ? "Deviation from an even 1/38; +- one standard error from the "
                                "replications."
                              : "Deviation from an even 1/38; +- one batch-means standard error.");
    results.tables.push_back(std::move(table));
  }
}

// The checkpoints as the text report's grid, a verdict word in each cell, and each test's
// verdict across them.
void ReadCheckpointTables(const json& doc, Results& results) {
  // The outer object holds both the list of checkpoints and the families of tests, and the inner
  // list has the same name as the object. Both lists are needed: the one gives the columns of the
  // grid, the other its rows.
  const json& node = Field(doc, "checkpoints");
  const json& list = Field(node, "checkpoints");
  const json& families = Field(node, "families");
  if (!list.is_array() || !families.is_array()) return;
  ReportTable grid =
      NewTable("checkpoints", "Checkpoints (every doubling of the random throws)", {"Test"});
  // The header grows by one column for each checkpoint, and the rows below walk the same list,
  // which keeps cells and headings in line. Checkpoints at 1024 and 2048 throws give "Test",
  // "2^10", "2^11".
  for (const json& c : list) grid.header.push_back(PowerOfTwo(Whole(Field(c, "throws"), 0)));
  // Starts at 1 because column 0 holds the name of the test; the other columns all hold verdicts.
  for (std::size_t i = 1; i < grid.header.size(); ++i) grid.verdict_columns.push_back(i);
  for (const json& family : families) {
    const std::string key = Text(Field(family, "name"));
    std::vector<std::string> row = {FitLegendName(key)};
    for (const json& c : list) {
      // Stands unless a test of this name that was really made is found at the checkpoint. A
      // family the checkpoint does not list and one it lists as untested therefore look the same,
      // and the row still gets its cell.
      std::string cell = "not tested";
      const json& tests = Field(c, "tests_of_fit");
      if (tests.is_array()) {
        for (const json& f : tests) {
          if (Text(Field(f, "name")) == key && Field(f, "tested") == true) {
            cell = Text(Field(f, "verdict"));
          }
        }
      }
      row.push_back(cell);
    }
    grid.rows.push_back(std::move(row));
  }
  grid.notes.push_back("Not tested: too few throws for the test at that checkpoint.");
  results.tables.push_back(std::move(grid));

  ReportTable across = NewTable("checkpoint-verdicts", "Verdict across the checkpoints",
                                {"Test", "Verdict", "Flagged"});
  across.verdict_columns = {1};
  for (const json& family : families) {
    std::vector<std::string> row = {FitLegendName(Text(Field(family, "name")))};
    if (Field(family, "verdict").is_null()) {
      row.insert(row.end(), {"not tested", ""});
    } else {
      row.push_back(Text(Field(family, "verdict")));
      const json& since = Field(family, "flagged_since");
      const std::int64_t flagged = Whole(Field(family, "flagged"), 0);
      // Three cases. A start of the flagging is named, 16384 giving "from 2^14 on". Otherwise,
      // flags that did not last to the end are counted, such as the worst verdict "at 2 of 12
      // checkpoints, not at the last". With no flags the cell is blank.
      if (since.is_number_integer()) {
        row.push_back("from " + PowerOfTwo(since.get<std::int64_t>()) + " on");
      } else if (flagged > 0) {
        row.push_back(Text(Field(family, "worst")) + " at " + std::to_string(flagged) + " of " +
                      Text(Field(family, "checkpoints")) + " checkpoints, not at the last");
      } else {
        row.push_back("");
      }
    }
    across.rows.push_back(std::move(row));
  }
  results.tables.push_back(std::move(across));
}

void ReadSummary(const json& doc, Results& results) {
  const json& summary = Field(doc, "summary");
  const json& lines = Field(summary, "lines");
  if (!lines.is_array()) return;
  for (const json& line : lines) {
    // The five texts fill the summary line by position, so their order must stay that of its
    // members.
    results.summary.push_back({Text(Field(line, "key")), Text(Field(line, "question")),
                               Text(Field(line, "word")), Text(Field(line, "verdict")),
                               Text(Field(line, "text"))});
  }
  results.worst = Text(Field(summary, "worst"));
}

// The tests of a "tests_of_fit" array as the p-value chart takes them: a test that was not
// made, or whose p-value the file does not give, has no point.
std::vector<Finding> FindingsOf(const json& list) {
  std::vector<Finding> findings;
  if (!list.is_array()) return findings;
  for (const json& node : list) {
    const json& name = Field(node, "name");
    // Without a name a finding could not be matched to a line of the chart, so such a node is
    // passed over without a fault. Untested ones with a name are kept, marked as not tested.
    if (!name.is_string()) continue;
    Finding finding;
    finding.key = name.get<std::string>();
    const json& p = Field(node, "p_value");
    finding.tested = Field(node, "tested") == true && p.is_number();
    if (finding.tested) finding.p_value = p.get<double>();
    // The condition is negated as a whole so that a value which compares false with everything is
    // refused as well. A p-value of 1.2 faults here; the finding is still added, but the reader
    // drops all results once a fault is noted.
    if (finding.tested && !(finding.p_value >= 0 && finding.p_value <= 1)) {
      Fault("p_value", "not a p-value (0 to 1)");
    }
    findings.push_back(std::move(finding));
  }
  return findings;
}

// A count of the file, or `fallback` when it is none; a whole number out of range is a fault.
std::int64_t Whole(const json& value, std::int64_t fallback, const char* name) {
  // A missing field, a text or 1.5 quietly gives the fallback, since it is no whole number at all;
  // -1 or a number above 2^53 is one, so it gives the fallback and a fault.
  if (!value.is_number_integer()) return fallback;
  if (!IsCount(value)) {
    Fault(name, "out of range (0 to 2^53)");
    return fallback;
  }
  return value.get<std::int64_t>();
}

// A standard error or a share of the file: a finite number from 0 to 1.
double Share(const json& value, const char* name) {
  // A missing value is 0 without a fault. One outside the range, such as 1.2, is also returned as
  // 0, but faults, so the zero never reaches a page.
  if (!value.is_number()) return 0.0;
  const double v = value.get<double>();
  if (!(v >= 0 && v <= 1)) Fault(name, "out of range (0 to 1)");
  return v >= 0 && v <= 1 ? v : 0.0;
}

// The batch means of the random throws as the file describes them: the standard error of
// every range number's share and gap class, with the fair-dice law where the run had one.
ChartBatches BatchesOf(const json& random_throws, const ChartInput& input) {
  // `input` must already hold the chart counts, because they are compared with those of the random
  // throws below. Both callers run ReadChartCounts first.
  ChartBatches batches;
  // The count is held to 2^20 before the cast, so that a large number from the file cannot be cut
  // wrongly when 64 bits are narrowed to an int.
  batches.batches = static_cast<int>(std::min<std::int64_t>(
      Whole(Field(Field(random_throws, "batches"), "count"), 0, "batches"), 1 << 20));
  const json& counts = Field(random_throws, "counts");
  // The standard errors belong to the random throws; the charts draw every throw counted, and
  // a 216 Test adds throws that are not random.
  batches.charted = Counts(Field(counts, "range_numbers"), 38, "random_throws.range_numbers") ==
                        input.range_numbers &&
                    Counts(Field(counts, "gaps"), 65, "random_throws.gaps") == input.gaps;
  const json& numbers = Field(random_throws, "range_numbers");
  // Rows are matched to the numbers 1 to 38 by their place alone, so a list of another length is
  // left out whole.
  if (numbers.is_array() && numbers.size() == 38) {
    for (const json& node : numbers) {
      RangeNumberRow row;
      row.standard_error = Share(Field(node, "standard_error"), "standard_error");
      batches.range_numbers.push_back(row);
    }
  }
  const json& classes = Field(random_throws, "gap_classes");
  // The right number of classes is the first condition; the loop then clears the flag for good at
  // the first class whose reference is no number. The rows are added all the same, because their
  // standard errors are of use without a reference.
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

// The counts the charts draw, from the object `where` (a run's counts, the replications'
// sums); the charts of counts are drawn only when all four are there.
void ReadChartCounts(const json& counts, const std::string& where, Results& results) {
  const auto list = [&](const char* key, std::size_t cells) {
    // The joined name, "counts.gaps" for example, is a temporary that lives until the call has
    // returned, long enough for Counts, which does not keep the pointer.
    return Counts(Field(counts, key), cells, (where + "." + key).c_str());
  };
  ChartInput& input = results.charts;
  input.range_numbers = list("range_numbers", 38);
  input.map_numbers = list("map_numbers", 36);
  input.cells_216 = list("cells_216", 216);
  input.gaps = list("gaps", 65);
  // Counts returns an empty list for a missing one as well as for a faulty one, so testing for
  // emptiness covers both.
  results.has_counts = !input.range_numbers.empty() && !input.map_numbers.empty() &&
                       !input.cells_216.empty() && !input.gaps.empty();
}

void ReadCharts(const json& doc, Results& results) {
  ChartInput& input = results.charts;
  // Has to come first: BatchesOf compares the counts this fills in with those of the random throws
  // to tell whether the standard errors fit what is drawn.
  ReadChartCounts(Field(doc, "counts"), "counts", results);
  const json& random_throws = Field(doc, "random_throws");
  AddBatchMeans(input, BatchesOf(random_throws, input));

  // Every checkpoint of the file; without any (a run without --checkpoints), the tests at
  // the end of the run are the one point of each line.
  std::vector<Checkpoint> checkpoints;
  const json& list = Field(Field(doc, "checkpoints"), "checkpoints");
  // The list is measured before it is read, so an overlong one costs no work. It leaves
  // `checkpoints` empty, and the step below then runs as for a file without any, with the fault
  // already noted.
  if (list.is_array() && list.size() > kMostCheckpoints) {
    Fault("checkpoints", "more than the " + std::to_string(kMostCheckpoints) + " a run takes");
  } else if (list.is_array()) {
    for (const json& node : list) {
      const std::int64_t throws = Whole(Field(node, "throws"), 0, "checkpoints.throws");
      // A checkpoint without a count of throws has no place on the axis; Whole gives 0 for it and
      // it is left out.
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

namespace {

// The rows of the scoreboard, in the order the counts of a replication keep them.
constexpr std::array<const char*, 12> kCategoryNames = {
    "Seven-Outs", "Tripple-Outs", "Tripples", "Pairs",        "Singles", "Total",
    "Outs",       "Green",        "Black",    "Other Single", "4-5-6",   "1-2-3"};

// The report of replicated runs: its summary, how they were made, the counts summed over
// them with their fits, how the replications vary, and the charts of the summed counts.
bool ReadReplications(const json& doc, Results& results, std::string& error) {
  const json& sums = Field(doc, "sums");
  // Checked before anything is reset, so a refusal here leaves the caller's results as they were.
  // Without sums or summary the page would have nothing to show.
  const json& lines = Field(Field(doc, "summary"), "lines");
  if (!sums.is_object() || !lines.is_array()) {
    error = "not a results file: the replications' report holds no summed counts or summary";
    return false;
  }
  // Starts from empty results, since the steps below append to the lists and would otherwise add
  // to those of an earlier read.
  results = Results{};
  results.program = Text(Field(doc, "program"));
  results.version = Text(Field(doc, "version"));
  std::string found;
  // From here to the line that clears it, the pointer refers to a local string. A return put in
  // between would leave it pointing at a string that no longer exists.
  fault = &found;
  ReadSummary(doc, results);
  AddSetting(results, "seed", Field(doc, "seed"));
  AddSetting(results, "seed drawn from the clock", Field(doc, "seed_from_clock"));
  std::vector<std::string> actions;
  const json& action_list = Field(doc, "actions");
  if (action_list.is_array()) {
    std::string text;
    for (const json& a : action_list) {
      text += (text.empty() ? "" : " ") + Text(a);
      // The actions are gathered twice: as one text for the settings and as separate words for the
      // command built below, where a word has to stay a word.
      actions.push_back(Text(a));
    }
    results.settings.emplace_back("actions (on a fresh program in every replication)", text);
  }
  AddSetting(results, "queue size typed", Field(doc, "queue_size"));
  AddSetting(results, "update exponent", Field(doc, "update_exponent"));
  AddLoadedDice(results, doc);
  const json& replications = Field(doc, "replications");
  const std::int64_t first = Whole(Field(replications, "first"), 1);
  const std::int64_t last = Whole(Field(replications, "last"), 1);
  std::string counted = std::to_string(first) + "-" + std::to_string(last) + ": " +
                        Text(Field(replications, "counted")) + " counted";
  const json& missing = Field(replications, "missing");
  if (missing.is_array() && !missing.empty()) {
    std::string list;
    for (const json& range : missing) {
      // Each entry is a pair of first and last number; anything else is skipped. The pairs [3, 3]
      // and [5, 8] read "3, 5-8".
      if (!range.is_array() || range.size() != 2) continue;
      list += (list.empty() ? "" : ", ") + Text(range[0]) +
              (range[0] == range[1] ? "" : "-" + Text(range[1]));
    }
    counted += "; not counted: " + list;
  }
  results.settings.emplace_back("replications", counted);

  // The command is put together from the settings of the report: the program, the options that
  // differ from a plain run, then the actions last. Options whose field is missing are left out.
  results.command = {"vardello-sim"};
  if (Field(doc, "seed").is_number_integer()) {
    results.command.insert(results.command.end(), {"--seed", Text(Field(doc, "seed"))});
  }
  if (Field(doc, "queue_size").is_string()) {
    results.command.insert(results.command.end(), {"--queue-size", Text(Field(doc, "queue_size"))});
  }
  // The fallback is 0, so a missing exponent and one of 0 are treated alike and add no option.
  if (Whole(Field(doc, "update_exponent"), 0) != 0) {
    results.command.insert(results.command.end(),
                           {"--update-exponent", Text(Field(doc, "update_exponent"))});
  }
  if (const json& weights = Field(Field(doc, "loaded"), "face_weights"); weights.is_array()) {
    // The faces that weigh other than 1, in the shortest text that reads back the same.
    std::string loaded;
    for (std::size_t f = 0; f < weights.size(); ++f) {
      // Faces of weight 1 are left out: 1, 1, 1, 1, 1, 2 gives "6=2". When all weigh 1 the first
      // face is kept, giving "1=1", because the option would otherwise be followed by an empty
      // text. The comparison holds for a weight written as 1 and as 1.0.
      if (weights[f] == 1.0 && !(f == 0 && std::all_of(weights.begin(), weights.end(),
                                                       [](const json& w) { return w == 1.0; }))) {
        continue;
      }
      loaded += (loaded.empty() ? "" : ",") + std::to_string(f + 1) + "=" + weights[f].dump();
    }
    results.command.insert(results.command.end(), {"--loaded", loaded});
  }
  // A range that begins at 1 is fully told by its last number, so the shorter option is used; 5 to
  // 8 has to be written as "5-8".
  if (first == 1) {
    results.command.insert(results.command.end(), {"--replications", std::to_string(last)});
  } else {
    results.command.insert(
        results.command.end(),
        {"--replication-range", std::to_string(first) + "-" + std::to_string(last)});
  }
  results.command.insert(results.command.end(), actions.begin(), actions.end());

  const std::vector<std::int64_t> categories =
      Counts(Field(sums, "categories"), 12, "sums.categories");
  ReportTable summed = NewTable("replication-sums",
                                "Counts summed over the replications (" +
                                    Text(Field(sums, "throws")) + " throws in the range numbers)",
                                {"Category (last test)", "Count", "Share"});
  summed.count_columns = {1};
  std::int64_t last_test = 0;
  // The first five categories are those that split the throws of the last test, so their sum is
  // its number of throws. The second bound covers an empty list, from a missing or faulty field.
  for (std::size_t i = 0; i < 5 && i < categories.size(); ++i) last_test += categories[i];
  for (std::size_t i = 0; i < categories.size(); ++i) {
    char share[32] = "";
    // Row 5 is "Total": it shows the sum just made instead of the stored count, and no share. The
    // other rows are divided by that sum, also those after the total: with 24, 2, 4, 90 and 96 the
    // sum is 216 and "Pairs" gets 90 / 216 = 0.416667. With a sum of 0 the shares stay blank and
    // nothing is divided.
    if (i != 5 && last_test > 0) {
      std::snprintf(share, sizeof share, "%.6f",
                    static_cast<double>(categories[i]) / static_cast<double>(last_test));
    }
    summed.rows.push_back(
        {kCategoryNames[i], std::to_string(i == 5 ? last_test : categories[i]), share});
  }
  summed.notes.push_back("Hits " + Text(Field(sums, "hits")) + ", First " +
                         Text(Field(sums, "first")) + ", Second " + Text(Field(sums, "second")) +
                         ", Both " + Text(Field(sums, "both")) + ".");
  results.tables.push_back(std::move(summed));

  // The tests of the sums are shown, with their verdicts, among the random throws' tests; a
  // file written before those were kept shows the sums' fits on their own.
  const json& fits = Field(doc, "goodness_of_fit");
  if (fits.is_array() && !Field(Field(doc, "random_throws"), "tests_of_fit").is_array()) {
    ReportTable table = NewTable("fits", "Goodness of fit of the sums (chi-square)",
                                 {"Counts", "Throws", "Chi-square", "df", "p-value"});
    table.count_columns = {1};
    for (const json& fit : fits) {
      const json& title = Field(fit, "title");
      table.rows.push_back({Text(title.is_string() ? title : Field(fit, "name")),
                            Text(Field(fit, "throws")), Figure(Field(fit, "statistic")),
                            Text(Field(fit, "df")), Figure(Field(fit, "p_value"))});
    }
    results.tables.push_back(std::move(table));
  }
  ReadRandomThrows(doc, results);
  const json& across = Field(doc, "across_replications");
  const json& uniformity = Field(across, "p_value_uniformity");
  if (uniformity.is_array()) {
    ReportTable table =
        NewTable("uniformity",
                 "Across the replications: each fit's p-values against an even spread on 0 to 1 "
                 "(Kolmogorov-Smirnov)",
                 {"Counts", "Fits", "D", "p-value", "Verdict"});
    table.verdict_columns = {4};
    for (const json& row : uniformity) {
      table.rows.push_back({FitLegendName(Text(Field(row, "name"))), Text(Field(row, "fits")),
                            Fixed(Field(row, "ks_statistic"), "%.4f"),
                            PValue(Field(row, "ks_p_value")), Text(Field(row, "verdict"))});
    }
    results.tables.push_back(std::move(table));
  }
  const json& shares = Field(across, "shares");
  if (shares.is_object()) {
    ReportTable table =
        NewTable("shares",
                 "Across the replications: each share's mean, its standard error and 95% interval "
                 "(Student's t)",
                 {"Share", "Mean", "Std error", "95% interval"});
    // Three families are picked out, in this order; their rows differ only in how the name is made
    // up below.
    for (const char* family : {"categories", "range_numbers", "hits"}) {
      const json& list = Field(shares, family);
      if (!list.is_array()) continue;
      for (const json& row : list) {
        std::string name = Text(Field(row, "name"));
        if (std::string(family) == "categories") {
          // Categories are named by their number, counted from 1: "4" becomes entry 3 of the
          // names, "Pairs". atoll gives 0 for a text that is no number, and a name outside 1 to 12
          // stays as it stands.
          const std::int64_t at = name.empty() ? 0 : std::atoll(name.c_str());
          if (at >= 1 && at <= 12) name = kCategoryNames[static_cast<std::size_t>(at - 1)];
        } else if (std::string(family) == "range_numbers") {
          name = "range number " + name;
        } else {
          name += " per throw";
        }
        table.rows.push_back(
            {name, Fixed(Field(row, "mean"), "%.6f"), Fixed(Field(row, "standard_error"), "%.6f"),
             Fixed(Field(row, "low_95"), "%.6f") + " to " + Fixed(Field(row, "high_95"), "%.6f")});
      }
    }
    table.notes.push_back("The JSON gives every share of every family.");
    results.tables.push_back(std::move(table));
  }

  ChartInput& input = results.charts;
  // Runs before BatchesOf for the same reason as in ReadCharts: the counts filled in here are what
  // the random throws are compared with.
  ReadChartCounts(sums, "sums", results);
  // With two replications and more, the tests of their random throws lend the charts their
  // errors (the spread between the replications) and the gaps their fair-dice law; the
  // p-value chart shows each test of the summed counts.
  const json& random_throws = Field(doc, "random_throws");
  const ChartBatches batches =
      random_throws.is_object() ? BatchesOf(random_throws, input) : ChartBatches{};
  if (batches.batches >= 2) {
    input.errors_from = "replications";
    AddBatchMeans(input, batches);
  } else {
    // One replication has no spread to take an error from, so the chart says why its bars are
    // missing.
    input.range_errors_note =
        "no error bars: the spread between the replications is in the table of shares";
    AddIndependentGapReference(input);
  }
  const std::int64_t random =
      Whole(Field(Field(random_throws, "counts"), "throws"), 0, "random_throws.throws");
  if (random > 0)
    AddCheckpoints(input, {{random, FindingsOf(Field(random_throws, "tests_of_fit"))}});
  // Cleared before the outcome is looked at, so that both returns below leave no pointer to the
  // local string.
  fault = nullptr;
  if (!found.empty()) {
    // One fault refuses the file whole, and the results read so far are emptied so that a caller
    // who overlooks the false return shows nothing half read.
    error = "not a results file of this program: " + found;
    results = Results{};
    return false;
  }
  return true;
}

}  // namespace

// Checks size, syntax and schema in that order, then lets the readers fill the results one section
// after another. A refusal by those first checks leaves `results` untouched, while a fault found
// during the reading empties them; in both cases `error` says why and the return value is false.
bool ReadResults(const std::string& json_text, Results& results, std::string& error) {
  if (json_text.size() > kMostResultsBytes) {
    error = "not a results file: it holds more than the " + std::to_string(kMostResultsBytes) +
            " bytes this program reads (field bytes; a run writes far less)";
    return false;
  }
  // The last argument turns exceptions off, so a syntax error gives a discarded value, tested on
  // the next line.
  const json doc = json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a results file: the text is not a JSON object";
    return false;
  }
  // The results of a single run, from vardello-sim --json or the window's Save Results; any
  // other JSON (the replications' report, or something else altogether) would make a page
  // with nothing in it.
  const json& schema = Field(doc, "schema");
  if (schema == kReplicationsResultsSchema) return ReadReplications(doc, results, error);
  // The type is asked first because reading a string from a value of another type would throw.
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
      // The words are kept raw, not passed through Visible, so that a command line made from them
      // still names the same arguments. Entries that are no strings are skipped.
      if (word.is_string()) results.command.push_back(word.get<std::string>());
    }
  }
  std::string found;
  // As in ReadReplications, the pointer must be cleared before this function returns.
  fault = &found;
  ReadSummary(doc, results);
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

// Joins the words with spaces into a line that a shell splits back into the same words. A word
// takes one of three forms: as it is, in single quotes, or in the $'...' form when it holds
// control characters. So "6=2" stays bare and "two words" becomes 'two words'.
std::string ShellCommand(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    // An empty word is never plain: it has to be written as '' or it would vanish from the line.
    bool plain = !word.empty();
    for (const char c : word) {
      // A list of what may stand bare rather than of what must be quoted, so a character nobody
      // thought of, a byte of a UTF-8 letter among them, ends up in quotes.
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
          // Always two hex digits, the most that bash reads after \x, so a digit that follows in
          // the word is not taken into the escape: byte 7 and then "1" gives \x071, read back as
          // those two characters.
          std::snprintf(escape, sizeof escape, "\\x%02x", byte);
          line += escape;
        } else {
          // Inside $'...' a backslash starts an escape and a quote ends the text, so both get a
          // backslash in front.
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
        // Nothing can be escaped within single quotes, so the quoted text is closed, an escaped
        // quote is added and a new quoted text opened: it's becomes 'it'\''s'.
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
