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

inline DiceRoll MakeRoll(int a, int b, int c) {
  DiceRoll r;
  r(1) = static_cast<std::int16_t>(a);
  r(2) = static_cast<std::int16_t>(b);
  r(3) = static_cast<std::int16_t>(c);
  return r;
}

}  // namespace vardello
