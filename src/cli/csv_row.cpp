// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_row.h"

#include <algorithm>
#include <bit>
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

void CsvRowMaker::MakeMisses(const std::array<std::int16_t, 216>& map_numbers) {
  for (std::size_t cell = 0; cell < misses_.size(); ++cell) {
    if (misses_made_ && miss_maps_[cell] == map_numbers[cell]) continue;
    MissText& miss = misses_[cell];
    const CountedThrow counted = CountedMiss(0, static_cast<int>(cell), map_numbers[cell]);
    char* const begin = miss.text.data();
    char* out = PutFlagsAndEnd(PutMiddle(begin, counted), counted);
    miss.length = static_cast<std::uint8_t>(out - begin);
  }
  miss_maps_ = map_numbers;
  misses_made_ = true;
  longest_miss_ = 0;
  for (const MissText& miss : misses_) longest_miss_ = std::max(longest_miss_, miss.length);
  steps_for_ = 0;
}

void CsvRowMaker::MakeSteps() {
  for (MissText& miss : misses_) miss.step = miss.length + head_length_ + 2u;
  steps_for_ = head_length_;
}

const CsvRowMaker::Middle* CsvRowMaker::MiddleToCome(const CountedThrow& counted) const {
  const int d1 = counted.dice(1);
  const int d2 = counted.dice(2);
  const int d3 = counted.dice(3);
  if (d1 < 1 || d1 > 6 || d2 < 1 || d2 > 6 || d3 < 1 || d3 > 6) return middles_[0].data();
  const std::size_t way =
      counted.range.feed ? 2 : static_cast<std::size_t>(counted.range.range_number & 1);
  return &middles_[way][static_cast<std::size_t>(CellOfFaces(d1, d2, d3))];
}

char* CsvRowMaker::PutShortRows(char* out, const std::int16_t*& cell, const std::int16_t* end,
                                std::int64_t number, const CountedThrow*& counted,
                                const CountedThrow* const counted_end) {
  if (counted < counted_end) PrefetchMiddle(*counted);
  if (steps_for_ != head_length_) [[unlikely]]
    MakeSteps();
  // The head in a register, and counted up there in nine carries of ten: bytes stored into
  // head_ and read back whole would wait for the stores each time.
  using Bytes = char __attribute__((vector_size(kShortHead)));
  static_assert(sizeof(Bytes) == kShortHead);
  Bytes head;
  std::memcpy(&head, head_.data(), sizeof(head));
  std::size_t length = head_length_;
  // The head's last digit, which a carry moves up (9: the carry goes further, or there is none).
  unsigned tens = 9;
  Bytes one_up{};  // 1 at that digit
  const auto take_head = [&] {
    std::memcpy(&head, head_.data(), sizeof(head));
    tens = head_length_ > number_start_ ? static_cast<unsigned>(head_[head_length_ - 1u] - '0') : 9;
    static constexpr char kOne[2 * kShortHead] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(&one_up, kOne + kShortHead - head_length_, sizeof(one_up));
  };
  take_head();
  // The rows are made at `text`, where the next row's text after its throw number goes: its
  // head starts `lead` bytes before, its last digit 2 before.
  char* text = out + length + 2;
  auto lead = -static_cast<std::ptrdiff_t>(length + 2);
  const MissText* const misses = misses_.data();
  const std::int16_t* const start = cell;
  const std::int16_t* at = cell;
  unsigned digit = last_digit_;  // the last digit of the row at `at`
  bool in_place = true;
  // The row at `at`, whose last digit is `d`; false for a whole throw not in its place.
  const auto put_row = [&](unsigned d) __attribute__((always_inline)) {
    // The digit and its comma, in four bytes for a store without a 16-bit immediate: the
    // two after them are written over by the rest of the row.
    static constexpr char kDigitAndComma[10][4] = {{'0', ','}, {'1', ','}, {'2', ','}, {'3', ','},
                                                   {'4', ','}, {'5', ','}, {'6', ','}, {'7', ','},
                                                   {'8', ','}, {'9', ','}};
    const int this_cell = *at;
    if (this_cell == ThrowBatch::kCounted) [[unlikely]] {
      if (counted->roll_number != number + (at - start)) return false;
      std::memcpy(text + lead, &head, sizeof(head));
      std::memcpy(text - 2, kDigitAndComma[d], 4);
      const CountedThrow& whole = *counted++;
      if (counted < counted_end) PrefetchMiddle(*counted);
      text = PutTail(text, whole) - lead;
    } else {
      const MissText& miss = misses[this_cell];
      std::memcpy(text + lead, &head, sizeof(head));
      std::memcpy(text - 2, kDigitAndComma[d], 4);
      std::memcpy(text, miss.text.data(), kShortMiss);
      text += miss.step;
    }
    ++at;
    return true;
  };
  for (;;) {
    const auto rows_left = static_cast<std::size_t>(end - at);
    if (rows_left < 10 - digit) {
      // The last rows, all before the next carry.
      for (; at != end; ++digit) {
        if (!put_row(digit)) {
          in_place = false;
          break;
        }
      }
      --digit;
      break;
    }
    // The rows up to the last digit's 9, with each digit a constant.
#define VARDELLO_ROW(d) \
  case d:               \
    if (!put_row(d)) {  \
      in_place = false; \
      goto done;        \
    }                   \
    [[fallthrough]];
    switch (digit) {
      VARDELLO_ROW(0)
      VARDELLO_ROW(1)
      VARDELLO_ROW(2)
      VARDELLO_ROW(3)
      VARDELLO_ROW(4)
      VARDELLO_ROW(5)
      VARDELLO_ROW(6)
      VARDELLO_ROW(7)
      VARDELLO_ROW(8)
      VARDELLO_ROW(9)
      default:
        break;
    }
#undef VARDELLO_ROW
    digit = 9;
    if (at == end) break;
    digit = 0;
    if (tens < 9) [[likely]] {
      ++tens;
      head += one_up;
      continue;
    }
    char* const row = text + lead;  // where the next row starts
    std::memcpy(head_.data(), &head, sizeof(head));
    last_digit_ = 9;
    Carry();
    if (head_length_ > kShortHead) [[unlikely]] {
      // Too long a head for these rows: made anew, from the next row on, by the longer ones.
      number_ = -1;
      cell = at;
      return row;
    }
    take_head();
    if (head_length_ != length) {
      length = head_length_;
      MakeSteps();
      lead = -static_cast<std::ptrdiff_t>(length + 2);
      text = row - lead;
    }
  }
done:
  std::memcpy(head_.data(), &head, sizeof(head));
  if (in_place) {
    last_digit_ = static_cast<std::uint8_t>(digit);
    number_ = static_cast<std::int32_t>(number + (at - start) - 1);
  } else {
    // The head already moved on to the throw not written: made anew for the next row.
    number_ = -1;
  }
  cell = at;
  return text + lead;
}

template <std::size_t kMissBytes>
char* CsvRowMaker::PutRows(char* out, const std::int16_t*& cell, const std::int16_t* end,
                           std::int64_t number, const CountedThrow*& counted) {
  // The head in locals that no row's bytes can alias, so that they stay in registers; the
  // last digit and its comma as one number, bytes in the order they are stored.
  char head[sizeof(head_)];
  std::memcpy(head, head_.data(), sizeof(head));
  std::size_t length = head_length_;
  const char first[2] = {static_cast<char>('0' + last_digit_), ','};
  std::uint16_t digit_and_comma = 0;
  std::memcpy(&digit_and_comma, first, 2);
  constexpr std::uint16_t kOneUp = std::endian::native == std::endian::little ? 1 : 1 << 8;
  const MissText* const misses = misses_.data();
  const std::int16_t* const start = cell;
  const std::int16_t* at = cell;
  bool in_place = true;
  for (;;) {
    const int this_cell = *at;
    if (this_cell == ThrowBatch::kCounted) [[unlikely]] {
      if (counted->roll_number != number + (at - start)) {
        in_place = false;
        break;
      }
      std::memcpy(out, head, sizeof(head));
      std::memcpy(out + length, &digit_and_comma, 2);
      out = PutTail(out + length + 2, *counted++);
    } else {
      std::memcpy(out, head, sizeof(head));
      std::memcpy(out + length, &digit_and_comma, 2);
      out += length + 2;
      const MissText& miss = misses[this_cell];
      std::memcpy(out, miss.text.data(), kMissBytes);
      out += miss.length;
    }
    ++at;
    if (at == end) break;
    char digit = 0;
    std::memcpy(&digit, &digit_and_comma, 1);
    if (digit == '9') [[unlikely]] {
      last_digit_ = 9;
      Carry();
      std::memcpy(head, head_.data(), sizeof(head));
      length = head_length_;
      digit_and_comma = static_cast<std::uint16_t>(digit_and_comma - 9 * kOneUp);
    } else {
      digit_and_comma = static_cast<std::uint16_t>(digit_and_comma + kOneUp);
    }
  }
  if (in_place) {
    char digit = 0;
    std::memcpy(&digit, &digit_and_comma, 1);
    last_digit_ = static_cast<std::uint8_t>(digit - '0');
    number_ = static_cast<std::int32_t>(number + (at - start) - 1);
  } else {
    // The head already moved on to the throw not written: made anew for the next row.
    number_ = -1;
  }
  cell = at;
  return out;
}

char* CsvRowMaker::PutBatch(char* out, int test, const ThrowBatch& batch, std::size_t from,
                            std::size_t to, const CountedThrow*& counted) {
  const std::array<std::int16_t, 216>& map_numbers = *batch.map_numbers;
  if (!misses_made_ || miss_maps_ != map_numbers) [[unlikely]]
    MakeMisses(map_numbers);
  const bool short_misses = longest_miss_ <= kShortMiss;
  const std::int16_t* const cells = batch.cells;
  // Wide enough to go one past the last throw number there is.
  std::int64_t number = batch.first_number + static_cast<std::int64_t>(from);
  std::size_t k = from;
  while (k < to) {
    if (cells[k] == ThrowBatch::kCounted && counted->roll_number != number) [[unlikely]] {
      // A whole throw whose number is not the one in its place: made as Put makes any row.
      out = Put(out, test, *counted++);
      ++k;
      ++number;
      continue;
    }
    MoveHead(test, static_cast<std::int32_t>(number));
    const std::int16_t* at = cells + k;
    if (short_misses && head_length_ <= kShortHead) [[likely]] {
      out = PutShortRows(out, at, cells + to, number, counted, batch.counted + batch.counted_size);
    } else {
      out = short_misses ? PutRows<32>(out, at, cells + to, number, counted)
                         : PutRows<48>(out, at, cells + to, number, counted);
    }
    const auto made = static_cast<std::size_t>(at - (cells + k));
    k += made;
    number += static_cast<std::int64_t>(made);
  }
  return out;
}

char* CsvRowMaker::Put(char* out, int test, const CountedThrow& counted) {
  return PutTail(PutTestAndNumber(out, test, counted.roll_number), counted);
}

char* CsvRowMaker::PutTail(char* out, const CountedThrow& counted) {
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
    const std::size_t way = feed ? 2 : static_cast<std::size_t>(counted.range.range_number & 1);
    Middle& middle = middles_[way][static_cast<std::size_t>(CellOfFaces(d1, d2, d3))];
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
