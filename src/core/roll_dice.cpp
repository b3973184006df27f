// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/roll_dice.h"

namespace vardello {

// Three nested loops, first die outermost, so that entry n is the grid's cell n - 1.
void DiceRoller::BuildSequence216() {
  sequence_built_ = true;
  std::size_t n = 1;
  for (int first = 1; first <= 6; ++first) {
    for (int second = 1; second <= 6; ++second) {
      for (int third = 1; third <= 6; ++third) {
        sequence_.entry[n++] = MakeRoll(first, second, third);
      }
    }
  }
}

// Only dice 1 to 3 are the throw; whatever else the caller's roll holds stays.
void DiceRoller::RollReplayed(DiceRoll& dice) {
  const DiceRoll recorded = source_->NextThrow();
  for (int k = 1; k <= 3; ++k) dice(k) = recorded(k);
}

}  // namespace vardello
