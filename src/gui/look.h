// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QSize>
#include <QString>

#include "core/colors.h"
#include "form/layout.h"

namespace vardello {

// The fonts the window was designed with, mapped onto faces this machine has: "MS Sans Serif"
// to a sans-serif face of the same widths, "MS Serif" to a serif one, "Arial" to Arial or a
// face with its metrics. A control without a font entry takes the window's default,
// MS Sans Serif 8.25 points. Point size and weight are kept.
QFont FontFor(const FontSpec& wanted);

// A colour of the layout as Qt shows it. The two system colours follow the desktop palette:
// the button face is the palette's button colour, the window background its base colour.
QColor ColorFor(Color color, const QPalette& palette);

// A caption as it is shown in a box of `room` pixels: broken into lines at spaces where it
// is wider than the box, and in the design font unless that cannot hold it; then in the
// largest smaller size (down to 6 points) that can. The faces we substitute are wider than
// the old ones, and a caption cut short is worse than a caption a little smaller.
struct FittedCaption {
  QFont font;
  QString text;
};
FittedCaption FitCaption(const QString& caption, const QFont& design, QSize room);

// Breaks `text` at spaces so that every line is at most `width` pixels wide where the words
// allow it, as the old buttons wrapped their captions. Words are never split.
QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace vardello
