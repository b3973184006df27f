// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardello {

// What one action of the command line presses in the window.
enum class ActionKind { Random, Sequence216, Feed, Reset, Pop, Press, Type };

struct Action {
  ActionKind kind = ActionKind::Random;
  std::int32_t count = 0;  // RepeatCount of a random or feed test; 0 for the others
  std::string text;        // as written on the command line, for messages and the report
  // press: and type: name a control of the main window, and type: the text it types.
  std::string control;
  int index = -1;  // the member of a control array; -1 for a single control
  std::string typed;
  bool IsTest() const {
    return kind == ActionKind::Random || kind == ActionKind::Sequence216 ||
           kind == ActionKind::Feed;
  }
};

// The buttons that arm a test: each press of one is a test of its own.
bool IsStartButton(std::string_view name);

// "NAME" or "NAME(INDEX)", as the actions write a control.
std::string ControlName(const Action& action);

// A control that the window does not have, or that is no button to press or box to type into,
// is a bad action, found before anything runs (whether a button is visible and enabled is
// known only when its action comes): the first such fault, as "action 'TEXT': FAULT".
std::optional<std::string> BadControlAction(const std::vector<Action>& actions);

}  // namespace vardello
