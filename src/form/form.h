// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "form/control.h"
#include "form/layout.h"

namespace vardello {

// A window's controls, built from its layout table in table order.
class Form {
 public:
  // Where each name stands in a layout: the positions of its controls, in table order.
  using NameIndex = std::unordered_map<std::string_view, std::vector<std::size_t>>;
  static NameIndex IndexOf(const std::vector<LayoutEntry>& layout);

  explicit Form(const std::vector<LayoutEntry>& layout);
  // With the index of the layout, which must outlive the form, so that the names are found
  // without going through every control.
  Form(const std::vector<LayoutEntry>& layout, const NameIndex& index);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form() = default;

  // The control named so (with its index for an array member), or null.
  Control* Find(std::string_view name, int index = -1);
  // As Find, but the control must exist.
  Control& Get(std::string_view name, int index = -1);
  ControlArray Array(std::string_view name);

  std::deque<Control>& Controls() { return controls_; }
  const std::deque<Control>& Controls() const { return controls_; }

  // Controls changed since the last call, each once, in the order they first changed.
  std::vector<Control*> TakeChanged() { return log_.Take(); }
  bool HasChanges() const { return !log_.Empty(); }

  // The texts a refresh leaves to be made are made by the makers, before anyone reads or writes
  // a control of the window next (the view, the dump, a save, a click); see ChangeLog.
  void AddTextMaker(const void* owner, std::function<void()> make) {
    log_.AddTextMaker(owner, std::move(make));
  }
  void RemoveTextMaker(const void* owner) { log_.RemoveTextMaker(owner); }
  void TextsDue() { log_.TextsDue(); }
  template <typename Make>
  void MakeAlone(Make&& make) {
    log_.MakeAlone(std::forward<Make>(make));
  }
  void MakeTexts() const { log_.MakeTexts(); }

 private:
  ChangeLog log_;
  std::deque<Control> controls_;
  const NameIndex* index_ = nullptr;
};

// The main window `Vardello` and every control on it, by the names the logic uses.
class MainForm : public Form {
 public:
  MainForm();

  // The decimal separator of the number texts written into the boxes: the locale's in the
  // window, '.' in the headless runner.
  char decimal_separator = '.';

  Control& Vardello;  // the window itself: Caption, BackColor

  // Scoreboard.
  ControlArray LabDesc;       // 0..11
  ControlArray TextCntOnTst;  // 0..11
  ControlArray TextPct;       // 0..4, 6..11
  ControlArray TextOutRat;    // 2, 3, 4, 7, 8
  ControlArray LabWhiteRol;   // 0..5
  ControlArray LabRols;       // 0..1
  ControlArray Text5;         // 6 only
  ControlArray Text6;         // 6 only
  Control& Line1;
  Control& Line2;
  Control& Line3;
  Control& Line4;

  // Test controls.
  Control& Test1;
  Control& Start;
  Control& Stop_clk;
  Control& Pause;
  Control& Help;
  ControlArray Repeat;  // 0 "More", 1 "Less"
  Control& Repeat_count;
  ControlArray Speed;  // 0 slower, 1 faster
  Control& Delay_time;
  Control& Text8;
  Control& Text7;
  Control& Timer1;

  // Dice.
  ControlArray TextDice;  // 0..5

  // Range-test panel.
  Control& Command1;
  ControlArray CmdQueueSize;               // 0..3
  ControlArray Cmd216DisplayMode;          // 0..4
  ControlArray Cmd216DisplayMode2;         // 0..3
  ControlArray Cmd216DisplayMode3;         // 0..1
  ControlArray CmdShowPercent;             // 0..2
  ControlArray Txt_216_delta;              // 0..216
  ControlArray Txt_4_1_cur_index_div_216;  // 0..1
  ControlArray Hits;                       // 0..20
  ControlArray Label1;                     // 0..31

  // Range delta counters.
  ControlArray Txt_4_1;        // 0..37
  ControlArray Txt_4_1_dev;    // 0..37
  ControlArray Txt_4_1_delta;  // 0..65
  ControlArray Txt_3_3;        // 0..35
  ControlArray Txt_3_3_dev;    // 0..35
  Control& Txt_4_1_cur_index_div_38;
  Control& Txt_4_1_cur_index_div_36;
  Control& CmdStartRandDistTest;
  Control& CmdStartMostWorstBeginTest;
  Control& TxtStartMostWorstBeginTest;
  Control& TxtDivider;
};

// The photo window `Help_1` with its picture box.
class PhotoForm : public Form {
 public:
  PhotoForm();

  Control& Help_1;  // the window: Caption, Visible
  Control& Picture1;
};

}  // namespace vardello
