// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/colors.h"
#include "form/layout.h"

namespace vardello {

class Control;

// The controls changed since the view last looked, each listed once; and the texts a refresh
// left to be made, which are made before anyone reads or writes a control of the window.
class ChangeLog {
 public:
  void Add(Control* control) { pending_.push_back(control); }
  std::vector<Control*> Take() {
    MakeTexts();
    std::vector<Control*> out;
    out.swap(pending_);
    return out;
  }
  bool Empty() const {
    MakeTexts();
    return pending_.empty();
  }

  // What makes the texts of `owner`'s part of the window that a refresh left to be made: every
  // maker runs, in the order they were added, before the next read or write of a control.
  void AddTextMaker(const void* owner, std::function<void()> make) {
    makers_.push_back({owner, std::move(make)});
  }
  void RemoveTextMaker(const void* owner) {
    std::erase_if(makers_, [owner](const Maker& m) { return m.owner == owner; });
  }
  // A refresh left texts to be made.
  void TextsDue() { texts_due_ = true; }
  // Runs `make`, which makes the due texts of one part of the window only, without letting its
  // writes make those of the other parts.
  template <typename Make>
  void MakeAlone(Make&& make) {
    const bool due = texts_due_;
    texts_due_ = false;
    make();
    texts_due_ = texts_due_ || due;
  }
  // Makes the texts left to be made, if any.
  void MakeTexts() const {
    if (texts_due_) [[unlikely]] {
      texts_due_ = false;
      for (const Maker& m : makers_) m.make();
    }
  }

 private:
  std::vector<Control*> pending_;
  struct Maker {
    const void* owner;
    std::function<void()> make;
  };
  std::vector<Maker> makers_;
  mutable bool texts_due_ = false;
};

// One control of a window: its text or caption, colour, visibility, enabled state and tip, and
// a mark of what changed since the view last pushed it. Setting a property to the value it
// already has marks nothing.
class Control {
 public:
  enum Change : unsigned {
    kText = 1u << 0,
    kBackColor = 1u << 1,
    kVisible = 1u << 2,
    kEnabled = 1u << 3,
    kToolTip = 1u << 4,
    kTimer = 1u << 5,
  };

  Control(const LayoutEntry& layout, ChangeLog& log);

  const LayoutEntry& Layout() const { return *layout_; }
  std::string_view Name() const { return layout_->name; }
  int Index() const { return layout_->index; }
  ControlKind Kind() const { return layout_->kind; }

  // Text of a text box, caption of a label, button or window.
  const std::string& Text() const {
    log_->MakeTexts();
    return text_;
  }
  const std::string& Caption() const { return Text(); }
  void SetText(std::string_view text);
  void SetCaption(std::string_view caption) { SetText(caption); }
  // What the user typed: taken into the model without asking the view to write it back.
  void SetTextFromUser(std::string_view text) {
    log_->MakeTexts();
    text_.assign(text);
  }

  Color BackColor() const {
    log_->MakeTexts();
    return back_color_;
  }
  void SetBackColor(Color color);

  bool Visible() const {
    log_->MakeTexts();
    return visible_;
  }
  void SetVisible(bool visible);

  bool Enabled() const {
    log_->MakeTexts();
    return enabled_;
  }
  void SetEnabled(bool enabled);

  const std::string& ToolTipText() const {
    log_->MakeTexts();
    return tip_;
  }
  void SetToolTipText(std::string_view tip);

  // Timers only: the interval in milliseconds (0: never fires).
  int Interval() const {
    log_->MakeTexts();
    return interval_;
  }
  void SetInterval(int milliseconds);

  unsigned Changes() const {
    log_->MakeTexts();
    return changes_;
  }
  unsigned TakeChanges() {
    log_->MakeTexts();
    const unsigned c = changes_;
    changes_ = 0;
    return c;
  }

 private:
  void Mark(unsigned change) {
    if (changes_ == 0) log_->Add(this);
    changes_ |= change;
  }

  const LayoutEntry* layout_;
  ChangeLog* log_;
  std::string text_;
  std::string tip_;
  Color back_color_;
  bool visible_;
  bool enabled_;
  int interval_ = 0;
  unsigned changes_ = 0;
};

// Members of a control array by index; indices that the layout does not list do not exist.
class ControlArray {
 public:
  ControlArray() = default;
  explicit ControlArray(std::vector<Control*> by_index) : by_index_(std::move(by_index)) {}

  // The member at `index`; it must exist.
  Control& operator()(int index) const;
  bool Has(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < by_index_.size() &&
           by_index_[static_cast<std::size_t>(index)] != nullptr;
  }

 private:
  std::vector<Control*> by_index_;
};

}  // namespace vardello
