// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether the randomized small-sample p-values are uniform under fair chances: draws fair
// tables of one shape, tests each as a replication would (its own Monte Carlo seed, its own
// uniform within the step) and prints the Kolmogorov-Smirnov and a 20-bin chi-square of the
// p-values, with the bins' excesses so that two runs of other tables can be set side by side
// (an excess that repeats across them comes of the draws the tests share, not of the tables).
//   pvalue_uniformity even CELLS THROWS TABLES TABLE_SEED
//   pvalue_uniformity cross THROWS ROW_CHANCE TABLES TABLE_SEED
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pcg_random.hpp>
#include <string>
#include <vector>

#include "evidence/chi_square.h"
#include "evidence/fit_section.h"
#include "evidence/range_findings.h"
#include "evidence/small_sample.h"
#include "evidence/uniformity.h"

using namespace vardello;

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: even CELLS THROWS TABLES SEED | cross THROWS CHANCE TABLES SEED\n");
    return 2;
  }
  const std::string shape = argv[1];
  const bool cross = shape == "cross";
  const long cells = cross ? 36 : std::atol(argv[2]);
  const long throws = std::atol(argv[3]);
  const double row_chance = cross ? std::atof(argv[3]) : 0;
  const long throws_cross = cross ? std::atol(argv[2]) : throws;
  const long tables = std::atol(argv[4]);
  const std::uint64_t table_seed = std::strtoull(argv[5], nullptr, 10);
  pcg32 dice(table_seed, 7);
  std::vector<double> p;
  long monte_carlo = 0, asymptotic = 0, exact = 0, bound = 0;
  for (long r = 1; r <= tables; ++r) {
    FitSection fit;
    if (!cross) {
      FitGroup group{std::vector<std::int64_t>(cells, 0), std::vector<double>(cells, 1.0)};
      for (long t = 0; t < throws; ++t) ++group.observed[dice(static_cast<std::uint32_t>(cells))];
      fit = GoodnessOfFit({"even", "even", "all", {group}}, ReplicationMonteCarloSeed(r));
    } else {
      std::vector<std::vector<std::int64_t>> table(2, std::vector<std::int64_t>(36, 0));
      const auto limit = static_cast<std::uint32_t>(row_chance * 4294967296.0);
      for (long t = 0; t < throws_cross; ++t) {
        const std::uint32_t column = dice(36u);
        table[dice() < limit ? 0 : 1][column]++;
      }
      const Finding finding = IndependenceFinding("x", "x", table, ReplicationMonteCarloSeed(r));
      if (!finding.tested) continue;
      fit.method = finding.method;
      fit.p_value = finding.upper_tail;
      fit.lower_tail = finding.lower_tail;
      fit.spread_top = finding.spread_top;
      fit.spread_bottom = finding.spread_bottom;
    }
    switch (fit.method) {
      case PMethod::MonteCarlo:
        ++monte_carlo;
        break;
      case PMethod::Asymptotic:
        ++asymptotic;
        break;
      case PMethod::Exact:
        ++exact;
        break;
      case PMethod::Bound:
        ++bound;
        break;
    }
    pcg32 within(static_cast<std::uint64_t>(r), 3);
    p.push_back(RandomizedPValue(fit, within() * (1.0 / 4294967296.0)));
  }
  std::vector<long> bins(20, 0);
  for (double v : p) bins[std::min<std::size_t>(19, static_cast<std::size_t>(v * 20))]++;
  const double e = static_cast<double>(p.size()) / 20;
  double x2 = 0;
  for (long b : bins) x2 += (b - e) * (b - e) / e;
  const UniformityTest ks = KolmogorovSmirnovUniform(p);
  std::printf(
      "tables %zu mc %ld asym %ld exact %ld bound %ld  KS D %.5f p %.3g  chi2(19) %.2f p %.3g\n",
      p.size(), monte_carlo, asymptotic, exact, bound, ks.statistic, ks.p_value, x2,
      ChiSquareUpperTail(x2, 19));
  std::printf("bins z:");
  for (long b : bins) std::printf(" %.1f", (b - e) / std::sqrt(e));
  std::printf("\n");
  return 0;
}
