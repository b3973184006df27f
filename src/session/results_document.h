// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/lifetime_counts.h"
#include "app/vardello.h"
#include "app/window_results.h"
#include "core/range_counts.h"
#include "evidence/batch_means.h"
#include "evidence/checkpoints.h"
#include "evidence/fit_section.h"
#include "evidence/random_evidence.h"
#include "evidence/summary.h"

namespace vardello {

// An interrupt, and where it found the run: `throws` of action number `action` (from 1).
struct Interruption {
  int signal = 0;
  std::string signal_name;
  std::size_t action = 0;
  std::string action_text;
  std::int64_t throws = 0;
};

struct OutputFailure {
  std::string option;  // "--log", "--dump", "--checkpoint"
  std::string path;
  std::string error;  // the whole message: path, what and why
};

// How the run was made, which the window does not show.
struct RunFacts {
  std::optional<std::uint64_t> seed;
  bool seed_from_clock = false;
  std::optional<std::string> replay_file;
  std::size_t replay_read = 0;
  std::optional<std::uint64_t> replay_total;  // known when the file was checked ahead
  std::optional<std::string> replay_fault;    // a bad line met in a replay read as it goes
  std::vector<std::string> actions;
  std::size_t actions_run = 0;
  bool replay_ran_out = false;
  std::vector<int> random_tests;                      // the numbers of the random tests, from 1
  std::optional<std::array<double, 6>> face_weights;  // loaded dice
  bool checkpoints = false;                           // --checkpoints
  std::optional<std::string> queue_size_text;         // what --queue-size typed into Hits(19)
  int update_exponent = 0;
  std::optional<Interruption> interruption;
  std::vector<OutputFailure> output_failures;
  std::optional<std::string> control_refused;  // the press:/type: action that could not be done
};

// The command line that makes the same run again: with a clock seed, the seed it drew.
std::vector<std::string> RepeatCommand(const RunFacts& run);

// A plain whole number from 100 to 5000, as the queue size box takes it without a word.
bool IsPlainQueueSize(const std::string& text);

// The results of one run: how it was made, what the window shows and what the program
// counted, all from the counts as numbers. The one writer of the results JSON, for the
// runner and the window alike; a new section of the document goes into Json().
struct ResultsDocument {
  std::string program = "vardello-sim";  // who wrote it: the runner or the window
  std::string version;
  RunFacts run;
  std::optional<int> queue_size_used;  // the queue size of the range test, once set up
  WindowResults window;
  LifetimeCounts counts;  // what the charts draw
  std::vector<FitSection> fits;
  bool last_test_enumeration = false;  // the last test was a 216 Test
  // The random throws of every random test together.
  RangeCounts random_counts;
  RandomEvidence evidence;
  std::vector<Checkpoint> checkpoints;

  nlohmann::ordered_json Json() const;
  // The document as written to a file: two-space indents, a line end at the end.
  std::string JsonText() const;
};

// The answer first: the verdicts of the dice and the mechanism, the mapping, what was run.
Summary SummaryOf(const ResultsDocument& report);

// The program as it stands, with the random throws' batches at this moment. In the middle of
// a test, every section covers the throws made so far.
ResultsDocument CollectResults(Vardello& app, const RunFacts& run, const BatchMeans& random_throws);

// This program's version, as the results and --version give it.
const char* ProgramVersion();

}  // namespace vardello
