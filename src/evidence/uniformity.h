// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <vector>

namespace vardello {

// Whether values (p-values, as a rule) are uniform on [0, 1]: the Kolmogorov-Smirnov test.
struct UniformityTest {
  std::size_t count = 0;
  double statistic = 0;  // D, the largest gap between the empirical and the uniform law
  double p_value = 1;    // P(D_n >= statistic) under uniformity; 1 with no values
};

UniformityTest KolmogorovSmirnovUniform(std::vector<double> values);

// P(D_n >= d) for n values drawn uniformly, as one function of n and d so that it can be
// checked on its own.
double KolmogorovSmirnovUpperTail(std::size_t n, double d);

}  // namespace vardello
