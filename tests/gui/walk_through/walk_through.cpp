// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A walk through the real program as a person takes it: on an X server with a window manager,
// by the mouse, reading what the window shows from screenshots. It starts a test at the
// start-up delay, pauses, resumes and stops it, runs one at full speed and pauses that, runs
// the 216 Test, turns Help on and hovers over a payoff box, and closes the window.
//
//   walk_through PATH/TO/vardello PATH/TO/accessible_controls.py
//
// Runs on the display in DISPLAY and the D-Bus session in DBUS_SESSION_BUS_ADDRESS, with the
// accessibility bus (walk_through.sh starts Xvfb, openbox and both buses for it); it finds
// the controls by their accessible names there, as a screen reader would. Prints
// each step and every mismatch; exits 0 when everything was as it should be, 1 otherwise.
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/colors.h"
#include "form/accessible_names.h"
#include "form/layout.h"
#include "gui/look.h"
#include "gui/qt_text.h"
#include "gui/twips.h"

namespace vardello {
namespace {

// The program is started at 96 dpi, so the layout's twips are 15 to a pixel.
constexpr double kDpi = 96;

QColor Rgb(Color color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

const QColor kIdle = Rgb(kIdleBackColor);
const QColor kRunning = Rgb(kRunningBackColor);
const QColor kPaused = Rgb(kPausedBackColor);
const QColor kSelected(192, 255, 192);

void Say(const QString& text) {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  std::printf("walk_through: %5.1f s  %s\n", static_cast<double>(clock.elapsed()) / 1000.0,
              qPrintable(text));
  std::fflush(stdout);
}

void Sleep(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

int Difference(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// The colour most pixels of `area` have.
QColor Dominant(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  QRgb best = 0;
  int most = -1;
  for (const auto& [rgb, count] : counts) {
    if (count > most) {
      best = rgb;
      most = count;
    }
  }
  return QColor::fromRgb(best);
}

// Runs a helper program (xdotool, wmctrl) and returns what it printed.
QString Run(const QString& program, const QStringList& arguments, int timeout_ms = 10000) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeout_ms)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Processor seconds a process has used so far (user and system).
double CpuSeconds(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QString line = QString::fromLatin1(stat.readAll());
  // The fields after the command name, which stands in parentheses and may hold spaces.
  const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  const double ticks = fields[11].toDouble() + fields[12].toDouble();
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class Walk {
 public:
  Walk(QString program_path, QString lister)
      : program_path_(std::move(program_path)), lister_(std::move(lister)) {}

  int Run() {
    if (!Start()) return Finish();
    StartUp();
    AtTheStartUpDelay();
    AtFullSpeed();
    The216Test();
    HelpWithAHover();
    Close();
    return Finish();
  }

 private:
  // --- the one place that knows where a control is -------------------------------------
  // By its accessible name, found as a screen reader finds it: on the accessibility bus,
  // at the place on the screen that the bus reports. Controls never move, so one reading
  // serves; a control that was hidden then (the bus gives it no place) is read again after
  // the next click.
  QRect Where(std::string_view name, int index = -1) const {
    const LayoutEntry& e = Entry(name, index);
    if (e.name != name || e.index != index) {
      Fail(QString("no control %1(%2) in the layout").arg(ToQString(name)).arg(index));
      return {};
    }
    const QString key = ToQString(AccessibleName(e, e.text));
    auto found = places_.find(key);
    if ((found == places_.end() || found->second.isEmpty()) && clicked_since_reading_) {
      ReadPlaces();
      found = places_.find(key);
    }
    if (found == places_.end()) {
      Fail(QString("no control named \"%1\" on the accessibility bus").arg(key));
      return {};
    }
    return found->second;
  }
  // Every named control of the program, as the accessibility bus lists it.
  bool ReadPlaces() const {
    clicked_since_reading_ = false;
    const QString table = vardello::Run(lister_, {"Vardello", "20"}, 30000);
    for (const QString& line : table.split('\n')) {
      const QStringList f = line.split('\t');
      if (f.size() != 6) continue;
      // The menu bar has a Help of its own; the walk presses the window's controls.
      if (f[1].startsWith("menu")) continue;
      places_[f[0]] = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
    }
    return !places_.empty();
  }
  const LayoutEntry& Entry(std::string_view name, int index = -1) const {
    for (const LayoutEntry& e : MainLayout()) {
      if (e.name == name && e.index == index) return e;
    }
    return MainLayout().front();
  }

  // --- the mouse and the screen ------------------------------------------------------------
  void MoveTo(QPoint at) {
    // xdotool's --sync would wait for a motion that never comes when the pointer is there.
    if (at == pointer_) return;
    vardello::Run("xdotool",
                  {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    pointer_ = at;
  }
  void Press(std::string_view name, int index = -1, int times = 1) {
    const QPoint at = Where(name, index).center();
    for (int k = 0; k < times; ++k) {
      MoveTo(at);
      vardello::Run("xdotool", {"click", "1"});
      clicked_since_reading_ = true;
      Sleep(60);
    }
  }
  // Out of every control's way, so that no button is drawn hovered in the screenshots.
  void MouseAside() { MoveTo(origin_ + QPoint(3, TwipsToPixels(6960, kDpi))); }

  QImage Shot() const {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
  }
  // With WALK_THROUGH_SHOTS=DIR/, the screenshots judged are kept there.
  static void Keep(const QImage& shot, const char* name) {
    const QByteArray folder = qgetenv("WALK_THROUGH_SHOTS");
    if (!folder.isEmpty()) shot.save(QString::fromLocal8Bit(folder) + name);
  }
  // The window's own background, at a spot clear of every control.
  QColor WindowColor(const QImage& shot) const { return shot.pixelColor(origin_ + QPoint(3, 3)); }
  bool WaitForWindowColor(const QColor& want, int timeout_ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout_ms) {
      if (WindowColor(Shot()) == want) return true;
      Sleep(50);
    }
    return false;
  }
  // A control that is hidden shows the window's background where it would stand.
  bool Shown(const QImage& shot, std::string_view name, int index = -1) const {
    const QRect r = Where(name, index);
    if (r.isEmpty()) return false;  // the bus gives a hidden control no place
    return Dominant(shot, r.adjusted(2, 2, -2, -2)) != WindowColor(shot);
  }

  // --- texts, read by comparing a box with a plain line edit showing the text ------------
  // The box as it should look: a plain line edit of its size, font and alignment, on the
  // background the box shows, holding `text` from its first character.
  QImage Expected(const LayoutEntry& e, const QString& text, const QColor& background) const {
    QLineEdit box;
    box.setFont(FontFor(e.font));
    box.setAlignment((e.align == Align::Right    ? Qt::AlignRight
                      : e.align == Align::Center ? Qt::AlignHCenter
                                                 : Qt::AlignLeft) |
                     Qt::AlignVCenter);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, background);
    box.setPalette(palette);
    box.resize(PixelRect(e, kDpi).size());
    box.setText(text);
    box.setCursorPosition(0);
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // How far the box on the screen is from showing `text`: the share of its inner pixels that
  // differ clearly.
  double Distance(const QImage& shot, std::string_view name, int index, const QString& text) {
    const LayoutEntry& e = Entry(name, index);
    const QRect r = Where(name, index);
    const QRect inner = QRect(QPoint(0, 0), r.size()).adjusted(3, 3, -3, -3);
    const QColor background = Dominant(shot, inner.translated(r.topLeft()));
    const QImage want = Expected(e, text, background);
    int differ = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
      for (int x = inner.left(); x <= inner.right(); ++x) {
        if (Difference(shot.pixelColor(r.topLeft() + QPoint(x, y)), want.pixelColor(x, y)) > 96) {
          ++differ;
        }
      }
    }
    return static_cast<double>(differ) / (inner.width() * inner.height());
  }
  void ExpectText(const QImage& shot, std::string_view name, int index, const QStringList& texts) {
    for (const QString& text : texts) {
      if (Distance(shot, name, index, text) <= 0.01) return;
    }
    Fail(
        QString("%1(%2) does not show %3").arg(ToQString(name)).arg(index).arg(texts.join(" or ")));
  }

  // A box the program filled shows its text from the first character: nothing of the text
  // in the two columns inside its left margin (a text scrolled to its end is cut there).
  void ExpectTextsFromTheirStart(const QImage& shot) {
    QLineEdit probe;
    QStringList cut;
    int looked_at = 0;
    for (const LayoutEntry& e : MainLayout()) {
      if (e.kind != ControlKind::TextBox) continue;
      const QRect r = Where(e.name, e.index);
      if (!Shown(shot, e.name, e.index)) continue;
      probe.resize(r.size());
      QStyleOptionFrame option;
      option.initFrom(&probe);
      option.rect = probe.rect();
      option.lineWidth = probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &probe);
      const QRect contents =
          probe.style()->subElementRect(QStyle::SE_LineEditContents, &option, &probe);
      // The middle rows only: grid rows overlap by a few pixels at their edges.
      const int top = r.top() + r.height() / 4;
      const int bottom = r.bottom() - r.height() / 4;
      const QColor background =
          Dominant(shot, QRect(r.left() + contents.left(), top, contents.width(), bottom - top));
      bool ink = false;
      for (int x = r.left() + contents.left(); x <= r.left() + contents.left() + 1; ++x) {
        for (int y = top; y <= bottom; ++y)
          ink |= Difference(shot.pixelColor(x, y), background) > 96;
      }
      ++looked_at;
      if (ink) cut << QString("%1(%2)").arg(ToQString(e.name)).arg(e.index);
    }
    if (looked_at < 400) Fail(QString("only %1 text boxes shown").arg(looked_at));
    if (!cut.isEmpty()) {
      Fail(QString("%1 boxes show a text cut at its start: %2")
               .arg(cut.size())
               .arg(QStringList(cut.mid(0, 12)).join(", ")));
    }
  }

  // A graphical button's face is flat in its colour: the same at its top and bottom edges.
  void ExpectFace(const QImage& shot, std::string_view name, int index, const QColor& want) {
    const QRect r = Where(name, index);
    for (const QPoint at :
         {QPoint(r.center().x(), r.top() + 3), QPoint(r.center().x(), r.bottom() - 3),
          QPoint(r.left() + 3, r.center().y())}) {
      const QColor got = shot.pixelColor(at);
      if (got != want) {
        Fail(QString("%1(%2) face at %3,%4 is %5, not %6")
                 .arg(ToQString(name))
                 .arg(index)
                 .arg(at.x() - r.left())
                 .arg(at.y() - r.top())
                 .arg(got.name(), want.name()));
        return;
      }
    }
  }

  // A tool tip is shown near `at`: a patch of the tip colour below the pointer.
  bool TipShownNear(QPoint at) {
    const QColor tip = QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase);
    for (int attempt = 0; attempt < 30; ++attempt) {
      Sleep(100);
      const QImage shot = Shot();
      const QRect area = QRect(at.x() - 400, at.y(), 1000, 80).intersected(shot.rect());
      int count = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          if (Difference(shot.pixelColor(x, y), tip) <= 6) ++count;
        }
      }
      if (count >= 500) return true;
    }
    return false;
  }
  bool HoverShowsTip(std::string_view name, int index) {
    const QRect r = Where(name, index);
    MouseAside();
    Sleep(200);
    MoveTo(r.center() - QPoint(10, 0));
    MoveTo(r.center());
    return TipShownNear(r.center());
  }

  // --- the steps ---------------------------------------------------------------------------
  bool Start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_FONT_DPI", "96");
    // The program answers on the accessibility bus, where the walk finds its controls.
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program_.setReadChannel(QProcess::StandardError);
    program_.start(program_path_, {});
    if (!program_.waitForStarted(10000)) return Fail("the program did not start");
    window_ = vardello::Run("xdotool",
                            {"search", "--sync", "--onlyvisible", "--name", "^Vardello V2"}, 20000)
                  .split('\n')
                  .value(0);
    if (window_.isEmpty()) return Fail("the main window did not show");
    // Where its client area stands on the screen (xdotool's geometry counts the frame twice).
    std::map<QString, int> values;
    for (const QString& line : vardello::Run("xwininfo", {"-id", window_}).split('\n')) {
      const QStringList pair = line.trimmed().split(':');
      if (pair.size() == 2) values[pair[0].trimmed()] = pair[1].trimmed().toInt();
    }
    origin_ = QPoint(values["Absolute upper-left X"], values["Absolute upper-left Y"]);
    // The controls' surface starts below the menu bar: the first row of the idle colour.
    QElapsedTimer clock;
    clock.start();
    int surface = -1;
    while (surface < 0 && clock.elapsed() < 15000) {
      const QImage shot = Shot();
      for (int y = 0; y < 80 && surface < 0; ++y) {
        if (shot.pixelColor(origin_ + QPoint(3, y)) == kIdle) surface = y;
      }
      if (surface < 0) Sleep(50);
    }
    if (surface < 0) return Fail("the window never showed its idle colour");
    origin_.ry() += surface;
    if (!ReadPlaces()) return Fail("the program's controls are not on the accessibility bus");
    Say(QString("%1 controls found by name on the accessibility bus").arg(places_.size()));
    return true;
  }

  void StartUp() {
    Say("start-up");
    MouseAside();
    const QImage shot = Shot();
    ExpectText(shot, "Delay_time", -1, {"5"});
    ExpectText(shot, "Repeat_count", -1, {"10000"});
    ExpectText(shot, "Hits", 19, {"335"});
    if (Shown(shot, "Pause") || Shown(shot, "Stop_clk")) Fail("Pause or Stop shown at start-up");
    ExpectFace(shot, "Cmd216DisplayMode", 0, kSelected);
  }

  void AtTheStartUpDelay() {
    Say("a random test at the start-up delay: pause, resume, stop");
    Press("Start");
    if (!WaitForWindowColor(kRunning)) Fail("Start Random Test did not turn the window green");
    Press("Pause");
    if (!WaitForWindowColor(kPaused)) Fail("Pause did not turn the window red");
    Press("Pause");
    if (!WaitForWindowColor(kRunning)) Fail("Resume did not turn the window green");
    Press("Stop_clk");
    if (!WaitForWindowColor(kIdle)) Fail("Stop did not end the test");
    MouseAside();
    const QImage shot = Shot();
    if (Shown(shot, "Pause") || Shown(shot, "Stop_clk")) Fail("Pause or Stop shown after Stop");
    // Stopped within the first 5 s wait, or just after it.
    ExpectText(shot, "TextCntOnTst", 5, {"1", "2"});
  }

  void AtFullSpeed() {
    Say("full speed, paused, with long texts in the grid");
    Press("Speed", 1, 10);           // 5 s down to no wait
    Press("Repeat", 0, 4);           // 10 to the power 8 throws
    Press("Cmd216DisplayMode", 1);   // Show Both
    Press("Cmd216DisplayMode2", 1);  // Show Percentages: cells like "13% || 00.012%"
    Press("CmdShowPercent", 2);      // the worst-counters, which grow at every refresh
    MouseAside();
    {
      const QImage shot = Shot();
      ExpectText(shot, "Delay_time", -1, {"0"});
      ExpectText(shot, "Repeat_count", -1, {"100000000"});
    }
    Press("Start");
    if (!WaitForWindowColor(kRunning)) Fail("the full-speed test did not start");
    // Paused as soon as it shows running, so that the pause finds it running however fast
    // this machine throws; its processor time is measured paused, then running again.
    Press("Pause");
    if (!WaitForWindowColor(kPaused)) Fail("Pause did not turn the window red");
    MouseAside();
    const qint64 pid = program_.processId();
    constexpr int kRunningMs = 500;
    constexpr int kPausedMs = 1500;
    Sleep(500);
    double before = CpuSeconds(pid);
    Sleep(kPausedMs);
    const double paused = CpuSeconds(pid) - before;
    const QImage shot = Shot();
    Keep(shot, "paused.png");
    ExpectTextsFromTheirStart(shot);
    ExpectFace(shot, "Cmd216DisplayMode", 1, kSelected);
    ExpectFace(shot, "Cmd216DisplayMode", 0, QApplication::palette().color(QPalette::Button));
    ExpectFace(shot, "Cmd216DisplayMode2", 1, kSelected);
    ExpectFace(shot, "Cmd216DisplayMode3", 0, kSelected);

    Press("Pause");
    if (!WaitForWindowColor(kRunning)) Fail("Resume did not turn the window green");
    before = CpuSeconds(pid);
    Sleep(kRunningMs);
    const double running = CpuSeconds(pid) - before;
    Say(QString("processor while running %1 s (in %2 s), while paused %3 s (in %4 s)")
            .arg(running, 0, 'f', 2)
            .arg(kRunningMs / 1000.0)
            .arg(paused, 0, 'f', 2)
            .arg(kPausedMs / 1000.0));
    // A paused test looks at its buttons ten times a second; flat out it would use about as
    // much of a second as the running test. (On a crowded machine the running test may get
    // little of a core, and a test that ended meanwhile used less: a few hundredths of a
    // second are never a spin.)
    const double running_share = running / (kRunningMs / 1000.0);
    const double paused_share = paused / (kPausedMs / 1000.0);
    if (paused_share > std::max(0.2 * running_share, 0.07)) {
      Fail("the paused test keeps the processor busy");
    }
    // Stop ends it, or it has ended by itself: idle either way.
    Press("Stop_clk");
    if (!WaitForWindowColor(kIdle)) Fail("Stop did not end the test");
  }

  void The216Test() {
    Say("the 216 Test");
    Press("Cmd216DisplayMode", 0);
    Press("Cmd216DisplayMode2", 0);
    Press("Test1");
    if (!WaitForWindowColor(kIdle)) Fail("the 216 Test did not end");
    MouseAside();
    const QImage shot = Shot();
    Keep(shot, "216.png");
    ExpectText(shot, "Repeat_count", -1, {"216"});
    ExpectText(shot, "TextCntOnTst", 5, {"216"});
    ExpectText(shot, "TextCntOnTst", 0, {"24"});  // Seven-Outs
    ExpectText(shot, "TextPct", 0, {"11.111%"});
    ExpectText(shot, "TextCntOnTst", 3, {"90"});  // Pairs
    ExpectText(shot, "TextPct", 3, {"41.667%"});
    ExpectText(shot, "TextCntOnTst", 6, {"26"});  // Outs
  }

  void HelpWithAHover() {
    Say("Help, and a hover over a payoff box");
    Press("Help");
    const QString photo =
        vardello::Run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "Kestrelwood"},
                      10000)
            .split('\n')
            .value(0);
    if (photo.isEmpty()) Fail("Help did not show the photo window");
    if (!HoverShowsTip("TextOutRat", 2)) Fail("no tip over TextOutRat(2) after Help");
    if (!photo.isEmpty()) {
      vardello::Run("xdotool", {"windowactivate", "--sync", photo});
      Sleep(300);
      if (!HoverShowsTip("TextOutRat", 8)) {
        Fail("no tip over TextOutRat(8) while the photo window is active");
      }
    }
    Keep(Shot(), "help.png");
  }

  void Close() {
    Say("closing the window");
    QElapsedTimer clock;
    clock.start();
    vardello::Run("wmctrl", {"-c", "Vardello V2"});
    if (!program_.waitForFinished(10000)) {
      Fail("the program did not end after its window was closed");
      program_.kill();
      program_.waitForFinished();
      return;
    }
    Say(QString("ended %1 ms after the close, status %2")
            .arg(clock.elapsed())
            .arg(program_.exitCode()));
    if (program_.exitStatus() != QProcess::NormalExit || program_.exitCode() != 0) {
      Fail("the program did not end normally");
    }
  }

  bool Fail(const QString& what) const {
    failures_ << what;
    Say("MISMATCH: " + what);
    return false;
  }
  int Finish() {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished();
    }
    Say(failures_.isEmpty() ? "all as it should be"
                            : QString("%1 mismatches").arg(failures_.size()));
    return failures_.isEmpty() ? 0 : 1;
  }

  QString program_path_;
  QString lister_;  // accessible_controls.py
  mutable std::map<QString, QRect> places_;
  mutable bool clicked_since_reading_ = false;
  QProcess program_;
  QString window_;
  QPoint origin_;
  QPoint pointer_{-1, -1};
  mutable QStringList failures_;
};

}  // namespace
}  // namespace vardello

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: walk_through PATH/TO/vardello PATH/TO/accessible_controls.py\n");
    return 2;
  }
  vardello::Walk walk(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  return walk.Run();
}
