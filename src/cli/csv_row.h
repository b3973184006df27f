// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/vardello.h"

namespace vardello {

// One row of the --log file, as its columns read: the test, the throw number, the three dice,
// the category and sub-category (empty for none), the map and range numbers (empty for a feed
// throw), then First, Second and the hit as 0 or 1.
std::string PlainCsvRow(int test, const CountedThrow& counted);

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

 private:
  struct Middle {
    std::uint64_t key = 0;
    std::uint8_t length = 0;  // 0: not made yet
    std::array<char, 48> text{};
  };

  char* PutNumber(char* out, std::int32_t number);

  int test_ = -1;
  std::uint8_t test_length_ = 0;
  std::array<char, 16> test_text_{};
  std::int32_t number_ = -1;
  std::uint8_t number_length_ = 0;
  std::array<char, 16> number_text_{};
  // By feed or not, then by the 216-cell index.
  std::array<std::array<Middle, 216>, 2> middles_{};
};

}  // namespace vardello
