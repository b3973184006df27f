// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_row.h"

#include <charconv>
#include <cstring>
#include <string_view>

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

char* PutFillRow(char* out, int test, const DiceRoll& dice) {
  out = PutInteger(out, test);
  *out++ = ',';
  for (int k = 1; k <= 3; ++k) {
    *out++ = ',';
    out = PutInteger(out, dice(k));
  }
  for (const char c : std::string_view(",,,,,,,\n")) *out++ = c;
  return out;
}

std::string PlainCsvRow(int test, const CountedThrow& counted) {
  char row[CsvRowMaker::kRoom];
  char* out = PutInteger(row, test);
  *out++ = ',';
  out = PutInteger(out, counted.roll_number);
  *out++ = ',';
  out = PutMiddle(out, counted);
  out = PutFlagsAndEnd(out, counted);
  return std::string(row, out);
}

void CsvRowMaker::SetHead(int test, std::int32_t number) {
  test_ = test;
  number_ = number;
  char* const begin = head_.data();
  char* out = PutInteger(begin, test);
  *out++ = ',';
  const std::uint32_t magnitude =
      number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
  if (number < 0) *out++ = '-';
  number_start_ = static_cast<std::uint8_t>(out - begin);
  if (magnitude >= 10) out = PutInteger(out, magnitude / 10);
  head_length_ = static_cast<std::uint8_t>(out - begin);
  last_digit_ = static_cast<std::uint8_t>(magnitude % 10);
}

void CsvRowMaker::Carry() {
  last_digit_ = 0;
  // The digits before the last count up: the 9s at their end turn 0, the one before goes up.
  std::size_t at = head_length_;
  while (at > number_start_ && head_[at - 1] == '9') head_[--at] = '0';
  if (at > number_start_) {
    ++head_[at - 1];
  } else {
    // All 9s (or none, from 9 to 10): one digit more.
    std::memmove(head_.data() + number_start_ + 1, head_.data() + number_start_,
                 head_length_ - number_start_);
    head_[number_start_] = '1';
    ++head_length_;
  }
}

void CsvRowMaker::MakeMiss(int cell, std::int16_t map_number) {
  MissText& miss = misses_[static_cast<std::size_t>(cell)];
  const CountedThrow counted = CountedMiss(0, cell, map_number);
  char* const begin = miss.text.data();
  char* out = PutFlagsAndEnd(PutMiddle(begin, counted), counted);
  miss.length = static_cast<std::uint8_t>(out - begin);
  miss.map_number = map_number;
}

char* CsvRowMaker::PutBatch(char* out, int test, const ThrowBatch& batch, std::size_t from,
                            std::size_t to, const CountedThrow*& counted) {
  // The loop's state in locals: a row's bytes may alias anything, members included.
  const std::int16_t* const cells = batch.cells;
  const std::array<std::int16_t, 216>& map_numbers = *batch.map_numbers;
  std::int32_t number = batch.first_number + static_cast<std::int32_t>(from);
  bool head_ready = false;  // head_ and `digit` hold number - 1
  std::uint8_t digit = 0;
  std::uint8_t length = 0;
  for (std::size_t k = from; k < to; ++k, ++number) {
    const int cell = cells[k];
    if (cell == ThrowBatch::kCounted) [[unlikely]] {
      if (head_ready) {
        number_ = number - 1;
        last_digit_ = digit;
      }
      out = Put(out, test, *counted++);
      head_ready = false;
      continue;
    }
    if (head_ready && digit < 9) [[likely]] {
      ++digit;
    } else {
      // The first miss after a whole throw, or a carry: the head made anew.
      if (head_ready) {
        number_ = number - 1;
        last_digit_ = digit;
      }
      MoveHead(test, number);
      digit = last_digit_;
      length = head_length_;
      head_ready = true;
    }
    std::memcpy(out, head_.data(), head_.size());
    out += length;
    out[0] = static_cast<char>('0' + digit);
    out[1] = ',';
    out += 2;
    const MissText* miss = &misses_[static_cast<std::size_t>(cell)];
    const std::int16_t map_number = map_numbers[static_cast<std::size_t>(cell)];
    if (miss->map_number != map_number) [[unlikely]]
      MakeMiss(cell, map_number);
    std::memcpy(out, miss->text.data(), miss->text.size());
    out += miss->length;
  }
  if (head_ready) {
    number_ = number - 1;
    last_digit_ = digit;
  }
  return out;
}

char* CsvRowMaker::Put(char* out, int test, const CountedThrow& counted) {
  out = PutTestAndNumber(out, test, counted.roll_number);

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
