// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/window_menu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>
#include <vector>

#include "app/throw_source.h"
#include "app/vardello.h"
#include "cli/sim_command.h"
#include "core/random_source.h"
#include "form/dump.h"
#include "gui/charts_window.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui_tests.h"

using vardello::ChartsWindow;
using vardello::MainWindow;
using vardello::QtPlatform;
using vardello::WindowMenu;

namespace {

// The program in its window with the menu bar, as the real one starts.
struct MenuProgram {
  QtPlatform platform;
  vardello::ThrowSource source;
  vardello::Vardello program{platform, source.Random()};
  MainWindow window{program, platform};
  WindowMenu* menu = new WindowMenu(window, program, platform, source);
  int quits = 0;

  MenuProgram() {
    window.quit = [this] { ++quits; };
    program.Form_Load();
    window.Push();
    window.show();
  }

  QWidget* Widget(std::string_view name, int index = -1) {
    return window.View().WidgetOf(name, index);
  }
  QString Text(std::string_view name, int index = -1) {
    return qobject_cast<QLineEdit*>(Widget(name, index))->text();
  }
  void Press(std::string_view name, int index = -1, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::mouseClick(Widget(name, index), Qt::LeftButton);
  }
  // What a box holds in the window model: in the middle of a test the widgets show it only at
  // the view's next push, which may come after a check made from inside the test's events.
  QString ModelText(std::string_view name, int index = -1) {
    return QString::fromStdString(std::string(program.Form().Find(name, index)->Text()));
  }
  bool Idle() { return Widget("Start")->isEnabled(); }
  // Full speed, then one random test of the default 10000 throws, run to its end.
  void RunFullSpeedTest() {
    Press("Speed", 1, 10);
    Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 60000);
  }
};

// The runner's results JSON of the same buttons, without the field that names the program.
nlohmann::json RunnerResults(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"vardello-sim", "--no-progress", "--json"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  vardello::RunSim(static_cast<int>(argv.size()), argv.data(), vardello::SimStreams{in, out, err});
  nlohmann::json doc = nlohmann::json::parse(out.str(), nullptr, false);
  if (doc.is_object()) doc.erase("program");
  return doc;
}

nlohmann::json SavedResults(WindowMenu& menu, const QString& path) {
  QString error;
  if (!menu.SaveResults(path, error)) {
    qWarning("%s", qPrintable(error));
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  nlohmann::json doc = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
  if (doc.is_object()) {
    if (doc["program"] != "vardello") return {};
    doc.erase("program");
  }
  return doc;
}

// A replay file of `count` throws that a seeded generator makes up, one per line.
QString WriteReplayFile(const QString& path, int count) {
  auto random = vardello::RandomSource::FromSeed(99);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  QByteArray text = "# made up for the test\n";
  for (int i = 0; i < count; ++i) {
    for (int die = 0; die < 3; ++die) {
      text += QByteArray::number(vardello::DieFromDrawBits(random.NextDrawBits()));
      text += die < 2 ? " " : "\n";
    }
  }
  file.write(text);
  return path;
}

// The runner's dump of the same buttons: full speed, then the actions.
std::string RunnerDump(const std::vector<std::string>& arguments, const QString& dump_path,
                       int* status_out = nullptr) {
  std::vector<std::string> args = {"vardello-sim", "--no-progress", "--dump",
                                   dump_path.toStdString()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = vardello::RunSim(static_cast<int>(argv.size()), argv.data(),
                                      vardello::SimStreams{in, out, err});
  if (status_out) {
    *status_out = status;
  } else if (status != 0) {
    qWarning("vardello-sim: %s", err.str().c_str());
  }
  QFile file(dump_path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace

class WindowMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void TheMenusHoldTheirEntries() {
    MenuProgram p;
    QStringList titles;
    for (QAction* action : p.menu->Bar()->actions()) titles << action->text();
    QCOMPARE(titles, QStringList({"&File", "&Run", "&View", "&Help"}));
    QCOMPARE(p.menu->open_replay->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(p.menu->save_results->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(p.menu->quit->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(p.menu->charts->shortcut(), QKeySequence("Ctrl+G"));
    QCOMPARE(p.menu->help->shortcut(), QKeySequence("F1"));
  }

  // Every control keeps its place on the surface, the surface keeps its size on the screen,
  // and the window grows by the height of the bar above it.
  void TheMenuBarMovesNoControl() {
    QtPlatform bare_platform;
    auto bare_random = vardello::RandomSource::FromSeed(1);
    vardello::Vardello bare_program(bare_platform, bare_random);
    MainWindow bare(bare_program, bare_platform);
    bare_program.Form_Load();
    bare.Push();
    bare.show();
    MenuProgram p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    QVERIFY(QTest::qWaitForWindowExposed(&bare));

    const int bar = p.menu->Bar()->height();
    QVERIFY(bar > 0);
    QCOMPARE(p.menu->Bar()->geometry().top(), 0);
    QCOMPARE(p.window.viewport()->geometry().top(), p.menu->Bar()->geometry().bottom() + 1);
    QCOMPARE(p.window.viewport()->size(), bare.viewport()->size());
    QCOMPARE(p.window.height(), bare.height() + bar);
    int compared = 0;
    for (const vardello::Control& control : bare_program.Form().Controls()) {
      QWidget* before = bare.View().WidgetOf(control);
      QWidget* after = p.window.View().WidgetOf(control.Name(), control.Index());
      if (!before || before == &bare.View()) continue;
      QCOMPARE(after->geometry(), before->geometry());
      QCOMPARE(after->mapTo(p.window.viewport(), QPoint(0, 0)),
               before->mapTo(bare.viewport(), QPoint(0, 0)));
      ++compared;
    }
    QVERIFY(compared > 400);
  }

  // F1 is the Help button; Quit closes the window as its close box does.
  void HelpAndQuitActAsTheirButtons() {
    MenuProgram p;
    p.menu->help->trigger();
    QVERIFY(p.program.Settings().HelpOn);
    QCOMPARE(qobject_cast<QPushButton*>(p.Widget("Help"))->text(), QString("Help off"));
    QVERIFY(p.window.Photo().Window()->isVisible());
    p.menu->help->trigger();
    QVERIFY(!p.program.Settings().HelpOn);
    p.menu->charts->trigger();
    QVERIFY(p.menu->Charts().isVisible());
    p.menu->quit->trigger();
    QCOMPARE(p.quits, 1);
    QVERIFY(!p.window.isVisible());
    QVERIFY(!p.menu->Charts().isVisible());
  }

  void ReadSeed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("plain") << "12345" << true << quint64(12345);
    QTest::newRow("blanks around") << "  7 " << true << quint64(7);
    QTest::newRow("largest") << "18446744073709551615" << true << quint64(18446744073709551615u);
    QTest::newRow("too large") << "18446744073709551616" << false << quint64(0);
    QTest::newRow("negative") << "-1" << false << quint64(0);
    QTest::newRow("trailing text") << "12abc" << false << quint64(0);
    QTest::newRow("empty") << "" << false << quint64(0);
  }
  void ReadSeed() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(quint64, seed);
    std::uint64_t value = 0;
    QCOMPARE(WindowMenu::ReadSeed(text, value), read);
    if (read) QCOMPARE(quint64(value), seed);
  }

  // A seed in the window throws what the runner throws with that seed: the whole window,
  // every box of it, ends the same.
  void ASeededTestEndsAsTheRunnersRun() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->UseSeed(20261223);
    QCOMPARE(p.menu->SourceText(), QString("Seed 20261223"));
    p.RunFullSpeedTest();
    const std::string runner =
        RunnerDump({"--seed", "20261223", "random:10000"}, dir.filePath("runner.txt"));
    QVERIFY(!runner.empty());
    QCOMPARE(vardello::DumpText(p.program.Form()), runner);
    // Its results are the runner's, field by field.
    const nlohmann::json saved = SavedResults(*p.menu, dir.filePath("window.json"));
    QVERIFY(saved == RunnerResults({"--seed", "20261223", "random:10000"}));

    // The seeding is given up for the clock: a second run of the same test throws otherwise.
    p.menu->UseClock();
    QCOMPARE(p.menu->SourceText(), QString("Seeded from the clock"));
  }

  // What a user types into the boxes is not what the program counted: a save gives the
  // counts, whatever the boxes say.
  void ASaveGivesTheCountsNotWhatWasTyped() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->UseSeed(42);
    p.RunFullSpeedTest();
    const nlohmann::json runner = RunnerResults({"--seed", "42", "random:10000"});
    for (const auto& [name, index, typed] :
         {std::tuple{"TextCntOnTst", 0, "999"}, std::tuple{"Hits", 0, "abc"},
          std::tuple{"TextPct", 3, "1,5"}, std::tuple{"Repeat_count", -1, "7"},
          std::tuple{"Text5", 6, "x"}}) {
      auto* box = qobject_cast<QLineEdit*>(p.Widget(name, index));
      box->selectAll();
      QTest::keyClicks(box, typed);
      QCOMPARE(p.ModelText(name, index), QString(typed));
    }
    const nlohmann::json saved = SavedResults(*p.menu, dir.filePath("window.json"));
    QVERIFY2(saved == runner, nlohmann::json::diff(saved, runner).dump().c_str());
  }

  // A save in a paused test is one moment: every section covers the throws made so far and is
  // what the runner gives for the saved command, which ends the test there. Only the repeat
  // count differs: the window's test asked for more throws than it has made.
  void APausedSaveIsTheRunnersRunStoppedThere() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->UseSeed(42);
    p.Press("Speed", 1, 10);
    p.Press("Repeat", 0, 2);  // a million throws, far more than the test gets to
    bool paused = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (!paused && !p.Idle() && p.program.Settings().RollNumber > 70000) {
        paused = true;
        p.Press("Pause");
      }
    });
    watcher.start(1);
    nlohmann::json saved;
    QTimer saver;
    QObject::connect(&saver, &QTimer::timeout, [&] {
      if (!paused || !saved.is_null() || !p.program.Settings().Paused) return;
      saved = SavedResults(*p.menu, dir.filePath("paused.json"));
      p.Press("Stop_clk");
      p.Press("Pause");
    });
    saver.start(20);
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    watcher.stop();
    saver.stop();
    QVERIFY(saved.is_object());
    const std::string last = saved["actions"].back().get<std::string>();
    const std::int64_t throws = std::stoll(last.substr(std::string("random:").size()));
    QVERIFY(throws > 70000 && throws < 1000000);
    QCOMPARE(saved["scoreboard"]["throws"].get<std::int64_t>(), throws);
    QCOMPARE(saved["random_throws"]["counts"]["throws"].get<std::int64_t>(), throws);
    QCOMPARE(saved["settings"]["repeat_count"].get<std::int64_t>(), 1000000);
    nlohmann::json runner = RunnerResults({"--seed", "42", last});
    QVERIFY(runner.is_object());
    QCOMPARE(runner["settings"]["repeat_count"].get<std::int64_t>(), throws);
    runner["settings"]["repeat_count"] = 1000000;
    QVERIFY2(saved == runner, nlohmann::json::diff(saved, runner).dump().c_str());
  }

  // The saved command repeats the window's session: the queue size typed and set by its
  // buttons, the presses of "Faster Speed" beyond full speed, the speed changed between tests.
  // Run through the runner, it gives every value the window saved.
  void TheSavedCommandRepeatsTheSession() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->UseSeed(42);
    p.Press("Speed", 1, 13);  // full speed, then the update exponent to 3
    auto* queue = qobject_cast<QLineEdit*>(p.Widget("Hits", 19));
    queue->selectAll();
    QTest::keyClicks(queue, "1000");
    p.Press("Repeat", 0);  // 100000 throws
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    QCOMPARE(p.program.Range().State().QueueSize, 1000);
    p.Press("Speed", 0);
    p.Press("CmdQueueSize", 2);
    p.Press("Command1");
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    QCOMPARE(p.program.Range().State().QueueSize, 1001);
    p.Press("Repeat", 1);  // after the last test: the runner presses it too
    const nlohmann::json saved = SavedResults(*p.menu, dir.filePath("window.json"));
    const std::vector<std::string> command = saved["command"].get<std::vector<std::string>>();
    QCOMPARE(command, std::vector<std::string>({"vardello-sim", "--seed", "42", "--update-exponent",
                                                "3", "type:Hits(19)=1000", "random:100000",
                                                "press:Speed(0)", "press:CmdQueueSize(2)", "reset",
                                                "random:100000", "press:Repeat(1)"}));
    const nlohmann::json runner = RunnerResults({command.begin() + 1, command.end()});
    QVERIFY2(saved == runner, nlohmann::json::diff(saved, runner).dump().c_str());
  }

  // A replay file gives the window the runner's throws: the window ends as the runner's dump
  // of the same file and buttons, also when the file runs out in the middle of the test.
  void OpenReplayThenStartEndsAsTheRunnersRun() {
    QTemporaryDir dir;
    // The queue fill takes 5000 throws, the test 10000 more: 3000 are left for it.
    const QString replay = WriteReplayFile(dir.filePath("throws.txt"), 8000);
    MenuProgram p;
    p.menu->quiet_messages = true;
    QString error;
    QVERIFY2(p.menu->OpenReplay(replay, error), qPrintable(error));
    QVERIFY(p.menu->SourceText().contains("0 of 8000 throws used"));
    p.RunFullSpeedTest();
    int status = 0;
    const std::string runner = RunnerDump({"--replay", replay.toStdString(), "random:10000"},
                                          dir.filePath("runner.txt"), &status);
    QCOMPARE(status, 3);  // the runner's status for a replay that ran out
    QCOMPARE(vardello::DumpText(p.program.Form()), runner);
    const nlohmann::json saved = SavedResults(*p.menu, dir.filePath("window.json"));
    const nlohmann::json expected =
        RunnerResults({"--replay", replay.toStdString(), "random:10000"});
    QVERIFY2(saved == expected, nlohmann::json::diff(saved, expected).dump().c_str());
    QCOMPARE(p.Text("TextCntOnTst", 5), QString("3000"));
    QVERIFY2(p.menu->LastReplayMessage().contains("ran out after 8000 throws"),
             qPrintable(p.menu->LastReplayMessage()));
    QVERIFY(p.menu->SourceText().contains("8000 of 8000 throws used"));

    // The next test has nothing to take: it ends at once, with the message again.
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 10000);
    QVERIFY(p.menu->LastReplayMessage().contains("ran out"));
  }

  // Too few throws for the queue fill: the test ends at once and the window is idle again.
  void AReplayTooShortForTheQueueEndsTheTestAtOnce() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->quiet_messages = true;
    QString error;
    QVERIFY(p.menu->OpenReplay(WriteReplayFile(dir.filePath("short.txt"), 100), error));
    p.RunFullSpeedTest();
    QVERIFY(p.menu->LastReplayMessage().contains("queue fill"));
    QVERIFY(!p.Widget("Pause")->isVisible());
    QVERIFY(p.menu->open_replay->isEnabled());
  }

  // A file's name is shown as it is written, in the menu bar and in the message, never
  // read as markup; the menu bar shows all of its note, however it grows.
  void AReplayFileNameIsShownAsWritten() {
    QTemporaryDir dir;
    const QString name = "<u>short<i>.txt";
    MenuProgram p;
    QString error;
    QVERIFY(p.menu->OpenReplay(WriteReplayFile(dir.filePath(name), 5100), error));
    auto* label = p.window.findChild<QLabel*>("ThrowSource");
    QVERIFY(label != nullptr);
    QVERIFY(label->text().contains(name));
    QCOMPARE(label->textFormat(), Qt::PlainText);

    const int width_before = label->width();

    QString shown;
    Qt::TextFormat format = Qt::RichText;
    std::function<void()> answer = [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        format = box->textFormat();
        box->accept();
      } else {
        QTimer::singleShot(20, answer);
      }
    };
    QTimer::singleShot(20, answer);
    p.RunFullSpeedTest();
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QVERIFY2(shown.contains(name), qPrintable(shown));
    QCOMPARE(format, Qt::PlainText);
    // "5100 of 5100 throws used" is longer than the "0 of 5100" it replaced: all of it shows.
    QVERIFY(label->text().contains("5100 of 5100"));
    QVERIFY(label->width() > width_before);
    QVERIFY(label->width() >= label->sizeHint().width());
  }

  // On a small screen the surface scrolls: the note stays left of the scroll bar, elided in
  // the middle where the row is short, with the whole text as its tip.
  void TheNoteStaysLeftOfTheScrollBar() {
    MenuProgram p;
    auto* note = p.window.findChild<QLabel*>("ThrowSource");
    QVERIFY(note != nullptr);
    for (const int width : {1366, 300}) {
      p.window.resize(width, 700);
      QTRY_VERIFY(p.window.verticalScrollBar()->isVisible());
      const QScrollBar* scroll = p.window.verticalScrollBar();
      const QRect bar(scroll->mapTo(&p.window, QPoint(0, 0)), scroll->size());
      QVERIFY2(note->geometry().right() < bar.left(),
               qPrintable(QString("%1: the note ends at %2, the scroll bar starts at %3")
                              .arg(width)
                              .arg(note->geometry().right())
                              .arg(bar.left())));
      QCOMPARE(note->toolTip(), QString("Seeded from the clock"));
      QCOMPARE(note->text(), QString("Seeded from the clock"));
    }
    QVERIFY(note->width() < note->sizeHint().width());  // elided at 300 pixels
  }

  void OpenReplayRefusesABadFileAndKeepsTheThrows() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->UseSeed(5);
    QFile bad(dir.filePath("bad.txt"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("1 2 3\n4 5 6\n1 2 7\n");
    bad.close();
    QString error;
    QVERIFY(!p.menu->OpenReplay(bad.fileName(), error));
    QVERIFY2(error.contains("bad.txt:3:"), qPrintable(error));
    QVERIFY(!p.menu->OpenReplay(dir.filePath("missing.txt"), error));
    QVERIFY2(error.contains("missing.txt"), qPrintable(error));
    QCOMPARE(p.menu->SourceText(), QString("Seed 5"));
  }

  // The buttons the runner can press come back as its actions; a save in the middle of a
  // test saves that moment, with the test as far as it has gone. The report is the page
  // vardello-report makes of the same results.
  void SavesGiveTheRunnersActionsAndTheReport() {
    QTemporaryDir dir;
    MenuProgram p;
    p.menu->UseSeed(3);
    p.menu->report_program = VARDELLO_REPORT;
    p.Press("Speed", 1, 10);
    p.Press("CmdQueueSize", 1);
    p.Press("Command1");
    p.Press("Test1");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    p.Press("Start");  // the repeat count stays at 216 after the 216 test
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    const nlohmann::json saved = SavedResults(*p.menu, dir.filePath("window.json"));
    const std::vector<std::string> command = {
        "vardello-sim", "--seed", "3", "press:CmdQueueSize(1)", "reset", "216", "random:216"};
    QVERIFY(saved["command"] == nlohmann::json(command));

    QString error;
    QVERIFY2(p.menu->SaveReport(dir.filePath("report.html"), error), qPrintable(error));
    QFile page(dir.filePath("report.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains(
        "<code>vardello-sim --seed 3 &#39;press:CmdQueueSize(1)&#39; reset 216 random:216</code>"));
    QCOMPARE(html.count("<svg"), 5);
    QVERIFY(!p.menu->SaveReport(dir.filePath("no such folder/report.html"), error));
    QVERIFY2(error.contains("no such folder"), qPrintable(error));

    // Saved while the test runs: the test counts with the throws it has made.
    p.Press("Repeat", 0, 4);
    bool saved_mid_test = false;
    QTimer saver;
    QObject::connect(&saver, &QTimer::timeout, [&] {
      if (saved_mid_test || p.Idle() || p.program.Settings().RollNumber < 1000) return;
      saved_mid_test = true;
      const nlohmann::json moment = SavedResults(*p.menu, dir.filePath("moment.json"));
      const std::string last = moment["actions"].back().get<std::string>();
      QVERIFY(last.rfind("random:", 0) == 0 && last != "random:2160000");
      p.Press("Stop_clk");
    });
    saver.start(5);
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    saver.stop();
    QVERIFY(saved_mid_test);
  }

  // The dump is written whole or not at all, and a failure says why.
  void SaveDumpWritesTheRunnersFormatOrSaysWhy() {
    QTemporaryDir dir;
    MenuProgram p;
    const QString path = dir.filePath("dump.txt");
    QString error;
    QVERIFY(p.menu->SaveDump(path, error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), vardello::DumpText(p.program.Form()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"dump.txt"}));

    QVERIFY(!p.menu->SaveDump(dir.filePath("no such folder/dump.txt"), error));
    QVERIFY2(error.contains("no such folder"), qPrintable(error));
  }

  // What the charts draw is what the boxes show: at the end of a test, and in the middle of
  // one while it is paused.
  void TheChartsDrawTheCountsInTheBoxes() {
    MenuProgram p;
    p.menu->charts->trigger();
    ChartsWindow& charts = p.menu->Charts();
    QVERIFY(QTest::qWaitForWindowExposed(&charts));
    const auto check = [&] {
      const vardello::ChartInput& drawn = charts.Drawn();
      QCOMPARE(drawn.range_numbers.size(), std::size_t{38});
      QCOMPARE(drawn.map_numbers.size(), std::size_t{36});
      QCOMPARE(drawn.gaps.size(), std::size_t{65});
      for (int i = 0; i < 38; ++i) {
        QCOMPARE(QString::number(drawn.range_numbers[static_cast<std::size_t>(i)]),
                 p.ModelText("Txt_4_1", i));
      }
      for (int i = 0; i < 36; ++i) {
        QCOMPARE(QString::number(drawn.map_numbers[static_cast<std::size_t>(i)]),
                 p.ModelText("Txt_3_3", i));
      }
      for (int i = 0; i < 65; ++i) {
        QCOMPARE(QString::number(drawn.gaps[static_cast<std::size_t>(i)]),
                 p.ModelText("Txt_4_1_delta", i));
      }
    };
    p.RunFullSpeedTest();
    // However long a redraw takes here: the deadline only guards against a hang.
    QTRY_VERIFY_WITH_TIMEOUT(!charts.RedrawPending(), 60000);
    QVERIFY(charts.Redraws() >= 2);
    check();
    QVERIFY(charts.Drawn().range_numbers[0] > 0);

    // Each chart saves as drawn, as a picture or a drawing by the file's ending.
    QTemporaryDir dir;
    QString error;
    QVERIFY2(charts.Export(vardello::ChartKind::Gaps, dir.filePath("gaps.png"), error),
             qPrintable(error));
    QCOMPARE(QImage(dir.filePath("gaps.png")).size(), vardello::kChartFileSize);
    QVERIFY(charts.Export(vardello::ChartKind::Cells216, dir.filePath("cells.svg"), error));
    QFile svg(dir.filePath("cells.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg"));
    QVERIFY(!charts.Export(vardello::ChartKind::Gaps, dir.filePath("none/gaps.png"), error));
    QVERIFY(!error.isEmpty());

    // A long test, paused from inside it once it has passed a refresh or two: far longer than
    // the watcher needs to see it running on any machine.
    p.Press("Repeat", 0, 4);
    // The press may land in the events of a refresh that has given the charts its counts but
    // not yet written the range boxes: the check waits for a refresh begun after the press,
    // which the one before has finished by then.
    int refreshes = 0;
    int refreshes_at_pause = 0;
    auto previous = std::move(p.program.refresh_observer);
    p.program.refresh_observer = [&refreshes, previous](std::int32_t roll_number) {
      if (previous) previous(roll_number);
      ++refreshes;
    };
    bool paused = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (!paused && !p.Idle() && p.program.Settings().RollNumber > 100000) {
        paused = true;
        refreshes_at_pause = refreshes;
        p.Press("Pause");
      }
    });
    watcher.start(1);
    int checked = 0;
    p.Press("Start");
    // The test runs inside the timer event: the check has to run inside it too, while the
    // pause waits for clicks.
    QTimer checker;
    QObject::connect(&checker, &QTimer::timeout, [&] {
      if (!paused || checked > 0 || refreshes <= refreshes_at_pause) return;
      QVERIFY(QTest::qWaitFor([&] { return !charts.RedrawPending(); }, 60000));
      check();
      checked = 1;
      p.Press("Stop_clk");
      p.Press("Pause");
    });
    checker.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    watcher.stop();
    checker.stop();
    QCOMPARE(checked, 1);
    // Stopped in the pause, not run to its end.
    QVERIFY(p.program.Settings().RollNumber < p.program.Settings().RepeatCount);
  }

  // The charts' statistics are the runner's for the same seed and buttons: the error bars of
  // the range shares and of the gap classes, and every test at every checkpoint, as
  // vardello-sim --checkpoints writes them. After a 216 Test the counts hold throws that are
  // not random, and the range shares have no error bars.
  void TheChartsTakeTheRunnersStatistics() {
    MenuProgram p;
    p.menu->UseSeed(77);
    p.RunFullSpeedTest();
    ChartsWindow& charts = p.menu->Charts();
    charts.RedrawNow();
    const vardello::ChartInput& drawn = charts.Drawn();
    const nlohmann::json runner = RunnerResults({"--seed", "77", "--checkpoints", "random:10000"});
    const nlohmann::json& random_throws = runner["random_throws"];
    QCOMPARE(drawn.range_errors.size(), std::size_t{38});
    for (std::size_t i = 0; i < 38; ++i) {
      QCOMPARE(drawn.range_errors[i],
               random_throws["range_numbers"][i]["standard_error"].get<double>());
    }
    QCOMPARE(drawn.gap_classes.size(), std::size_t{10});
    for (std::size_t k = 0; k < 10; ++k) {
      QCOMPARE(drawn.gap_classes[k].standard_error,
               random_throws["gap_classes"][k]["standard_error"].get<double>());
      QCOMPARE(drawn.gap_classes[k].reference,
               random_throws["gap_classes"][k]["reference"].get<double>());
    }
    const nlohmann::json& checkpoints = runner["checkpoints"]["checkpoints"];
    QCOMPARE(drawn.checkpoints.size(), checkpoints.size());
    QCOMPARE(drawn.checkpoints.size(), std::size_t{4});  // 2^10 to 2^13
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
      QCOMPARE(drawn.checkpoints[i].throws, checkpoints[i]["throws"].get<std::int64_t>());
      const nlohmann::json& tests = checkpoints[i]["tests_of_fit"];
      QCOMPARE(drawn.checkpoints[i].p_values.size(), tests.size());
      for (std::size_t t = 0; t < tests.size(); ++t) {
        const double p_value = drawn.checkpoints[i].p_values[t];
        if (tests[t]["tested"].get<bool>()) {
          QCOMPARE(p_value, tests[t]["p_value"].get<double>());
        } else {
          QVERIFY(std::isnan(p_value));
        }
      }
    }

    p.Press("Test1");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    charts.RedrawNow();
    QVERIFY(charts.Drawn().range_errors.empty());
    QVERIFY(QString::fromStdString(charts.Drawn().range_errors_note).contains("216 Test"));
  }

  void AboutSaysVersionLicenceAndHome() {
    const QString text = WindowMenu::AboutText();
    QVERIFY(text.contains("Vardello 0."));
    QVERIFY(text.contains("GPL-3.0-or-later"));
    QVERIFY(text.contains("https://"));
  }
};

QObject* NewWindowMenuTest() { return new WindowMenuTest; }

#include "window_menu_test.moc"
