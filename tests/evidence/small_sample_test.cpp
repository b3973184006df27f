// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/small_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <pcg_random.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "evidence/fit_section.h"
#include "evidence/uniformity.h"

namespace vardello {
namespace {

// An independent computation of the exact p-value: every sequence of n draws (k^n of them),
// not every table, each with its own probability.
struct Tails {
  double upper = 0;
  double lower = 0;
};

double Pearson(const std::vector<std::int64_t>& x, const std::vector<double>& q, std::int64_t n) {
  double s = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double e = static_cast<double>(n) * q[i];
    s += (static_cast<double>(x[i]) - e) * (static_cast<double>(x[i]) - e) / e;
  }
  return s;
}

Tails BySequences(const std::vector<std::int64_t>& observed, const std::vector<double>& weights) {
  std::vector<double> q;
  double sum = 0;
  for (double w : weights) sum += w;
  for (double w : weights) q.push_back(w / sum);
  std::int64_t n = 0;
  for (std::int64_t o : observed) n += o;
  const double x_obs = Pearson(observed, q, n);
  Tails tails;
  std::vector<std::int64_t> counts(q.size(), 0);
  std::function<void(std::int64_t, double)> walk = [&](std::int64_t left, double p) {
    if (left == 0) {
      const double x = Pearson(counts, q, n);
      if (x >= x_obs - 1e-9) tails.upper += p;
      if (x <= x_obs + 1e-9) tails.lower += p;
      return;
    }
    for (std::size_t i = 0; i < q.size(); ++i) {
      ++counts[i];
      walk(left - 1, p * q[i]);
      --counts[i];
    }
  };
  walk(n, 1.0);
  return tails;
}

// A table of small samples, even and uneven chances. The exact p-value must equal the
// sequence count to rounding; the Monte Carlo one, drawn until 5000 statistics reach the
// observed one, must lie within 4 standard errors of it: h / L errs as p (1 - p) / L does.
TEST(SmallSample, ExactAndMonteCarloAgreeWithEverySequence) {
  struct Case {
    std::vector<std::int64_t> observed;
    std::vector<double> weights;
  };
  const Case cases[] = {
      {{3, 0, 1}, {1, 1, 1}},         {{0, 0, 6}, {1, 1, 1}},
      {{2, 2, 2}, {1, 1, 1}},         {{1, 1, 1, 1, 3}, {1, 1, 1, 1, 1}},
      {{4, 1, 0, 3}, {24, 2, 4, 90}}, {{5, 2}, {42, 6}},
      {{0, 1, 7, 1}, {84, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    const Tails truth = BySequences(c.observed, c.weights);
    const CountGroup group{c.observed, c.weights};
    const SmallSampleP exact = PearsonExact(group);
    EXPECT_EQ(exact.method, PMethod::Exact);
    EXPECT_NEAR(exact.upper_tail, truth.upper, 1e-12);
    EXPECT_NEAR(exact.lower_tail, truth.lower, 1e-12);
    const SmallSampleP mc = PearsonMonteCarlo({group}, 5000, 7);
    EXPECT_EQ(mc.method, PMethod::MonteCarlo);
    EXPECT_GE(mc.draws, 5000);
    const double tolerance =
        4 * std::sqrt(truth.upper * (1 - truth.upper) / static_cast<double>(mc.draws)) + 1e-4;
    EXPECT_NEAR(mc.upper_tail, truth.upper, tolerance) << c.observed[0];
  }
}

// Tables of many throws for their cells are drawn a cell at a time, each cell's count a
// binomial of the throws the cells before it left. Drawn so, the Monte Carlo tails must agree
// with the exact ones (gone through table by table, and checked above against every sequence)
// within 4 binomial standard errors, both tails, for even and uneven chances, two to five cells.
TEST(SmallSample, TablesOfManyThrowsDrawnCellByCellAgreeWithTheExactLaw) {
  struct Case {
    std::vector<std::int64_t> observed;
    std::vector<double> weights;
  };
  const Case cases[] = {
      {{9, 21}, {1, 1}},
      {{14, 6, 5}, {42, 42, 6}},  // the Pairs' split, its rare cell high
      {{38, 0, 2}, {84, 6, 6}},   // the Singles' split, a rare cell empty
      {{30, 12, 3, 1, 4}, {150, 30, 30, 6, 6}},
      {{12, 8, 6, 14}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const CountGroup group{c.observed, c.weights};
    const SmallSampleP exact = PearsonExact(group);
    const SmallSampleP mc = PearsonMonteCarlo({group}, 5000, 11);
    ASSERT_EQ(mc.method, PMethod::MonteCarlo);
    const auto tolerance = [&](double p) {
      return 4 * std::sqrt(p * (1 - p) / static_cast<double>(mc.draws)) + 1e-4;
    };
    EXPECT_NEAR(mc.upper_tail, exact.upper_tail, tolerance(exact.upper_tail)) << c.observed[0];
    EXPECT_NEAR(mc.lower_tail, exact.lower_tail, tolerance(exact.lower_tail)) << c.observed[0];
  }
}

// Under fair dice a Monte Carlo p-value, stopped after ten draws reach the statistic, is at
// most a with chance at most a, and drawn within its step (ties broken at random) it is
// uniform. Fair tables, thrown one throw at a time apart from the code under test, each tested
// with a seed of its own as replications are: the sub-categories' shape (the Pairs' and the
// Singles' splits, drawn cell by cell), 216 cells of 20 and of 1000 throws, and tables so small
// that most draws tie with the observed one (6 throws in 3 cells, 12 in uneven ones), and small
// tables of independence. The randomized p-values' Kolmogorov-Smirnov test of uniformity stays
// above 1e-3 for each, and the plain p-values reach 0.05 no more often than 5 % (4.4 standard
// errors over).
TEST(SmallSample, FairTablesGiveUniformMonteCarloPValues) {
  pcg32 random(2024, 5);
  const auto fair = [&random](const std::vector<double>& weights, std::int64_t throws) {
    double sum = 0;
    for (double w : weights) sum += w;
    std::vector<std::int64_t> counts(weights.size(), 0);
    for (std::int64_t t = 0; t < throws; ++t) {
      double u = random() / 4294967296.0 * sum;
      std::size_t cell = 0;
      while (cell + 1 < weights.size() && u >= weights[cell]) u -= weights[cell++];
      ++counts[cell];
    }
    return counts;
  };
  const auto randomized = [&random](const SmallSampleP& p) {
    FitSection fit;
    fit.p_value = p.upper_tail;
    fit.lower_tail = p.lower_tail;
    fit.method = p.method;
    fit.spread_top = p.spread_top;
    fit.spread_bottom = p.spread_bottom;
    return RandomizedPValue(fit, random() / 4294967296.0);
  };
  const std::vector<double> pairs = {42, 42, 6};
  const std::vector<double> singles = {84, 6, 6};
  const std::vector<double> cells(216, 1.0);
  struct Shape {
    const char* name;
    std::function<std::vector<CountGroup>()> table;
  };
  const Shape shapes[] = {
      {"sub-categories",
       [&] {
         return std::vector<CountGroup>{{fair(pairs, 200), pairs}, {fair(singles, 220), singles}};
       }},
      {"216 cells of 20",
       [&] {
         return std::vector<CountGroup>{{fair(cells, 20), cells}};
       }},
      {"216 cells of 1000",
       [&] {
         return std::vector<CountGroup>{{fair(cells, 1000), cells}};
       }},
      {"6 in 3",
       [&] {
         return std::vector<CountGroup>{{fair({1, 1, 1}, 6), {1, 1, 1}}};
       }},
      {"12 in 3 uneven",
       [&] {
         return std::vector<CountGroup>{{fair(singles, 12), singles}};
       }},
  };
  constexpr int kTables = 1500;
  const auto judge = [](const char* name, const std::vector<double>& randomized_p,
                        const std::vector<double>& plain_p) {
    EXPECT_GT(KolmogorovSmirnovUniform(randomized_p).p_value, 1e-3) << name;
    const auto small =
        std::count_if(plain_p.begin(), plain_p.end(), [](double p) { return p <= 0.05; });
    EXPECT_LE(static_cast<double>(small) / static_cast<double>(plain_p.size()), 0.05 + 0.025)
        << name;
  };
  for (const Shape& shape : shapes) {
    std::vector<double> randomized_p;
    std::vector<double> plain_p;
    for (int t = 0; t < kTables; ++t) {
      const SmallSampleP p = PearsonMonteCarlo(shape.table(), kMonteCarloExceedances,
                                               ReplicationMonteCarloSeed(t + 1));
      randomized_p.push_back(randomized(p));
      plain_p.push_back(p.upper_tail);
    }
    judge(shape.name, randomized_p, plain_p);
  }
  // Two rows of 14 items, the first row a quarter of them on the whole.
  std::vector<double> randomized_p;
  std::vector<double> plain_p;
  for (int t = 0; t < kTables; ++t) {
    std::vector<std::vector<std::int64_t>> table(2, std::vector<std::int64_t>(4, 0));
    for (int item = 0; item < 14; ++item) ++table[random() % 4 == 0 ? 0 : 1][random() % 4];
    if (!ChiSquareIndependence(table).tested) continue;
    const SmallSampleP p =
        IndependenceMonteCarlo(table, kMonteCarloExceedances, ReplicationMonteCarloSeed(t + 1));
    randomized_p.push_back(randomized(p));
    plain_p.push_back(p.upper_tail);
  }
  judge("independence", randomized_p, plain_p);
}

// The rule stops once ten draws reach the statistic: a p-value that is not small costs some
// tens of draws, and is ten over the draws by then.
TEST(SmallSample, MonteCarloStopsOnceTenDrawsReachTheStatistic) {
  std::vector<std::int64_t> cells(216, 4);
  for (std::size_t i = 0; i < 100; ++i) cells[i] = i % 2 == 0 ? 6 : 3;
  const SmallSampleP p = PearsonMonteCarlo({{cells, std::vector<double>(216, 1.0)}},
                                           kMonteCarloExceedances, kMonteCarloSeed);
  ASSERT_EQ(p.method, PMethod::MonteCarlo);
  EXPECT_GT(p.upper_tail, 0.05);
  EXPECT_LT(p.draws, 1000);
  const double reached_at = static_cast<double>(kMonteCarloExceedances) / p.upper_tail;
  EXPECT_NEAR(reached_at, std::round(reached_at), 1e-9);
  EXPECT_LE(reached_at, static_cast<double>(p.draws));
}

// A Monte Carlo p-value is the same whatever was tested before it, on any thread, and with
// tests of the same tables running at once.
TEST(SmallSample, MonteCarloIsTheSameWhateverRanBefore) {
  const std::vector<CountGroup> tables[] = {
      {{{3, 0, 1}, {1, 1, 1}}},         {{{0, 0, 11}, {1, 1, 1}}},  // far out: many draws
      {{{4, 1, 0, 3}, {24, 2, 4, 90}}}, {{{3, 0, 1}, {1, 1, 1}}, {{5, 2}, {42, 6}}},
      {{{1, 2, 1}, {1, 1, 1}}},  // the first tables again, other counts
  };
  const auto same = [](const SmallSampleP& a, const SmallSampleP& b) {
    return a.upper_tail == b.upper_tail && a.lower_tail == b.lower_tail && a.draws == b.draws;
  };
  std::vector<SmallSampleP> in_turn;
  for (const auto& groups : tables) {
    in_turn.push_back(PearsonMonteCarlo(groups, kMonteCarloExceedances, 7));
  }
  EXPECT_GT(in_turn[1].draws, 262144);
  for (std::size_t k = 0; k < std::size(tables); ++k) {
    const SmallSampleP alone = PearsonMonteCarlo(tables[k], kMonteCarloExceedances, 7);
    EXPECT_TRUE(same(in_turn[k], alone)) << k;
    EXPECT_TRUE(same(PearsonMonteCarlo(tables[k], kMonteCarloExceedances, 7), alone)) << k;
  }
  // Eight threads at once, each through the tables in its own order.
  std::vector<std::vector<SmallSampleP>> at_once(8, std::vector<SmallSampleP>(std::size(tables)));
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < at_once.size(); ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < std::size(tables); ++i) {
        const std::size_t k = (i + t) % std::size(tables);
        at_once[t][k] = PearsonMonteCarlo(tables[k], kMonteCarloExceedances, 7);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < at_once.size(); ++t) {
    for (std::size_t k = 0; k < std::size(tables); ++k) {
      EXPECT_TRUE(same(in_turn[k], at_once[t][k])) << t << " " << k;
    }
  }
}

// The same for independence given the margins. A 2 x 3 table (or 3 x 2) with margins fixed has so
// few arrangements that the exact conditional law is a short sum of hypergeometric terms: P(table)
// = prod(row totals!) prod(column totals!) / (n! prod(cells!)).
TEST(SmallSample, IndependenceMonteCarloAgreesWithTheHypergeometricSum) {
  const std::vector<std::vector<std::vector<std::int64_t>>> tables = {
      {{3, 0, 0}, {1, 4, 4}},
      {{1, 1, 1}, {2, 3, 2}},
      {{2, 0, 1}, {0, 3, 1}},
  };
  const auto lf = [](double x) { return std::lgamma(x + 1); };
  for (const auto& table : tables) {
    const std::int64_t r0 = table[0][0] + table[0][1] + table[0][2];
    const std::int64_t r1 = table[1][0] + table[1][1] + table[1][2];
    std::vector<std::int64_t> col(3);
    for (int j = 0; j < 3; ++j)
      col[static_cast<std::size_t>(j)] =
          table[0][static_cast<std::size_t>(j)] + table[1][static_cast<std::size_t>(j)];
    const double n = static_cast<double>(r0 + r1);
    const double observed = ChiSquareIndependence(table).statistic;
    double upper = 0;
    for (std::int64_t a = 0; a <= std::min(r0, col[0]); ++a) {
      for (std::int64_t b = 0; a + b <= r0 && b <= col[1]; ++b) {
        const std::int64_t c = r0 - a - b;
        if (c > col[2]) continue;
        const std::vector<std::vector<std::int64_t>> t = {{a, b, c},
                                                          {col[0] - a, col[1] - b, col[2] - c}};
        double lp = lf(static_cast<double>(r0)) + lf(static_cast<double>(r1)) - lf(n);
        for (int j = 0; j < 3; ++j) lp += lf(static_cast<double>(col[static_cast<std::size_t>(j)]));
        for (const auto& row : t) {
          for (std::int64_t x : row) lp -= lf(static_cast<double>(x));
        }
        if (ChiSquareIndependence(t).statistic >= observed - 1e-9) upper += std::exp(lp);
      }
    }
    const SmallSampleP mc = IndependenceMonteCarlo(table, 5000, 9);
    EXPECT_NEAR(mc.upper_tail, upper,
                4 * std::sqrt(upper * (1 - upper) / static_cast<double>(mc.draws)) + 1e-4);
  }
  // Three rows, so that two of them are dealt: 3 x 2 tables, the first column's cells chosen.
  const std::vector<std::vector<std::vector<std::int64_t>>> three_rows = {
      {{3, 0}, {0, 2}, {2, 4}},
      {{1, 1}, {2, 1}, {1, 3}},
  };
  for (const auto& table : three_rows) {
    std::vector<std::int64_t> row(3);
    for (std::size_t i = 0; i < 3; ++i) row[i] = table[i][0] + table[i][1];
    const std::int64_t c0 = table[0][0] + table[1][0] + table[2][0];
    const std::int64_t c1 = table[0][1] + table[1][1] + table[2][1];
    const double n = static_cast<double>(c0 + c1);
    const double observed = ChiSquareIndependence(table).statistic;
    double upper = 0;
    for (std::int64_t a = 0; a <= std::min(row[0], c0); ++a) {
      for (std::int64_t b = 0; b <= std::min(row[1], c0 - a); ++b) {
        const std::int64_t c = c0 - a - b;
        if (c > row[2]) continue;
        const std::vector<std::vector<std::int64_t>> t = {
            {a, row[0] - a}, {b, row[1] - b}, {c, row[2] - c}};
        double lp = lf(static_cast<double>(c0)) + lf(static_cast<double>(c1)) - lf(n);
        for (std::int64_t r : row) lp += lf(static_cast<double>(r));
        for (const auto& cells : t) {
          for (std::int64_t x : cells) lp -= lf(static_cast<double>(x));
        }
        if (ChiSquareIndependence(t).statistic >= observed - 1e-9) upper += std::exp(lp);
      }
    }
    const SmallSampleP mc = IndependenceMonteCarlo(table, 5000, 9);
    EXPECT_NEAR(mc.upper_tail, upper,
                4 * std::sqrt(upper * (1 - upper) / static_cast<double>(mc.draws)) + 1e-4);
  }
}

TEST(SmallSample, TheRightMethodForTheSize) {
  // Few tables: exact. A table of 216 cells of equal chance cannot be gone through, but its
  // law can be had from its generating function: exact still.
  EXPECT_EQ(PearsonSmallSample({{{1, 2, 0}, {1, 1, 1}}}).method, PMethod::Exact);
  std::vector<std::int64_t> cells(216, 0);
  for (int i = 0; i < 20; ++i) cells[static_cast<std::size_t>(i * 7)] = 1;
  const SmallSampleP a = PearsonSmallSample({{cells, std::vector<double>(216, 1)}});
  EXPECT_EQ(a.method, PMethod::Exact);
  // Twenty throws in twenty cells is the least statistic there is: the upper tail is 1, the
  // lower one the chance of no cell twice, prod (1 - i / 216) for i < 20 = 0.41.
  EXPECT_NEAR(a.upper_tail, 1, 1e-12);
  double none_twice = 1;
  for (int i = 0; i < 20; ++i) none_twice *= 1 - i / 216.0;
  EXPECT_NEAR(a.lower_tail, none_twice, 1e-12);
  // Two groups of many tables: Monte Carlo, from the fixed seed, the same answer every time.
  const std::vector<CountGroup> two = {{cells, std::vector<double>(216, 1)},
                                       {cells, std::vector<double>(216, 1)}};
  const SmallSampleP b = PearsonSmallSample(two);
  EXPECT_EQ(b.method, PMethod::MonteCarlo);
  EXPECT_EQ(b.seed, kMonteCarloSeed);
  EXPECT_EQ(b.upper_tail, PearsonSmallSample(two).upper_tail);
}

// The law of even chances from the generating function, against the tables gone through one
// by one, both tails, over tables from the least statistic to the far tail; where a tail is
// below what the law resolves none is given (and the caller draws tables instead).
TEST(SmallSample, TheLawOfEvenChancesAgreesWithTheTables) {
  struct Case {
    std::int64_t throws;
    std::size_t cells;
  };
  const Case cases[] = {{10, 6}, {25, 3}, {7, 12}, {14, 8}, {40, 2}};
  pcg32 dice(17, 3);
  for (const Case& c : cases) {
    for (int t = 0; t < 12; ++t) {
      std::vector<std::int64_t> counts(c.cells, 0);
      // Some tables piled into few cells, to reach the far tail.
      const auto spread = static_cast<std::uint32_t>(1 + t % static_cast<int>(c.cells));
      for (std::int64_t i = 0; i < c.throws; ++i) ++counts[dice(spread)];
      const CountGroup group{counts, std::vector<double>(c.cells, 1)};
      const SmallSampleP truth = PearsonExact(group);
      const std::optional<SmallSampleP> law = PearsonEvenExact(group);
      if (!law) {
        EXPECT_LT(std::min(truth.upper_tail, truth.lower_tail), 2 * kEvenLawSmallestTail);
        continue;
      }
      EXPECT_EQ(law->method, PMethod::Exact);
      EXPECT_NEAR(law->upper_tail, truth.upper_tail, 1e-12) << c.throws << " " << t;
      EXPECT_NEAR(law->lower_tail, truth.lower_tail, 1e-12) << c.throws << " " << t;
    }
  }
}

// Far beyond going through (1000 throws in 216 cells; 400 in 36, the map numbers' shape with
// many throws a cell): the law's mean and variance of Pearson's statistic are k - 1 and
// 2 (k - 1) (n - 1) / n exactly, and its chances sum to 1 with Q of the parity of n only.
TEST(SmallSample, TheLawsOfManyCellsHaveTheStatisticsMoments) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {{1000, 216}, {400, 36}};
  for (const auto& [n, k] : cases) {
    const std::shared_ptr<const EvenPearsonLaw> law = EvenLaw(n, k);
    ASSERT_NE(law, nullptr);
    double sum = 0;
    double mean = 0;
    double square = 0;
    for (std::size_t j = 0; j < law->chance.size(); ++j) {
      const std::int64_t q = law->least + static_cast<std::int64_t>(j);
      const double x = static_cast<double>(k) / static_cast<double>(n) * static_cast<double>(q) -
                       static_cast<double>(n);
      if ((q - n) % 2 != 0) {
        EXPECT_EQ(law->chance[j], 0);
      }
      sum += law->chance[j];
      mean += law->chance[j] * x;
      square += law->chance[j] * x * x;
    }
    const auto df = static_cast<double>(k - 1);
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_NEAR(mean, df, 1e-8 * df) << n << " " << k;
    EXPECT_NEAR(square - mean * mean, 2 * df * static_cast<double>(n - 1) / static_cast<double>(n),
                1e-6 * df)
        << n << " " << k;
    EXPECT_EQ(EvenLaw(n, k), law);  // kept, not computed again
  }
}

// Where no draw reaches the statistic the least Monte Carlo p-value, 1 / (draws + 1), would cap
// the verdict at "unusual" however overwhelming the counts. The bound takes over there: it
// never falls below the exact tail (checked on every table of two small groups, and a
// contingency table's against its Monte Carlo tail), and 500 throws of "6 6 6" fail.
TEST(SmallSample, ABoundTakesOverWhereNoDrawReaches) {
  const std::vector<double> weights = {1, 2, 3, 4};
  for (std::int64_t a = 0; a <= 7; ++a) {
    for (std::int64_t b = 0; a + b <= 7; ++b) {
      const CountGroup group{{a, b, 7 - a - b, 1}, weights};
      const double exact = PearsonExact(group).upper_tail;
      const double statistic = Pearson(group.observed, {0.1, 0.2, 0.3, 0.4}, 8);
      EXPECT_GE(PearsonTailBound({group}, statistic), exact * (1 - 1e-9)) << a << " " << b;
    }
  }
  const std::vector<std::vector<std::int64_t>> table = {{9, 0, 1}, {0, 8, 1}};
  const SmallSampleP drawn = IndependenceMonteCarlo(table, 20000);
  EXPECT_GE(IndependenceTailBound(table, ChiSquareIndependence(table).statistic),
            drawn.upper_tail - 4 * std::sqrt(drawn.upper_tail / static_cast<double>(drawn.draws)));

  std::vector<std::int64_t> cells(216, 0);
  cells[215] = 500;
  const SmallSampleP p = PearsonSmallSample({{cells, std::vector<double>(216, 1.0)}});
  EXPECT_EQ(p.method, PMethod::Bound);
  EXPECT_LT(p.upper_tail, 1e-10);
  // A statistic some draws reach keeps its Monte Carlo p-value.
  std::vector<std::int64_t> even(216, 2);
  even[0] = 5;
  EXPECT_EQ(PearsonSmallSample(
                {{even, std::vector<double>(216, 1.0)}, {even, std::vector<double>(216, 1.0)}})
                .method,
            PMethod::MonteCarlo);
}

}  // namespace

// Replications test tables of the same kind again and again, each with a seed of its own, and
// the test of their p-values together needs them uniform as a whole, not only one by one: tests
// that read draws in common would all lean with them. Many fair tables of few throws (so the
// statistic takes few values and ties abound), each p-value drawn within its step.
TEST(SmallSample, MonteCarloPValuesOfManyReplicationsAreUniformTogether) {
  constexpr std::size_t kCells = 6;
  constexpr int kThrows = 12;
  constexpr std::int64_t kTables = 300000;
  pcg32 dice(2027, 5);
  std::vector<double> spread;
  for (std::int64_t r = 1; r <= kTables; ++r) {
    std::vector<std::int64_t> counts(kCells, 0);
    for (int t = 0; t < kThrows; ++t) ++counts[dice(static_cast<std::uint32_t>(kCells))];
    const SmallSampleP p = PearsonMonteCarlo({{counts, std::vector<double>(kCells, 1.0)}},
                                             kMonteCarloExceedances, ReplicationMonteCarloSeed(r));
    pcg32 within(static_cast<std::uint64_t>(r), 3);
    const double u = within() * (1.0 / 4294967296.0);
    spread.push_back(p.spread_top - u * (p.spread_top - p.spread_bottom));
  }
  EXPECT_GT(KolmogorovSmirnovUniform(spread).p_value, 1e-3);
}

}  // namespace vardello
