// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_row.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vardello {
namespace {

CountedThrow Throw(std::int32_t number, int d1, int d2, int d3, std::int16_t primary,
                   std::int16_t sub, bool feed, std::int16_t map, std::int16_t range, int flags) {
  CountedThrow counted;
  counted.roll_number = number;
  counted.dice(1) = static_cast<std::int16_t>(d1);
  counted.dice(2) = static_cast<std::int16_t>(d2);
  counted.dice(3) = static_cast<std::int16_t>(d3);
  counted.category = {primary, sub};
  counted.range.feed = feed;
  counted.range.map_number = map;
  counted.range.range_number = range;
  counted.range.first = (flags & 4) != 0;
  counted.range.second = (flags & 2) != 0;
  counted.range.hit = (flags & 1) != 0;
  return counted;
}

// Writes the rows one after another into one buffer, as the log does, and compares them with
// the plain rows.
void ExpectPlainRows(const std::vector<std::pair<int, CountedThrow>>& rows) {
  CsvRowMaker maker;
  std::string fast(rows.size() * CsvRowMaker::kRoom, '\0');
  char* out = fast.data();
  std::string plain;
  for (const auto& [test, counted] : rows) {
    out = maker.Put(out, test, counted);
    plain += PlainCsvRow(test, counted);
  }
  fast.resize(static_cast<std::size_t>(out - fast.data()));
  EXPECT_EQ(fast, plain);
}

TEST(CsvRowTest, TheColumnsReadAsTheHeaderSays) {
  EXPECT_EQ(PlainCsvRow(1, Throw(1, 2, 6, 3, 5, 10, false, 17, 38, 0)),
            "1,1,2,6,3,5,10,17,38,0,0,0\n");
  EXPECT_EQ(PlainCsvRow(3, Throw(12, 6, 5, 1, 1, kNoCategory, true, 4, 9, 5)),
            "3,12,6,5,1,1,,,,1,0,1\n");
}

// The throw number's text counts up in place: every carry, a new digit, jumps back and
// ahead, a new test; and a throw's middle made once is made again when its counts differ.
TEST(CsvRowTest, FastRowsAreThePlainRows) {
  std::vector<std::pair<int, CountedThrow>> rows;
  for (const std::int32_t start : {1, 8, 98, 99999, 999999998, 2147483640}) {
    for (std::int32_t n = start; n < start + 4 && n > 0; ++n) {
      rows.push_back({1, Throw(n, 1, 2, 3, 5, 10, false, 7, 8, 0)});
    }
  }
  rows.push_back({1, Throw(5, 1, 2, 3, 5, 10, false, 7, 8, 0)});    // back
  rows.push_back({2, Throw(6, 1, 2, 3, 5, 10, false, 7, 8, 0)});    // a new test, number on
  rows.push_back({12, Throw(1, 1, 2, 3, 5, 10, true, 7, 8, 7)});    // feed: no map, no range
  rows.push_back({12, Throw(2, 1, 2, 3, 5, 10, false, 36, 1, 2)});  // same dice, other counts
  rows.push_back({12, Throw(3, 1, 2, 3, 4, kNoCategory, false, 36, 1, 2)});
  rows.push_back({12, Throw(4, 0, 7, -3, 0, kNoCategory, false, 0, 0, 1)});  // not real dice
  rows.push_back({-1, Throw(0, 6, 6, 6, -32768, 32767, false, -32768, -1, 7)});
  ExpectPlainRows(rows);

  // A long run of made-up throws over every cell, test and flag.
  std::mt19937 random(23);
  rows.clear();
  std::int32_t number = 0;
  for (int i = 0; i < 200000; ++i) {
    if (random() % 5000 == 0) number = static_cast<std::int32_t>(random() % 1000);
    const auto die = [&] { return static_cast<int>(1 + random() % 6); };
    rows.push_back(
        {static_cast<int>(1 + i / 70000),
         Throw(++number, die(), die(), die(), static_cast<std::int16_t>(1 + random() % 5),
               static_cast<std::int16_t>(random() % 13), random() % 3 == 0,
               static_cast<std::int16_t>(1 + random() % 36),
               static_cast<std::int16_t>(1 + random() % 38), static_cast<int>(random() % 8))});
  }
  ExpectPlainRows(rows);
}

// A batch's rows are the plain rows of its throws, a miss's as of CountedMiss: across carries
// and new digits of the throw number, whole throws between misses (a hit's range number going
// between two, now and then a number out of its place), batches that go on from the last and
// batches of another test, written in pieces as the log's buffer takes them; a head that grows
// too long for the short rows.
TEST(CsvRowTest, BatchRowsAreThePlainRows) {
  std::mt19937 random(29);
  std::array<std::int16_t, 216> map_numbers{};
  for (auto& m : map_numbers) m = static_cast<std::int16_t>(1 + random() % 36);
  CsvRowMaker maker;
  std::string fast;
  std::string plain;
  // The last start's test number makes a head that outgrows the short rows at the carry to
  // 1000000000, in a piece of the batch that starts at 999999999.
  const std::pair<int, std::int32_t> starts[] = {
      {1, 1}, {2, 1}, {3, 95}, {4, 9985}, {5, 999999990}, {6, 2147483000}, {1000001, 999999981}};
  for (const auto& [test, start] : starts) {
    for (int part = 0; part < 3; ++part) {  // part 0 starts anew, parts 1 and 2 go on
      std::vector<std::int16_t> cells;
      std::vector<CountedThrow> counted;
      const std::int32_t first = part == 0 ? start : start + static_cast<std::int32_t>(part * 150);
      for (std::int32_t k = 0; k < 150; ++k) {
        const int cell = static_cast<int>(random() % 216);
        if (random() % 9 == 0) {
          CountedThrow whole = CountedMiss(first + k, cell, 5);
          whole.range.range_number = static_cast<std::int16_t>(37 + random() % 2);
          whole.range.first = true;
          whole.range.hit = true;
          // Now and then one whose number is not its place in the batch (down rather than
          // up near the largest throw number, which has no room above it).
          if (random() % 40 == 0) {
            whole.roll_number += whole.roll_number > 1000000 ? -1000 : 1000;
          }
          counted.push_back(whole);
          cells.push_back(ThrowBatch::kCounted);
          plain += PlainCsvRow(test, whole);
        } else {
          cells.push_back(static_cast<std::int16_t>(cell));
          plain += PlainCsvRow(
              test, CountedMiss(first + k, cell, map_numbers[static_cast<std::size_t>(cell)]));
        }
      }
      ThrowBatch batch;
      batch.first_number = first;
      batch.cells = cells.data();
      batch.size = cells.size();
      batch.counted = counted.data();
      batch.counted_size = counted.size();
      batch.map_numbers = &map_numbers;
      const CountedThrow* next = batch.counted;
      std::size_t from = 0;
      for (const std::size_t to :
           {std::size_t{1}, std::size_t{17}, std::size_t{18}, cells.size()}) {
        std::string room((to - from) * CsvRowMaker::kRoom, '\0');
        char* const end = maker.PutBatch(room.data(), test, batch, from, to, next);
        fast.append(room.data(), end);
        from = to;
      }
      EXPECT_EQ(next, counted.data() + counted.size());
      // A map that changed is seen.
      map_numbers[static_cast<std::size_t>(random() % 216)] = 36;
    }
  }
  EXPECT_EQ(fast, plain);
}

}  // namespace
}  // namespace vardello
