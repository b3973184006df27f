// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/chart_description.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace vardello {

namespace {

// Puts a chart into a short text: a fixed sentence on what it shows, then the entry that lies
// furthest from its expected share. Range and map numbers leave the search to FurthestFromEven;
// the ordered throws and the gaps search for themselves, since a cell is named by its dice and
// each gap bin has an expected share of its own. For the p-values the lowest one is looked for
// instead. All of it is worked out from the ChartInput passed in, and nothing is kept between
// calls.
QString Percent(double share) { return QString::number(100 * share, 'f', 3) + "%"; }

// The entry whose share strays furthest from an even share of the throws: "number 7: 2.810%
// against 2.632%". `first` is the number of entry 0.
QString FurthestFromEven(const std::vector<std::int64_t>& counts, int first, const QString& what) {
  const std::int64_t total = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
  // Must come before the divisions below: an empty list has no even share, and with a total of 0
  // every share would be 0/0.
  if (total <= 0 || counts.empty()) return "No throws counted yet.";
  const double even = 1.0 / static_cast<double>(counts.size());
  std::size_t worst = 0;
  // Below any absolute difference, so entry 0 is always taken first. The strict comparison keeps
  // the earlier entry on a tie: counts 2, 1, 1, 0 have an even share of 0.25, entries 0 and 3 both
  // stray by 0.25, and entry 0 is reported.
  double worst_size = -1;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double size =
        std::abs(static_cast<double>(counts[i]) / static_cast<double>(total) - even);
    if (size > worst_size) {
      worst_size = size;
      worst = i;
    }
  }
  const double share = static_cast<double>(counts[worst]) / static_cast<double>(total);
  return QString("%1 throws. Largest deviation: %2 %3, %4 against %5.")
      .arg(total)
      .arg(what)
      .arg(static_cast<int>(worst) + first)
      .arg(Percent(share), Percent(even));
}

// Takes the index apart in base 6, each digit plus one being a die. Cell 47 gives 47 / 36 = 1, 47
// / 6 % 6 = 1 and 47 % 6 = 5, hence "2-2-6".
QString CellName(std::size_t cell) {
  // The first die changes slowest.
  return QString("%1-%2-%3").arg(cell / 36 + 1).arg(cell / 6 % 6 + 1).arg(cell % 6 + 1);
}

}  // namespace

QString ChartDescription(ChartKind kind, const ChartInput& input) {
  switch (kind) {
    case ChartKind::RangeShares:
      return "The share of each range number 1 to 38 among the throws, against 1 in 38. " +
             FurthestFromEven(input.range_numbers, 1, "number");
    case ChartKind::MapShares:
      return "The share of each map number 1 to 36 among the throws, against 1 in 36. " +
             FurthestFromEven(input.map_numbers, 1, "number");
    case ChartKind::Cells216: {
      QString text = "The share of each of the 216 ordered throws, against 1 in 216. ";
      const QString furthest = FurthestFromEven(input.cells_216, 0, "cell");
      // The helper's result is used only when there is nothing to show. The test goes by its
      // wording, so the message in FurthestFromEven has to keep beginning with "No throws";
      // otherwise a total of 0 would reach the divisions below.
      if (input.cells_216.empty() || furthest.startsWith("No throws")) return text + furthest;
      // Name the cell by its dice, not its index.
      const std::int64_t total =
          std::accumulate(input.cells_216.begin(), input.cells_216.end(), std::int64_t{0});
      std::size_t worst = 0;
      double worst_size = -1;
      for (std::size_t i = 0; i < input.cells_216.size(); ++i) {
        const double size = std::abs(
            static_cast<double>(input.cells_216[i]) / static_cast<double>(total) - 1.0 / 216);
        if (size > worst_size) {
          worst_size = size;
          worst = i;
        }
      }
      return text + QString("%1 throws. Largest deviation: cell %2, %3 against %4.")
                        .arg(total)
                        .arg(CellName(worst))
                        .arg(Percent(static_cast<double>(input.cells_216[worst]) /
                                     static_cast<double>(total)),
                             Percent(1.0 / 216));
    }
    case ChartKind::Gaps: {
      const QString text = "The gaps between two hits, 1 to 64 throws and longer, against ";
      const std::int64_t total =
          std::accumulate(input.gaps.begin(), input.gaps.end(), std::int64_t{0});
      const QString law = input.gap_reference_name.empty()
                              ? QString("the fair-dice law")
                              : QString::fromStdString(input.gap_reference_name);
      if (total <= 0) return text + law + ". No gaps counted yet.";
      // The bins are compared only when the reference has exactly one share for each of them,
      // which keeps gap_reference[i] within range. Otherwise the text ends with the number of gaps
      // alone.
      if (input.gap_reference.size() == input.gaps.size()) {
        std::size_t worst = 0;
        double worst_size = -1;
        for (std::size_t i = 0; i < input.gaps.size(); ++i) {
          const double size =
              std::abs(static_cast<double>(input.gaps[i]) / static_cast<double>(total) -
                       input.gap_reference[i]);
          if (size > worst_size) {
            worst_size = size;
            worst = i;
          }
        }
        // Bin 0 holds gaps of 1 throw, so the number is the index plus one; the last bin gathers
        // everything longer. The wording counts on 65 bins: index 63 is gap 64, and index 64 is
        // "gaps over 64".
        const QString bin = worst + 1 < input.gaps.size() ? QString("gap %1").arg(worst + 1)
                                                          : QString("gaps over 64");
        return text + law +
               QString(". %1 gaps. Largest deviation: %2, %3 against %4.")
                   .arg(total)
                   .arg(bin)
                   .arg(
                       Percent(static_cast<double>(input.gaps[worst]) / static_cast<double>(total)),
                       Percent(input.gap_reference[worst]));
      }
      return text + law + QString(". %1 gaps.").arg(total);
    }
    case ChartKind::PValues: {
      const QString text =
          "The p-value of each test of the random throws at every doubling of "
          "the throws. ";
      // Above any p-value, so the first one that is not NaN replaces it. If it is still above 1
      // after the loops, no test has given a value.
      double lowest = 2;
      QString test;
      std::int64_t at = 0;
      for (const CheckpointFits& checkpoint : input.checkpoints) {
        for (std::size_t t = 0; t < checkpoint.p_values.size(); ++t) {
          const double p = checkpoint.p_values[t];
          if (!std::isnan(p) && p < lowest) {
            lowest = p;
            at = checkpoint.throws;
            // p_values and fit_names run in parallel; a value beyond the end of the names is
            // reported with an empty name.
            test =
                t < input.fit_names.size() ? QString::fromStdString(input.fit_names[t]) : QString();
          }
        }
      }
      if (lowest > 1) return text + "No test made yet.";
      return text + QString("Lowest: %1 at %2 throws, p = %3.")
                        .arg(test)
                        .arg(at)
                        .arg(QString::number(lowest, 'g', 3));
    }
  }
  // Every case above returns, so only a kind without a case gets here and has an empty
  // description.
  return {};
}

}  // namespace vardello
