// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evidence/random_evidence.h"
#include "evidence/verdict.h"

namespace vardello {

// What was run, as the summary's last line says it.
struct SummaryRun {
  std::int64_t throws = 0;        // the random throws the tests cover
  std::vector<int> random_tests;  // their test numbers, from 1
  int replications = 0;           // 0: a single run
  std::optional<std::uint64_t> seed;
  bool seed_from_clock = false;
  std::optional<std::string> replay_file;
  std::optional<std::array<double, 6>> face_weights;  // loaded dice
  bool dice_known = true;  // whether face_weights says how the dice were loaded
  // Why the run did not do all it was asked: "interrupted", "cut short" (the replay ran
  // out, or a bad line in it), "output failed", "refused"; empty when it did.
  std::string shortfall;
};

// One of the mapping's figures: how far a range number's share lies above 1/38, relative to
// 1/38, in percent, with one standard error.
struct MappingExcess {
  std::string numbers;  // "37", "38", "1-36" (the mean share of 1 to 36)
  bool fair_known = false;
  double fair_percent = 0;
  double fair_error = 0;
  bool run_known = false;
  double run_percent = 0;
  double run_error = 0;
};

// One question the bench answers, with the word that answers it and the figure behind it.
struct SummaryLine {
  std::string key;                 // "dice", "mechanism", "mapping", "run"
  std::string question;            // "Dice", "Mechanism", "Mapping", "Run"
  std::string word;                // a verdict name, "not tested", "uneven", "even", "done", ...
  std::optional<Verdict> verdict;  // set where the word is a verdict of tests
  std::string text;                // short sentences, no line breaks
};

struct Summary {
  std::vector<SummaryLine> lines;  // dice, mechanism, mapping, run
  std::vector<MappingExcess> mapping;
  // The worst verdict of the lines that have one; unset when nothing was tested.
  std::optional<Verdict> worst;
};

// The answer first: the dice are judged by the worst of the tests of the counts against their
// chances, the mechanism by the worst of the tests against fair dice, and the mapping is stated
// as fair dice give it (the shipped reference) and as this run measured it.
Summary Summarize(const RandomEvidence& evidence, const SummaryRun& run);

// The levels --fail-on takes: "unusual", "suspicious", "failed".
std::optional<Verdict> VerdictFromName(std::string_view name);
// True when any verdict of the summary is at `level` or worse.
bool SummaryReaches(const Summary& summary, Verdict level);

}  // namespace vardello
