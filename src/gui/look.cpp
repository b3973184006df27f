// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/look.h"

#include <QStringList>
#include <algorithm>

#include "gui/qt_text.h"

namespace vardello {

namespace {

// Maps the layout's fonts and colours to Qt's and makes captions fit their boxes. The functions
// keep no state between calls. FitCaption wraps a caption with WrapToWidth, measures the result
// and repeats with a smaller font until it fits or the smallest size is reached. This constant is
// the size FontFor uses when a font entry gives none.
constexpr double kDefaultPoints = 8.25;

}  // namespace

QFont FontFor(const FontSpec& wanted) {
  const std::string_view face =
      wanted.face.empty() ? std::string_view("MS Sans Serif") : wanted.face;
  QFont font;
  if (face == "MS Sans Serif") {
    // Liberation Sans first: it is close to the old face's widths, so captions fit their boxes
    // as designed; DejaVu Sans is wider and comes last.
    font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Nimbus Sans", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
  } else if (face == "MS Serif") {
    font.setFamilies(
        {"Liberation Serif", "Tinos", "Times New Roman", "Nimbus Roman", "DejaVu Serif"});
    font.setStyleHint(QFont::Serif);
  } else if (face == "Arial") {
    font.setFamilies({"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
  } else {
    // Any other face is passed on by name, and Qt substitutes one if it is not installed.
    font.setFamily(ToQString(face));
  }
  font.setPointSizeF(wanted.points > 0 ? wanted.points : kDefaultPoints);
  font.setBold(wanted.bold);
  return font;
}

QColor ColorFor(Color color, const QPalette& palette) {
  if (color == kButtonFace) return palette.color(QPalette::Button);
  if (color == kWindowBackground) return palette.color(QPalette::Base);
  // Remaining system colours share the window colour; they must be caught before the split into
  // red, green and blue.
  if (IsSystemColor(color)) return palette.color(QPalette::Window);
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

FittedCaption FitCaption(const QString& caption, const QFont& design, QSize room) {
  constexpr double kSmallestPoints = 6;
  constexpr double kStep = 0.25;
  FittedCaption fitted{design, caption};
  if (caption.isEmpty()) return fitted;
  for (;;) {
    const QFontMetrics metrics(fitted.font);
    // Wrapped anew from the original caption, as a smaller font may need fewer breaks.
    fitted.text = WrapToWidth(caption, metrics, room.width());
    const QStringList lines = fitted.text.split('\n');
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The last line may lose the bottom of its descenders; everything above must show.
    const int height =
        static_cast<int>(lines.size() - 1) * metrics.lineSpacing() + metrics.ascent();
    // With line spacing 13 and ascent 10, three lines need 2 * 13 + 10 = 36 pixels. From 8.25
    // points the sizes tried are 8.25, 8.0 and so on to 6.0, which is returned even if the caption
    // still does not fit.
    if ((widest <= room.width() && height <= room.height()) ||
        fitted.font.pointSizeF() - kStep < kSmallestPoints) {
      return fitted;
    }
    fitted.font.setPointSizeF(fitted.font.pointSizeF() - kStep);
  }
}

QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  // Only text that has to be broken loses its repeated spaces; text that fits was returned
  // unchanged.
  const QStringList words = text.split(' ', Qt::SkipEmptyParts);
  QStringList lines;
  QString line;
  for (const QString& word : words) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    // An empty line takes any word, so one wider than the box stands alone and overflows;
    // FitCaption then tries a smaller font.
    if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
      line = longer;
    } else {
      lines << line;
      line = word;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines.join('\n');
}

}  // namespace vardello
