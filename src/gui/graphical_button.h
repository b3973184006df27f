// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPushButton>

namespace vardello {

// A graphical button: its face is flat in its back colour (the palette's button colour), as
// the old graphical buttons painted it, where the style would shade it. The frame, the
// caption, the focus frame and the pressed look are the style's.
class GraphicalButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vardello
