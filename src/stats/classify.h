#pragma once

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

Classification ClassifyRoll(const DiceRoll& dice);

}  // namespace vardello
