// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <vector>

#include "app/vardello.h"
#include "core/random_source.h"
#include "gui/qt_platform.h"
#include "gui_tests.h"

using vardello::MainWindow;
using vardello::ProgramClosed;
using vardello::QtPlatform;

namespace {

// The program in its window, started as the real one starts, but with a fixed seed and with
// the end of the program recorded instead of quitting the test.
struct Program {
  QtPlatform platform;
  vardello::RandomSource random = vardello::RandomSource::FromSeed(7);
  vardello::Vardello program{platform, random};
  MainWindow window{program, platform};
  int quits = 0;

  Program() {
    window.quit = [this] { ++quits; };
    program.Form_Load();
    window.Push();
    window.show();
  }

  QWidget* Widget(std::string_view name, int index = -1) {
    return window.View().WidgetOf(name, index);
  }
  QString Text(std::string_view name, int index = -1) {
    QWidget* widget = Widget(name, index);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    return qobject_cast<QLabel*>(widget)->text();
  }
  void Press(std::string_view name, int index = -1, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::mouseClick(Widget(name, index), Qt::LeftButton);
  }
  bool Idle() { return Widget("Start")->isEnabled(); }
};

bool Throws(const std::function<void()>& wait) {
  try {
    wait();
  } catch (const ProgramClosed&) {
    return true;
  }
  return false;
}

}  // namespace

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void WaitReturnsOnceAnEventWasHandled() {
    QtPlatform platform;
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    platform.WaitForEvents(60);  // the bound is far off: the event ends the wait
    QVERIFY(handled);
  }

  void WaitsPushTheModelFirst() {
    QtPlatform platform;
    int pushes = 0;
    platform.SetPusher([&] { ++pushes; });
    platform.WaitForEvents(0);
    QCOMPARE(pushes, 1);
    platform.WaitForEvents(0.001);
    QVERIFY(pushes >= 2);
  }

  // The close comes in during Qt's processing; the wait that ran it throws on its return,
  // and so does every wait after it.
  void EveryWaitThrowsOnceTheWindowHasClosed() {
    QtPlatform platform;
    QTimer::singleShot(0, [&] { platform.MarkClosed(); });
    QVERIFY(Throws([&] { platform.WaitForEvents(60); }));
    QVERIFY(Throws([&] { platform.DoEvents(); }));
    QVERIFY(Throws([&] { platform.WaitForEvents(0); }));
    QVERIFY(Throws([&] { platform.MessageBox("never shown"); }));
  }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensWithTheStartUpSettingsShown() {
    Program p;
    QCOMPARE(p.window.windowTitle(), QString("Vardello V2 - 3-Dice mapping into 1 to 38 range"));
    QCOMPARE(p.Text("Delay_time"), QString("5"));
    QCOMPARE(p.Text("Repeat_count"), QString("10000"));
    QCOMPARE(p.Text("Hits", 19), QString("335"));
    QVERIFY(!p.Widget("Pause")->isVisible());
    QVERIFY(!p.Widget("Stop_clk")->isVisible());
    QVERIFY(!p.Widget("Text7")->isVisible());
    QVERIFY(p.Widget("Start")->isVisible());
    QCOMPARE(p.Widget("Help")->toolTip(),
             QString("Press to turn on the mouse-over help tips and photo."));
    QCOMPARE(p.window.View().BackColor(), QColor(192, 255, 255));
    // As large as the controls need, unless the screen is smaller: then it scrolls.
    const QSize room = p.window.screen()->availableGeometry().size();
    const QSize extent = p.window.View().DesignExtent();
    QCOMPARE(p.window.size(), extent.boundedTo(p.window.size()));
    QVERIFY(p.window.width() <= room.width() && p.window.height() <= room.height());
    if (p.window.width() < extent.width()) QVERIFY(p.window.horizontalScrollBar()->maximum() > 0);
  }

  void AClickRunsItsHandlerAndShowsTheResult() {
    Program p;
    p.Press("Speed", 1);
    QCOMPARE(p.Text("Delay_time"), QString("2.5"));
    p.Press("Repeat", 1);
    QCOMPARE(p.Text("Repeat_count"), QString("1000"));
  }

  void HelpShowsAndHidesThePhotoWindow() {
    Program p;
    p.Press("Help");
    QWidget* photo = p.window.Photo().Window();
    QVERIFY(photo && photo->isVisible());
    QCOMPARE(p.Text("Help"), QString("Help off"));
    QVERIFY(!p.Widget("TextOutRat", 2)->toolTip().isEmpty());

    // Closed by its own close box: help stays on.
    photo->close();
    QVERIFY(!photo->isVisible());
    QCOMPARE(p.Text("Help"), QString("Help off"));
    QVERIFY(!p.Widget("TextOutRat", 2)->toolTip().isEmpty());

    p.Press("Help");  // turns help off, the photo is already gone
    QCOMPARE(p.Text("Help"), QString("Help"));
    QVERIFY(p.Widget("TextOutRat", 2)->toolTip().isEmpty());
    QVERIFY(!photo->isVisible());
    p.Press("Help");  // and the next press shows it again
    QVERIFY(photo->isVisible());
    p.Press("Help");
    QVERIFY(!photo->isVisible());
  }

  // Help opens the photo window, which may take the focus; the main window's tips show all
  // the same, whichever window is active.
  void TipsShowWhileThePhotoWindowIsActive() {
    Program p;
    p.Press("Help");
    QWidget* photo = p.window.Photo().Window();
    QVERIFY(photo && photo->isVisible());
    photo->activateWindow();
    QTRY_VERIFY(photo->isActiveWindow());
    QVERIFY(!p.window.isActiveWindow());
    QWidget* payoff = p.Widget("TextOutRat", 2);
    QTest::mouseMove(payoff, QPoint(5, 5));
    QTest::mouseMove(payoff, payoff->rect().center());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), payoff->toolTip());
    QVERIFY(QToolTip::text().startsWith("The payoff percentage of any of the four Tripples"));
    QToolTip::hideText();
  }

  // A random test at full speed: the window is green while it runs, and once it has run to
  // its end the last counts are shown and the window is back to its idle colour.
  void ARandomTestRunsGreenAndEndsIdle() {
    Program p;
    p.Press("Speed", 1, 10);
    QCOMPARE(p.Text("Delay_time"), QString("0"));
    p.Press("Start");
    QVERIFY(!p.Idle());
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    QCOMPARE(p.Text("TextCntOnTst", 5), QString("10000"));
    QCOMPARE(p.window.View().BackColor(), QColor(192, 255, 255));
    QVERIFY(!p.Widget("Pause")->isVisible());
    QVERIFY(!p.Widget("Stop_clk")->isVisible());

    // A long one, watched from inside the run as its events are handled: once the window has
    // shown green, Stop is pressed there, and the window shows the counts as they stood.
    p.Press("Repeat", 0, 4);  // 10 to the power 8 throws
    bool green = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (green || p.Idle()) return;
      green = p.window.View().BackColor() == QColor(0, 255, 0);
      if (green) p.Press("Stop_clk");
    });
    watcher.start(1);
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    watcher.stop();
    QVERIFY(green);
    QVERIFY(p.program.Settings().RollNumber < 100000000);
    // The window shows the model's last state, not one of the frames before it.
    QCOMPARE(p.Text("TextCntOnTst", 5),
             QString::fromStdString(p.program.Form().TextCntOnTst(5).Text()));
    QCOMPARE(p.window.View().BackColor(), QColor(192, 255, 255));
  }

  // Closing the window ends the program at once: the test in progress stops where it is and
  // no throw follows, whether it was waiting between throws or throwing flat out.
  void ClosingTheWindowEndsARunningTest_data() {
    QTest::addColumn<int>("faster_presses");
    QTest::addColumn<int>("more_presses");
    QTest::newRow("waiting between throws") << 0 << 0;
    QTest::newRow("throwing flat out") << 10 << 4;
  }
  void ClosingTheWindowEndsARunningTest() {
    QFETCH(int, faster_presses);
    QFETCH(int, more_presses);
    Program p;
    p.Press("Speed", 1, faster_presses);
    p.Press("Repeat", 0, more_presses);
    p.Press("Help");

    // The test runs inside the timer event, so the close has to come from inside it too: at
    // the first look that finds a throw made.
    bool running_at_close = false;
    std::int32_t throws_at_close = -1;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (throws_at_close >= 0 || p.Idle() || p.program.Settings().RollNumber < 1) return;
      running_at_close = true;
      p.window.close();
      throws_at_close = p.program.Settings().RollNumber;
    });
    closer.start(1);
    p.Press("Start");
    QTRY_COMPARE(p.quits, 1);
    closer.stop();
    QVERIFY(running_at_close);
    QVERIFY(throws_at_close < p.program.Settings().RepeatCount);
    QVERIFY(!p.window.isVisible());
    QVERIFY(!p.window.Photo().Window()->isVisible());
    // Nothing is left to throw again: what was posted has run, and the timer that starts a
    // test is not armed.
    QCoreApplication::processEvents();
    QVERIFY(!p.window.View().TimerOf(p.program.Form().Timer1)->isActive());
    QCOMPARE(p.program.Settings().RollNumber, throws_at_close);
    QCOMPARE(p.quits, 1);
  }

  // Replayed throws that run out end the test, never the program: whether they ran out
  // between two throws or inside one (the range test's first throw takes 5000 more to fill
  // its queue), the window is idle again, the counts stand, and the end of the test says why.
  void AReplayThatRunsOutEndsTheTestNotTheWindow_data() {
    QTest::addColumn<int>("recorded");
    QTest::addColumn<int>("counted");
    QTest::newRow("inside the queue fill") << 100 << 0;
    QTest::newRow("between two throws") << 5100 << 100;
  }
  void AReplayThatRunsOutEndsTheTestNotTheWindow() {
    QFETCH(int, recorded);
    QFETCH(int, counted);
    Program p;
    std::vector<vardello::DiceRoll> throws;
    for (int k = 0; k < recorded; ++k) throws.push_back(vardello::MakeRoll(k % 6 + 1, 2, 5));
    p.random = vardello::RandomSource::FromThrows(throws);
    int told = 0;
    p.window.on_test_ended = [&] { told += p.program.replay_ran_out ? 1 : 0; };
    p.Press("Speed", 1, 10);
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    QCOMPARE(told, 1);
    std::int32_t total = 0;
    for (int i = 1; i <= 5; ++i) total += p.program.Stats()(i).Count;
    QCOMPARE(total, counted);
    QCOMPARE(p.window.View().BackColor(), QColor(192, 255, 255));
    QVERIFY(!p.Widget("Stop_clk")->isVisible());
    QVERIFY(p.Widget("Test1")->isEnabled() && p.Widget("CmdStartRandDistTest")->isEnabled());
    QCOMPARE(p.quits, 0);

    // The next test starts and ends the same way, with nothing left to throw.
    p.Press("Start");
    QTRY_VERIFY_WITH_TIMEOUT(p.Idle(), 60000);
    QCOMPARE(told, 2);
  }
};

QObject* NewPlatformTest() { return new PlatformTest; }
QObject* NewMainWindowTest() { return new MainWindowTest; }

#include "main_window_test.moc"
