// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/dice.h"

namespace vardello {

// The scoreboard rows: category i is shown in the row captioned by LabDesc(i - 1).
enum RollCategory : std::int16_t {
  kNoCategory = 0,
  kSevenOuts = 1,
  kTrippleOuts = 2,
  kTripples = 3,
  kPairs = 4,
  kSingles = 5,
  kTotal = 6,  // a display row: no throw is ever assigned to it
  kOuts = 7,
  kGreen = 8,
  kBlack = 9,
  kOtherSingle = 10,
  kFourFiveSix = 11,
  kOneTwoThree = 12,
};

struct Classification {
  std::int16_t primary = kNoCategory;  // 1 to 5
  std::int16_t sub = kNoCategory;      // 8 to 12, or 0 for none (White pairs, Outs, Tripples)
};

bool IsSevenOut(const DiceRoll& dice);
bool IsTrippleOut(const DiceRoll& dice);
bool IsTripple(const DiceRoll& dice);
bool IsSingle(const DiceRoll& dice);
bool IsPair(const DiceRoll& dice);
bool IsPairSet(const DiceRoll& dice, int a, int b);
bool IsSingleSet(const DiceRoll& dice, int a, int b, int c);

namespace classify_detail {
// Every throw of real dice by its 216-cell index, classified by the cascade of predicates.
extern const std::array<Classification, 216> kByCell;
// Whether the throw in a cell is an Out (a Seven-Out or a Tripple-Out).
extern const std::array<bool, 216> kOutByCell;
// The cascade itself, for dice that are not all 1 to 6.
Classification ClassifyOffTable(const DiceRoll& dice);
}  // namespace classify_detail

// The primary category and sub-category of a throw. Inline: the run loop calls it for every
// throw, and for real dice it is one look in the table.
inline Classification ClassifyRoll(const DiceRoll& dice) {
  const int cell = CellOf(dice);
  if (cell >= 0) [[likely]] {
    return classify_detail::kByCell[static_cast<std::size_t>(cell)];
  }
  return classify_detail::ClassifyOffTable(dice);
}

// The same for a throw of real dice given by its 216-cell index (0 to 215, die 1 slowest),
// for callers that have the index already.
inline Classification ClassifyCell(int cell) {
  return classify_detail::kByCell[static_cast<std::size_t>(cell)];
}

}  // namespace vardello
