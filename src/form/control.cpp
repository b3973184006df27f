// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form/control.h"

#include <cassert>
#include <string>

namespace vardello {

// Holds one control's properties and reports real changes to a shared log. The setters here first
// make any texts still due, so that a pending maker cannot later overwrite the new value, then
// return if nothing differs, and otherwise store and mark. The first mark since the last
// TakeChanges queues the control; later ones only add bits. Layout entry and log are kept by
// pointer and must outlive it.
Control::Control(const LayoutEntry& layout, ChangeLog& log)
    : layout_(&layout),
      log_(&log),
      text_(layout.text),
      back_color_(layout.back_color),
      visible_(layout.visible),
      enabled_(layout.enabled) {}

void Control::SetText(std::string_view text) {
  log_->MakeTexts();
  if (text.size() == text_.size()) {
    // A refresh rewrites hundreds of numbers, most of them as long as before: compared and
    // overwritten in place.
    if (text.empty() ||
        std::char_traits<char>::compare(text_.data(), text.data(), text.size()) == 0)
      return;
    std::char_traits<char>::copy(text_.data(), text.data(), text.size());
  } else {
    text_.assign(text);
  }
  Mark(kText);
}

void Control::SetBackColor(Color color) {
  log_->MakeTexts();
  if (back_color_ == color) return;
  back_color_ = color;
  Mark(kBackColor);
}

void Control::SetVisible(bool visible) {
  log_->MakeTexts();
  if (visible_ == visible) return;
  visible_ = visible;
  Mark(kVisible);
}

void Control::SetEnabled(bool enabled) {
  log_->MakeTexts();
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Mark(kEnabled);
}

void Control::SetToolTipText(std::string_view tip) {
  log_->MakeTexts();
  if (tip_ == tip) return;
  tip_.assign(tip);
  Mark(kToolTip);
}

void Control::SetInterval(int milliseconds) {
  log_->MakeTexts();
  if (interval_ == milliseconds) return;
  interval_ = milliseconds;
  Mark(kTimer);
}

Control& ControlArray::operator()(int index) const {
  // Indices can have gaps, so a caller unsure of one asks Has first.
  assert(Has(index));
  return *by_index_[static_cast<std::size_t>(index)];
}

}  // namespace vardello
