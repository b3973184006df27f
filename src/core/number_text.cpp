#include "core/number_text.h"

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

// A pattern such as "     0.000" or "00.000%", taken apart once per call (they are a few
// characters long, so this costs less than the digits do).
struct Pattern {
  std::string_view prefix;  // literal text before the first digit place (the blanks)
  int integer_digits = 0;   // the least number of integer digits, leading zeros added
  bool has_point = false;
  int decimals = 0;         // exactly this many digits after the separator
  std::string_view suffix;  // literal text after the last digit place
  bool percent = false;
};

Pattern ParsePattern(std::string_view text) {
  Pattern p;
  std::size_t i = 0;
  while (i < text.size() && text[i] != '0' && text[i] != '.') ++i;
  p.prefix = text.substr(0, i);
  while (i < text.size() && text[i] == '0') {
    ++p.integer_digits;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    p.has_point = true;
    ++i;
    while (i < text.size() && text[i] == '0') {
      ++p.decimals;
      ++i;
    }
  }
  p.suffix = text.substr(i);
  p.percent = p.suffix.find('%') != std::string_view::npos;
  return p;
}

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

std::string NonFiniteText(double value, const Pattern& p) {
  std::string out(p.prefix);
  out += std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
  out += p.suffix;
  return out;
}

}  // namespace

std::string IntText(std::int64_t value) {
  std::array<char, kShortBuffer> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string GeneralNumber(double value, char separator) {
  // A negative zero is still zero at the table.
  if (value == 0) value = 0;
  std::array<char, kShortBuffer> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 15);
  std::string out(buffer.data(), result.ptr);
  if (separator != '.') {
    for (char& c : out) {
      if (c == '.') c = separator;
    }
  }
  return out;
}

std::string FormatPattern(double value, std::string_view pattern, char separator) {
  const Pattern p = ParsePattern(pattern);
  if (p.percent) value *= 100;
  if (!std::isfinite(value)) return NonFiniteText(value, p);

  const bool negative = std::signbit(value);
  const Digits15 d = SignificantDigits(std::fabs(value));
  const int decimals = p.decimals;

  // The shown value as an integer count of its last decimal place: `kept` digits of the
  // 15, padded with zeros, rounded up when the first dropped digit is 5 or more.
  const int point = d.exponent + 1;  // digits before the decimal point
  const int kept = point + decimals;
  std::string scaled;  // decimal digits, most significant first
  if (kept >= 0) {
    scaled.resize(static_cast<std::size_t>(kept), '0');
    for (int k = 0; k < kept && k < 15; ++k) {
      scaled[static_cast<std::size_t>(k)] = d.digit[static_cast<std::size_t>(k)];
    }
    if (kept < 15 && d.digit[static_cast<std::size_t>(kept)] >= '5') {
      int k = kept - 1;
      while (k >= 0 && scaled[static_cast<std::size_t>(k)] == '9') {
        scaled[static_cast<std::size_t>(k)] = '0';
        --k;
      }
      if (k >= 0) {
        ++scaled[static_cast<std::size_t>(k)];
      } else {
        scaled.insert(scaled.begin(), '1');
      }
    }
  }
  // Leading zeros (a zero value) carry no weight.
  std::size_t first = scaled.find_first_not_of('0');
  if (first == std::string::npos) first = scaled.size();
  const std::string_view significant = std::string_view(scaled).substr(first);
  const bool shown_negative = negative && !significant.empty();

  const auto length = static_cast<int>(significant.size());
  const int integer_length = length > decimals ? length - decimals : 0;
  const int integer_shown = integer_length > p.integer_digits ? integer_length : p.integer_digits;

  std::string out;
  out.reserve(p.prefix.size() + 1 + static_cast<std::size_t>(integer_shown) + 1 +
              static_cast<std::size_t>(decimals) + p.suffix.size());
  out += p.prefix;
  if (shown_negative) out += '-';
  out.append(static_cast<std::size_t>(integer_shown - integer_length), '0');
  out += significant.substr(0, static_cast<std::size_t>(integer_length));
  if (p.has_point) {
    out += separator;
    const int fraction_length = length - integer_length;
    out.append(static_cast<std::size_t>(decimals - fraction_length), '0');
    out += significant.substr(static_cast<std::size_t>(integer_length));
  }
  out += p.suffix;
  return out;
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
