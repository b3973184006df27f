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

void DiceRoller::PassOverLoggedEntry() {
  // The look at the end reads a log's header, which says it is one.
  if (!source_->ReplayAtEnd() && source_->ReplayingLog()) static_cast<void>(source_->NextThrow());
}

// Only dice 1 to 3 are the throw; whatever else the caller's roll holds stays.
void DiceRoller::RollReplayedOrLoaded(DiceRoll& dice) {
  if (source_->Replaying()) {
    const DiceRoll recorded = source_->NextThrow();
    for (int k = 1; k <= 3; ++k) dice(k) = recorded(k);
    return;
  }
  // Loaded dice: one draw per die, in die order, as fair dice take them.
  for (int k = 1; k <= 3; ++k) dice(k) = source_->LoadedFace(source_->NextDrawBits());
}

}  // namespace vardello
