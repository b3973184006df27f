// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/throw_source.h"
#include "app/vardello.h"
#include "gui/close_on_signal.h"
#include "gui/command_line.h"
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

// Qt ends the program with an abort when it finds no display to open a window on, after a
// few lines about platform plugins. While the application object is made, its messages are
// held back; if that fails, the program says in one line what is missing and ends with
// status 1, and otherwise the held messages are passed on as usual.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage>* held_messages = nullptr;

std::string FirstLine(const QString& text) {
  return text.section('\n', 0, 0).trimmed().toUtf8().toStdString();
}

// Whether a display was named at all, in the environment or by Qt's -display option.
bool display_named = false;

[[noreturn]] void NoDisplay(const QString& fatal) {
  std::string line;
  if (!display_named) {
    line =
        "no display to open the window on (DISPLAY is not set); vardello-sim runs the tests "
        "without a window";
  } else {
    // Qt's first complaint names the display or the plugin that failed.
    const bool have_warning = held_messages != nullptr && !held_messages->empty();
    line =
        "cannot open the window: " + FirstLine(have_warning ? held_messages->front().text : fatal);
  }
  std::fprintf(stderr, "vardello: %s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) NoDisplay(text);
  held_messages->push_back({type, context.category ? context.category : "default", text});
}

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  display_named =
      !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  for (int i = 1; i < argc; ++i)
    display_named = display_named || std::string(argv[i]) == "-display";
  std::vector<HeldMessage> held;
  held_messages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  held_messages = nullptr;
  for (const HeldMessage& m : held) {
    const QMessageLogger logger(nullptr, 0, nullptr, m.category.c_str());
    switch (m.type) {
      case QtDebugMsg:
        logger.debug("%s", qUtf8Printable(m.text));
        break;
      case QtInfoMsg:
        logger.info("%s", qUtf8Printable(m.text));
        break;
      case QtWarningMsg:
        logger.warning("%s", qUtf8Printable(m.text));
        break;
      default:
        logger.critical("%s", qUtf8Printable(m.text));
        break;
    }
  }
  return application;
}

// Writes what the command line answered and gives the status to end with, if any.
bool Answered(const vardello::WindowCommandLine& command_line, int& status) {
  if (!command_line.exit_status) return false;
  std::fputs(command_line.out.c_str(), stdout);
  std::fputs(command_line.err.c_str(), stderr);
  status = *command_line.exit_status;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  int status = 0;
  const vardello::WindowCommandLine command_line = vardello::ReadWindowCommandLine(arguments);
  if (Answered(command_line, status)) return status;
  // The replay file is checked before the window opens, so a bad line is one line here.
  vardello::ThrowSource source;
  if (command_line.options.seed) source.UseSeed(*command_line.options.seed);
  if (command_line.options.replay_path) {
    std::string error;
    if (!source.UseReplayFile(*command_line.options.replay_path, error)) {
      std::fprintf(stderr, "vardello: %s\n", error.c_str());
      return 2;
    }
  }

  const std::unique_ptr<QApplication> application = OpenApplication(argc, argv);
  // What Qt left of the arguments after taking its own.
  if (Answered(vardello::CheckWindowCommandLine(QApplication::arguments()), status)) {
    return status;
  }
  QApplication::setApplicationName("Vardello");
  // Lets the desktop match the window to its menu entry and show the installed icon.
  QGuiApplication::setDesktopFileName("io.vardello.Vardello");
  QApplication::setWindowIcon(QIcon::fromTheme("io.vardello.Vardello"));

  vardello::QtPlatform platform;
  vardello::Vardello program(platform, source.Random());
  program.Form().decimal_separator = DecimalSeparator();

  vardello::MainWindow window(program, platform);
  window.SetSourceNote(source.Describe());
  vardello::CloseOnSignals(window);
  new vardello::WindowMenu(window, program, platform, source);  // owned by the window
  FirstFrameReporter reporter;
  if (qEnvironmentVariableIntValue("VARDELLO_REPORT_FIRST_FRAME") == 1) {
    window.View().installEventFilter(&reporter);
  }
  try {
    program.Form_Load();
  } catch (const vardello::ProgramClosed&) {
    // A close request (SIGINT or SIGTERM) came in while the program loaded: it ends as
    // closed, before the window is shown.
    return 0;
  }
  window.Push();
  window.show();
  return QApplication::exec();
}
