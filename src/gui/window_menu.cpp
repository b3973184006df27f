// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/window_menu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <sstream>
#include <string>

#include "app/throw_source.h"
#include "app/vardello.h"
#include "core/colors.h"
#include "core/replay_reader.h"
#include "form/dump.h"
#include "gui/charts_window.h"
#include "gui/elided_label.h"
#include "gui/main_window.h"
#include "gui/plain_message.h"
#include "gui/qt_platform.h"
#include "gui/save_atomically.h"

#ifndef VARDELLO_VERSION
// Stands in when the build defines no VARDELLO_VERSION, so that AboutText still has a text for its
// first placeholder.
#define VARDELLO_VERSION "unknown"
#endif

namespace vardello {

namespace {

constexpr const char* kProjectHome = "https://vardello.io/";

}  // namespace

// Builds the menus, then ties them to the window, the program and the charts. Two records are fed
// from the connections made here: `actions_` learns what was pressed and typed, `random_throws_`
// learns when tests start and end, and ResultsJson later joins both with the program's state.
// UpdateState runs last, since it needs the actions, the status label and the charts to exist.
WindowMenu::WindowMenu(MainWindow& window, Vardello& program, QtPlatform& platform,
                       ThrowSource& source)
    : QObject(&window),
      window_(&window),
      program_(&program),
      platform_(&platform),
      bar_(new QMenuBar),
      status_(new ElidedLabel),
      charts_(new ChartsWindow(program)),
      source_(&source),
      random_throws_(program) {
  QMenu* file = bar_->addMenu("&File");
  open_replay = file->addAction("&Open Replay File...");
  open_replay->setShortcut(QKeySequence::Open);
  save_results = file->addAction("&Save Results...");
  save_results->setShortcut(QKeySequence::Save);
  save_dump = file->addAction("Save Window &Dump...");
  save_report = file->addAction("Save &Report as HTML...");
  file->addSeparator();
  quit = file->addAction("&Quit");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* run = bar_->addMenu("&Run");
  seed = run->addAction("&Seed...");
  clock_seeding = run->addAction("&Clock Seeding");

  QMenu* view = bar_->addMenu("&View");
  charts = view->addAction("&Charts");
  charts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  charts->setCheckable(true);

  QMenu* help_menu = bar_->addMenu("&Help");
  help = help_menu->addAction("&Help");
  help->setShortcut(QKeySequence(Qt::Key_F1));
  about = help_menu->addAction("&About Vardello");

  status_->setObjectName("ThrowSource");
  status_->setTextFormat(Qt::PlainText);  // it names the replay file as it is called
  status_->setContentsMargins(8, 0, 8, 0);
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Every shortcut acts from every window of the program: the charts and the photo window too.
  for (QAction* action : {open_replay, save_results, quit, charts, help}) {
    action->setShortcutContext(Qt::ApplicationShortcut);
  }

  connect(open_replay, &QAction::triggered, this, [this] { AskForReplay(); });
  connect(save_dump, &QAction::triggered, this, [this] { AskToSaveDump(); });
  // Both save entries share AskToSave, which tells them apart by the action passed in.
  connect(save_results, &QAction::triggered, this, [this] { AskToSave(save_results); });
  connect(save_report, &QAction::triggered, this, [this] { AskToSave(save_report); });
  // Quitting goes through the main window's close event, which eventFilter watches to close the
  // charts as well.
  connect(quit, &QAction::triggered, this, [this] { window_->close(); });
  connect(seed, &QAction::triggered, this, [this] { AskForSeed(); });
  connect(clock_seeding, &QAction::triggered, this, [this] { UseClock(); });
  // `toggled`, unlike `triggered`, also fires when code changes the check mark, so UpdateState's
  // setChecked passes through here. eventFilter blocks the signal where it only copies the
  // window's state into the mark.
  connect(charts, &QAction::toggled, this, [this](bool on) {
    charts_->setVisible(on);
    if (on) {
      charts_->raise();
      charts_->activateWindow();
    }
  });
  connect(help, &QAction::triggered, this, [this] { ToggleHelp(); });
  connect(about, &QAction::triggered, this, [this] { ShowAbout(); });

  window.SetMenuBar(bar_);
  window.SetMenuNote(status_);
  charts_->Follow(&random_throws_);
  // With both windows filtered here, eventFilter sees the charts being shown or hidden by other
  // means than the menu, and the main window being closed.
  charts_->installEventFilter(this);
  window.installEventFilter(this);
  // The charts follow the scoreboard's refreshes.
  auto previous = std::move(program.refresh_observer);
  // An observer that was already installed is kept in the capture and runs first, so following the
  // charts does not cut it off.
  program.refresh_observer = [this, previous](std::int32_t roll_number) {
    if (previous) previous(roll_number);
    charts_->AtRefresh();
  };
  // After the program has handled a click (the view's own connection comes first).
  connect(&window.View(), &FormView::Clicked, this, [this](Control& control) {
    // The settings are passed as the click left them: WindowActions judges a press of Speed by the
    // delay it led to, where 0 means full speed.
    actions_.Clicked(std::string(control.Name()), control.Index(), program_->Settings());
    random_throws_.Started(std::string(control.Name()));
    // A start button changes whether a test is running, so the seed and replay entries must be
    // enabled or disabled anew after a click.
    UpdateState();
  });
  // WindowActions keeps only the text of the queue size box, and typing there again replaces the
  // entry just before it if that was for the same box.
  connect(&window.View(), &FormView::Typed, this, [this](Control& control) {
    actions_.Typed(std::string(control.Name()), control.Index(), std::string(control.Text()));
  });
  window.on_test_ended = [this] { TestEnded(); };
  window.on_replay_exhausted = [this] { ReplayRanOutMidThrow(); };
  UpdateState();
}

// The observer captures `this` and uses the charts, so it is removed before they go. The charts in
// turn are told to stop following `random_throws_`, a member that is destroyed after this body.
// They were created without a parent, so they are deleted here.
WindowMenu::~WindowMenu() {
  program_->refresh_observer = nullptr;
  charts_->Follow(nullptr);
  delete charts_;
}

bool WindowMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == charts_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    // Without the blocker the new check mark would emit `toggled` and call setVisible on the
    // charts in the middle of their own show or hide event.
    const QSignalBlocker quiet(charts);
    charts->setChecked(event->type() == QEvent::Show);
  } else if (watched == window_ && event->type() == QEvent::Close) {
    // The charts belong to the main window and go with it.
    charts_->close();
  }
  // Returning false lets every event go on to its window; the filter only watches.
  return false;
}

// The Start button doubles as the running flag: it being disabled is what counts as a test under
// way.
bool WindowMenu::Running() const { return !program_->Form().Start.Enabled(); }

void WindowMenu::UpdateState() {
  // The source of a running test stays what it started with.
  const bool idle = !Running();
  seed->setEnabled(idle);
  clock_seeding->setEnabled(idle);
  open_replay->setEnabled(idle);
  const QString note = SourceText();
  // The label is set and placed again only when its text differs, so calls that change nothing
  // cause no new layout.
  if (status_->text() != note) {
    status_->setText(note);
    status_->setToolTip(note);
    // A longer note ("5100 of 5100 throws used" after "0 of 5100") takes more room.
    window_->PlaceMenuNote();
  }
  window_->SetSourceNote(source_->Describe());
  charts->setChecked(charts_->isVisible());
}

QString WindowMenu::SourceText() const {
  switch (source_->kind()) {
    case ThrowSource::Kind::Clock:
      return "Seeded from the clock";
    case ThrowSource::Kind::Seed:
      return QString("Seed %1").arg(*source_->Seed());
    case ThrowSource::Kind::Replay:
      break;
  }
  const QString name = QString::fromStdString(source_->ReplayName());
  const std::uint64_t used = program_->Roller().Source().ReplayConsumed();
  // A file whose total is not known gets the wording without one. In the other case the used count
  // stands against the total, as in "5100 of 5100 throws used".
  if (source_->File() && !source_->File()->TotalThrows()) {
    return QString("Replay %1: %2 throws used").arg(name).arg(used);
  }
  return QString("Replay %1: %2 of %3 throws used").arg(name).arg(used).arg(source_->ReplayTotal());
}

bool WindowMenu::ReadSeed(const QString& text, std::uint64_t& seed) {
  // As the runner and the window's command line read it.
  const std::optional<std::uint64_t> value = ParseSeed(text.trimmed().toStdString());
  // `seed` is written only when the text parses, so after a false return the caller's value is
  // unchanged. Blanks around the number are trimmed first.
  if (value) seed = *value;
  return value.has_value();
}

bool WindowMenu::OpenReplay(const QString& path, QString& error) {
  if (Running()) {
    error = "A test is running: stop it before opening a replay file.";
    return false;
  }
  // The window has no standard input to replay; a file named "-" is read as a file.
  const std::string name = path == "-" ? "./-" : path.toStdString();
  std::istringstream no_input;
  std::string reason;
  // The file is opened into a local pointer before the source is touched, so a refused file leaves
  // the present source in use.
  std::unique_ptr<ReplayFile> file = ReplayFile::Open(name, no_input, reason);
  if (!file) {
    error = QString::fromStdString(reason);
    return false;
  }
  source_->UseReplayFile(std::move(file));
  // A message about an earlier replay no longer applies once a new file is in use.
  replay_message_.clear();
  UpdateState();
  return true;
}

void WindowMenu::UseSeed(std::uint64_t value) {
  source_->UseSeed(value);
  UpdateState();
}

void WindowMenu::UseClock() {
  source_->UseClock();
  UpdateState();
}

bool WindowMenu::SaveDump(const QString& path, QString& error) {
  const std::string text = DumpText(program_->Form());
  return SaveAtomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), error);
}

// `last_test_ran_out_` describes the last test that ended, while a test still under way enters
// through `actions_` with the throws made so far.
std::string WindowMenu::ResultsJson() {
  return WindowResultsJson(*program_, *source_, actions_, last_test_ran_out_, random_throws_);
}

bool WindowMenu::SaveResults(const QString& path, QString& error) {
  const std::string json = ResultsJson();
  return SaveAtomically(path, QByteArray(json.data(), static_cast<qsizetype>(json.size())), error);
}

// Works in three steps: find the report program, write the current results to a temporary JSON
// file, then run the program on that file and wait for it. The temporary file is removed when
// `results` goes out of scope, so the wait has to end before this function returns.
bool WindowMenu::SaveReport(const QString& path, QString& error) {
  // Beside this program as installed, where the build puts it, or on the PATH.
  const QString folder = QCoreApplication::applicationDirPath();
  // A program set by the caller wins: the candidates and the PATH are tried only while this is
  // empty.
  QString program = report_program;
  for (const QString& candidate :
       {folder + "/vardello-report", folder + "/../report/vardello-report"}) {
    if (program.isEmpty() && QFileInfo(candidate).isExecutable()) {
      // The canonical path resolves the ".." of the build folder's candidate and any symbolic
      // links.
      program = QFileInfo(candidate).canonicalFilePath();
      break;
    }
  }
  if (program.isEmpty()) program = QStandardPaths::findExecutable("vardello-report");
  if (program.isEmpty()) {
    error =
        "The HTML report needs vardello-report, which is neither beside this program nor "
        "on the PATH.";
    return false;
  }
  QTemporaryFile results(QDir::tempPath() + "/vardello-results-XXXXXX.json");
  const std::string json = ResultsJson();
  // The child opens the file by name, so the bytes must have left Qt's buffer first; hence the
  // flush as well as the check of the written length.
  if (!results.open() ||
      results.write(json.data(), static_cast<qint64>(json.size())) !=
          static_cast<qint64>(json.size()) ||
      !results.flush()) {
    error = "Cannot write the results for the report: " + results.errorString();
    return false;
  }
  // Run directly, the paths as plain arguments: no shell reads them.
  QProcess report;
  report.start(program, {results.fileName(), "-o", path});
  // Blocks the window for up to 120000 ms, two minutes. A program that does not start or finish in
  // that time, that crashes, or that exits with a code other than 0 counts as a failure.
  if (!report.waitForFinished(120000) || report.exitStatus() != QProcess::NormalExit ||
      report.exitCode() != 0) {
    const QString said = QString::fromLocal8Bit(report.readAllStandardError()).trimmed();
    // Only the last line of the error output is shown: "reading\nbad field" gives "bad field". If
    // the program said nothing, a general message names the path.
    error = said.isEmpty() ? path + ": vardello-report did not write the report"
                           : said.section('\n', -1);
    return false;
  }
  return true;
}

void WindowMenu::AskToSave(QAction* action) {
  const bool html = action == save_report;
  const QString title = html ? "Save Report as HTML" : "Save Results";
  const QString path = QFileDialog::getSaveFileName(
      window_, title, html ? "vardello-report.html" : "vardello-results.json",
      html ? "HTML pages (*.html)" : "JSON files (*.json)");
  // An empty path means the dialog was cancelled, which is not an error.
  if (path.isEmpty()) return;
  QString error;
  if (!(html ? SaveReport(path, error) : SaveResults(path, error))) Warn(title, error);
}

void WindowMenu::Warn(const QString& title, const QString& text) {
  ShowPlainMessage(window_, QMessageBox::Warning, title, text);
}

void WindowMenu::Tell(const QString& title, const QString& text) {
  // `quiet_messages` silences only these notices; Warn shows its box regardless.
  if (!quiet_messages) ShowPlainMessage(window_, QMessageBox::Information, title, text);
}

// Closes the records of the test that just ended, then explains a replay that ran out. When the
// queue fill ran out, ReplayRanOutMidThrow has to come first: it leaves its mark in
// `ran_out_in_fill_`, which is used up here.
void WindowMenu::TestEnded() {
  random_throws_.Ended();
  const bool ran_out = program_->replay_ran_out || ran_out_in_fill_;
  // Running out is not passed on as a stop by the user, which decides the count recorded. For
  // 10000 random throws asked and 5100 made, a user's stop gives "random:5100", a replay that ran
  // out "random:10000".
  actions_.Ended(program_->Settings().RollNumber, program_->Settings().RepeatCount,
                 program_->Settings().StopRequested && !ran_out);
  last_test_ran_out_ = ran_out;
  ran_out_in_fill_ = false;
  UpdateState();
  // After a queue fill that ran out, `replay_ran_out` is already false, so this return keeps the
  // message set there from being replaced.
  if (source_->kind() != ThrowSource::Kind::Replay || !program_->replay_ran_out) return;
  const ReplayFile* file = source_->File();
  std::int64_t counted = 0;
  // The test's own throws are the sum of five counts. They can be fewer than the throws read: if
  // the test included a queue fill, 100 counted throws use 5100 from the file.
  for (int i = 1; i <= 5; ++i) counted += program_->Stats()(i).Count;
  const std::uint64_t used = program_->Roller().Source().ReplayConsumed();
  replay_message_ =
      file && file->Failed()
          ? QString(
                "%1: the replay stopped there, after the test's throw %2; that test "
                "stopped there.")
                .arg(QString::fromStdString(file->Error()))
                .arg(counted)
          : QString(
                "The replay file %1 ran out after %2 throws, after the test's throw %3; "
                "that test stopped there.")
                .arg(QString::fromStdString(source_->ReplayName()))
                .arg(used)
                .arg(counted);
  Tell("Replay", replay_message_);
}

// The first counted throw after start-up or after "Reset Range Tests" fills the range test's
// queue with 5000 more throws; when the file runs out there, no throw of the test was counted
// and the test ends at once, as the runner's does. The window has returned to idle as after a
// Stop (Vardello::ReplayRanOutMidThrow); this message takes the place of TestEnded's.
void WindowMenu::ReplayRanOutMidThrow() {
  // Clearing the program's flag makes TestEnded skip its own message, and the member set next
  // still lets it record that the replay ran out.
  program_->replay_ran_out = false;
  ran_out_in_fill_ = true;
  const std::uint64_t used = program_->Roller().Source().ReplayConsumed();
  replay_message_ =
      source_->File() && source_->File()->Failed()
          ? QString(
                "%1: the replay stopped there, during the range test's queue fill; the "
                "test stopped at once.")
                .arg(QString::fromStdString(source_->File()->Error()))
          : QString(
                "The replay file ran out during the range test's queue fill: the first "
                "counted throw after start-up or after \"Reset Range Tests\" takes 5000 "
                "more throws from the file to fill the queue, and the file holds %1 "
                "throws; the test stopped at once.")
                .arg(used);
  Tell("Replay", replay_message_);
}

void WindowMenu::AskForReplay() {
  // Checked here so that no dialog opens during a test; OpenReplay checks again once a path is
  // chosen.
  if (Running()) return;
  const QString path = QFileDialog::getOpenFileName(window_, "Open Replay File", QString(),
                                                    "Replay files (*.txt *.csv);;All files (*)");
  if (path.isEmpty()) return;
  QString error;
  if (!OpenReplay(path, error)) Warn("Open Replay File", error);
}

void WindowMenu::AskForSeed() {
  if (Running()) return;
  bool ok = false;
  const QString text = QInputDialog::getText(
      window_, "Seed",
      "Seed for the next tests (a whole number from 0 to 18446744073709551615):", QLineEdit::Normal,
      source_->Seed() ? QString::number(*source_->Seed()) : QString(), &ok);
  if (!ok) return;
  std::uint64_t value = 0;
  if (!ReadSeed(text, value)) {
    Warn("Seed",
         "\"" + text.trimmed() + "\" is not a whole number from 0 to 18446744073709551615.");
    return;
  }
  UseSeed(value);
}

void WindowMenu::AskToSaveDump() {
  const QString path = QFileDialog::getSaveFileName(
      window_, "Save Window Dump", "vardello-dump.txt", "Text files (*.txt);;All files (*)");
  if (path.isEmpty()) return;
  QString error;
  if (!SaveDump(path, error)) Warn("Save Window Dump", error);
}

void WindowMenu::ToggleHelp() {
  // As a click of the Help button, which stays the one switch of the tips and the photo.
  try {
    // ProgramClosed is caught here because it must not escape through Qt's signal delivery; after
    // it there is nothing left to show.
    program_->Click("Help");
  } catch (const ProgramClosed&) {
    return;
  }
  // The click changes the model, and this push brings the change to the widgets at once.
  platform_->PushNow();
}

QString WindowMenu::AboutText() {
  // The two-argument form of arg fills both placeholders in one pass, and the second one twice: as
  // the link's target and as its visible text.
  return QString(
             "<p><b>Vardello %1</b></p>"
             "<p>A test bench for a three-dice table game: it throws, sorts and counts the "
             "throws and maps every one into the range 1 to 38.</p>"
             "<p>Licence: GNU General Public License, version 3 or later "
             "(GPL-3.0-or-later).</p>"
             "<p>Home: <a href=\"%2\">%2</a></p>")
      .arg(VARDELLO_VERSION, kProjectHome);
}

void WindowMenu::ShowAbout() { QMessageBox::about(window_, "About Vardello", AboutText()); }

}  // namespace vardello
