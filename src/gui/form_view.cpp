// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/form_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "form/accessible_names.h"
#include "gui/graphical_button.h"
#include "gui/look.h"
#include "gui/qt_text.h"
#include "gui/twips.h"

namespace vardello {

namespace {

// Gives each control of the form a Qt widget, or a QTimer if it is a timer, and keeps both sides
// in step. Build runs once, from the constructor: it creates the widgets, sizes the surface and
// applies every kind of change. From then on Push hands each changed control to Apply, which
// updates just what the flags name, while typing, clicks and expired timers go out as the signals
// Typed, Clicked and TimerFired. The maps are keyed by the control's address and the connections
// hold references to it, so the controls must not move while the view is in use.
constexpr unsigned kEverything = Control::kText | Control::kBackColor | Control::kVisible |
                                 Control::kEnabled | Control::kToolTip | Control::kTimer;

Qt::Alignment HorizontalOf(Align align) {
  switch (align) {
    case Align::Right:
      return Qt::AlignRight;
    case Align::Center:
      return Qt::AlignHCenter;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

// The window and the timers take up no room on the surface, so Build leaves them out when it works
// out the extent.
bool HasPlace(ControlKind kind) {
  return kind != ControlKind::Window && kind != ControlKind::Timer;
}

}  // namespace

FormView::FormView(MainForm& form, double dpi, QWidget* parent)
    : QWidget(parent), form_(&form), dpi_(dpi > 0 ? dpi : ScreenDpi()) {
  // Has to be set before Build, which reads it for the colour of the lines and for every back
  // colour.
  base_palette_ = QApplication::palette();
  Build();
}

void FormView::Build() {
  setFont(FontFor(FontSpec{}));
  setAutoFillBackground(true);
  // The client area is the least extent, 19080 / 15 = 1272 pixels wide at 96 dpi. Controls visible
  // by design that reach beyond it make the surface larger; hidden ones do not.
  int right = TwipsToPixels(kMainClientWidth, dpi_);
  int bottom = TwipsToPixels(kMainClientHeight, dpi_);
  std::vector<QWidget*> lines;
  for (Control& control : form_->Controls()) {
    QWidget* widget = Create(control);
    if (widget) widgets_[&control] = widget;
    if (control.Kind() == ControlKind::Line) lines.push_back(widget);
    const LayoutEntry& e = control.Layout();
    if (HasPlace(e.kind) && e.visible) {
      right = std::max(right, TwipsToPixels(e.x + e.width, dpi_));
      bottom = std::max(bottom, TwipsToPixels(e.y + e.height, dpi_));
    }
  }
  // The lines are drawn on the window's surface, under every box.
  for (QWidget* line : lines) line->lower();
  extent_ = QSize(right, bottom);
  setMinimumSize(extent_);
  // A second pass, once all widgets exist and have their size, which the fitting of captions
  // needs. CaptionChanged is sent during construction here, before a listener outside can be
  // connected.
  for (Control& control : form_->Controls()) Apply(control, kEverything);
}

QWidget* FormView::Create(Control& control) {
  const LayoutEntry& e = control.Layout();
  QRect rect = PixelRect(e, dpi_);
  QWidget* widget = nullptr;
  switch (e.kind) {
    case ControlKind::Window:
      widgets_[&control] = this;
      setAccessibleName(ToQString(AccessibleName(e, e.text)));
      return this;
    case ControlKind::Timer: {
      auto* timer = new QTimer(this);
      // Single-shot, so that Fire decides after the handler whether the timer runs again.
      timer->setSingleShot(true);
      timer->setTimerType(Qt::PreciseTimer);
      connect(timer, &QTimer::timeout, this, [this, &control] { Fire(control); });
      timers_[&control] = timer;
      return nullptr;
    }
    case ControlKind::TextBox: {
      auto* edit = new QLineEdit(this);
      edit->setAlignment(HorizontalOf(e.align) | Qt::AlignVCenter);
      // textEdited reports only the user's own edits. The setText in ApplyText does not raise it,
      // so text filled in by the program never comes back as typing.
      connect(edit, &QLineEdit::textEdited, this, [this, &control](const QString& text) {
        control.SetTextFromUser(text.toUtf8().toStdString());
        emit Typed(control);
      });
      widget = edit;
      break;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);  // a caption is shown as written, never as markup
      label->setAlignment(HorizontalOf(e.align) | Qt::AlignTop);
      label->setAutoFillBackground(true);
      widget = label;
      break;
    }
    case ControlKind::Button:
    case ControlKind::GraphicalButton: {
      auto* button = e.kind == ControlKind::GraphicalButton ? new GraphicalButton(this)
                                                            : new QPushButton(this);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, &control] { emit Clicked(control); });
      widget = button;
      break;
    }
    case ControlKind::Line: {
      // A one-pixel line from (x, y) to (x + width, y + height), end points included.
      const int thickness = std::max(1, TwipsToPixels(15, dpi_));
      rect.setWidth(std::max(rect.width() + 1, thickness));
      rect.setHeight(std::max(rect.height() + 1, thickness));
      widget = new QWidget(this);
      widget->setAutoFillBackground(true);
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Window, base_palette_.color(QPalette::WindowText));
      widget->setPalette(palette);
      break;
    }
    case ControlKind::PictureBox:
      widget = new QLabel(this);
      break;
  }
  widget->setObjectName(ToQString(e.name) +
                        (e.index >= 0 ? QString("(%1)").arg(e.index) : QString()));
  // A button's name follows its caption (ApplyText); every other control keeps its own.
  widget->setAccessibleName(ToQString(AccessibleName(e, e.text)));
  widget->setFont(FontFor(e.font));
  widget->setGeometry(rect);
  return widget;
}

void FormView::Push() {
  for (Control* control : form_->TakeChanged()) Apply(*control, control->TakeChanges());
}

void FormView::Apply(Control& control, unsigned changes) {
  // Timers come first because they have no widget, and the lookup below returns early for them.
  if (changes & (Control::kTimer | Control::kEnabled)) {
    if (control.Kind() == ControlKind::Timer) ArmTimer(control);
  }
  const auto found = widgets_.find(&control);
  if (found == widgets_.end()) return;
  QWidget* widget = found->second;
  if (changes & Control::kText) ApplyText(control, widget);
  if (changes & Control::kBackColor) ApplyBackColor(control, widget);
  // The view stands for the window here and takes only its caption and back colour; its
  // visibility, enabled state and tip are not touched.
  if (widget == this) return;
  if (changes & Control::kVisible) widget->setVisible(control.Visible());
  if (changes & Control::kEnabled) widget->setEnabled(control.Enabled());
  if (changes & Control::kToolTip) {
    widget->setToolTip(ToQString(control.ToolTipText()));
    Describe(control, widget);
  }
}

// Called for a new back colour as well as a new tip, since the description joins both: a mark "A"
// and a tip "B" read "A. B".
void FormView::Describe(Control& control, QWidget* widget) {
  // A colour mark in words, and while Help is on the tip: what a screen reader reads as the
  // control's description.
  QString text = ToQString(MarkDescription(control.Layout(), control.BackColor()));
  const QString tip = ToQString(control.ToolTipText());
  if (!tip.isEmpty()) text += (text.isEmpty() ? "" : ". ") + tip;
  if (widget->accessibleDescription() != text) widget->setAccessibleDescription(text);
}

void FormView::ApplyText(Control& control, QWidget* widget) {
  const QString text = ToQString(control.Text());
  // The view has no title of its own to set, so the caption is passed on by signal.
  if (widget == this) {
    emit CaptionChanged(text);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Text just typed is already in the box when it comes back through Push. Setting it again
    // would disturb the cursor and the selection.
    if (edit->text() != text) {
      // A box the program fills shows its text from the first character, however long; only
      // while the user is editing the box does the cursor decide what shows.
      const int cursor = edit->cursorPosition();
      edit->setText(text);
      // The old cursor position is cut to the new length: position 5 in a text that now has 3
      // characters becomes 3.
      edit->setCursorPosition(edit->hasFocus() ? std::min(cursor, static_cast<int>(text.size()))
                                               : 0);
    }
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // Fitting starts from the designed font and not from the label's present one, so a font chosen
    // for an earlier caption does not carry over to this one.
    const FittedCaption fitted = FitCaption(text, FontFor(control.Layout().font), label->size());
    label->setFont(fitted.font);
    label->setText(fitted.text);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    // Room for the button's edge on both sides: 45 twips are 3 pixels at 96 dpi, so 6 come off the
    // width and the height. At low resolutions it is never less than 4.
    const int padding = 2 * std::max(2, TwipsToPixels(45, dpi_));
    const FittedCaption fitted =
        FitCaption(text, FontFor(control.Layout().font), button->size() - QSize(padding, padding));
    button->setFont(fitted.font);
    button->setText(fitted.text);
    button->setAccessibleName(ToQString(AccessibleName(control.Layout(), control.Text())));
  }
}

void FormView::ApplyBackColor(Control& control, QWidget* widget) {
  const QColor color = ColorFor(control.BackColor(), base_palette_);
  // Comes before the switch, because a kind that returns from it without a new palette still needs
  // its description brought up to date.
  if (control.Kind() != ControlKind::Window) Describe(control, widget);
  QPalette palette = widget->palette();
  // Each kind paints its background from a different palette role: a text box from Base, a
  // graphical button from Button, the window and the labels from Window.
  switch (control.Kind()) {
    case ControlKind::Window:
    case ControlKind::Label:
      palette.setColor(QPalette::Window, color);
      break;
    case ControlKind::TextBox:
      palette.setColor(QPalette::Base, color);
      break;
    case ControlKind::GraphicalButton:
      palette.setColor(QPalette::Button, color);
      break;
    default:
      return;  // a plain button keeps the style's face whatever its back colour
  }
  widget->setPalette(palette);
}

void FormView::ArmTimer(Control& control) {
  QTimer* timer = TimerOf(control);
  if (!timer) return;
  // Starting a timer that is already running begins its interval anew, so any change flagged
  // kTimer or kEnabled restarts the wait. An interval of 0 or less stops the timer, even when the
  // control is enabled.
  if (control.Enabled() && control.Interval() > 0) {
    timer->start(control.Interval());
  } else {
    timer->stop();
  }
}

void FormView::Fire(Control& control) {
  emit TimerFired(control);
  // A timer that its handler left enabled fires again after its interval.
  QTimer* timer = TimerOf(control);
  // If the handler has already led to the timer being armed again, it is active and keeps that
  // start. Otherwise the interval counts from the end of the handler: 100 ms and a handler of 30
  // ms put the firings about 130 ms apart.
  if (timer && !timer->isActive() && control.Enabled() && control.Interval() > 0) {
    timer->start(control.Interval());
  }
}

// Gives the view itself for the window control and nullptr for a timer.
QWidget* FormView::WidgetOf(const Control& control) const {
  const auto found = widgets_.find(&control);
  return found == widgets_.end() ? nullptr : found->second;
}

QWidget* FormView::WidgetOf(std::string_view name, int index) const {
  const Control* control = form_->Find(name, index);
  return control ? WidgetOf(*control) : nullptr;
}

QTimer* FormView::TimerOf(const Control& control) const {
  const auto found = timers_.find(&control);
  return found == timers_.end() ? nullptr : found->second;
}

}  // namespace vardello
