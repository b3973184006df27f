// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/random_evidence.h"

#include "evidence/repeat_finding.h"

namespace vardello {

// Builds the findings from summed counts alone, so it serves one run as well as added-up
// replications. The order of the pushes is the order in which EvidenceText prints the rows.
std::vector<Finding> CountFindings(const RangeCounts& total,
                                   const std::vector<FitCounts>& category_fits) {
  std::vector<Finding> findings;
  for (const FitCounts& fit : category_fits) {
    std::vector<CountGroup> groups;
    for (const FitGroup& group : fit.groups) groups.push_back({group.observed, group.weights});
    findings.push_back(FitFinding(fit.key, fit.title, groups));
  }

  // Equal weights stand for an even spread: 2160 throws over 216 cells make 10 expected in each.
  CountGroup cells{{total.cells.begin(), total.cells.end()}, std::vector<double>(216, 1.0)};
  findings.push_back(FitFinding("cells_216", "216 cells", {cells}));
  CountGroup maps{{total.map_numbers.begin(), total.map_numbers.end()},
                  std::vector<double>(36, 1.0)};
  findings.push_back(FitFinding("map_numbers", "map numbers 1-36", {maps}));
  for (Finding& finding : MapNumberFindings(total)) findings.push_back(std::move(finding));
  return findings;
}

// Uses the batches in two ways: their total for the tests against known chances, and the batches
// one by one for the figures against fair dice, whose errors come from the spread between batches.
std::vector<Finding> RandomFindings(const BatchMeans& batches, const FairReference* reference,
                                    const std::vector<FitCounts>& category_fits) {
  std::vector<Finding> findings = CountFindings(batches.Total(), category_fits);
  // The repeats close the counts against their chances, before the figures against fair dice.
  findings.push_back(RepeatFinding(batches.Total()));
  for (Finding& finding : FairDiceFindings(SamplesOf(batches), reference)) {
    findings.push_back(std::move(finding));
  }
  return findings;
}

// Fills everything but `replications`, which stays 0 and so makes the report speak of batch means.
RandomEvidence GatherEvidence(const BatchMeans& batches, int queue_size,
                              const std::vector<FitCounts>& category_fits) {
  RandomEvidence evidence;
  evidence.throws = batches.Total().throws;
  evidence.queue_size = queue_size;
  // Looked up before the findings and the gap classes, which both take it; it is null when no
  // reference exists for this queue size.
  evidence.reference = ShippedFairReference(queue_size);
  evidence.batches = static_cast<int>(batches.Batches().size());
  evidence.batch_size = batches.BatchSize();
  evidence.findings = RandomFindings(batches, evidence.reference, category_fits);
  evidence.range_numbers = DescribeRangeNumbers(batches);
  evidence.gap_classes = DescribeGapClasses(batches, evidence.reference);
  return evidence;
}

}  // namespace vardello
