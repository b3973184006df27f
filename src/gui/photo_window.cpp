#include "gui/photo_window.h"

#include <QLabel>
#include <QPixmap>

#include "form/accessible_names.h"
#include "gui/twips.h"

// The photograph lives in the library's resources; a static library has to register them.
static void RegisterPhotoResource() { Q_INIT_RESOURCE(photo); }

namespace vardello {

namespace {

constexpr const char* kPhotoPath = ":/resources/table_photo.jpg";

QString CaptionOf(const Control& window) {
  return QString::fromUtf8(window.Caption().data(),
                           static_cast<qsizetype>(window.Caption().size()));
}

}  // namespace

PhotoWindow::PhotoWindow(PhotoForm& form, double dpi) : QWidget(nullptr) {
  RegisterPhotoResource();
  // The photo never keeps the program alive: closing the main window ends both.
  setAttribute(Qt::WA_QuitOnClose, false);
  setObjectName("Help_1");
  setWindowTitle(CaptionOf(form.Help_1));
  setFixedSize(TwipsToPixels(kPhotoClientWidth, dpi), TwipsToPixels(kPhotoClientHeight, dpi));
  picture_ = new QLabel(this);
  picture_->setObjectName("Picture1");
  picture_->setAccessibleName(QString::fromStdString(AccessibleName(form.Picture1.Layout(), "")));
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
    if ((changes & Control::kText) && window_) window_->setWindowTitle(CaptionOf(*control));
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
