// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

namespace vardello {

// One throw of the three dice. Dice are addressed 1 to 3 (first, second, third die), as the
// table calls them; slot 0 is never used. All zero until a throw is made.
struct DiceRoll {
  std::array<std::int16_t, 4> die{};

  std::int16_t& operator()(int k) { return die[static_cast<std::size_t>(k)]; }
  std::int16_t operator()(int k) const { return die[static_cast<std::size_t>(k)]; }

  friend bool operator==(const DiceRoll&, const DiceRoll&) = default;
};

// The cell of three faces 1 to 6, without the test (see CellOf).
inline int CellOfFaces(int first, int second, int third) {
  return 36 * (first - 1) + 6 * (second - 1) + (third - 1);
}
// The cell of a throw known to be of real dice (all 1 to 6), without the test.
inline int CellOfRealDice(const DiceRoll& dice) {
  return CellOfFaces(dice.die[1], dice.die[2], dice.die[3]);
}

// The dice of a cell (0 to 215).
constexpr DiceRoll DiceOfCell(int cell) {
  DiceRoll dice;
  dice.die = {0, static_cast<std::int16_t>(cell / 36 + 1),
              static_cast<std::int16_t>(cell / 6 % 6 + 1), static_cast<std::int16_t>(cell % 6 + 1)};
  return dice;
}

// The 216-cell index of a throw: its place when the 216 ordered throws are listed with die 1
// changing slowest and die 3 fastest, 0 for 1-1-1 to 215 for 6-6-6. -1 for a throw with a die
// outside 1 to 6, which has no place.
inline int CellOf(const DiceRoll& dice) {
  const auto die1 = static_cast<unsigned>(dice.die[1] - 1);
  const auto die2 = static_cast<unsigned>(dice.die[2] - 1);
  const auto die3 = static_cast<unsigned>(dice.die[3] - 1);
  if (die1 >= 6 || die2 >= 6 || die3 >= 6) [[unlikely]] {
    return -1;
  }
  return static_cast<int>(36 * die1 + 6 * die2 + die3);
}

inline DiceRoll MakeRoll(int a, int b, int c) {
  DiceRoll r;
  r(1) = static_cast<std::int16_t>(a);
  r(2) = static_cast<std::int16_t>(b);
  r(3) = static_cast<std::int16_t>(c);
  return r;
}

}  // namespace vardello
