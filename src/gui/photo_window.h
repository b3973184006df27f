// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <memory>

#include "form/form.h"

class QLabel;

namespace vardello {

// The photo window: a top-level window of its own, owned by nobody and never modal, holding
// the photograph of the table in its one picture box.
class PhotoWindow : public QWidget {
  Q_OBJECT

 public:
  PhotoWindow(PhotoForm& form, double dpi);

  QLabel* Picture() const { return picture_; }

 private:
  QLabel* picture_;
};

// Keeps the photo window in step with the model's `Help_1`: the window is created the first
// time the program shows it, and shown, hidden and captioned as the program says.
class PhotoView {
 public:
  PhotoView(PhotoForm& form, double dpi);
  ~PhotoView();
  PhotoView(const PhotoView&) = delete;
  PhotoView& operator=(const PhotoView&) = delete;

  void Push();
  // Closes the window, if there is one, as the main window closes.
  void Close();
  // Null until the program first shows the window.
  PhotoWindow* Window() const { return window_.get(); }

 private:
  PhotoForm* form_;
  double dpi_;
  std::unique_ptr<PhotoWindow> window_;
};

}  // namespace vardello
