#pragma once

#include <cstdint>
#include <vector>

namespace vardello {

// A running mean and variance of one figure across replications (Welford's update, so a
// long run loses no precision to the sum of squares).
class RunningMean {
 public:
  void Add(double value) {
    ++count_;
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    squares_ += delta * (value - mean_);
  }
  std::int64_t Count() const { return count_; }
  double Mean() const { return mean_; }
  // The sample variance (n - 1 in the denominator); 0 below two values.
  double Variance() const { return count_ > 1 ? squares_ / static_cast<double>(count_ - 1) : 0.0; }

 private:
  std::int64_t count_ = 0;
  double mean_ = 0;
  double squares_ = 0;
};

// A mean with its standard error and a two-sided 95 % Student's t interval (n - 1 degrees of
// freedom). With fewer than two values there is no error, and `has_interval` is false.
struct MeanInterval {
  std::int64_t count = 0;
  double mean = 0;
  double standard_error = 0;
  double low = 0;
  double high = 0;
  bool has_interval = false;
};
MeanInterval StudentInterval(const RunningMean& values);

// The one-sample Kolmogorov-Smirnov test of values against the uniform law on [0, 1]: the
// largest distance D between their empirical distribution and the diagonal, and the chance of
// a distance at least as large from uniform values. The chance is Kolmogorov's limit law taken
// at (sqrt(n) + 0.12 + 0.11 / sqrt(n)) D, Stephens' correction, which holds to a few per cent
// from n = 5 on. Sorts `values`.
struct KolmogorovSmirnov {
  std::int64_t count = 0;
  double statistic = 0;
  double p_value = 1;
};
KolmogorovSmirnov UniformityTest(std::vector<double>& values);

// The chance that Kolmogorov's limit law exceeds `lambda`.
double KolmogorovTail(double lambda);

}  // namespace vardello
