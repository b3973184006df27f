// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/replication_counts.h"
#include "evidence/fit_section.h"
#include "evidence/random_evidence.h"
#include "evidence/range_findings.h"
#include "evidence/running_mean.h"
#include "evidence/summary.h"

namespace vardello {

// The "schema" field of the JSON of replicated runs.
inline constexpr const char* kReplicationsSchema = "vardello-sim-replications/1";

// What makes the replications of one run comparable: runs with the same settings may be
// merged, and their replications then add up as those of one run.
struct ReplicationSettings {
  std::string version;
  std::uint64_t seed = 0;
  bool seed_from_clock = false;
  std::vector<std::string> actions;
  std::optional<std::string> queue_size;  // the text typed into Queue Size, if any
  int update_exponent = 0;
  std::optional<std::array<double, 6>> face_weights;  // loaded dice; none for fair ones
  friend bool operator==(const ReplicationSettings&, const ReplicationSettings&) = default;
};

// The report of replications first to last, built as their counts come in, in replication
// order. Whatever the replications were run on (threads, MPI ranks, separate array jobs
// merged later), the same counts in the same order give the same report, byte for byte.
// Memory stays the same for any number of replications but for the p-values that the
// uniformity tests need and the few counts a replication gives the tests against fair dice
// (its throws, hits, 37s, 38s and gap classes); the per-replication rows of the JSON wait in
// a temporary file.
class ReplicationReport {
 public:
  ReplicationReport(ReplicationSettings settings, std::int64_t first, std::int64_t last,
                    bool keep_rows);
  ~ReplicationReport();
  ReplicationReport(const ReplicationReport&) = delete;
  ReplicationReport& operator=(const ReplicationReport&) = delete;

  // In replication order: a counted replication, or one that is not counted (interrupted,
  // never started, or missing from merged runs).
  // `fits`, when given, are CountFits(counts) made already.
  void Add(std::int64_t replication, const ReplicationCounts& counts,
           const std::vector<FitSection>* fits = nullptr);
  void Missing(std::int64_t replication);
  void Missing(std::int64_t first, std::int64_t last);

  // The run was interrupted by the signal `name` ("SIGINT"): the report says so.
  void Interrupted(std::string name) { interrupted_by_ = std::move(name); }

  std::int64_t Counted() const { return counted_; }
  const std::vector<std::pair<std::int64_t, std::int64_t>>& MissingRanges() const {
    return missing_;
  }

  // The answer first, as a single run's report gives it: the dice by the tests of the summed
  // counts, the mechanism by the figures of the range experiment against fair dice with the
  // variance across the replications, the mapping, and what was run.
  Summary TheSummary() const;
  // Every test of the summed counts as a single run's report makes them, the errors of the
  // tests against fair dice from the spread between the replications.
  RandomEvidence Evidence() const;

  std::string Text() const;
  // The JSON document, rows last; false (with `error`) when the rows could not be kept.
  bool WriteJson(std::ostream& out, std::string& error) const;

 private:
  ReplicationSettings settings_;
  std::int64_t first_;
  std::int64_t last_;
  std::int64_t counted_ = 0;
  ReplicationCounts sums_;
  std::vector<std::pair<std::int64_t, std::int64_t>> missing_;  // ranges A to B
  std::string interrupted_by_;                                  // empty: not interrupted
  std::vector<std::vector<double>> p_values_;                   // per fit, in CountFits order
  std::vector<RunningMean> shares_;                             // in SharesOf() order
  std::vector<RangeSample> samples_;  // per counted replication, for the tests' variances
  std::FILE* rows_ = nullptr;
  bool rows_failed_ = false;
  bool keep_rows_;
};

// The fits of a replication's counts, as a plain run's report makes them.
// A replication's own counts are tested with ReplicationMonteCarloSeed(replication), the summed
// ones with kMonteCarloSeed.
std::vector<FitSection> CountFits(const ReplicationCounts& counts,
                                  std::uint64_t seed = kMonteCarloSeed);

// A replication's shares: the categories of the last test among its throws, 216 cells, map
// and range numbers among all throws, gap bins among all gaps, and hits, First, Second and
// Both per throw.
std::vector<double> SharesOf(const ReplicationCounts& counts);

// One row of the JSON (a replication's counts and the p-values of its fits), as one line.
std::string RowJson(std::int64_t replication, const ReplicationCounts& counts,
                    const std::vector<FitSection>& fits);

}  // namespace vardello
