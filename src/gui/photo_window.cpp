// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/photo_window.h"

#include <QLabel>
#include <QPixmap>

#include "form/accessible_names.h"
#include "gui/qt_text.h"
#include "gui/twips.h"

namespace vardello {

namespace {

constexpr const char* kPhotoPath = ":/resources/table_photo.jpg";

}  // namespace

PhotoWindow::PhotoWindow(PhotoForm& form, double dpi) : QWidget(nullptr) {
  // The photo never keeps the program alive: closing the main window ends both.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Help shows the photo beside the window that was used, which keeps the focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName("Help_1");
  setWindowTitle(ToQString(form.Help_1.Caption()));
  setFixedSize(TwipsToPixels(kPhotoClientWidth, dpi), TwipsToPixels(kPhotoClientHeight, dpi));
  picture_ = new QLabel(this);
  picture_->setObjectName("Picture1");
  picture_->setAccessibleName(ToQString(AccessibleName(form.Picture1.Layout(), "")));
  picture_->setGeometry(PixelRect(form.Picture1.Layout(), dpi));
  picture_->setScaledContents(true);
  picture_->setPixmap(QPixmap(kPhotoPath));
}

PhotoView::PhotoView(PhotoForm& form, double dpi) : form_(&form), dpi_(dpi) {}

PhotoView::~PhotoView() = default;

void PhotoView::Push() {
  for (Control* control : form_->TakeChanged()) {
    const unsigned changes = control->TakeChanges();
    if (control != &form_->Help_1) continue;
    if ((changes & Control::kText) && window_)
      window_->setWindowTitle(ToQString(control->Caption()));
    if (changes & Control::kVisible) {
      if (control->Visible()) {
        if (!window_) window_ = std::make_unique<PhotoWindow>(*form_, dpi_);
        window_->show();
      } else if (window_) {
        window_->hide();
      }
    }
  }
}

void PhotoView::Close() {
  if (window_) window_->close();
}

}  // namespace vardello
