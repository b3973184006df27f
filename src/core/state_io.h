// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vardello {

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
