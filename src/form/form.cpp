// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form/form.h"

#include <stdexcept>
#include <string>

namespace vardello {

// Builds a window's controls from its layout table and finds them by name and index. Controls
// stand in table order, so a position in the table is also one in the deque, which is what the
// name index stores. The base constructor fills the deque before the derived forms bind their
// members through Get and Array. Both throw on a missing name, so a mismatch between table and
// members shows at construction.
Form::NameIndex Form::IndexOf(const std::vector<LayoutEntry>& layout) {
  NameIndex index;
  // The keys are views, so the characters of the names must outlive the index.
  for (std::size_t k = 0; k < layout.size(); ++k) index[layout[k].name].push_back(k);
  return index;
}

Form::Form(const std::vector<LayoutEntry>& layout) {
  // A deque never moves its elements when it grows at the end, so pointers to controls stay valid.
  for (const LayoutEntry& entry : layout) controls_.emplace_back(entry, log_);
}

Form::Form(const std::vector<LayoutEntry>& layout, const NameIndex& index) : Form(layout) {
  // It must be the index of this same layout, since its positions are used on controls_ unchecked.
  index_ = &index;
}

Control* Form::Find(std::string_view name, int index) {
  if (index_ != nullptr) {
    const auto found = index_->find(name);
    if (found == index_->end()) return nullptr;
    for (const std::size_t k : found->second) {
      if (controls_[k].Index() == index) return &controls_[k];
    }
    return nullptr;
  }
  for (Control& c : controls_) {
    if (c.Index() == index && c.Name() == name) return &c;
  }
  return nullptr;
}

Control& Form::Get(std::string_view name, int index) {
  if (Control* c = Find(name, index)) return *c;
  std::string what = "no control ";
  what.append(name);
  // An array member reads "no control Hits(21)", a single control just its name.
  if (index >= 0) what += "(" + std::to_string(index) + ")";
  throw std::out_of_range(what);
}

ControlArray Form::Array(std::string_view name) {
  std::vector<Control*> by_index;
  const auto add = [&by_index](Control& c) {
    // A negative index marks a control that is not an array member.
    if (c.Index() < 0) return;
    const auto i = static_cast<std::size_t>(c.Index());
    // Skipped indices stay null: with 0..4 and 6..11 the vector has 12 slots, and Has(5) is false.
    if (by_index.size() <= i) by_index.resize(i + 1, nullptr);
    by_index[i] = &c;
  };
  if (index_ != nullptr) {
    const auto found = index_->find(name);
    if (found != index_->end()) {
      for (const std::size_t k : found->second) add(controls_[k]);
    }
  } else {
    for (Control& c : controls_) {
      if (c.Name() == name) add(c);
    }
  }
  // Also thrown when the name exists but only on controls without an array index.
  if (by_index.empty()) throw std::out_of_range("no control array " + std::string(name));
  return ControlArray(std::move(by_index));
}

namespace {
// The main window's layout never changes: its index is made once.
const Form::NameIndex& MainIndex() {
  // Static, because the form keeps only a pointer to it.
  static const Form::NameIndex index = Form::IndexOf(MainLayout());
  return index;
}
}  // namespace

// The members refer into this form's own deque, which is why a form cannot be copied.
MainForm::MainForm()
    : Form(MainLayout(), MainIndex()),
      Vardello(Get("Vardello")),
      LabDesc(Array("LabDesc")),
      TextCntOnTst(Array("TextCntOnTst")),
      TextPct(Array("TextPct")),
      TextOutRat(Array("TextOutRat")),
      LabWhiteRol(Array("LabWhiteRol")),
      LabRols(Array("LabRols")),
      Text5(Array("Text5")),
      Text6(Array("Text6")),
      Line1(Get("Line1")),
      Line2(Get("Line2")),
      Line3(Get("Line3")),
      Line4(Get("Line4")),
      Test1(Get("Test1")),
      Start(Get("Start")),
      Stop_clk(Get("Stop_clk")),
      Pause(Get("Pause")),
      Help(Get("Help")),
      Repeat(Array("Repeat")),
      Repeat_count(Get("Repeat_count")),
      Speed(Array("Speed")),
      Delay_time(Get("Delay_time")),
      Text8(Get("Text8")),
      Text7(Get("Text7")),
      Timer1(Get("Timer1")),
      TextDice(Array("TextDice")),
      Command1(Get("Command1")),
      CmdQueueSize(Array("CmdQueueSize")),
      Cmd216DisplayMode(Array("Cmd216DisplayMode")),
      Cmd216DisplayMode2(Array("Cmd216DisplayMode2")),
      Cmd216DisplayMode3(Array("Cmd216DisplayMode3")),
      CmdShowPercent(Array("CmdShowPercent")),
      Txt_216_delta(Array("Txt_216_delta")),
      Txt_4_1_cur_index_div_216(Array("Txt_4_1_cur_index_div_216")),
      Hits(Array("Hits")),
      Label1(Array("Label1")),
      Txt_4_1(Array("Txt_4_1")),
      Txt_4_1_dev(Array("Txt_4_1_dev")),
      Txt_4_1_delta(Array("Txt_4_1_delta")),
      Txt_3_3(Array("Txt_3_3")),
      Txt_3_3_dev(Array("Txt_3_3_dev")),
      Txt_4_1_cur_index_div_38(Get("Txt_4_1_cur_index_div_38")),
      Txt_4_1_cur_index_div_36(Get("Txt_4_1_cur_index_div_36")),
      CmdStartRandDistTest(Get("CmdStartRandDistTest")),
      CmdStartMostWorstBeginTest(Get("CmdStartMostWorstBeginTest")),
      TxtStartMostWorstBeginTest(Get("TxtStartMostWorstBeginTest")),
      TxtDivider(Get("TxtDivider")) {}

// No index is passed here, so each Get scans the controls in order.
PhotoForm::PhotoForm() : Form(PhotoLayout()), Help_1(Get("Help_1")), Picture1(Get("Picture1")) {}

}  // namespace vardello
