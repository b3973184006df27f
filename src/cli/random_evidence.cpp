#include "cli/random_evidence.h"

#include "stats/classify.h"

namespace vardello {

std::vector<Finding> RandomFindings(const BatchMeans& batches, const FairReference* reference) {
  const RangeCounts& total = batches.Total();
  std::vector<Finding> findings;

  // The categories and sub-categories of the random throws follow from their cells.
  std::array<std::int64_t, 13> category{};
  for (int cell = 0; cell < 216; ++cell) {
    const Classification c = ClassifyCell(cell);
    const std::int64_t n = total.cells[static_cast<std::size_t>(cell)];
    category[static_cast<std::size_t>(c.primary)] += n;
    category[static_cast<std::size_t>(c.sub)] += n;
  }
  const auto count = [&category](int i) { return category[static_cast<std::size_t>(i)]; };
  CountGroup primary{
      {count(kSevenOuts), count(kTrippleOuts), count(kTripples), count(kPairs), count(kSingles)},
      {24, 2, 4, 90, 96}};
  findings.push_back(FitFinding("categories", "categories", {primary}));
  // Each split is tested within its own primary count (Green 42, Black 42, White 6 of the 90
  // Pairs; Other Single 84, 4-5-6 6, 1-2-3 6 of the 96 Singles), so it does not weigh again
  // how many Pairs and Singles there were.
  const std::int64_t white = count(kPairs) - count(kGreen) - count(kBlack);
  CountGroup pairs{{count(kGreen), count(kBlack), white}, {42, 42, 6}};
  CountGroup singles{{count(kOtherSingle), count(kFourFiveSix), count(kOneTwoThree)}, {84, 6, 6}};
  findings.push_back(FitFinding("sub_categories", "sub-categories", {pairs, singles}));

  CountGroup cells{{total.cells.begin(), total.cells.end()}, std::vector<double>(216, 1.0)};
  findings.push_back(FitFinding("cells_216", "216 cells", {cells}));
  CountGroup maps{{total.map_numbers.begin(), total.map_numbers.end()},
                  std::vector<double>(36, 1.0)};
  findings.push_back(FitFinding("map_numbers", "map numbers 1-36", {maps}));

  for (Finding& finding : RangeFindings(batches, reference)) findings.push_back(std::move(finding));
  return findings;
}

RandomEvidence GatherEvidence(const BatchMeans& batches, int queue_size) {
  RandomEvidence evidence;
  evidence.throws = batches.Total().throws;
  evidence.queue_size = queue_size;
  evidence.reference = ShippedFairReference(queue_size);
  evidence.batches = static_cast<int>(batches.Batches().size());
  evidence.batch_size = batches.BatchSize();
  evidence.findings = RandomFindings(batches, evidence.reference);
  evidence.range_numbers = DescribeRangeNumbers(batches);
  evidence.gap_classes = DescribeGapClasses(batches, evidence.reference);
  return evidence;
}

}  // namespace vardello
