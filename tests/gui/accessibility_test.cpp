// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAccessible>
#include <QHash>
#include <QTest>
#include <functional>

#include "app/vardello.h"
#include "core/random_source.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui_tests.h"

namespace {

using vardello::Control;

// Runs the whole program in its window and reads it as a screen reader would, through the names
// and descriptions that Qt's accessibility interface gives. A mouse click runs the button's
// handler, the handler changes the form model, and the changes are pushed to the widgets, where
// the tests read them. Each test, and each row of a data-driven one, builds its own program with a
// fixed seed, so it starts from the same state.
struct Program {
  // The order of the members matters: program and window are built from the ones above them and
  // destroyed before them.
  vardello::QtPlatform platform;
  vardello::RandomSource random = vardello::RandomSource::FromSeed(3);
  vardello::Vardello program{platform, random};
  vardello::MainWindow window{program, platform};

  Program() {
    // The end of the program must not quit the test run, so it does nothing here.
    window.quit = [] {};
    // Form_Load puts the start-up settings into the model and Push carries them to the widgets, so
    // the window first appears filled in.
    program.Form_Load();
    window.Push();
    window.show();
  }

  void Click(std::string_view name) {
    QTest::mouseClick(window.View().WidgetOf(name), Qt::LeftButton);
  }
};

QString Read(QWidget* widget, QAccessible::Text text) {
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
  // Without an interface the result is an empty string, which the name check below reports as a
  // control with no name.
  return interface ? interface->text(text) : QString();
}

QString ControlName(const Control& control) {
  return QString::fromUtf8(control.Name().data(), static_cast<qsizetype>(control.Name().size())) +
         (control.Index() >= 0 ? QString("(%1)").arg(control.Index()) : QString());
}

// Every control of the layout that has a widget: its name through Qt's accessibility
// interface is there and no other control has it.
void CheckEveryNameIsItsOwn(Program& p) {
  QHash<QString, QString> owner;
  for (Control& control : p.program.Form().Controls()) {
    QWidget* widget = p.window.View().WidgetOf(control);
    if (control.Kind() == vardello::ControlKind::Timer) continue;  // nothing on the window
    // A failed check returns from this function only: later controls are not looked at, but the
    // calling test goes on.
    QVERIFY2(widget != nullptr, qPrintable(ControlName(control) + " has no widget"));
    const QString name = Read(widget, QAccessible::Name);
    QVERIFY2(!name.trimmed().isEmpty(), qPrintable(ControlName(control) + " has no name"));
    QVERIFY2(!owner.contains(name), qPrintable(ControlName(control) + " and " + owner.value(name) +
                                               " are both \"" + name + "\""));
    owner.insert(name, ControlName(control));
  }
}

// Finds a control as a screen reader would: down the window's accessibility tree by name.
QObject* FindByName(QAccessibleInterface* node, const QString& name) {
  if (node == nullptr) return nullptr;
  // The search goes depth first and takes the first exact match, so it finds the right control
  // only while names are unique.
  if (node->text(QAccessible::Name) == name) return node->object();
  for (int i = 0; i < node->childCount(); ++i) {
    if (QObject* found = FindByName(node->child(i), name)) return found;
  }
  return nullptr;
}

}  // namespace

// Qt runs each private slot as a test; a slot ending in _data supplies the rows for the one it is
// named after.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryControlHasANameOfItsOwn() {
    Program p;
    CheckEveryNameIsItsOwn(p);
    // Captions that change keep the names apart too.
    p.Click("Help");
    CheckEveryNameIsItsOwn(p);
  }

  void ControlsAreFoundByNameInTheWindowsTree_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::newRow("a count") << "Seven-Outs count"
                             << "TextCntOnTst" << 0;
    QTest::newRow("a payoff") << "Pairs payoff"
                              << "TextOutRat" << 3;
    // Names count from one and indices from zero, so range 37 is index 36.
    QTest::newRow("range 37") << "Range 37 count"
                              << "Txt_4_1" << 36;
    QTest::newRow("map 36") << "Map 36 share"
                            << "Txt_3_3_dev" << 35;
    QTest::newRow("a gap") << "Gap 64 count"
                           << "Txt_4_1_delta" << 63;
    QTest::newRow("over 64") << "(Over 64 Total) value"
                             << "Txt_4_1_delta" << 64;
    QTest::newRow("a grid cell") << "216 grid 1-1-2"
                                 << "Txt_216_delta" << 1;
    QTest::newRow("the hits panel") << "Queue Size value"
                                    << "Hits" << 19;
    // The box adds "value" to the text of its label, which keeps the two names apart; their
    // indices differ, 19 for the box and 21 for the label.
    QTest::newRow("the hits panel's label") << "Queue Size"
                                            << "Label1" << 21;
    QTest::newRow("a caption twice on the window") << "More repeats"
                                                   << "Repeat" << 0;
    QTest::newRow("a queue-size button") << "Queue Size MORE (half again)"
                                         << "CmdQueueSize" << 3;
    QTest::newRow("a plain button") << "Start Random Test"
                                    << "Start" << -1;
    QTest::newRow("a die") << "Third die"
                           << "TextDice" << 2;
  }
  void ControlsAreFoundByNameInTheWindowsTree() {
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFETCH(int, index);
    Program p;
    QObject* found = FindByName(QAccessible::queryAccessibleInterface(&p.window), name);
    QCOMPARE(found, p.window.View().WidgetOf(control.toStdString(), index));
  }

  // While Help is on, the tip is what a screen reader reads after the name; a button's
  // name follows its caption.
  void TipsAreTheDescriptionsWhileHelpIsOn() {
    Program p;
    QWidget* payoff = p.window.View().WidgetOf("TextOutRat", 2);
    QWidget* help = p.window.View().WidgetOf("Help");
    QCOMPARE(Read(payoff, QAccessible::Description), QString());
    QCOMPARE(Read(help, QAccessible::Description),
             QString("Press to turn on the mouse-over help tips and photo."));

    p.Click("Help");
    QCOMPARE(Read(payoff, QAccessible::Description),
             QString("The payoff percentage of any of the four Tripples vs the Total number of "
                     "Outs since the test began."));
    QCOMPARE(Read(payoff, QAccessible::Name), QString("Tripples payoff"));
    QCOMPARE(Read(help, QAccessible::Name), QString("Help off"));
    // The photo window has no parent, so the search must start from its own root, and it exists
    // only once it has been shown.
    QWidget* photo = p.window.Photo().Window();
    QVERIFY(photo != nullptr);
    QVERIFY(FindByName(QAccessible::queryAccessibleInterface(photo), "Photograph of the table"));

    p.Click("Help");
    QCOMPARE(Read(payoff, QAccessible::Description), QString());
    QCOMPARE(Read(help, QAccessible::Name), QString("Help"));
  }
};

// The caller owns the object; main hands it to a unique_ptr.
QObject* NewAccessibilityTest() { return new AccessibilityTest; }

#include "accessibility_test.moc"
