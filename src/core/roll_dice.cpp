#include "core/roll_dice.h"

namespace vardello {

namespace {

void FillSequence216(Sequence216& sequence) {
  std::size_t n = 1;
  for (int first = 1; first <= 6; ++first) {
    for (int second = 1; second <= 6; ++second) {
      for (int third = 1; third <= 6; ++third) {
        sequence.entry[n++] = MakeRoll(first, second, third);
      }
    }
  }
}

}  // namespace

void DiceRoller::RollDice(DiceRoll& dice, std::int32_t cur_index, bool sequential) {
  if (!sequence_built_) [[unlikely]] {
    sequence_built_ = true;
    FillSequence216(sequence_);
  }
  if (sequential) {
    // The run loop only asks for throws 1 to 216 of the sequence; any other number leaves
    // the dice as they are rather than read outside the table.
    if (cur_index < 1 || cur_index > 216) return;
    const DiceRoll& entry = sequence_.entry[static_cast<std::size_t>(cur_index)];
    for (int k = 1; k <= 3; ++k) dice(k) = entry(k);
    return;
  }
  if (source_->Replaying()) {
    const DiceRoll recorded = source_->NextThrow();
    for (int k = 1; k <= 3; ++k) dice(k) = recorded(k);
    return;
  }
  // One draw per die, in die order, so a seeded run throws the same dice every time.
  for (int k = 1; k <= 3; ++k) dice(k) = DieFromDraw(source_->NextUniform());
}

}  // namespace vardello
