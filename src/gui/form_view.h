// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <unordered_map>

#include "form/form.h"

class QTimer;

namespace vardello {

// The main window's controls as Qt widgets. One widget per control of the model, built once
// from the layout table and never moved; afterwards only the properties that the program
// changed are pushed into them. What the user does comes back as signals: a click of a button,
// the timer firing; a text typed into a box goes straight into the model.
class FormView : public QWidget {
  Q_OBJECT

 public:
  // `dpi` is the logical dpi the twips are scaled with; 0 takes the primary screen's.
  explicit FormView(MainForm& form, double dpi = 0, QWidget* parent = nullptr);

  // Brings the widgets up to date with every control changed since the last push.
  void Push();

  // The widget of a control (the form's own control maps to this view), or null.
  QWidget* WidgetOf(const Control& control) const;
  QWidget* WidgetOf(std::string_view name, int index = -1) const;
  QTimer* TimerOf(const Control& control) const;

  double Dpi() const { return dpi_; }
  // The area that holds every control visible at design time, and the design client area.
  QSize DesignExtent() const { return extent_; }
  // The window's back colour as shown.
  QColor BackColor() const { return palette().color(QPalette::Window); }

 signals:
  // A button of the model was clicked.
  void Clicked(Control& control);
  // A timer of the model fired.
  void TimerFired(Control& control);
  // The user changed the text of a text box of the model (it holds the new text).
  void Typed(Control& control);
  // The program set the window's caption.
  void CaptionChanged(const QString& caption);

 private:
  void Build();
  QWidget* Create(Control& control);
  void Apply(Control& control, unsigned changes);
  void ApplyBackColor(Control& control, QWidget* widget);
  void Describe(Control& control, QWidget* widget);
  void ApplyText(Control& control, QWidget* widget);
  void ArmTimer(Control& control);
  void Fire(Control& timer);

  MainForm* form_;
  double dpi_;
  QSize extent_;
  QPalette base_palette_;
  std::unordered_map<const Control*, QWidget*> widgets_;
  std::unordered_map<const Control*, QTimer*> timers_;
};

}  // namespace vardello
