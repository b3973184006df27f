// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/state_io.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace vardello {

// Turns a program's state into lines of text and back. The writer appends each field to one
// growing string; the reader walks a view over such a text, cutting off the front what it has
// consumed, so fields must be asked for in the order they were written. The typed readers build on
// one another, down to a step that matches the name and parses the whole value. The first failure
// sticks: it empties the view, and later reads return false, so a caller may check once after a
// run of reads.
void StateWriter::Name(std::string_view name) {
  out_.append(name);
  out_ += ' ';
}

void StateWriter::Int(std::string_view name, std::int64_t value) {
  Name(name);
  out_ += std::to_string(value);
  out_ += '\n';
}

void StateWriter::Unsigned(std::string_view name, std::uint64_t value) {
  Name(name);
  out_ += std::to_string(value);
  out_ += '\n';
}

// Goes out as a decimal integer: 1.0 is written as 4607182418800017408. No decimal rounding takes
// place, and infinities and NaN need no spelling of their own.
void StateWriter::Real(std::string_view name, double value) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  Unsigned(name, bits);
}

void StateWriter::Text(std::string_view name, std::string_view value) {
  Name(name);
  out_ += std::to_string(value.size());
  out_ += ':';
  out_.append(value);
  out_ += '\n';
}

// The count comes first, so {4, 5} under "n" gives "n 2 4 5" and an empty vector gives "n 0".
void StateWriter::Ints(std::string_view name, const std::vector<std::int64_t>& values) {
  Name(name);
  out_ += std::to_string(values.size());
  for (std::int64_t v : values) {
    out_ += ' ';
    out_ += std::to_string(v);
  }
  out_ += '\n';
}

// Returns false so that callers can end with it. Emptying the view also makes AtEnd() true, so the
// end alone does not mean success; Failed() tells the two apart.
bool StateReader::Fail(std::string_view name, std::string_view what) {
  if (error_.empty()) error_ = "field " + std::string(name) + ": " + std::string(what);
  rest_ = {};
  return false;
}

bool StateReader::Line(std::string_view name, std::string_view& value) {
  if (Failed()) return false;
  // The size test comes first because it keeps the index of the space in bounds. The space test
  // refuses a longer name that merely begins with this one.
  if (rest_.size() <= name.size() || rest_.substr(0, name.size()) != name ||
      rest_[name.size()] != ' ') {
    return Fail(name, "missing (another field or the end stands there)");
  }
  rest_.remove_prefix(name.size() + 1);
  const std::size_t end = rest_.find('\n');
  if (end == std::string_view::npos) return Fail(name, "cut off");
  value = rest_.substr(0, end);
  rest_.remove_prefix(end + 1);
  return true;
}

namespace {

template <typename T>
bool Parse(std::string_view text, T& value) {
  // Parsing must consume the whole text: "12x" is refused, though 12 has been stored by then, so
  // the value counts only when the result is true.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool StateReader::Int(std::string_view name, std::int64_t& value) {
  std::string_view text;
  if (!Line(name, text)) return false;
  return Parse(text, value) || Fail(name, "not a whole number");
}

bool StateReader::Unsigned(std::string_view name, std::uint64_t& value) {
  std::string_view text;
  if (!Line(name, text)) return false;
  return Parse(text, value) || Fail(name, "not a whole number");
}

bool StateReader::Bool(std::string_view name, bool& value) {
  std::int64_t v = 0;
  if (!Int(name, v)) return false;
  if (v != 0 && v != 1) return Fail(name, "not 0 or 1");
  value = v == 1;
  return true;
}

bool StateReader::Real(std::string_view name, double& value) {
  std::uint64_t bits = 0;
  if (!Unsigned(name, bits)) return false;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

// Cannot go through Line(), since the text may itself hold newlines; the length decides where it
// ends. For "5:hello" the byte at index 5 after the colon must be the closing newline.
bool StateReader::Text(std::string_view name, std::string& value) {
  if (Failed()) return false;
  if (rest_.size() <= name.size() || rest_.substr(0, name.size()) != name ||
      rest_[name.size()] != ' ') {
    return Fail(name, "missing (another field or the end stands there)");
  }
  rest_.remove_prefix(name.size() + 1);
  const std::size_t colon = rest_.find(':');
  std::size_t length = 0;
  if (colon == std::string_view::npos || !Parse(rest_.substr(0, colon), length)) {
    return Fail(name, "no length");
  }
  rest_.remove_prefix(colon + 1);
  // Compared so that no length, however large, wraps around.
  if (length >= rest_.size() || rest_[length] != '\n') return Fail(name, "cut off");
  value.assign(rest_.substr(0, length));
  rest_.remove_prefix(length + 1);
  return true;
}

bool StateReader::OutOfRange(std::string_view name, std::int64_t lo, std::int64_t hi) {
  return Fail(name, "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
}

bool StateReader::UnsignedIn(std::string_view name, std::uint64_t& value, std::uint64_t hi) {
  std::uint64_t v = 0;
  if (!Unsigned(name, v)) return false;
  if (v > hi) return Fail(name, "out of range (0 to " + std::to_string(hi) + ")");
  value = v;
  return true;
}

bool StateReader::RealIn(std::string_view name, double& value, double lo, double hi) {
  double v = 0;
  if (!Real(name, v)) return false;
  // NaN needs its own test, because both comparisons are false for it.
  if (!std::isfinite(v) || v < lo || v > hi) return Fail(name, "out of range");
  value = v;
  return true;
}

bool StateReader::RealBetween(std::string_view name, double& value, double lo, double hi) {
  double v = 0;
  if (!Real(name, v)) return false;
  if (std::isnan(v) || v < lo || v > hi) return Fail(name, "out of range");
  value = v;
  return true;
}

// Reads straight into the caller's vector, so after a failure it may hold refused or partial
// contents.
bool StateReader::IntsIn(std::string_view name, std::vector<std::int64_t>& values,
                         std::size_t count, std::int64_t lo, std::int64_t hi) {
  if (!Ints(name, values)) return false;
  if (values.size() != count) {
    return Fail(name, "not " + std::to_string(count) + " numbers");
  }
  for (std::int64_t v : values) {
    if (v < lo || v > hi) return OutOfRange(name, lo, hi);
  }
  return true;
}

bool StateReader::Ints(std::string_view name, std::vector<std::int64_t>& values) {
  std::string_view text;
  if (!Line(name, text)) return false;
  const std::size_t space = text.find(' ');
  std::size_t count = 0;
  // Each number takes at least one byte, so a count above the line's length cannot be true;
  // refusing it here keeps reserve() from asking for a huge block.
  if (!Parse(text.substr(0, space), count) || count > text.size()) {
    return Fail(name, "no count");
  }
  values.clear();
  values.reserve(count);
  text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t next = text.find(' ');
    std::int64_t v = 0;
    // With fewer numbers than the count, the text runs out and the empty piece fails to parse
    // here.
    if (!Parse(text.substr(0, next), v)) return Fail(name, "not whole numbers");
    values.push_back(v);
    text.remove_prefix(next == std::string_view::npos ? text.size() : next + 1);
  }
  if (!text.empty()) return Fail(name, "more numbers than its count");
  return true;
}

}  // namespace vardello
