#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/vardello.h"
#include "core/random_source.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_menu.h"

namespace {

// The number texts use the locale's decimal separator when it is one plain character.
char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point[0].unicode() > ' ' && point[0].unicode() < 0x7F) {
    return static_cast<char>(point[0].unicode());
  }
  return '.';
}

// With VARDELLO_REPORT_FIRST_FRAME=1 the program prints, once the window has first been
// painted, the wall-clock time of that frame in nanoseconds since the epoch, for the
// start-up measurement.
class FirstFrameReporter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      // Report once this whole frame has been painted and handed to the display.
      QTimer::singleShot(0, this, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("first-frame %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Vardello");
  // Lets the desktop match the window to its menu entry and show the installed icon.
  QGuiApplication::setDesktopFileName("io.vardello.Vardello");
  QApplication::setWindowIcon(QIcon::fromTheme("io.vardello.Vardello"));

  vardello::RandomSource random = vardello::RandomSource::FromClock();
  vardello::QtPlatform platform;
  vardello::Vardello program(platform, random);
  program.Form().decimal_separator = DecimalSeparator();

  vardello::MainWindow window(program, platform);
  new vardello::WindowMenu(window, program, platform);  // owned by the window
  FirstFrameReporter reporter;
  if (qEnvironmentVariableIntValue("VARDELLO_REPORT_FIRST_FRAME") == 1) {
    window.View().installEventFilter(&reporter);
  }
  program.Form_Load();
  window.Push();
  window.show();
  return QApplication::exec();
}
