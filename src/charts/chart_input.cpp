// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/chart_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "evidence/batch_means.h"
#include "evidence/fair_reference.h"

namespace vardello {

// The gap of g throws has chance p (1 - p)^(g - 1), the last bin the rest. Hits of
// overlapping pools are not independent, so the two are expected to part, most at the gap of
// one throw.
void AddIndependentGapReference(ChartInput& input) {
  const std::int64_t throws =
      std::accumulate(input.cells_216.begin(), input.cells_216.end(), std::int64_t{0});
  const std::int64_t hits =
      input.range_numbers.size() >= 38 ? input.range_numbers[36] + input.range_numbers[37] : 0;
  if (throws <= 0 || hits <= 0 || input.gaps.empty()) return;
  const double p = static_cast<double>(hits) / static_cast<double>(throws);
  const std::size_t bins = input.gaps.size();
  input.gap_reference.clear();
  for (std::size_t i = 0; i + 1 < bins; ++i) {
    input.gap_reference.push_back(p * std::pow(1 - p, static_cast<double>(i)));
  }
  input.gap_reference.push_back(std::pow(1 - p, static_cast<double>(bins - 1)));
  input.gap_reference_name = "independent hits at the run's hit rate";
}

namespace {

// Why a share has no error bar, or nothing when it has one.
std::string NoErrorsNote(const ChartBatches& batches) {
  if (batches.batches < 2) {
    return "no error bars: fewer than two batches of " +
           std::to_string(BatchMeans::kSmallestBatch) + " random throws";
  }
  if (!batches.charted) {
    return "no error bars: the counts hold throws that are not random (a 216 Test)";
  }
  return {};
}

void AddRangeErrors(ChartInput& input, const ChartBatches& batches, const std::string& note) {
  input.range_errors.clear();
  input.range_errors_note.clear();
  if (!note.empty() || batches.range_numbers.size() != input.range_numbers.size()) {
    input.range_errors_note = note;
    return;
  }
  for (const RangeNumberRow& row : batches.range_numbers) {
    input.range_errors.push_back(row.standard_error);
  }
}

// The shares are those of the charted gaps, so that the chart agrees with the boxes; the
// batches lend their standard errors and the reference its values.
void AddFairGapLaw(ChartInput& input, const ChartBatches& batches, const std::string& note) {
  RangeCounts counts;
  for (std::size_t i = 0; i < input.gaps.size() && i < counts.gaps.size(); ++i) {
    counts.gaps[i] = input.gaps[i];
  }
  const double gaps = static_cast<double>(counts.Gaps());
  input.gap_classes.clear();
  for (int c = 0; c < kGapClassCount; ++c) {
    const GapClassRow& described = batches.gap_classes[static_cast<std::size_t>(c)];
    GapClassRow row;
    row.gaps = GapClassName(c);
    row.count = GapClassCount(counts, c);
    row.share = gaps > 0 ? static_cast<double>(row.count) / gaps : 0.0;
    row.standard_error = note.empty() ? described.standard_error : 0.0;
    row.reference = described.reference;
    row.reference_error = described.reference_error;
    input.gap_classes.push_back(std::move(row));
  }
  input.gap_errors_note = note;
  input.gap_reference.clear();
  input.gap_reference_name = "fair dice";
}

}  // namespace

void AddBatchMeans(ChartInput& input, const ChartBatches& batches) {
  const std::string note = NoErrorsNote(batches);
  AddRangeErrors(input, batches, note);
  input.gap_classes.clear();
  input.gap_errors_note.clear();
  if (batches.has_reference && batches.gap_classes.size() == kGapClassCount) {
    AddFairGapLaw(input, batches, note);
  } else {
    AddIndependentGapReference(input);
  }
}

std::string FitLegendName(const std::string& key) {
  static const std::array<std::pair<const char*, const char*>, 12> kNames = {{
      {"categories", "categories"},
      {"sub_categories", "sub-categories"},
      {"cells_216", "216 cells"},
      {"map_numbers", "map numbers 1-36"},
      {"map_numbers_others", "map numbers, not First or Second"},
      {"hit_by_map_number", "First or Second x map number"},
      {"repeats", "repeats of the throw before"},
      {"hit_rate", "hit rate"},
      {"share_37", "share of 37"},
      {"share_38", "share of 38"},
      {"first_share", "First among First or Second"},
      {"gap_law", "gap law"},
  }};
  for (const auto& [known, name] : kNames) {
    if (key == known) return name;
  }
  return key;
}

void AddCheckpoints(ChartInput& input, const std::vector<Checkpoint>& checkpoints) {
  input.fit_names.clear();
  input.checkpoints.clear();
  // The lines in the order the tests first appear, which is the order the reports list them.
  std::vector<std::string> keys;
  for (const Checkpoint& checkpoint : checkpoints) {
    for (const Finding& finding : checkpoint.findings) {
      if (std::find(keys.begin(), keys.end(), finding.key) == keys.end()) {
        keys.push_back(finding.key);
      }
    }
  }
  for (const std::string& key : keys) input.fit_names.push_back(FitLegendName(key));
  for (const Checkpoint& checkpoint : checkpoints) {
    CheckpointFits fits;
    fits.throws = checkpoint.throws;
    fits.p_values.assign(keys.size(), std::numeric_limits<double>::quiet_NaN());
    for (const Finding& finding : checkpoint.findings) {
      if (!finding.tested) continue;
      const auto at = std::find(keys.begin(), keys.end(), finding.key) - keys.begin();
      fits.p_values[static_cast<std::size_t>(at)] = finding.p_value;
    }
    input.checkpoints.push_back(std::move(fits));
  }
}

}  // namespace vardello
