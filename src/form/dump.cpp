// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form/dump.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vardello {

// Writes a form's state as text that can be compared line by line. DumpLines visits the controls
// in layout order, picks the properties by kind and sorts at the end; DumpText joins the result.
std::string ColorText(Color color) {
  std::array<char, 16> buffer{};
  // "&H", eight digits and the terminating zero take 11 of the 16 bytes.
  std::snprintf(buffer.data(), buffer.size(), "&H%08X", static_cast<unsigned>(color));
  return buffer.data();
}

// Byte order puts "Label1(10)" before "Label1(2)", so indices do not come out in numeric order.
std::vector<std::string> DumpLines(const MainForm& form) {
  std::vector<std::string> lines;
  for (const Control& control : form.Controls()) {
    std::string name(control.Name());
    if (control.Index() >= 0) name += "(" + std::to_string(control.Index()) + ")";
    const auto add = [&](const char* property, const std::string& value) {
      lines.push_back(name + "." + property + "=" + value);
    };
    const auto flag = [](bool value) { return std::string(value ? "True" : "False"); };

    switch (control.Kind()) {
      case ControlKind::Window:
        add("Caption", control.Caption());
        add("BackColor", ColorText(control.BackColor()));
        // Inside the switch, continue moves on to the next control, while break goes on to the
        // four shared properties below. A new kind must pick one of the two.
        continue;
      case ControlKind::TextBox:
        add("Text", control.Text());
        break;
      case ControlKind::Label:
      case ControlKind::Button:
      case ControlKind::GraphicalButton:
        add("Caption", control.Caption());
        break;
      case ControlKind::Line:
      case ControlKind::Timer:
      case ControlKind::PictureBox:
        continue;
    }
    add("BackColor", ColorText(control.BackColor()));
    add("Visible", flag(control.Visible()));
    add("Enabled", flag(control.Enabled()));
    add("ToolTipText", control.ToolTipText());
  }
  // std::string compares as unsigned bytes, which is the byte order other programs sort by.
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string DumpText(const MainForm& form) {
  std::string out;
  for (const std::string& line : DumpLines(form)) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace vardello
