// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/small_sample.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/random/binomial_distribution.hpp>
#include <cmath>
#include <complex>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <pcg_random.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vardello {

namespace {

// The cells of a group that have a chance, with their chances summing to 1.
struct Cells {
  // observed and chance run in parallel, one entry for each kept cell, and total sums just those
  // entries.
  std::vector<std::int64_t> observed;
  std::vector<double> chance;
  std::int64_t total = 0;
};

// Cells with a weight of zero or less are dropped along with their counts. Weights 2, 0, 2 with
// counts 3, 1, 5 give chances 0.5 and 0.5 and a total of 8.
Cells TestedCells(const CountGroup& group) {
  Cells cells;
  double weight_sum = 0;
  for (std::size_t i = 0; i < group.observed.size() && i < group.weights.size(); ++i) {
    if (group.weights[i] > 0) weight_sum += group.weights[i];
  }
  for (std::size_t i = 0; i < group.observed.size() && i < group.weights.size(); ++i) {
    if (group.weights[i] <= 0) continue;
    cells.observed.push_back(group.observed[i]);
    cells.chance.push_back(group.weights[i] / weight_sum);
    cells.total += group.observed[i];
  }
  return cells;
}

// Each expected count is a divisor, so every chance must be above 0, as TestedCells leaves them.
// Counts 8 and 2 at even chances expect 5 each and give 9/5 + 9/5 = 3.6.
double Pearson(const std::vector<std::int64_t>& observed, const std::vector<double>& chance,
               std::int64_t total) {
  if (total == 0) return 0;
  double statistic = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double expected = static_cast<double>(total) * chance[i];
    const double d = static_cast<double>(observed[i]) - expected;
    statistic += d * d / expected;
  }
  return statistic;
}

// Sums of floating-point terms in another order may differ in the last bits: a drawn
// statistic within this of the observed one counts as equal to it.
double Tolerance(double statistic) { return 1e-9 * std::max(1.0, statistic); }

// A draw below `bound`, every value as likely: the high half of a draw times the bound, once
// the low half's first 2^32 mod bound values (which would favour some values) are drawn
// again; that remainder, the one division, is only needed for a low half below the bound.
std::uint32_t Below(pcg32& random, std::uint32_t bound) {
  std::uint64_t scaled = static_cast<std::uint64_t>(random()) * bound;
  auto low = static_cast<std::uint32_t>(scaled);
  if (low < bound) {
    const std::uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      scaled = static_cast<std::uint64_t>(random()) * bound;
      low = static_cast<std::uint32_t>(scaled);
    }
  }
  return static_cast<std::uint32_t>(scaled >> 32);
}

// Draws cells by their chances: the cumulative chances searched with one uniform draw.
class CellDrawer {
 public:
  explicit CellDrawer(const std::vector<double>& chance) {
    double sum = 0;
    for (double c : chance) {
      sum += c;
      cumulative_.push_back(sum);
    }
    cumulative_.back() = 2;  // every draw lands somewhere
    even_ = std::all_of(chance.begin(), chance.end(),
                        [&chance](double c) { return c == chance.front(); });
    cells_ = static_cast<std::uint32_t>(chance.size());
    below_ = (0u - cells_) % cells_;
    if (even_ && cells_ <= 256) {
      pairs_ = cells_ * cells_;
      pairs_below_ = (0u - pairs_) % pairs_;
      // x / cells as a product and a shift, exact for every x below 2^16.
      reciprocal_ = (std::uint64_t{1} << 32) / cells_ + 1;
    }
  }
  // Even chances of at most 256 cells: two cells from one draw, an even draw below cells^2
  // read as two digits, every pair as likely. 0 when not.
  bool DrawsPairs() const { return pairs_ > 0; }
  std::pair<std::size_t, std::size_t> DrawPair(pcg32& random) const {
    for (;;) {
      const std::uint64_t scaled = static_cast<std::uint64_t>(random()) * pairs_;
      if (static_cast<std::uint32_t>(scaled) >= pairs_below_) {
        const auto x = static_cast<std::uint32_t>(scaled >> 32);
        const auto first = static_cast<std::uint32_t>((x * reciprocal_) >> 32);
        return {first, x - first * cells_};
      }
    }
  }
  std::size_t Draw(pcg32& random) const {
    if (even_) {
      // Even chances: the high half of a draw times the cells, once the low half's first
      // 2^32 mod cells values (those that would favour some cells) are drawn again.
      for (;;) {
        const std::uint64_t scaled = static_cast<std::uint64_t>(random()) * cells_;
        if (static_cast<std::uint32_t>(scaled) >= below_) return scaled >> 32;
      }
    }
    const double u = random() * (1.0 / 4294967296.0);
    return static_cast<std::size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), u) -
                                    cumulative_.begin());
  }

 private:
  std::vector<double> cumulative_;
  bool even_ = false;
  std::uint32_t cells_ = 1;
  std::uint32_t below_ = 0;
  std::uint32_t pairs_ = 0;
  std::uint32_t pairs_below_ = 0;
  std::uint64_t reciprocal_ = 0;
};

// One binomial draw costs about as much as this many single throws: a table of more throws
// than this times its cells but one is drawn as a chain of binomials, one a cell, each of the
// throws the cells before it left, with the cell's share of the chance they left (so the last
// cell takes the rest); a table of fewer throws one throw at a time. Which way a table is
// drawn follows from its cells and total alone, so the same table is drawn the same way.
// The binomials are Boost's (inversion below a mean of 11, else transformed
// rejection), whose steps are all in its header, unlike the standard library's binomial law,
// whose draws are left to each library: the same Boost gives the same draws.
inline constexpr std::int64_t kThrowsPerBinomial = 10;

// Draws tables of a group's total by its chances, one way or the other.
class TableDrawer {
 public:
  TableDrawer(const std::vector<double>& chance, std::int64_t total)
      : cells_(chance), total_(total) {
    const auto k = static_cast<std::int64_t>(chance.size());
    by_binomials_ = total > kThrowsPerBinomial * (k - 1);
    // The chance of each cell given that none of the cells before it took the throw: its
    // chance over the sum of its own and those after it, summed from the end so that no
    // difference loses digits.
    for (double c : chance) {
      expected_.push_back(static_cast<double>(total) * c);
      inverse_.push_back(1 / expected_.back());
    }
    share_.assign(chance.size(), 1);
    double rest = 0;
    for (std::size_t i = chance.size(); i-- > 0;) {
      rest += chance[i];
      share_[i] = rest > 0 ? std::min(1.0, chance[i] / rest) : 1;
    }
  }
  void Draw(pcg32& random, std::vector<std::int64_t>& counts) const {
    counts.assign(share_.size(), 0);
    if (!by_binomials_) {
      std::int64_t t = 0;
      if (cells_.DrawsPairs()) {
        for (; t + 1 < total_; t += 2) {
          const auto [a, b] = cells_.DrawPair(random);
          ++counts[a];
          ++counts[b];
        }
      }
      for (; t < total_; ++t) ++counts[cells_.Draw(random)];
      return;
    }
    std::int64_t left = total_;
    std::size_t i = 0;
    for (; i + 1 < share_.size() && share_[i] < 1 && left > 0; ++i) {
      boost::random::binomial_distribution<std::int64_t, double> law(left, share_[i]);
      counts[i] = law(random);
      left -= counts[i];
    }
    // The cell that took all it was offered, else the last, holds what is left.
    counts[i] += left;
  }
  // Pearson's statistic of a table of this group, by products with the expected counts'
  // inverses: the observed table is measured this way too, so that equal tables tie.
  double Statistic(const std::vector<std::int64_t>& counts) const {
    double statistic = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const double d = static_cast<double>(counts[i]) - expected_[i];
      statistic += d * d * inverse_[i];
    }
    return statistic;
  }

 private:
  CellDrawer cells_;
  std::vector<double> expected_;
  std::vector<double> inverse_;
  std::vector<double> share_;
  std::int64_t total_ = 0;
  bool by_binomials_ = false;
};

// Runs `draw` (giving one statistic) until `exceedances` draws reach the observed statistic or
// `most_draws` are made. Stopped early, the p-value is the exceedances over the draws: the
// chance under the chances that it is at most h / L is h / L exactly, for every L, where ties
// are none, and less with ties, which are counted as reaching. A run to the limit counts the
// observed table as one of the draws. The lower tail comes of the same draws.
//
// Read with its ties broken at random (from `ties`, a stream of the table's own) the same rule
// gives a p-value whose chance of being at most h / L is h / L exactly, ties or not; drawn
// evenly within its step it is uniform, as the test of many p-values needs. It may need draws
// past the first rule's stop (ties put below do not count), so the draws go on until it stops.
template <typename Draw>
SmallSampleP MonteCarloTails(double observed, std::int64_t exceedances, std::int64_t most_draws,
                             std::uint64_t seed, std::uint64_t ties, Draw draw) {
  SmallSampleP result;
  result.method = PMethod::MonteCarlo;
  result.seed = seed;
  const double tolerance = Tolerance(observed);
  const std::int64_t wanted = std::max<std::int64_t>(1, exceedances);
  const std::int64_t most = std::max<std::int64_t>(1, most_draws);
  pcg32 tie_breaker(ties);
  // The observed statistic's own last digit, and each tied draw's.
  const std::uint32_t observed_digit = tie_breaker();
  std::int64_t at_or_above = 0;
  std::int64_t above_broken = 0;
  std::int64_t at_or_below = 0;
  std::int64_t done = 0;
  std::int64_t reached_at = 0;
  while (done < most && above_broken < wanted) {
    const double x = draw();
    ++done;
    const bool at_least = x >= observed - tolerance;
    const bool at_most = x <= observed + tolerance;
    at_or_above += at_least;
    at_or_below += at_most;
    above_broken += at_least && (!at_most || tie_breaker() > observed_digit);
    if (reached_at == 0 && at_or_above == wanted) reached_at = done;
  }
  const auto ratio = [](std::int64_t a, std::int64_t b) {
    return static_cast<double>(a) / static_cast<double>(b);
  };
  result.draws = done;
  result.upper_tail = reached_at > 0 ? ratio(wanted, reached_at) : ratio(at_or_above + 1, done + 1);
  result.lower_tail = ratio(at_or_below + 1, done + 1);
  if (above_broken >= wanted) {
    result.spread_top = ratio(wanted, done);
    result.spread_bottom = ratio(wanted, done + 1);
  } else {
    result.spread_top = ratio(above_broken + 1, done + 1);
    result.spread_bottom = ratio(above_broken, done + 1);
  }
  return result;
}

// The draws a budget of single throws allows, for tables of `items` throws.
std::int64_t AffordableDraws(std::int64_t items, std::int64_t wanted) {
  // The budget may be exceeded for large tables, since at least 1000 draws, or all those wanted if
  // fewer, are granted. The result is not above wanted, and the inner max avoids dividing by zero
  // items.
  return std::max<std::int64_t>(
      std::min<std::int64_t>(wanted, 1000),
      std::min(wanted, kMonteCarloWork / std::max<std::int64_t>(1, items)));
}

double TableCount(std::int64_t n, std::size_t k) {
  // C(n + k - 1, k - 1), the compositions of n into k cells.
  if (k <= 1) return 1;
  // Log-gamma keeps the factorials from overflowing. For n = 3 and k = 2 this is 4! / (3! * 1!) =
  // 4, up to rounding, which is enough for comparing with a limit.
  return std::exp(std::lgamma(static_cast<double>(n + static_cast<std::int64_t>(k))) -
                  std::lgamma(static_cast<double>(n) + 1) - std::lgamma(static_cast<double>(k)));
}

// P(|O - expected| >= distance) for a count O of the law `law` on least .. most.
template <typename Law>
double TwoSidedCountTail(const Law& law, double expected, double distance, std::int64_t least,
                         std::int64_t most) {
  const double high = std::ceil(expected + distance - 1e-9);
  const double low = std::floor(expected - distance + 1e-9);
  if (high <= static_cast<double>(least) || low >= static_cast<double>(most)) return 1;
  double tail = 0;
  if (high <= static_cast<double>(most)) {
    tail += boost::math::cdf(boost::math::complement(law, high - 1));
  }
  if (low >= static_cast<double>(least)) tail += boost::math::cdf(law, low);
  return std::min(1.0, tail);
}

// A bound the laws' code cannot compute is no bound: the Monte Carlo p-value stands.
template <typename Bound>
double NoThrow(Bound bound) {
  try {
    return bound();
  } catch (const std::exception&) {
    return 1;
  }
}

// A Monte Carlo p-value with no draw at or above the statistic is replaced by the bound when
// the bound is the smaller. The bound (a law's tail for every cell) costs more than the draws
// of a small table, so it is computed only for such a p-value.
template <typename Bound>
SmallSampleP WithBound(SmallSampleP result, Bound bound) {
  if (result.upper_tail * static_cast<double>(result.draws + 1) > 1.0 + 1e-9) return result;
  const double tail = NoThrow(bound);
  if (tail < result.upper_tail) {
    result.method = PMethod::Bound;
    result.upper_tail = tail;
  }
  return result;
}

// A Monte Carlo test stops after some tens of draws when its p-value is not small, so two tests
// that read the same draws would share most of their error, and the tests of many replications
// of one run, each against the same draws, would all lean the same way. So every test reads
// draws of its own: a table's stream follows from the seed and the counts observed, so that the
// same counts and seed give the same p-value, and other counts or another seed (a replication's
// own) draws apart from them.
std::uint64_t Mixed(std::uint64_t hash, std::uint64_t value) {
  // The finaliser of splitmix64 over the value and what came before.
  std::uint64_t z = hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

template <typename Counts>
std::uint64_t MixedCounts(std::uint64_t hash, const Counts& counts) {
  hash = Mixed(hash, counts.size());
  for (const auto c : counts) hash = Mixed(hash, static_cast<std::uint64_t>(c));
  return hash;
}

}  // namespace

double PearsonTailBound(const std::vector<CountGroup>& groups, double statistic) {
  std::vector<Cells> cells;
  std::size_t count = 0;
  for (const CountGroup& group : groups) {
    Cells c = TestedCells(group);
    if (c.chance.size() < 2 || c.total == 0) continue;
    count += c.chance.size();
    cells.push_back(std::move(c));
  }
  if (count == 0 || statistic <= 0) return 1;
  const double share = statistic / static_cast<double>(count);
  double bound = 0;
  for (const Cells& c : cells) {
    for (double chance : c.chance) {
      const double expected = static_cast<double>(c.total) * chance;
      const boost::math::binomial law(static_cast<double>(c.total), chance);
      bound += TwoSidedCountTail(law, expected, std::sqrt(share * expected), 0, c.total);
    }
  }
  return std::min(1.0, bound);
}

double IndependenceTailBound(const std::vector<std::vector<std::int64_t>>& table,
                             double statistic) {
  if (table.empty() || statistic <= 0) return 1;
  const std::size_t columns = table.front().size();
  std::vector<std::int64_t> row_total(table.size(), 0);
  std::vector<std::int64_t> column_total(columns, 0);
  std::int64_t n = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      row_total[i] += table[i][j];
      column_total[j] += table[i][j];
      n += table[i][j];
    }
  }
  std::size_t count = 0;
  for (std::int64_t r : row_total) {
    for (std::int64_t c : column_total) count += r > 0 && c > 0;
  }
  if (count == 0 || n == 0) return 1;
  const double share = statistic / static_cast<double>(count);
  double bound = 0;
  for (std::int64_t r : row_total) {
    for (std::int64_t c : column_total) {
      if (r == 0 || c == 0) continue;
      const double expected =
          static_cast<double>(r) * static_cast<double>(c) / static_cast<double>(n);
      const boost::math::hypergeometric law(static_cast<unsigned>(r), static_cast<unsigned>(c),
                                            static_cast<unsigned>(n));
      bound += TwoSidedCountTail(law, expected, std::sqrt(share * expected),
                                 std::max<std::int64_t>(0, r + c - n), std::min(r, c));
    }
  }
  return std::min(1.0, bound);
}

const char* PMethodName(PMethod method) {
  switch (method) {
    case PMethod::Exact:
      return "exact";
    case PMethod::MonteCarlo:
      return "monte_carlo";
    case PMethod::Bound:
      return "bound";
    case PMethod::Asymptotic:
      break;
  }
  return "asymptotic";
}

// Walks through every possible table recursively and adds its multinomial probability to each tail
// its statistic belongs to. The work grows with TableCount, so PearsonSmallSample checks that
// count before calling.
SmallSampleP PearsonExact(const CountGroup& group) {
  const Cells cells = TestedCells(group);
  SmallSampleP result;
  result.method = PMethod::Exact;
  result.upper_tail = result.lower_tail = 0;
  const std::size_t k = cells.chance.size();
  const std::int64_t n = cells.total;
  // With fewer than two cells or no items just one table is possible, so both tails are certain.
  if (k < 2 || n == 0) {
    result.upper_tail = result.lower_tail = 1;
    return result;
  }
  const double observed = Pearson(cells.observed, cells.chance, n);
  const double tolerance = Tolerance(observed);
  std::vector<double> log_chance;
  for (double c : cells.chance) log_chance.push_back(std::log(c));
  std::vector<std::int64_t> x(k, 0);
  const double log_n_factorial = std::lgamma(static_cast<double>(n) + 1);
  // Every table x of n items in k cells: cells 0 .. k - 2 chosen, the last takes the rest.
  const auto visit = [&](auto&& self, std::size_t cell, std::int64_t left, double log_p) -> void {
    if (cell + 1 == k) {
      x[cell] = left;
      // log_p already holds v * ln(chance) - ln(v!) for the cells chosen before; this adds the
      // last cell, and n! joins on the next line. Two items at even chances give the table (1, 1)
      // a probability of 2 * 0.5 * 0.5 = 0.5.
      const double lp = log_p - std::lgamma(static_cast<double>(left) + 1) +
                        static_cast<double>(left) * log_chance[cell];
      const double p = std::exp(log_n_factorial + lp);
      const double statistic = Pearson(x, cells.chance, n);
      if (statistic >= observed - tolerance) result.upper_tail += p;
      if (statistic <= observed + tolerance) result.lower_tail += p;
      return;
    }
    for (std::int64_t v = 0; v <= left; ++v) {
      x[cell] = v;
      self(self, cell + 1, left - v,
           log_p - std::lgamma(static_cast<double>(v) + 1) +
               static_cast<double>(v) * log_chance[cell]);
    }
  };
  visit(visit, 0, n, 0.0);
  // Rounding in the long sum can carry a tail slightly past 1.
  result.upper_tail = std::min(1.0, result.upper_tail);
  result.lower_tail = std::min(1.0, result.lower_tail);
  return result;
}

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A product without the library's care for infinities and NaNs, which no value here is and
// which would cost a call for every product.
inline std::complex<double> Times(std::complex<double> a, std::complex<double> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// An in-place radix-2 transform of a power-of-two length: a[j] <- sum_i a[i] w^(i j) with
// w = e^(sign 2 pi i / N), from a table of exact roots (no recurrence to gather rounding).
class Transform {
 public:
  explicit Transform(std::size_t size) : size_(size), roots_(size / 2) {
    for (std::size_t j = 0; j < size / 2; ++j) {
      const double angle = kTwoPi * static_cast<double>(j) / static_cast<double>(size);
      roots_[j] = {std::cos(angle), std::sin(angle)};
    }
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < size) ++bits;
    reversed_.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
      std::size_t r = 0;
      for (std::size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
      reversed_[i] = r;
    }
  }
  void Run(std::vector<std::complex<double>>& a, int sign) const {
    for (std::size_t i = 0; i < size_; ++i) {
      if (i < reversed_[i]) std::swap(a[i], a[reversed_[i]]);
    }
    for (std::size_t half = 1; half < size_; half *= 2) {
      const std::size_t step = size_ / (2 * half);
      for (std::size_t start = 0; start < size_; start += 2 * half) {
        for (std::size_t j = 0; j < half; ++j) {
          std::complex<double> w = roots_[j * step];
          if (sign < 0) w = std::conj(w);
          const std::complex<double> t = Times(w, a[start + j + half]);
          a[start + j + half] = a[start + j] - t;
          a[start + j] += t;
        }
      }
    }
  }

 private:
  std::size_t size_;
  std::vector<std::complex<double>> roots_;
  std::vector<std::size_t> reversed_;
};

std::int64_t PowerOfTwoAbove(double x) {
  std::int64_t p = 1;
  while (static_cast<double>(p) <= x) p *= 2;
  return p;
}

// z^k by squaring, for a z whose k-th power is not below 1e-150 in size (the caller drops the
// others as nothing), so that no step reaches the subnormal range, where arithmetic crawls.
std::complex<double> Power(std::complex<double> z, std::int64_t k) {
  std::complex<double> result = 1;
  while (k > 0) {
    if (k & 1) result = Times(result, z);
    k >>= 1;
    if (k == 0) break;
    z = Times(z, z);
  }
  return result;
}

// The laws computed, the latest kKeptEvenLaws of them (a run of many counts of throws, each
// tested once, need not keep them all); one dropped is computed again, to the same values.
constexpr std::size_t kKeptEvenLaws = 32;
std::mutex even_laws_mutex;
std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<const EvenPearsonLaw>> even_laws;
std::deque<std::pair<std::int64_t, std::int64_t>> even_laws_order;

}  // namespace

std::optional<EvenPearsonLaw> ComputeEvenLaw(std::int64_t throws, std::int64_t cells) {
  const std::int64_t n = throws;
  const std::int64_t k = cells;
  if (n < 1 || k < 2) return std::nullopt;
  const double lambda = static_cast<double>(n) / static_cast<double>(k);
  // The counts as even as they can be give the least Q; the window reaches to where X^2 is far
  // beyond its chi-square law (df + 20 of its spreads), which Q given the sum never reaches
  // but with a chance far below the law's rounding.
  const std::int64_t a = n / k;
  const std::int64_t b = n % k;
  const std::int64_t least = (k - b) * a * a + b * (a + 1) * (a + 1);
  const double df = static_cast<double>(k - 1);
  const double top_statistic = df + 20 * std::sqrt(2 * df);
  const double most_q = std::min(static_cast<double>(n) * static_cast<double>(n),
                                 (top_statistic + static_cast<double>(n)) * lambda);
  const std::int64_t q_size = PowerOfTwoAbove(most_q - static_cast<double>(least));
  // The sum is Poisson(n): a length some 30 spreads wide keeps its wrapping negligible.
  const std::int64_t t_size =
      std::max<std::int64_t>(4, PowerOfTwoAbove(30 * std::sqrt(static_cast<double>(n)) + 32));
  if (t_size / 2 * q_size > kMostEvenLawPoints) return std::nullopt;

  // The Poisson chances of a count, up to where they are negligible (and never beyond n,
  // which no count given the sum can pass).
  std::vector<double> poisson;
  const double log_lambda = std::log(lambda);
  for (std::int64_t x = 0; x <= n; ++x) {
    const double log_p =
        static_cast<double>(x) * log_lambda - lambda - std::lgamma(static_cast<double>(x) + 1);
    if (static_cast<double>(x) > lambda && log_p < -80) break;
    poisson.push_back(std::exp(log_p));
  }

  const auto nq = static_cast<std::size_t>(q_size);
  const auto nt = static_cast<std::size_t>(t_size);
  const Transform transform(nq);
  std::vector<std::complex<double>> phi(nq);
  std::vector<std::complex<double>> sum(nq, 0);
  // |z|^2 below this gives |z^k| below 1e-150, far under any chance the law resolves.
  const double negligible = std::exp(-2 * 150 * std::log(10.0) / static_cast<double>(k));
  // The terms of m and N_t - m are conjugate (with r and N_q - r): m from 0 to N_t / 2, the
  // two ends halved, and twice the real part at the end.
  for (std::size_t m = 0; m <= nt / 2; ++m) {
    std::fill(phi.begin(), phi.end(), 0);
    for (std::size_t x = 0; x < poisson.size(); ++x) {
      const double angle = kTwoPi * static_cast<double>((m * x) % nt) / static_cast<double>(nt);
      const auto square = static_cast<std::size_t>(
          (static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(x)) % nq);
      phi[square] += std::polar(poisson[x], angle);
    }
    transform.Run(phi, +1);
    const double shift_angle = -kTwoPi *
                               static_cast<double>((m * static_cast<std::size_t>(n)) % nt) /
                               static_cast<double>(nt);
    std::complex<double> shift = std::polar(1.0, shift_angle);
    if (m == 0 || m == nt / 2) shift *= 0.5;
    for (std::size_t r = 0; r < nq; ++r) {
      if (std::norm(phi[r]) >= negligible) sum[r] += Times(shift, Power(phi[r], k));
    }
  }
  transform.Run(sum, -1);

  EvenPearsonLaw law;
  law.throws = n;
  law.cells = k;
  law.least = least;
  law.chance.assign(nq, 0);
  // Q has the parity of the sum (x^2 and x have the same): the others are rounding only.
  double total = 0;
  for (std::size_t j = 0; j < nq; ++j) {
    const std::int64_t q = least + static_cast<std::int64_t>(j);
    if ((q - n) % 2 != 0) continue;
    const std::size_t at = static_cast<std::size_t>(q) % nq;
    law.chance[j] = std::max(0.0, sum[at].real());
    total += law.chance[j];
  }
  if (!(total > 0)) return std::nullopt;
  for (double& c : law.chance) c /= total;
  return law;
}

std::shared_ptr<const EvenPearsonLaw> EvenLaw(std::int64_t throws, std::int64_t cells) {
  const std::lock_guard lock(even_laws_mutex);
  const auto key = std::make_pair(throws, cells);
  const auto found = even_laws.find(key);
  if (found != even_laws.end()) return found->second;
  std::optional<EvenPearsonLaw> law = ComputeEvenLaw(throws, cells);
  if (!law) return nullptr;
  auto kept = std::make_shared<const EvenPearsonLaw>(std::move(*law));
  even_laws.emplace(key, kept);
  even_laws_order.push_back(key);
  if (even_laws_order.size() > kKeptEvenLaws) {
    even_laws.erase(even_laws_order.front());
    even_laws_order.pop_front();
  }
  return kept;
}

std::optional<SmallSampleP> PearsonEvenExact(const CountGroup& group) {
  const Cells cells = TestedCells(group);
  const auto k = static_cast<std::int64_t>(cells.chance.size());
  const std::int64_t n = cells.total;
  if (k < 2 || n == 0) return std::nullopt;
  const std::shared_ptr<const EvenPearsonLaw> law = EvenLaw(n, k);
  if (law == nullptr) return std::nullopt;
  const double observed = Pearson(cells.observed, cells.chance, n);
  const double tolerance = Tolerance(observed);
  SmallSampleP result;
  result.method = PMethod::Exact;
  result.upper_tail = result.lower_tail = 0;
  const double scale = static_cast<double>(k) / static_cast<double>(n);
  // Summed from the far ends in, so that a small tail keeps its digits.
  for (std::size_t j = law->chance.size(); j-- > 0;) {
    const double statistic =
        scale * static_cast<double>(law->least + static_cast<std::int64_t>(j)) -
        static_cast<double>(n);
    if (statistic < observed - tolerance) break;
    result.upper_tail += law->chance[j];
  }
  for (std::size_t j = 0; j < law->chance.size(); ++j) {
    const double statistic =
        scale * static_cast<double>(law->least + static_cast<std::int64_t>(j)) -
        static_cast<double>(n);
    if (statistic > observed + tolerance) break;
    result.lower_tail += law->chance[j];
  }
  if (result.upper_tail < kEvenLawSmallestTail || result.lower_tail < kEvenLawSmallestTail) {
    return std::nullopt;
  }
  result.upper_tail = std::min(1.0, result.upper_tail);
  result.lower_tail = std::min(1.0, result.lower_tail);
  return result;
}

SmallSampleP PearsonMonteCarlo(const std::vector<CountGroup>& groups, std::int64_t exceedances,
                               std::uint64_t seed) {
  std::vector<Cells> cells;
  std::vector<TableDrawer> drawers;
  double observed = 0;
  std::int64_t items = 0;
  std::uint64_t place = seed;
  for (const CountGroup& group : groups) {
    Cells c = TestedCells(group);
    if (c.chance.size() < 2 || c.total == 0) continue;
    items += c.total;
    drawers.emplace_back(c.chance, c.total);
    observed += drawers.back().Statistic(c.observed);
    place = MixedCounts(place, c.observed);
    cells.push_back(std::move(c));
  }
  std::vector<std::int64_t> counts;
  // Every test draws tables of its own, from the stream its seed and counts choose. Tests that
  // read draws in common (say from a store of tables drawn once for the process) would all err
  // with that store: each p-value would still be one, but the p-values of many replications
  // would lean together, and a test of their spread would see the store, not the dice.
  pcg32 random(Mixed(place, 2));
  const auto draw = [&]() {
    double statistic = 0;
    for (std::size_t g = 0; g < cells.size(); ++g) {
      drawers[g].Draw(random, counts);
      statistic += drawers[g].Statistic(counts);
    }
    return statistic;
  };
  const SmallSampleP tails =
      MonteCarloTails(observed, exceedances, AffordableDraws(items, kMonteCarloMostDraws), seed,
                      Mixed(place, 1), draw);
  return WithBound(tails, [&] { return PearsonTailBound(groups, observed); });
}

SmallSampleP PearsonSmallSample(const std::vector<CountGroup>& groups, std::uint64_t seed) {
  std::size_t tested_groups = 0;
  const CountGroup* only = nullptr;
  double only_tables = 0;
  bool only_even = false;
  for (const CountGroup& group : groups) {
    const Cells c = TestedCells(group);
    if (c.chance.size() >= 2 && c.total > 0) {
      ++tested_groups;
      only = &group;
      only_tables = TableCount(c.total, c.chance.size());
      only_even = std::all_of(c.chance.begin(), c.chance.end(),
                              [&c](double p) { return p == c.chance.front(); });
    }
  }
  if (tested_groups == 1) {
    if (only_tables <= static_cast<double>(kMostExactTables)) return PearsonExact(*only);
    if (only_even) {
      if (std::optional<SmallSampleP> exact = PearsonEvenExact(*only)) return *exact;
    }
  }
  return PearsonMonteCarlo(groups, kMonteCarloExceedances, seed);
}

ContingencyFit ChiSquareIndependence(const std::vector<std::vector<std::int64_t>>& table) {
  ContingencyFit fit;
  if (table.empty()) return fit;
  // The first row sets the width, so every other row must be at least as long.
  const std::size_t columns = table.front().size();
  std::vector<double> row_total(table.size(), 0);
  std::vector<double> column_total(columns, 0);
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      row_total[i] += static_cast<double>(table[i][j]);
      column_total[j] += static_cast<double>(table[i][j]);
      fit.total += table[i][j];
    }
  }
  const auto nonzero = [](const std::vector<double>& v) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [](double x) { return x > 0; }));
  };
  const int rows_used = nonzero(row_total);
  const int columns_used = nonzero(column_total);
  // Empty rows and columns do not count: a 3 by 4 table with one empty column has (3 - 1) * (3 -
  // 1) = 4 degrees of freedom.
  fit.degrees_of_freedom = (rows_used - 1) * (columns_used - 1);
  // The total must be checked too, because an all-zero table gives (0 - 1) * (0 - 1) = 1 degree of
  // freedom.
  fit.tested = fit.total > 0 && fit.degrees_of_freedom > 0;
  if (!fit.tested) return fit;
  const double n = static_cast<double>(fit.total);
  double smallest = n;
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      const double expected = row_total[i] * column_total[j] / n;
      // An empty row or column expects 0, and dividing by it would turn the statistic into NaN.
      if (expected <= 0) continue;
      const double d = static_cast<double>(table[i][j]) - expected;
      fit.statistic += d * d / expected;
      smallest = std::min(smallest, expected);
    }
  }
  fit.smallest_expected = smallest;
  fit.p_value = ChiSquareUpperTail(fit.statistic, fit.degrees_of_freedom);
  return fit;
}

SmallSampleP IndependenceMonteCarlo(const std::vector<std::vector<std::int64_t>>& table,
                                    std::int64_t exceedances, std::uint64_t seed) {
  const double observed = ChiSquareIndependence(table).statistic;
  const std::size_t rows = table.size();
  const std::size_t columns = rows > 0 ? table.front().size() : 0;
  std::vector<std::int64_t> row_total(rows, 0);
  std::vector<std::int64_t> column_total(columns, 0);
  std::vector<int> items;  // the column of every counted item
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      row_total[i] += table[i][j];
      column_total[j] += table[i][j];
      for (std::int64_t c = 0; c < table[i][j]; ++c) items.push_back(static_cast<int>(j));
    }
  }
  const auto size = static_cast<std::int64_t>(items.size());
  // The margins stay, so the expected counts do too.
  std::vector<double> expected(rows * columns, 0);
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      expected[i * columns + j] = size > 0 ? static_cast<double>(row_total[i]) *
                                                 static_cast<double>(column_total[j]) /
                                                 static_cast<double>(size)
                                           : 0;
    }
  }
  // The largest row takes what the others leave, so only the others' items are dealt.
  const std::size_t rest = static_cast<std::size_t>(
      std::max_element(row_total.begin(), row_total.end()) - row_total.begin());
  std::int64_t dealt = 0;
  for (std::size_t i = 0; i < rows; ++i) dealt += i == rest ? 0 : row_total[i];
  // Pearson's statistic is the sum over the cells of count^2 / expected, less the items. The
  // largest row's count in a column is the column's total less what the other rows drew
  // there, and a column's total over its expected count in that row is the same for every
  // column (the items over the row's total), so that row's part is a constant, less a sum
  // over what was dealt. The statistic of a drawn table is thus summed as its items are
  // dealt, each adding (2 k + 1) / expected for the k already in its cell, with no pass over
  // the whole table.
  std::vector<double> inverse(rows * columns, 0);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (expected[k] > 0) inverse[k] = 1 / expected[k];
  }
  const double n_items = static_cast<double>(size);
  const double rest_items = static_cast<double>(rows > 0 ? row_total[rest] : 0);
  const double base = rest_items > 0
                          ? n_items * n_items / rest_items -
                                2 * n_items * static_cast<double>(dealt) / rest_items - n_items
                          : 0;
  std::uint64_t place = seed;
  for (const auto& row : table) place = MixedCounts(place, row);
  pcg32 random(place);
  std::vector<std::int64_t> drawn(rows * columns, 0);
  std::vector<std::int64_t> others(columns, 0);
  const double* rest_inverse = rows > 0 ? &inverse[rest * columns] : nullptr;
  const auto n = static_cast<std::uint32_t>(items.size());
  // With one row dealt, its count in a column is also what the largest row misses there: one
  // count a column, and one weight, the two inverses summed.
  std::size_t dealt_rows = 0;
  std::size_t dealt_row = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    if (i != rest && row_total[i] > 0) {
      ++dealt_rows;
      dealt_row = i;
    }
  }
  std::vector<double> weight(columns, 0);
  if (dealt_rows == 1) {
    for (std::size_t j = 0; j < columns; ++j) {
      weight[j] = inverse[dealt_row * columns + j] + rest_inverse[j];
    }
  }
  const auto draw_one_row = [&]() {
    double part = 0;
    const auto items_dealt = static_cast<std::uint32_t>(dealt);
    for (std::uint32_t position = 0; position < items_dealt; ++position) {
      if (position + 1 < n) {
        std::swap(items[position], items[position + Below(random, n - position)]);
      }
      const auto j = static_cast<std::size_t>(items[position]);
      part += static_cast<double>(2 * others[j]++ + 1) * weight[j];
    }
    for (std::uint32_t k = 0; k < items_dealt; ++k) others[static_cast<std::size_t>(items[k])] = 0;
    return std::max(0.0, base + part);
  };
  const auto draw = [&]() {
    if (dealt_rows == 1) return draw_one_row();
    // Deal the items out in a random order, each settled as it is drawn: the rows but the
    // largest take the first ones. The cells' part and the columns' part are summed apart.
    double cells_part = 0;
    double columns_part = 0;
    std::uint32_t position = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      if (i == rest) continue;
      std::int64_t* row_drawn = &drawn[i * columns];
      const double* row_inverse = &inverse[i * columns];
      for (std::int64_t c = 0; c < row_total[i]; ++c, ++position) {
        if (position + 1 < n) {
          std::swap(items[position], items[position + Below(random, n - position)]);
        }
        const auto j = static_cast<std::size_t>(items[position]);
        cells_part += static_cast<double>(2 * row_drawn[j]++ + 1) * row_inverse[j];
        columns_part += static_cast<double>(2 * others[j]++ + 1) * rest_inverse[j];
      }
    }
    for (std::uint32_t k = 0; k < position; ++k) others[static_cast<std::size_t>(items[k])] = 0;
    position = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      if (i == rest) continue;
      for (std::int64_t c = 0; c < row_total[i]; ++c) {
        drawn[i * columns + static_cast<std::size_t>(items[position++])] = 0;
      }
    }
    const double statistic = base + cells_part + columns_part;
    return std::max(0.0, statistic);
  };
  return WithBound(
      MonteCarloTails(observed, exceedances, AffordableDraws(dealt, kMonteCarloMostDraws), seed,
                      Mixed(place, 1), draw),
      [&] { return IndependenceTailBound(table, observed); });
}

SmallSampleP IndependenceSmallSample(const std::vector<std::vector<std::int64_t>>& table,
                                     std::uint64_t seed) {
  return IndependenceMonteCarlo(table, kMonteCarloExceedances, seed);
}

}  // namespace vardello
