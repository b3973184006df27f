// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/window_run_record.h"

class QAction;
class QLabel;
class QMenuBar;

namespace vardello {

class ChartsWindow;
class MainWindow;
class ThrowSource;
class QtPlatform;
class Vardello;

// The main window's menu bar: File (open a replay file, save results, the window dump and the
// HTML report, quit), Run (the seed), View (the charts) and Help (the Help button, About).
// Each entry that asks for a file or a number has a plain function beside it, which the menu
// calls with what the dialog returned and the tests call directly.
class WindowMenu : public QObject {
  Q_OBJECT

 public:
  WindowMenu(MainWindow& window, Vardello& program, QtPlatform& platform, ThrowSource& source);
  ~WindowMenu() override;

  QMenuBar* Bar() const { return bar_; }
  ChartsWindow& Charts() const { return *charts_; }

  // The random source: a fixed seed from the next throw on, as `vardello-sim --seed` gives
  // it from its start; or the clock again, reseeded at every test start.
  void UseSeed(std::uint64_t seed);
  void UseClock();
  // Reads "12345" as a seed; false for anything but a whole number 0 to 2^64 - 1.
  static bool ReadSeed(const QString& text, std::uint64_t& seed);

  // The next tests take their throws from the replay file at `path`, as `vardello-sim
  // --replay` does; running out ends the test in hand after its last complete throw, with a
  // message. A file that cannot be read or holds a bad line is refused with the reason (its
  // name and line), and the throws stay as they were.
  bool OpenReplay(const QString& path, QString& error);

  // The message of the last test that ended for want of replayed throws; empty if it ended
  // as usual. The window shows it in a message box, unless `quiet_messages` is set.
  const QString& LastReplayMessage() const { return replay_message_; }
  bool quiet_messages = false;

  // Writes the window's every box in the runner's dump format. Atomic: a failed save leaves
  // what was there. False, with the reason, on any failure.
  bool SaveDump(const QString& path, QString& error);

  // Writes the results in the runner's JSON; a save while a test runs saves the state at
  // that moment. Atomic, and false with the reason on any failure.
  bool SaveResults(const QString& path, QString& error);
  // Writes the HTML report of those results by vardello-report, as vardello-sim --html does.
  bool SaveReport(const QString& path, QString& error);
  // The report program to run; empty: looked for beside this program, then on the PATH.
  QString report_program;
  // The results as SaveResults writes them.
  std::string ResultsJson();

  // What the status line at the right of the menu bar says about the throws.
  QString SourceText() const;

  QAction* open_replay = nullptr;
  QAction* save_results = nullptr;
  QAction* save_dump = nullptr;
  QAction* save_report = nullptr;
  QAction* quit = nullptr;
  QAction* seed = nullptr;
  QAction* clock_seeding = nullptr;
  QAction* charts = nullptr;
  QAction* help = nullptr;
  QAction* about = nullptr;

  // The About box's text.
  static QString AboutText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Running() const;
  void UpdateState();
  void Warn(const QString& title, const QString& text);
  void AskForSeed();
  void AskForReplay();
  void TestEnded();
  void ReplayRanOutMidThrow();
  void Tell(const QString& title, const QString& text);
  void AskToSaveDump();
  void AskToSave(QAction* action);
  void ToggleHelp();
  void ShowAbout();

  MainWindow* window_;
  Vardello* program_;
  QtPlatform* platform_;
  QMenuBar* bar_;
  QLabel* status_;
  ChartsWindow* charts_;
  ThrowSource* source_;
  WindowActions actions_;
  RandomThrowRecord random_throws_;
  bool ran_out_in_fill_ = false;
  bool last_test_ran_out_ = false;
  QString replay_message_;
};

}  // namespace vardello
