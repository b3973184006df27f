// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/vardello.h"

namespace vardello {

// One row of the --log file, as its columns read: the test, the throw number, the three dice,
// the category and sub-category (empty for none), the map and range numbers (empty for a feed
// throw), then First, Second and the hit as 0 or 1.
std::string PlainCsvRow(int test, const CountedThrow& counted);

// The row of a throw of the range test's queue fill, at `out` (kRoom bytes of room): the test
// and the dice, the throw number and the counts empty ("1,,4,2,6,,,,,,,").
char* PutFillRow(char* out, int test, const DiceRoll& dice);

// The same rows, made fast enough for a log of hundreds of millions of them: the throw number
// counts up in its text as it counts up in the test, and the middle of the row (dice to range
// number) is made once for each of the 216 throws and the counts that came with it, and
// copied after that. Anything out of the ordinary is made as PlainCsvRow makes it.
class CsvRowMaker {
 public:
  // The room a row may take, with the slack its fixed-size copies write beyond its end.
  static constexpr std::size_t kRoom = 128;

  // Writes the row (its line ending included) at `out`, which has kRoom bytes of room, and
  // returns its end.
  char* Put(char* out, int test, const CountedThrow& counted);
  // The rows of throws `from` to `to` (not included) of a batch, as Put makes them; `counted`
  // is the batch's next whole throw, and moves on past those used. A miss's row is made from
  // the text of its cell's row, kept for the cell's map number; `out` needs kRoom bytes of
  // room for each row.
  char* PutBatch(char* out, int test, const ThrowBatch& batch, std::size_t from, std::size_t to,
                 const CountedThrow*& counted);

 private:
  // Room for the longest middle of real dice: five numbers of up to six characters and
  // their commas, copied whole.
  struct alignas(64) Middle {
    std::array<char, 48> text{};
    std::uint64_t key = 0;
    std::uint8_t length = 0;  // 0: not made yet
  };

  // The text of a miss's row after the throw number: dice to range number, then "0,0,0\n";
  // `step` is the length of its whole row when the head is `steps_for_` long.
  struct alignas(64) MissText {
    std::array<char, 48> text{};
    std::uint8_t length = 0;
    std::uint64_t step = 0;
  };
  // The longest head, and miss text, the short rows are made for, each copied whole.
  static constexpr std::size_t kShortHead = 16;
  static constexpr std::size_t kShortMiss = 32;

  // "TEST,NUMBER," with the number one up from the last row's (the fast case) or anew. Only
  // the last digit moves in nine rows of ten, so the start of the row before it is copied
  // from a text that changes once in ten rows.
  char* PutTestAndNumber(char* out, int test, std::int32_t number) {
    MoveHead(test, number);
    std::memcpy(out, head_.data(), head_.size());
    out += head_length_;
    out[0] = static_cast<char>('0' + last_digit_);
    out[1] = ',';
    return out + 2;
  }
  // head_ and last_digit_ for the row of `number` in `test`.
  void MoveHead(int test, std::int32_t number) {
    if (number_ >= 0 && number == number_ + 1 && test == test_) [[likely]] {
      number_ = number;
      if (last_digit_ < 9) [[likely]] {
        ++last_digit_;
      } else {
        Carry();
      }
    } else {
      SetHead(test, number);
    }
  }
  void SetHead(int test, std::int32_t number);
  // The last digit from 9 to 0, the number in head_ one up.
  void Carry();
  // The misses' texts for the map numbers of a batch.
  void MakeMisses(const std::array<std::int16_t, 216>& map_numbers);
  // The rows from `cell` on, up to `end` or a whole throw whose number is not the one in its
  // place (the first row's is `number`, and is not such a throw), where `cell` is left. head_
  // and last_digit_ hold `number` when called, and number_ the last row's after. Copies
  // kMissBytes of a miss's text, which holds every miss's text whole.
  template <std::size_t kMissBytes>
  char* PutRows(char* out, const std::int16_t*& cell, const std::int16_t* end, std::int64_t number,
                const CountedThrow*& counted);
  // PutRows for a head of up to kShortHead bytes and misses of up to kShortMiss: a row of a
  // miss is three copies of whole texts, with the last digit as a constant in a run of ten.
  // Leaves with number_ -1 when the head grows longer than it takes.
  // `counted_end` is the end of the batch's whole throws.
  char* PutShortRows(char* out, const std::int16_t*& cell, const std::int16_t* end,
                     std::int64_t number, const CountedThrow*& counted,
                     const CountedThrow* counted_end);
  // Asks for the middle a whole throw's row will copy ahead of it: in a long log the
  // middles are out of the nearer caches by the time the next hit comes.
  void PrefetchMiddle(const CountedThrow& counted) const {
    // Made here, in the caller: the compiler drops a call to a function that does nothing but
    // prefetch, as one that does nothing.
    __builtin_prefetch(MiddleToCome(counted));
  }
  const Middle* MiddleToCome(const CountedThrow& counted) const;
  // The misses' steps for the head as it is.
  void MakeSteps();
  // The row of a whole throw after "TEST,NUMBER,".
  char* PutTail(char* out, const CountedThrow& counted);

  int test_ = -1;
  std::int32_t number_ = -1;
  // "TEST," and the throw number but its last digit, which is last_digit_.
  std::array<char, 32> head_{};
  std::uint8_t head_length_ = 0;
  std::uint8_t number_start_ = 0;  // where the number starts in head_
  std::uint8_t last_digit_ = 0;
  // By the range number's last bit (a hit's range number goes between two) or feed, then by
  // the 216-cell index.
  std::array<std::array<Middle, 216>, 3> middles_{};
  std::array<MissText, 216> misses_{};
  // The map numbers the misses' texts were made for.
  std::array<std::int16_t, 216> miss_maps_{};
  bool misses_made_ = false;
  std::uint8_t longest_miss_ = 0;
  std::uint8_t steps_for_ = 0;  // 0: no steps made
};

}  // namespace vardello
