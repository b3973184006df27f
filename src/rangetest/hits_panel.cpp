/*
 * Makes a slot's text from its stored value on first read. Counter and number reads use the stored
 * integer while the text still follows it. Otherwise they parse the text, so an edit made through
 * a slot reference counts.
 */
#include "rangetest/hits_panel.h"

#include <limits>

#include "core/number_text.h"

namespace vardello {

void HitsPanelTexts::Settle(std::size_t slot) const {
  pending_[slot] = false;
  const Pending& p = values_[slot];
  ShortText text;
  switch (p.kind) {
    case Kind::kInt:
      WriteInt(text, p.integer);
      break;
    case Kind::kPattern:
      p.pattern->Write(p.real, p.separator, text);
      break;
    case Kind::kGeneral:
      WriteGeneral(text, p.real, p.separator);
      break;
    case Kind::kLiteral:
      text.Assign(*p.literal);
      break;
  }
  StoreText(texts_[slot], text.View());
}

void HitsPanelTexts::RaiseCounter(int slot, char separator) {
  const auto k = static_cast<std::size_t>(slot);
  std::int64_t count = 0;
  if (follows_value_[k] && values_[k].kind == Kind::kInt) [[likely]] {
    count = values_[k].integer;
  } else {
    // This non-const read also clears follows_value_, so SetInt below cannot return early and
    // stores the sum.
    count = ReadInt64((*this)[k], separator);
  }
  // At the 64-bit maximum the count stays put instead of overflowing.
  if (count < std::numeric_limits<std::int64_t>::max()) ++count;
  SetInt(slot, count);
}

double HitsPanelTexts::ReadNumberIn(int slot, char separator) const {
  const auto k = static_cast<std::size_t>(slot);
  // A whole number of up to 15 digits reads back exactly from its text.
  constexpr std::int64_t kExact = 999999999999999;
  if (follows_value_[k] && values_[k].kind == Kind::kInt && values_[k].integer <= kExact &&
      values_[k].integer >= -kExact) [[likely]] {
    return static_cast<double>(values_[k].integer);
  }
  // The const read leaves follows_value_ as it was.
  return ReadNumber((*this)[k], separator);
}

}  // namespace vardello
