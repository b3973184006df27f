// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/classify.h"

#include <array>
#include <cstddef>

namespace vardello {

namespace {

// The predicates as the table calls them. They are constexpr so that the lookup table below
// is built from these very rules when the program is compiled.

constexpr int CountOf(const DiceRoll& dice, int value) {
  return (dice.die[1] == value) + (dice.die[2] == value) + (dice.die[3] == value);
}

constexpr bool SevenOut(const DiceRoll& dice) {
  return CountOf(dice, 6) == 1 && CountOf(dice, 1) == 1;
}

constexpr bool TrippleOut(const DiceRoll& dice) {
  return (dice.die[1] == 1 && dice.die[2] == 1 && dice.die[3] == 1) ||
         (dice.die[1] == 6 && dice.die[2] == 6 && dice.die[3] == 6);
}

constexpr bool Tripple(const DiceRoll& dice) {
  return dice.die[1] == dice.die[2] && dice.die[2] == dice.die[3] && dice.die[1] != 6 &&
         dice.die[1] != 1;
}

constexpr bool Single(const DiceRoll& dice) {
  return dice.die[2] != dice.die[3] && dice.die[1] != dice.die[2] && dice.die[3] != dice.die[1] &&
         !SevenOut(dice);
}

constexpr bool Pair(const DiceRoll& dice) {
  return !Single(dice) && !Tripple(dice) && !TrippleOut(dice) && !SevenOut(dice);
}

// One pass over the dice, each die compared with every given value.
constexpr bool PairSet(const DiceRoll& dice, int a, int b) {
  int with_a = 0;
  int with_b = 0;
  for (std::size_t k = 1; k <= 3; ++k) {
    with_a += dice.die[k] == a;
    with_b += dice.die[k] == b;
  }
  return with_a == 2 && with_b == 1;
}

constexpr bool SingleSet(const DiceRoll& dice, int a, int b, int c) {
  int with_a = 0;
  int with_b = 0;
  int with_c = 0;
  for (std::size_t k = 1; k <= 3; ++k) {
    with_a += dice.die[k] == a;
    with_b += dice.die[k] == b;
    with_c += dice.die[k] == c;
  }
  return with_a == 1 && with_b == 1 && with_c == 1;
}

// The Black pair sets (pair value, odd value), in the order the table tests them.
struct PairSetValues {
  int pair;
  int odd;
};
// clang-format off
constexpr std::array<PairSetValues, 14> kBlackPairSets{{
    {1, 2}, {1, 4}, {2, 3}, {2, 5}, {3, 1}, {3, 4}, {3, 6},
    {4, 2}, {4, 5}, {5, 1}, {5, 3}, {5, 6}, {6, 2}, {6, 4},
}};
// clang-format on

constexpr Classification Cascade(const DiceRoll& dice) {
  Classification c;
  if (SevenOut(dice)) {
    c.primary = kSevenOuts;
  } else if (TrippleOut(dice)) {
    c.primary = kTrippleOuts;
  } else if (Tripple(dice)) {
    c.primary = kTripples;
  } else if (Pair(dice)) {
    c.primary = kPairs;
    // 6-6-1 and 1-1-6 are White: a pair, but neither Green nor Black.
    if (!PairSet(dice, 6, 1) && !PairSet(dice, 1, 6)) {
      c.sub = kGreen;
      for (const auto& set : kBlackPairSets) {
        if (PairSet(dice, set.pair, set.odd)) {
          c.sub = kBlack;
          break;
        }
      }
    }
  } else if (Single(dice)) {
    c.primary = kSingles;
    if (SingleSet(dice, 1, 2, 3)) {
      c.sub = kOneTwoThree;
    } else if (SingleSet(dice, 4, 5, 6)) {
      c.sub = kFourFiveSix;
    } else {
      c.sub = kOtherSingle;
    }
  }
  return c;
}

// Every throw of real dice, by its 216-cell index, classified once by the cascade.
constexpr std::array<Classification, 216> BuildTable() {
  std::array<Classification, 216> table{};
  for (int i = 0; i < 216; ++i) {
    table[static_cast<std::size_t>(i)] = Cascade(DiceOfCell(i));
  }
  return table;
}

}  // namespace

bool IsSevenOut(const DiceRoll& dice) { return SevenOut(dice); }
bool IsTrippleOut(const DiceRoll& dice) { return TrippleOut(dice); }
bool IsTripple(const DiceRoll& dice) { return Tripple(dice); }
bool IsSingle(const DiceRoll& dice) { return Single(dice); }
bool IsPair(const DiceRoll& dice) { return Pair(dice); }
bool IsPairSet(const DiceRoll& dice, int a, int b) { return PairSet(dice, a, b); }
bool IsSingleSet(const DiceRoll& dice, int a, int b, int c) { return SingleSet(dice, a, b, c); }

namespace classify_detail {

namespace {
constexpr bool IsOut(const Classification& c) {
  return c.primary == kSevenOuts || c.primary == kTrippleOuts;
}
}  // namespace

// Built by the compiler from the cascade above.
constinit const std::array<Classification, 216> kByCell = BuildTable();
constinit const std::array<bool, 216> kOutByCell = [] {
  const std::array<Classification, 216> cells = BuildTable();
  std::array<bool, 216> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = IsOut(cells[i]);
  return out;
}();
Classification ClassifyOffTable(const DiceRoll& dice) { return Cascade(dice); }

}  // namespace classify_detail

}  // namespace vardello
