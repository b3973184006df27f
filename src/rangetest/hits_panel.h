#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rangetest/box_text.h"

namespace vardello {

inline constexpr int kHitsSlots = 21;

// The 21 texts of the hits panel. Every throw writes some of them, and a hit a dozen, but they
// are read only at a refresh: so a write keeps the number (and how to write it), and the text
// is made when someone reads the slot. Reading a slot gives exactly the text an immediate
// write would have left; writing the text itself through a slot works as for any string.
class HitsPanelTexts {
 public:
  static constexpr std::size_t size() { return kHitsSlots; }

  const std::string& operator[](std::size_t slot) const {
    if (pending_[slot]) Settle(slot);
    return texts_[slot];
  }
  // The text may be changed through the reference: it no longer follows the slot's value.
  std::string& operator[](std::size_t slot) {
    if (pending_[slot]) Settle(slot);
    follows_value_[slot] = false;
    return texts_[slot];
  }

  // Plain decimal integer. Writing the value a slot already shows costs nothing, so the
  // slots that every throw writes cost only a comparison while they stay as they are.
  void SetInt(int slot, std::int64_t value) {
    const auto k = static_cast<std::size_t>(slot);
    const Pending& p = values_[k];
    if (follows_value_[k] && p.kind == Kind::kInt && p.integer == value) return;
    Set(slot, Kind::kInt).integer = value;
  }
  // A fixed pattern such as "00.0000%".
  void SetPattern(int slot, double value, const FixedPattern& pattern, char separator) {
    Pending& p = Set(slot, Kind::kPattern);
    p.real = value;
    p.pattern = &pattern;
    p.separator = separator;
  }
  // General number form.
  void SetGeneral(int slot, double value, char separator) {
    Pending& p = Set(slot, Kind::kGeneral);
    p.real = value;
    p.separator = separator;
  }
  // The counters kept only as text: read the number in the slot (an empty text reads as 0),
  // add 1, write the sum back. While the text is one this panel wrote from a whole number,
  // that number is the one the text reads as, and no text is read.
  void RaiseCounter(int slot, char separator);
  // The number in the slot's text.
  double ReadNumberIn(int slot, char separator) const;

  // A text that lives for the whole program (a literal), given by its address.
  void SetLiteral(int slot, const std::string_view* text) {
    Set(slot, Kind::kLiteral).literal = text;
  }

 private:
  enum class Kind : std::uint8_t { kInt, kPattern, kGeneral, kLiteral };
  struct Pending {
    Kind kind = Kind::kInt;
    char separator = '.';
    std::int64_t integer = 0;
    double real = 0;
    const FixedPattern* pattern = nullptr;
    const std::string_view* literal = nullptr;
  };

  Pending& Set(int slot, Kind kind) {
    const auto k = static_cast<std::size_t>(slot);
    pending_[k] = true;
    follows_value_[k] = true;
    Pending& p = values_[k];
    if (p.kind != kind) p.kind = kind;
    return p;
  }
  void Settle(std::size_t slot) const;

  mutable std::array<std::string, kHitsSlots> texts_;
  std::array<Pending, kHitsSlots> values_{};
  // Slots whose text is still to be made; a flag each, so that the writes of one throw do not
  // wait on one another.
  mutable std::array<bool, kHitsSlots> pending_{};
  // Slots whose text is (once made) the text of their value; none at first, when the texts
  // are empty.
  std::array<bool, kHitsSlots> follows_value_{};
};

}  // namespace vardello
