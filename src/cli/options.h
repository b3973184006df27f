// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evidence/verdict.h"
#include "session/action.h"

namespace vardello {

inline constexpr std::int32_t kDefaultTestCount = 10000;
inline constexpr std::int32_t kMaxTestCount = 999999990;

struct SimOptions {
  std::optional<std::uint64_t> seed;
  std::optional<std::string> replay_path;  // "-": standard input
  std::optional<std::string> queue_size;   // the text typed into Hits(19)
  // --loaded: the relative weight of each face 1 to 6 of every random die.
  std::optional<std::array<double, 6>> face_weights;
  int update_exponent = 0;
  std::optional<std::string> log_path;     // "-": standard output
  std::optional<std::string> dump_path;    // "-": standard output
  std::optional<std::string> report_path;  // unset or "-": standard output
  bool json = false;
  bool checkpoints = false;              // every test of the random throws at each doubling
  std::optional<std::string> html_path;  // the HTML report, written by vardello-report
  std::optional<std::string> checkpoint_path;
  double checkpoint_every = 60;            // seconds
  std::optional<std::string> resume_path;  // the run's options come from the checkpoint
  std::optional<bool> progress;            // unset: on when standard error is a terminal
  // --fail-on: exit with kExitVerdict when a verdict of the summary is this or worse.
  std::optional<Verdict> fail_on;
  std::vector<Action> actions;  // never empty after parsing

  // Replications: replication_first to replication_last of seed S, each a fresh program.
  std::int64_t replication_first = 1;
  std::int64_t replication_last = 1;
  bool replication_range_given = false;  // --replication-range (a share of a larger run)
  std::optional<int> jobs;               // unset: every processor this process may use
  std::optional<std::string> dump_dir;   // one dump per replication
  std::optional<std::string> log_dir;    // one log per replication

  // True when the run is one of many replications rather than the plain single run.
  bool Replicated() const { return replication_range_given || replication_last > 1; }
};

inline constexpr std::int64_t kMaxReplications = 1000000000;
inline constexpr int kMaxJobs = 4096;

// The outcome of reading the command line: either options to run with, or an exit right away
// (--help and --version with status 0 and their text for standard output; a bad argument with
// status 2 and a message for standard error).
struct ParsedCommandLine {
  std::optional<SimOptions> options;
  int exit_status = 0;
  std::string out;
  std::string err;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// One ACTION word: random[:N], 216, feed[:N], reset, pop, press:NAME[(I)], type:NAME[(I)]=TEXT.
// Returns nothing and sets `error` when the word is none of them.
std::optional<Action> ParseAction(std::string_view word, std::string& error);

// FACE=WEIGHT[,FACE=WEIGHT...]: faces 1 to 6, each at most once, weights positive; a face not
// named weighs 1. Returns nothing and sets `error` when the text is not of that form.
std::optional<std::array<double, 6>> ParseFaceWeights(std::string_view text, std::string& error);

// The queue-size text is typed into a one-line box and written back into the dump, so it may
// hold no control character (no line break) and must be UTF-8.
bool IsOneLineUtf8(std::string_view text);

std::string_view SimVersion();

}  // namespace vardello
