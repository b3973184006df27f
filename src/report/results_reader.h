// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "charts/chart_input.h"
#include "session/results_schema.h"

namespace vardello {

// A table of the report: a caption, the column heads and the rows, as texts.
struct ReportTable {
  std::string id;  // the element id in the page: "scoreboard", "hits", "fits"
  std::string caption;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // The section heading the table opens, where it starts one of the report's sections.
  std::string heading;
  std::vector<std::string> intro;  // paragraphs before the table
  std::vector<std::string> notes;  // paragraphs after it, as the text report has them
  // Columns that hold verdict words, drawn in their colour; columns of counts, whose whole
  // numbers the page groups by thousands.
  std::vector<std::size_t> verdict_columns;
  std::vector<std::size_t> count_columns;
};

// A line of the summary: the question, the word that answers it, the sentences behind it.
struct SummaryRow {
  std::string key;
  std::string question;
  std::string word;
  std::string verdict;  // the word's verdict, where it is one; empty otherwise
  std::string text;
};

// What a results file says, in the shape the page shows it.
struct Results {
  std::string program;  // "vardello-sim", or the window
  std::string version;
  std::vector<SummaryRow> summary;  // empty when the file has none
  std::string worst;                // the worst verdict of the summary, or empty
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> command;  // the command that repeats the run; empty if unknown
  std::vector<ReportTable> tables;
  ChartInput charts;
  bool has_counts = false;  // the file carries the counts the charts draw
};

// The largest results file read. A run writes a megabyte at most (64 checkpoints of tests);
// the bound keeps what a crafted file can make the reader hold, its parsed form at up to 25
// times its bytes, near 100 MB.
// The "schema" of the report of replicated runs, as vardello-sim --replications --json and
// vardello-sim merge --json write it.
inline constexpr const char* kReplicationsResultsSchema = "vardello-sim-replications/1";

inline constexpr std::size_t kMostResultsBytes = std::size_t{4} << 20;

// Reads a results file. False with `error` set when the text is no JSON object, or not one
// with the results' schema; fields that are missing are left out of the report, not guessed.
bool ReadResults(const std::string& json_text, Results& results, std::string& error);

// A command line as a POSIX shell reads it back: every word that is not plainly safe is put
// in single quotes.
std::string ShellCommand(const std::vector<std::string>& words);

}  // namespace vardello
