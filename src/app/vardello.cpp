// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/vardello.h"

#include <array>

#include "core/number_text.h"

namespace vardello {

Vardello::Vardello(Platform& platform, RandomSource& random)
    : platform_(&platform),
      random_(&random),
      roller_(random),
      range_(RangeTestContext{form_, platform, roller_, settings_.DirectFeedMode,
                              settings_.UpdateExponent, [this] { Speed_Click(0); }}) {
  form_.AddTextMaker(this, [this] { MakeDueTexts(); });
  // A miss of the steady loop is counted once, for the range experiment and the table.
  stats_.AlsoCount(range_.SteadyMisses());
}

Vardello::~Vardello() { form_.RemoveTextMaker(this); }

void Vardello::Form_Load() {
  // The settings come first because the box texts below are made from them: 5000 milliseconds are
  // shown as 5 seconds.
  settings_.RepeatCount = 10000;
  settings_.DelayMs = 5000;
  settings_.UpdateExponent = 0;
  // The range test takes its first queue size from this box.
  form_.Hits(kSlotQueueSize).SetText(IntText(kDefaultQueueSize));
  form_.Pause.SetVisible(false);
  form_.Stop_clk.SetVisible(false);
  FillTipTexts(tips_);
  form_.Delay_time.SetText(GeneralNumber(settings_.DelayMs / 1000.0, form_.decimal_separator));
  form_.Repeat_count.SetText(IntText(settings_.RepeatCount));
  ShowStartupHelpTip(form_);
  platform_->DoEvents();
}

// The qualified name picks the free function; a plain Help_Click here would find this member
// instead.
void Vardello::Help_Click() { vardello::Help_Click(settings_.HelpOn, tips_, form_, photo_); }

namespace {

// Every button of the main window and its Click handler. A handler of a control array takes
// the index of the pressed member; the others ignore it.
struct ClickHandler {
  std::string_view name;
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr; the object comes in as an argument.
  void (*handler)(Vardello&, int index);
};

// Keep the size equal to the number of rows: a larger one would add rows with an empty name and a
// null handler.
constexpr std::array<ClickHandler, 15> kClickHandlers{{
    {"Start", [](Vardello& v, int) { v.Start_Click(); }},
    {"Test1", [](Vardello& v, int) { v.Test1_Click(); }},
    {"CmdStartRandDistTest", [](Vardello& v, int) { v.CmdStartRandDistTest_Click(); }},
    {"Pause", [](Vardello& v, int) { v.Pause_Click(); }},
    {"Stop_clk", [](Vardello& v, int) { v.Stop_clk_Click(); }},
    {"Speed", [](Vardello& v, int i) { v.Speed_Click(i); }},
    {"Repeat", [](Vardello& v, int i) { v.Repeat_Click(i); }},
    {"Help", [](Vardello& v, int) { v.Help_Click(); }},
    {"Command1", [](Vardello& v, int) { v.Range().Command1_Click(); }},
    {"CmdQueueSize", [](Vardello& v, int i) { v.Range().CmdQueueSize_Click(i); }},
    {"Cmd216DisplayMode", [](Vardello& v, int i) { v.Range().Cmd216DisplayMode_Click(i); }},
    {"Cmd216DisplayMode2", [](Vardello& v, int i) { v.Range().Cmd216DisplayMode2_Click(i); }},
    {"Cmd216DisplayMode3", [](Vardello& v, int i) { v.Range().Cmd216DisplayMode3_Click(i); }},
    {"CmdShowPercent", [](Vardello& v, int i) { v.Range().CmdShowPercent_Click(i); }},
    {"CmdStartMostWorstBeginTest",
     [](Vardello& v, int) { v.Range().CmdStartMostWorstBeginTest_Click(); }},
}};

}  // namespace

bool Vardello::Click(std::string_view name, int index) {
  const Control* control = form_.Find(name, index);
  if (control == nullptr) return false;
  const ControlKind kind = control->Kind();
  if (kind != ControlKind::Button && kind != ControlKind::GraphicalButton) return false;
  // The start handlers disable all three start buttons, so this check also keeps a second test
  // from being armed through here while one is armed or running.
  if (!control->Visible() || !control->Enabled()) return false;
  for (const ClickHandler& entry : kClickHandlers) {
    if (entry.name == name) {
      entry.handler(*this, index);
      return true;
    }
  }
  // A button that can be pressed but has no row in the table also counts as not clickable.
  return false;
}

}  // namespace vardello
