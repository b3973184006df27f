// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <cmath>

#include "form/layout.h"

namespace vardello {

// The windows are designed in twips (1/1440 inch): 15 to a pixel at 96 dpi. At other logical
// dpi everything scales with the fonts, so the boxes still hold their texts.
inline int TwipsToPixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

// Where a control stands, in pixels. Both edges are rounded, not the width, so that boxes
// that touch in the design still touch on screen at any dpi.
inline QRect PixelRect(const LayoutEntry& e, double dpi) {
  const int left = TwipsToPixels(e.x, dpi);
  const int top = TwipsToPixels(e.y, dpi);
  return QRect(left, top, TwipsToPixels(e.x + e.width, dpi) - left,
               TwipsToPixels(e.y + e.height, dpi) - top);
}

}  // namespace vardello
