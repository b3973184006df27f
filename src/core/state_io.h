// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vardello {

// The most any loaded count may hold: 2^53 throws are years of throwing, and a sum of a few
// hundred such counts, or a count with as many more added, still fits in 64 bits.
inline constexpr std::int64_t kMostLoadedCount = std::int64_t{1} << 53;
// The most a 32-bit throw or test number may hold: one more still fits.
inline constexpr std::int64_t kMostLoadedIndex = std::numeric_limits<std::int32_t>::max() - 1;

// The saved state of a program, as named fields in a fixed order, one per line: "name value".
// A text is written as its length and its bytes ("name 5:hello"), so it may hold anything; a
// real as the bits of its double, so it comes back exactly. The reader checks every name, so a
// field saved and loaded in different orders, or a file of another layout, is refused.
class StateWriter {
 public:
  void Int(std::string_view name, std::int64_t value);
  void Unsigned(std::string_view name, std::uint64_t value);
  void Bool(std::string_view name, bool value) { Int(name, value ? 1 : 0); }
  void Real(std::string_view name, double value);
  void Text(std::string_view name, std::string_view value);
  // Whole numbers on one line, for the long arrays of counts.
  void Ints(std::string_view name, const std::vector<std::int64_t>& values);

  const std::string& Result() const { return out_; }

 private:
  void Name(std::string_view name);
  std::string out_;
};

class StateReader {
 public:
  explicit StateReader(std::string_view body) : rest_(body) {}

  bool Int(std::string_view name, std::int64_t& value);
  bool Unsigned(std::string_view name, std::uint64_t& value);
  bool Bool(std::string_view name, bool& value);
  bool Real(std::string_view name, double& value);
  bool Text(std::string_view name, std::string& value);
  bool Ints(std::string_view name, std::vector<std::int64_t>& values);

  // A whole number into a narrower type, refused when it does not fit.
  template <typename T>
  bool IntAs(std::string_view name, T& value) {
    std::int64_t v = 0;
    if (!Int(name, v)) return false;
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) >
                      static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
      return Fail(name, "out of range");
    }
    value = static_cast<T>(v);
    return true;
  }

  // The same, refused unless `lo` <= value <= `hi`: a loaded number is held to the range the
  // program itself gives it, so nothing read can take the program where it never goes.
  template <typename T>
  bool IntIn(std::string_view name, T& value, std::int64_t lo, std::int64_t hi) {
    std::int64_t v = 0;
    if (!Int(name, v)) return false;
    if (v < lo || v > hi) return OutOfRange(name, lo, hi);
    value = static_cast<T>(v);
    return true;
  }
  bool UnsignedIn(std::string_view name, std::uint64_t& value, std::uint64_t hi);
  // A finite real in [lo, hi].
  bool RealIn(std::string_view name, double& value, double lo, double hi);
  // A real in [lo, hi], infinities included where the bounds are: never NaN.
  bool RealBetween(std::string_view name, double& value, double lo, double hi);
  // Exactly `count` whole numbers, each in [lo, hi].
  bool IntsIn(std::string_view name, std::vector<std::int64_t>& values, std::size_t count,
              std::int64_t lo, std::int64_t hi);

  bool OutOfRange(std::string_view name, std::int64_t lo, std::int64_t hi);
  bool Fail(std::string_view name, std::string_view what);
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  bool AtEnd() const { return rest_.empty(); }
  // What is left to read.
  std::string_view Rest() const { return rest_; }

 private:
  // The value of the next line, whose name must be `name`.
  bool Line(std::string_view name, std::string_view& value);
  std::string_view rest_;
  std::string error_;
};

}  // namespace vardello
