#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vardello {

// A number text built on the stack, so that writing a box on every throw or refresh allocates
// nothing. The texts are the ones IntText, GeneralNumber and FormatPattern give.
class ShortText {
 public:
  std::string_view View() const { return {data_.data(), size_}; }
  char* Begin() { return data_.data(); }
  char* End() { return data_.data() + data_.size(); }
  void SetSize(std::size_t size) { size_ = size; }
  void Assign(std::string_view text);
  void Append(std::string_view text);

 private:
  // Room for any double in any of the patterns (309 integer digits at most, with the
  // blanks, the decimals and the sign); only the first size_ are ever read.
  std::array<char, 400> data_;
  std::size_t size_ = 0;
};

// Puts `text` into a text that lives on, overwriting it in place when the two are of one
// length (a counter that did not gain a digit): no call into the string's reallocation code.
inline void StoreText(std::string& stored, std::string_view text) {
  if (stored.size() == text.size()) {
    char* p = stored.data();
    for (std::size_t k = 0; k < text.size(); ++k) p[k] = text[k];
  } else {
    stored.assign(text);
  }
}

// As IntText.
void WriteInt(ShortText& out, std::int64_t value);
// As GeneralNumber.
void WriteGeneral(ShortText& out, double value, char separator);

// A fixed pattern such as "00.000%", "0.000000" or "     0.000", taken apart once. Writes the
// text FormatPattern writes; values that are plainly not half-way at the last digit shown are
// rounded with one multiplication, the rest go through FormatPattern itself.
class FixedPattern {
 public:
  constexpr explicit FixedPattern(std::string_view pattern) : pattern_(pattern) {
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

  // Writes `value` and returns the number the text reads back as (ReadNumber).
  double Write(double value, char separator, ShortText& out) const;

 private:
  std::string_view pattern_;
  std::string_view prefix_;  // literal text before the first digit place
  int integer_digits_ = 0;   // the least number of integer digits
  bool has_point_ = false;
  int decimals_ = 0;         // exact number of digits after the separator
  std::string_view suffix_;  // literal text after the last digit place
  bool percent_ = false;
  double scale_ = 1;  // 10 to the power of decimals
};

// The patterns of the range-test display and the hits panel.
inline constexpr FixedPattern kPercent4{"00.0000%"};
inline constexpr FixedPattern kPercent3{"00.000%"};
inline constexpr FixedPattern kFraction6{"0.000000"};
inline constexpr FixedPattern kFraction4{"0.0000"};
inline constexpr FixedPattern kBlanks3{"     0.000"};

// The number at the start of a text as a 64-bit integer: ReadNumber rounded to the nearest
// (a tie to the even one), saturating at the ends of the range.
std::int64_t ReadInt64(std::string_view text, char separator);
// The same, saturating at the ends of the 32-bit range.
std::int32_t ReadInt32(std::string_view text, char separator);

}  // namespace vardello
