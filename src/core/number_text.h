// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vardello {

// The number texts every box of the window is written with. The decimal separator is a
// parameter: the window passes its locale's, the headless runner '.'.
//
// The writers put the text into a buffer of the caller's (NumberText), so that a refresh that
// writes hundreds of boxes allocates nothing; the functions returning std::string are the same
// texts for callers that keep them.

// Room for one number text: any double in any pattern (309 integer digits at most, with the
// blanks, the decimals and the sign).
class NumberText {
 public:
  std::string_view View() const { return {data_.data(), size_}; }
  operator std::string_view() const { return View(); }
  void Clear() { size_ = 0; }
  void Append(std::string_view text);
  void Append(char c) {
    if (size_ < data_.size()) data_[size_++] = c;
  }

 private:
  friend void WriteInt(std::int64_t value, NumberText& out);
  friend void WriteGeneral(double value, char separator, NumberText& out);
  friend class NumberPattern;
  std::array<char, 400> data_;
  std::size_t size_ = 0;
};

// A fixed pattern such as "00.000%", "00.00%", "00.0000%", "0.000000", "0.0000" or
// "     0.000": leading blanks are kept, the zeros before the point give the least number of
// integer digits, the zeros after it the exact number of decimals, and a trailing '%'
// multiplies the value by 100. The value is first cut to 15 significant digits, then that
// decimal is rounded half away from zero at the last digit shown; a result that rounds to zero
// has no sign. Taken apart once, where it is declared.
class NumberPattern {
 public:
  constexpr explicit NumberPattern(std::string_view pattern) {
    std::size_t i = 0;
    while (i < pattern.size() && pattern[i] != '0' && pattern[i] != '.') ++i;
    prefix_ = pattern.substr(0, i);
    while (i < pattern.size() && pattern[i] == '0') {
      ++integer_digits_;
      ++i;
    }
    if (i < pattern.size() && pattern[i] == '.') {
      has_point_ = true;
      ++i;
      while (i < pattern.size() && pattern[i] == '0') {
        ++decimals_;
        ++i;
      }
    }
    suffix_ = pattern.substr(i);
    percent_ = suffix_.find('%') != std::string_view::npos;
    for (int k = 0; k < decimals_; ++k) scale_ *= 10;
  }

  // Writes `value` (replacing what `out` held) and returns the number the text reads back as
  // (ReadNumber of it).
  double Write(double value, char separator, NumberText& out) const;
  // The same text the long way, digit by digit from the 15 significant digits: what Write
  // does for values close to half-way, and what its quick way is checked against.
  double WriteExactly(double value, char separator, NumberText& out) const;

 private:
  std::string_view prefix_;  // literal text before the first digit place (the blanks)
  int integer_digits_ = 0;   // the least number of integer digits, leading zeros added
  bool has_point_ = false;
  int decimals_ = 0;         // exactly this many digits after the separator
  std::string_view suffix_;  // literal text after the last digit place
  bool percent_ = false;
  double scale_ = 1;  // 10 to the power of decimals
};

// The patterns of the window.
inline constexpr NumberPattern kPercent2{"00.00%"};
inline constexpr NumberPattern kPercent3{"00.000%"};
inline constexpr NumberPattern kPercent4{"00.0000%"};
inline constexpr NumberPattern kFraction6{"0.000000"};
inline constexpr NumberPattern kFraction4{"0.0000"};
inline constexpr NumberPattern kBlanks3{"     0.000"};

// Plain decimal integer: a minus sign for negatives, no other sign, no blanks.
void WriteInt(std::int64_t value, NumberText& out);
std::string IntText(std::int64_t value);

// General number form: printf "%.15g" with `separator` for the decimal point
// (5, 2.5, 0.625, 0.01, 0, 2.33333333333333).
void WriteGeneral(double value, char separator, NumberText& out);
std::string GeneralNumber(double value, char separator = '.');

// A pattern given as text, taken apart on every call.
std::string FormatPattern(double value, std::string_view pattern, char separator = '.');

// Rounds to the nearest integer, a tie going to the even one (as the default FPU mode does).
// Values outside the target range saturate at its ends; NaN gives 0.
std::int64_t RoundToInt64(double value);
std::int32_t RoundToInt32(double value);
std::int16_t RoundToInt16(double value);

// The number at the start of a text: leading blanks skipped, an optional sign, digits with an
// optional separator and fraction, an optional exponent; reading stops at the first character
// that does not fit. An empty or non-numeric text reads as 0; a value beyond the range of a
// double reads as plus or minus infinity.
double ReadNumber(std::string_view text, char separator = '.');

}  // namespace vardello
