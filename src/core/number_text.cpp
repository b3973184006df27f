// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace vardello {

namespace {

// Room for any int64 and for any double written with 15 significant digits.
constexpr std::size_t kShortBuffer = 32;

// The 15 significant digits of |value| and the power of ten of the first one, as "%.15g" would
// choose them.
struct Digits15 {
  std::array<char, 15> digit{};
  int exponent = 0;
};

Digits15 SignificantDigits(double magnitude) {
  std::array<char, kShortBuffer> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, 14);
  // "d.ddddddddddddddde+XX"
  Digits15 d;
  d.digit[0] = buffer[0];
  for (std::size_t k = 1; k < 15; ++k) d.digit[k] = buffer[k + 1];
  const char* e = buffer.data() + 17;  // just past the 'e'
  const bool negative = *e == '-';
  int exponent = 0;
  for (++e; e < result.ptr; ++e) exponent = exponent * 10 + (*e - '0');
  d.exponent = negative ? -exponent : exponent;
  return d;
}

}  // namespace

void NumberText::Append(std::string_view text) {
  const std::size_t n = std::min(text.size(), data_.size() - size_);
  std::copy_n(text.data(), n, data_.data() + size_);
  size_ += n;
}

void WriteInt(std::int64_t value, NumberText& out) {
  const auto result = std::to_chars(out.data_.data(), out.data_.data() + out.data_.size(), value);
  out.size_ = static_cast<std::size_t>(result.ptr - out.data_.data());
}

std::string IntText(std::int64_t value) {
  NumberText text;
  WriteInt(value, text);
  return std::string(text.View());
}

void WriteGeneral(double value, char separator, NumberText& out) {
  // A negative zero is still zero at the table.
  if (value == 0) value = 0;
  char* begin = out.data_.data();
  const auto result =
      std::to_chars(begin, begin + out.data_.size(), value, std::chars_format::general, 15);
  out.size_ = static_cast<std::size_t>(result.ptr - begin);
  if (separator != '.') std::replace(begin, result.ptr, '.', separator);
}

std::string GeneralNumber(double value, char separator) {
  NumberText text;
  WriteGeneral(value, separator, text);
  return std::string(text.View());
}

double NumberPattern::Write(double value, char separator, NumberText& out) const {
  const double shown = percent_ ? value * 100 : value;
  const double magnitude = std::fabs(shown) * scale_;
  // The text is the value first cut to 15 significant digits, then rounded half away from
  // zero at the last digit shown. Both steps together move the scaled value by far less than
  // 1e-13 of itself, so unless its fraction lies that close to one half, rounding it directly
  // gives the same last digit; only those few values (and the huge ones) take the long way.
  constexpr double kExact = 1e15;  // below 2^50: the fraction is exact
  const double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;
  if (!(magnitude < kExact) || std::fabs(fraction - 0.5) <= magnitude * 1e-13) {
    return WriteExactly(value, separator, out);
  }
  const auto rounded = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
  const bool negative = std::signbit(shown) && rounded != 0;

  // The digits of the rounded value, with leading zeros up to the places the pattern wants.
  std::array<char, kShortBuffer> digits;
  std::size_t length = 0;
  if (rounded != 0) {
    length = static_cast<std::size_t>(
        std::to_chars(digits.data(), digits.data() + digits.size(), rounded).ptr - digits.data());
  }
  const auto decimals = static_cast<std::size_t>(decimals_);
  const std::size_t integer_length = length > decimals ? length - decimals : 0;
  const std::size_t integer_shown =
      std::max(integer_length, static_cast<std::size_t>(integer_digits_));

  char* p = out.data_.data();
  p = std::copy(prefix_.begin(), prefix_.end(), p);
  if (negative) *p++ = '-';
  p = std::fill_n(p, integer_shown - integer_length, '0');
  p = std::copy_n(digits.data(), integer_length, p);
  if (has_point_) {
    *p++ = separator;
    const std::size_t fraction_length = length - integer_length;
    p = std::fill_n(p, decimals - fraction_length, '0');
    p = std::copy_n(digits.data() + integer_length, fraction_length, p);
  }
  p = std::copy(suffix_.begin(), suffix_.end(), p);
  out.size_ = static_cast<std::size_t>(p - out.data_.data());

  // Read back, the text is the decimal rounded / 10^decimals; dividing the two exact doubles
  // rounds that quotient to the nearest double exactly as reading the text does.
  const double back = static_cast<double>(rounded) / scale_;
  return negative ? -back : back;
}

double NumberPattern::WriteExactly(double value, char separator, NumberText& out) const {
  out.Clear();
  if (percent_) value *= 100;
  if (!std::isfinite(value)) {
    out.Append(prefix_);
    out.Append(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
    out.Append(suffix_);
    return ReadNumber(out.View(), separator);
  }

  const bool negative = std::signbit(value);
  const Digits15 d = SignificantDigits(std::fabs(value));

  // The shown value as an integer count of its last decimal place: `kept` digits of the
  // 15, padded with zeros, rounded up when the first dropped digit is 5 or more. One more
  // place in front takes a carry.
  const int point = d.exponent + 1;  // digits before the decimal point
  const int kept = point + decimals_;
  std::array<char, 400> scaled;
  std::size_t scaled_length = 0;
  if (kept >= 0) {
    scaled_length = static_cast<std::size_t>(kept) + 1;
    std::fill_n(scaled.begin(), scaled_length, '0');
    for (int k = 0; k < kept && k < 15; ++k) {
      scaled[static_cast<std::size_t>(k) + 1] = d.digit[static_cast<std::size_t>(k)];
    }
    if (kept < 15 && d.digit[static_cast<std::size_t>(kept)] >= '5') {
      std::size_t k = static_cast<std::size_t>(kept);
      while (scaled[k] == '9') scaled[k--] = '0';
      ++scaled[k];
    }
  }
  // Leading zeros (a zero value) carry no weight.
  std::size_t first = 0;
  while (first < scaled_length && scaled[first] == '0') ++first;
  const std::string_view significant(scaled.data() + first, scaled_length - first);
  const bool shown_negative = negative && !significant.empty();

  const auto length = static_cast<int>(significant.size());
  const int integer_length = length > decimals_ ? length - decimals_ : 0;
  const int integer_shown = std::max(integer_length, integer_digits_);

  out.Append(prefix_);
  if (shown_negative) out.Append('-');
  for (int k = integer_length; k < integer_shown; ++k) out.Append('0');
  out.Append(significant.substr(0, static_cast<std::size_t>(integer_length)));
  if (has_point_) {
    out.Append(separator);
    const int fraction_length = length - integer_length;
    for (int k = fraction_length; k < decimals_; ++k) out.Append('0');
    out.Append(significant.substr(static_cast<std::size_t>(integer_length)));
  }
  out.Append(suffix_);
  return ReadNumber(out.View(), separator);
}

std::string FormatPattern(double value, std::string_view pattern, char separator) {
  NumberText text;
  NumberPattern(pattern).Write(value, separator, text);
  return std::string(text.View());
}

std::int64_t RoundToInt64(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int16_t RoundToInt16(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= 32767.0) return std::numeric_limits<std::int16_t>::max();
  if (r <= -32768.0) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(r);
}

double ReadNumber(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto is_digit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };

  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t start = i;  // the unsigned number begins here
  std::size_t mantissa_digits = 0;
  // The power of ten of the leading significant digit, for telling an overflow from an
  // underflow when the value is beyond a double.
  long long magnitude = 0;
  bool seen_significant = false;
  while (is_digit(i)) {
    if (seen_significant) {
      ++magnitude;
    } else if (text[i] != '0') {
      seen_significant = true;
    }
    ++mantissa_digits;
    ++i;
  }
  std::size_t point = std::string_view::npos;
  if (i < n && text[i] == separator) {
    point = i;
    ++i;
    while (is_digit(i)) {
      if (!seen_significant) {
        --magnitude;
        if (text[i] != '0') seen_significant = true;
      }
      ++mantissa_digits;
      ++i;
    }
  }
  if (mantissa_digits == 0 || !seen_significant) return 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    bool exponent_negative = false;
    if (k < n && (text[k] == '+' || text[k] == '-')) {
      exponent_negative = text[k] == '-';
      ++k;
    }
    if (is_digit(k)) {
      long long exponent = 0;
      while (is_digit(k)) {
        if (exponent < 100000) exponent = exponent * 10 + (text[k] - '0');
        ++k;
      }
      magnitude += exponent_negative ? -exponent : exponent;
      i = k;
    }
  }

  // from_chars wants '.' and no '+'; the sign is put back afterwards.
  std::string_view number = text.substr(start, i - start);
  std::string copy;
  if (point != std::string_view::npos && separator != '.') {
    copy.assign(number);
    copy[point - start] = '.';
    number = copy;
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

}  // namespace vardello
