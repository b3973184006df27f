// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/action.h"

#include "form/form.h"

namespace vardello {

// Recognises the start buttons by exact name and checks press and type actions against the main
// window before a run. BadControlAction looks each named control up in a form of its own and stops
// at the first fault, in command-line order, naming the control through ControlName.
bool IsStartButton(std::string_view name) {
  return name == "Start" || name == "Test1" || name == "CmdStartRandDistTest";
}

std::string ControlName(const Action& action) {
  // Index 0 is a real array member, so the test is >= 0: index 0 gives "NAME(0)", while -1 gives
  // plain "NAME".
  return action.control + (action.index >= 0 ? "(" + std::to_string(action.index) + ")" : "");
}

std::optional<std::string> BadControlAction(const std::vector<Action>& actions) {
  MainForm form;
  for (const Action& action : actions) {
    // Other kinds name no control, so looking them up would report a false fault.
    if (action.kind != ActionKind::Press && action.kind != ActionKind::Type) continue;
    const Control* control = form.Find(action.control, action.index);
    std::string fault;
    if (control == nullptr) {
      fault = "the main window has no control " + ControlName(action);
    } else if (action.kind == ActionKind::Press && control->Kind() != ControlKind::Button &&
               control->Kind() != ControlKind::GraphicalButton) {
      fault = ControlName(action) + " is no button";
    } else if (action.kind == ActionKind::Type && control->Kind() != ControlKind::TextBox) {
      fault = ControlName(action) + " is no text box";
    }
    if (!fault.empty()) return "action '" + action.text + "': " + fault;
  }
  return std::nullopt;
}

}  // namespace vardello
