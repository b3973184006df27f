#include "rangetest/box_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace vardello {

void ShortText::Assign(std::string_view text) {
  size_ = std::min(text.size(), data_.size());
  std::copy_n(text.data(), size_, data_.data());
}

void ShortText::Append(std::string_view text) {
  const std::size_t room = data_.size() - size_;
  const std::size_t n = std::min(text.size(), room);
  std::copy_n(text.data(), n, data_.data() + size_);
  size_ += n;
}

namespace {

// "00" to "99", two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

std::size_t DigitCount(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 10000) {
    v /= 10000;
    n += 4;
  }
  if (v >= 10) ++n;
  if (v >= 100) ++n;
  if (v >= 1000) ++n;
  return n;
}

// The decimal digits of `v` at `out`; returns how many.
std::size_t WriteDigits(char* out, std::uint64_t v) {
  const std::size_t length = DigitCount(v);
  char* p = out + length;
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (v >= 10) {
    const auto pair = static_cast<std::size_t>(v) * 2;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return length;
}

constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The general form of a value from 1 to below 1e15 (where it is plain fixed notation), when
// its 15 significant digits can be told without writing out its exact binary value: false
// when it lies too close to half-way between two 15-digit decimals, or outside that range.
bool WriteGeneralQuickly(ShortText& out, double value, char separator) {
  if (!(value >= 1 && value < 1e15)) return false;
  std::size_t integer_digits = 1;
  while (integer_digits < 15 && value >= kPowersOfTen[integer_digits]) ++integer_digits;
  // The value with all 15 significant digits before the point. Both the power and the
  // product's rounding are exact to half a unit in its last place.
  const double scaled = value * kPowersOfTen[15 - integer_digits];
  if (!(scaled >= 1e14 && scaled < 1e15)) return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  const double unit = std::nextafter(scaled, 2e15) - scaled;
  if (std::fabs(fraction - 0.5) <= unit) return false;
  const auto rounded = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
  if (rounded >= 1000000000000000ULL) return false;  // carried into a 16th digit

  std::array<char, 16> digits{};
  WriteDigits(digits.data(), rounded);  // exactly 15 digits
  std::size_t last = 15;                // trailing zeros of the fraction are not written
  while (last > integer_digits && digits[last - 1] == '0') --last;
  char* p = out.Begin();
  p = std::copy_n(digits.data(), integer_digits, p);
  if (last > integer_digits) {
    *p++ = separator;
    p = std::copy(digits.data() + integer_digits, digits.data() + last, p);
  }
  out.SetSize(static_cast<std::size_t>(p - out.Begin()));
  return true;
}

}  // namespace

void WriteInt(ShortText& out, std::int64_t value) {
  char* p = out.Begin();
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0 - magnitude;
  }
  p += WriteDigits(p, magnitude);
  out.SetSize(static_cast<std::size_t>(p - out.Begin()));
}

void WriteGeneral(ShortText& out, double value, char separator) {
  if (WriteGeneralQuickly(out, value, separator)) return;
  // A negative zero is still zero at the table.
  if (value == 0) value = 0;
  const auto result = std::to_chars(out.Begin(), out.End(), value, std::chars_format::general, 15);
  out.SetSize(static_cast<std::size_t>(result.ptr - out.Begin()));
  if (separator != '.') std::replace(out.Begin(), result.ptr, '.', separator);
}

double FixedPattern::Write(double value, char separator, ShortText& out) const {
  const double shown = percent_ ? value * 100 : value;
  const double magnitude = std::fabs(shown) * scale_;
  // The text is the value first cut to 15 significant digits, then rounded half away from
  // zero at the last digit shown. Both steps together move the scaled value by far less than
  // 1e-13 of itself, so unless its fraction lies that close to one half, rounding it directly
  // gives the same last digit.
  constexpr double kExact = 1e15;  // below 2^50: the fraction is exact
  const double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;
  if (!(magnitude < kExact) || std::fabs(fraction - 0.5) <= magnitude * 1e-13) {
    const std::string text = FormatPattern(value, pattern_, separator);
    out.Assign(text);
    return ReadNumber(text, separator);
  }
  const auto rounded = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
  const bool negative = std::signbit(shown) && rounded != 0;

  // The digits of the rounded value, with leading zeros up to the places the pattern wants.
  std::array<char, 24> digits;
  const std::size_t length = rounded != 0 ? WriteDigits(digits.data(), rounded) : 0;
  const auto decimals = static_cast<std::size_t>(decimals_);
  const std::size_t integer_length = length > decimals ? length - decimals : 0;
  const std::size_t integer_shown =
      std::max(integer_length, static_cast<std::size_t>(integer_digits_));

  char* p = out.Begin();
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
  out.SetSize(static_cast<std::size_t>(p - out.Begin()));

  // Read back, the text is the decimal rounded / 10^decimals; dividing the two exact doubles
  // rounds that quotient to the nearest double exactly as reading the text does.
  const double back = static_cast<double>(rounded) / scale_;
  return negative ? -back : back;
}

std::int64_t ReadInt64(std::string_view text, char separator) {
  const double value = std::nearbyint(ReadNumber(text, separator));
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int32_t ReadInt32(std::string_view text, char separator) {
  return RoundToInt32(ReadNumber(text, separator));
}

}  // namespace vardello
