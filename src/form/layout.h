// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>
#include <vector>

#include "core/colors.h"

namespace vardello {

enum class ControlKind { Window, TextBox, Label, Button, GraphicalButton, Line, Timer, PictureBox };
enum class Align { Left, Right, Center };

// A font as the layout names it; an empty face means the window's default font.
struct FontSpec {
  std::string_view face;
  double points = 0;
  bool bold = false;
};

// One control as it is designed: where it stands, how it looks before any code runs.
// Positions and sizes are in twips (1/1440 inch; 15 twips to a pixel at 96 dpi). A line runs
// from (x, y) to (x + width, y + height).
struct LayoutEntry {
  std::string_view name;
  int index = -1;  // -1: not a member of a control array
  ControlKind kind = ControlKind::TextBox;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  FontSpec font;
  Align align = Align::Left;
  std::string_view text;  // design-time text or caption
  Color back_color = kWindowBackground;
  bool visible = true;
  bool enabled = true;
};

// Every control of the main window, the window itself first. Built once, never changed.
const std::vector<LayoutEntry>& MainLayout();
// The photo window and its picture box.
const std::vector<LayoutEntry>& PhotoLayout();

// Client area of the two windows at start-up, in twips.
inline constexpr int kMainClientWidth = 19080;
inline constexpr int kMainClientHeight = 14850;
inline constexpr int kPhotoClientWidth = 7725;
inline constexpr int kPhotoClientHeight = 5790;

}  // namespace vardello
