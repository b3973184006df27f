#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "batch/replication_counts.h"

namespace vardello {

// A chi-square test of counts against their chances. A section may hold several groups, each
// tested against its own total (the sub-categories are tested within the Pairs and within the
// Singles); the statistics and degrees of freedom of the groups add up.
struct FitGroup {
  std::vector<std::int64_t> observed;
  std::vector<double> weights;  // chances in any unit, one per cell
};

struct FitSection {
  std::string key;    // "categories", "sub_categories", "cells_216", "map_numbers", ...
  std::string title;  // as the text report names it
  std::string scope;  // "last test" or "all tests"
  std::int64_t total = 0;
  bool skipped = false;  // nothing counted: no statistic
  double statistic = 0;
  int degrees_of_freedom = 0;
  double p_value = 1;
};

FitSection GoodnessOfFit(std::string key, std::string title, std::string scope,
                         const std::vector<FitGroup>& groups);

// The fits of a program's counts: categories and sub-categories of the last test; 216 cells,
// map numbers and range numbers of every test.
std::vector<FitSection> CountFits(const ReplicationCounts& counts);

struct ScoreboardRow {
  int category = 0;  // 1 to 12
  std::string name;  // the caption of its label
  std::string count;
  std::optional<std::string> percent;  // unset: the row has no such box
  std::optional<std::string> payoff;
};

struct HitsRow {
  int slot = 0;       // Hits(slot)
  std::string label;  // the caption beside it
  std::string text;
};

// How the run was made, which the window does not show.
struct RunFacts {
  std::optional<std::uint64_t> seed;
  bool seed_from_clock = false;
  std::optional<std::string> replay_file;
  std::size_t replay_read = 0;
  std::size_t replay_total = 0;
  std::vector<std::string> actions;
  std::size_t actions_run = 0;
  bool replay_ran_out = false;
};

struct SimReport {
  RunFacts run;
  std::string repeat_count;  // the texts of Repeat_count, Delay_time and Text7
  std::string delay_time;
  std::string update_each;
  std::int64_t last_test_throws = 0;
  std::vector<ScoreboardRow> scoreboard;
  std::string rolls_since_out;
  std::string most_rolls_since_out;
  std::vector<HitsRow> hits;
  std::vector<FitSection> fits;
};

// What the window shows and what the program counted, after the last action.
SimReport CollectReport(Vardello& app, const RunFacts& run);

std::string ReportText(const SimReport& report);
// One JSON document; texts that hold a number become numbers (a percentage its number of
// percent), an empty box null.
std::string ReportJson(const SimReport& report);

}  // namespace vardello
