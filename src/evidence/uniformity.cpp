// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/uniformity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vardello {

namespace {

// A square matrix with a decimal exponent beside it, so that its powers do not overflow.
struct ScaledMatrix {
  int size = 0;
  std::vector<double> cell;
  int exponent = 0;  // the true matrix is cell * 10^exponent
};

ScaledMatrix Multiply(const ScaledMatrix& a, const ScaledMatrix& b) {
  ScaledMatrix c{a.size, std::vector<double>(a.cell.size(), 0.0), a.exponent + b.exponent};
  const int m = a.size;
  for (int i = 0; i < m; ++i) {
    for (int k = 0; k < m; ++k) {
      const double aik = a.cell[static_cast<std::size_t>(i * m + k)];
      if (aik == 0) continue;
      for (int j = 0; j < m; ++j) {
        c.cell[static_cast<std::size_t>(i * m + j)] +=
            aik * b.cell[static_cast<std::size_t>(k * m + j)];
      }
    }
  }
  // Keep the middle cell near 1; every product stays in range.
  const std::size_t middle = static_cast<std::size_t>((m / 2) * m + m / 2);
  if (c.cell[middle] > 1e140) {
    for (double& x : c.cell) x *= 1e-140;
    c.exponent += 140;
  }
  return c;
}

ScaledMatrix Power(const ScaledMatrix& base, std::size_t n) {
  if (n == 1) return base;
  ScaledMatrix half = Power(base, n / 2);
  ScaledMatrix square = Multiply(half, half);
  return n % 2 == 0 ? square : Multiply(base, square);
}

// P(D_n < d) exactly, after Marsaglia, Tsang and Wang (2003): the n-th power of a
// (2k - 1)-square matrix, k = floor(n d) + 1. Its cost grows as (n d)^3 log n, so it serves
// the middle of the law for moderate n.
double ExactLowerTail(std::size_t n, double d) {
  const double nd = static_cast<double>(n) * d;
  const int k = static_cast<int>(nd) + 1;
  const int m = 2 * k - 1;
  const double h = k - nd;
  ScaledMatrix H{m, std::vector<double>(static_cast<std::size_t>(m * m), 0.0), 0};
  const auto at = [&H, m](int i, int j) -> double& {
    return H.cell[static_cast<std::size_t>(i * m + j)];
  };
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) at(i, j) = i - j + 1 < 0 ? 0 : 1;
  }
  for (int i = 0; i < m; ++i) {
    at(i, 0) -= std::pow(h, i + 1);
    at(m - 1, i) -= std::pow(h, m - i);
  }
  if (2 * h - 1 > 0) at(m - 1, 0) += std::pow(2 * h - 1, m);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      for (int g = 1; g <= i - j + 1; ++g) at(i, j) /= g;
    }
  }
  const ScaledMatrix Q = Power(H, n);
  double s = Q.cell[static_cast<std::size_t>((k - 1) * m + (k - 1))];
  int exponent = Q.exponent;
  for (std::size_t i = 1; i <= n; ++i) {
    s = s * static_cast<double>(i) / static_cast<double>(n);
    if (s < 1e-140) {
      s *= 1e140;
      exponent -= 140;
    }
  }
  return s * std::pow(10.0, exponent);
}

// P(D_n+ >= d), the one-sided law, by Smirnov's sum of positive terms (Birnbaum and Tingey,
// 1951). Both one-sided gaps reach d only with a chance of the order of the square of this
// one, so twice it is the two-sided tail to many digits wherever that tail is small.
double OneSidedUpperTail(std::size_t n, double d) {
  if (d <= 0) return 1;
  if (d >= 1) return 0;
  const double nn = static_cast<double>(n);
  const auto last = static_cast<std::size_t>(std::floor(nn * (1 - d)));
  const double log_n_factorial = std::lgamma(nn + 1);
  double sum = 0;
  for (std::size_t j = 0; j <= last && j <= n; ++j) {
    const double jj = static_cast<double>(j);
    const double low = 1 - d - jj / nn;
    const double high = d + jj / nn;
    if (low <= 0 && j < n) continue;  // the term is 0
    double log_term = log_n_factorial - std::lgamma(jj + 1) - std::lgamma(nn - jj + 1) +
                      (jj - 1) * std::log(high);
    if (j < n) log_term += (nn - jj) * std::log(low);
    sum += std::exp(log_term);
  }
  return std::min(1.0, d * sum);
}

// Kolmogorov's limiting law with Stephens' correction of the scale for finite n.
double AsymptoticUpperTail(std::size_t n, double d) {
  const double root = std::sqrt(static_cast<double>(n));
  const double x = (root + 0.12 + 0.11 / root) * d;
  double sum = 0;
  for (int k = 1; k <= 100; ++k) {
    const double term = std::exp(-2.0 * k * k * x * x);
    sum += (k % 2 == 1 ? term : -term);
    if (term < 1e-17) break;
  }
  return std::clamp(2 * sum, 0.0, 1.0);
}

}  // namespace

double KolmogorovSmirnovUpperTail(std::size_t n, double d) {
  if (n == 0 || d <= 0) return 1;
  if (d >= 1) return 0;
  const double nn = static_cast<double>(n);
  if (d <= 0.5 / nn) return 1;  // D_n is never below 1/(2n)
  // In the tail, twice the one-sided law: exact in its own terms, and without the loss of
  // digits of 1 - P(D_n < d).
  const double tail = 2 * OneSidedUpperTail(n, d);
  if (tail < 0.01 || d >= 0.5) return std::min(1.0, tail);
  // The exact matrix law costs (n d)^3: up to a few thousand values it takes milliseconds.
  if (n <= 2000) return std::clamp(1 - ExactLowerTail(n, d), 0.0, 1.0);
  return AsymptoticUpperTail(n, d);
}

UniformityTest KolmogorovSmirnovUniform(std::vector<double> values) {
  UniformityTest test;
  test.count = values.size();
  if (values.empty()) return test;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  double d = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double u = std::clamp(values[i], 0.0, 1.0);
    const double below = static_cast<double>(i) / n;
    const double above = static_cast<double>(i + 1) / n;
    d = std::max({d, above - u, u - below});
  }
  test.statistic = d;
  test.p_value = KolmogorovSmirnovUpperTail(values.size(), d);
  return test;
}

}  // namespace vardello
