// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_row.h"

#include <charconv>
#include <cstring>

namespace vardello {

namespace {

char* PutInteger(char* out, std::int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// Dice to range number, each followed by its comma.
char* PutMiddle(char* out, const CountedThrow& counted) {
  for (int k = 1; k <= 3; ++k) {
    out = PutInteger(out, counted.dice(k));
    *out++ = ',';
  }
  out = PutInteger(out, counted.category.primary);
  *out++ = ',';
  if (counted.category.sub != kNoCategory) out = PutInteger(out, counted.category.sub);
  *out++ = ',';
  if (!counted.range.feed) out = PutInteger(out, counted.range.map_number);
  *out++ = ',';
  if (!counted.range.feed) out = PutInteger(out, counted.range.range_number);
  *out++ = ',';
  return out;
}

char* PutFlagsAndEnd(char* out, const CountedThrow& counted) {
  *out++ = counted.range.first ? '1' : '0';
  *out++ = ',';
  *out++ = counted.range.second ? '1' : '0';
  *out++ = ',';
  *out++ = counted.range.hit ? '1' : '0';
  *out++ = '\n';
  return out;
}

// "F,S,H\n" for the eight ways of First, Second and the hit, padded to eight bytes.
constexpr std::array<std::array<char, 8>, 8> kFlags = [] {
  std::array<std::array<char, 8>, 8> flags{};
  for (int i = 0; i < 8; ++i) {
    flags[static_cast<std::size_t>(i)] = {(i & 4) != 0 ? '1' : '0',
                                          ',',
                                          (i & 2) != 0 ? '1' : '0',
                                          ',',
                                          (i & 1) != 0 ? '1' : '0',
                                          '\n',
                                          0,
                                          0};
  }
  return flags;
}();

std::uint64_t Low16(std::int16_t value) { return static_cast<std::uint16_t>(value); }

}  // namespace

std::string PlainCsvRow(int test, const CountedThrow& counted) {
  char row[CsvRowMaker::kRoom];
  char* out = PutInteger(row, test);
  *out++ = ',';
  out = PutInteger(out, counted.throw_number);
  *out++ = ',';
  out = PutMiddle(out, counted);
  out = PutFlagsAndEnd(out, counted);
  return std::string(row, out);
}

char* CsvRowMaker::PutNumber(char* out, std::int32_t number) {
  if (number_ >= 0 && number == number_ + 1) {
    // One up: the last digits that were 9 turn 0, the one before them goes up by one.
    std::size_t at = number_length_;
    while (at > 0 && number_text_[at - 1] == '9') number_text_[--at] = '0';
    if (at > 0) {
      ++number_text_[at - 1];
    } else {
      std::memmove(number_text_.data() + 1, number_text_.data(), number_length_);
      number_text_[0] = '1';
      ++number_length_;
    }
  } else {
    number_length_ =
        static_cast<std::uint8_t>(PutInteger(number_text_.data(), number) - number_text_.data());
  }
  number_ = number;
  std::memcpy(out, number_text_.data(), number_text_.size());
  return out + number_length_;
}

char* CsvRowMaker::Put(char* out, int test, const CountedThrow& counted) {
  if (test != test_) {
    test_ = test;
    test_length_ =
        static_cast<std::uint8_t>(PutInteger(test_text_.data(), test) - test_text_.data());
    test_text_[test_length_++] = ',';
  }
  std::memcpy(out, test_text_.data(), test_text_.size());
  out += test_length_;
  out = PutNumber(out, counted.throw_number);
  *out++ = ',';

  const int d1 = counted.dice(1);
  const int d2 = counted.dice(2);
  const int d3 = counted.dice(3);
  const bool real = d1 >= 1 && d1 <= 6 && d2 >= 1 && d2 <= 6 && d3 >= 1 && d3 <= 6;
  if (real) [[likely]] {
    const bool feed = counted.range.feed;
    const std::uint64_t key =
        Low16(counted.category.primary) | Low16(counted.category.sub) << 16 |
        (feed ? 0
              : Low16(counted.range.map_number) << 32 | Low16(counted.range.range_number) << 48);
    Middle& middle = middles_[feed ? 1 : 0][static_cast<std::size_t>(CellOfFaces(d1, d2, d3))];
    if (middle.length == 0 || middle.key != key) [[unlikely]] {
      middle.key = key;
      middle.length =
          static_cast<std::uint8_t>(PutMiddle(middle.text.data(), counted) - middle.text.data());
    }
    std::memcpy(out, middle.text.data(), middle.text.size());
    out += middle.length;
  } else {
    out = PutMiddle(out, counted);
  }
  const int flags =
      (counted.range.first ? 4 : 0) | (counted.range.second ? 2 : 0) | (counted.range.hit ? 1 : 0);
  std::memcpy(out, kFlags[static_cast<std::size_t>(flags)].data(), 8);
  return out + 6;
}

}  // namespace vardello
