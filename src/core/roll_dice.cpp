#include "core/roll_dice.h"

#include <cmath>
#include <stdexcept>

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

void DiceRoller::SetFaceWeights(const std::array<double, 6>& weights) {
  double total = 0;
  for (double w : weights) {
    if (!(w > 0) || !std::isfinite(w)) throw std::invalid_argument("face weights must be positive");
    total += w;
  }
  // Face f for k * total < (weights of faces 1 to f) * 2^24: with equal weights that is
  // k * 6 < f * 2^24, the fair die's (6k >> 24) + 1.
  double cumulative = 0;
  for (std::size_t f = 0; f < face_below_.size(); ++f) {
    cumulative += weights[f];
    face_below_[f] = static_cast<std::uint32_t>(std::ceil(cumulative * 16777216.0 / total));
  }
  loaded_ = true;
}

void DiceRoller::RollLoaded(DiceRoll& dice) {
  for (int k = 1; k <= 3; ++k) {
    const std::uint32_t draw = source_->NextDrawBits();
    std::int16_t face = 6;
    for (std::size_t f = 0; f < face_below_.size(); ++f) {
      if (draw < face_below_[f]) {
        face = static_cast<std::int16_t>(f + 1);
        break;
      }
    }
    dice(k) = face;
  }
}

}  // namespace vardello
