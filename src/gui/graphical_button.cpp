// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/graphical_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vardello {

void GraphicalButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  // The face within the frame and its inner edge; pressed, it darkens as the style's does.
  const int inset = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) + 1;
  const QColor face = palette().color(QPalette::Button);
  painter.fillRect(option.rect.adjusted(inset, inset, -inset, -inset),
                   option.state & QStyle::State_Sunken ? face.darker(110) : face);
  QStyleOptionButton label = option;
  label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.drawControl(QStyle::CE_PushButtonLabel, label);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace vardello
