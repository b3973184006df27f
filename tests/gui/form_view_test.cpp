// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/form_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <tuple>
#include <vector>

#include "form/form.h"
#include "gui/photo_window.h"
#include "gui_tests.h"

using vardello::Control;
using vardello::ControlKind;
using vardello::FormView;
using vardello::LayoutEntry;
using vardello::MainForm;

namespace {

// Twips to pixels as the layout means them, computed independently of the view: 1440 twips
// to the inch, each edge rounded to the nearest pixel.
int Px(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

QRect Expected(const LayoutEntry& e, double dpi) {
  return QRect(QPoint(Px(e.x, dpi), Px(e.y, dpi)),
               QPoint(Px(e.x + e.width, dpi) - 1, Px(e.y + e.height, dpi) - 1));
}

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

}  // namespace

class FormViewTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryControlStandsWhereTheLayoutPutsIt_data() {
    QTest::addColumn<double>("dpi");
    QTest::newRow("screen dpi") << 0.0;
    QTest::newRow("144 dpi") << 144.0;
  }
  void EveryControlStandsWhereTheLayoutPutsIt() {
    QFETCH(double, dpi);
    MainForm form;
    FormView view(form, dpi);
    if (dpi == 0) dpi = view.Dpi();
    int boxes = 0;
    for (const Control& control : form.Controls()) {
      const LayoutEntry& e = control.Layout();
      QWidget* widget = view.WidgetOf(control);
      const QString what =
          QString("%1(%2)").arg(QString::fromUtf8(e.name.data(), e.name.size())).arg(e.index);
      switch (e.kind) {
        case ControlKind::TextBox:
          QVERIFY2(qobject_cast<QLineEdit*>(widget), qPrintable(what));
          break;
        case ControlKind::Label:
          QVERIFY2(qobject_cast<QLabel*>(widget), qPrintable(what));
          break;
        case ControlKind::Button:
        case ControlKind::GraphicalButton:
          QVERIFY2(qobject_cast<QPushButton*>(widget), qPrintable(what));
          break;
        case ControlKind::Line: {
          QVERIFY2(widget, qPrintable(what));
          // A line covers the pixels from its start to its end point.
          const QRect r = widget->geometry();
          QCOMPARE(r.topLeft(), QPoint(Px(e.x, dpi), Px(e.y, dpi)));
          QVERIFY2(r.contains(QPoint(Px(e.x + e.width, dpi), Px(e.y + e.height, dpi))),
                   qPrintable(what));
          QVERIFY2(std::min(r.width(), r.height()) <= std::max(1, Px(15, dpi)), qPrintable(what));
          continue;
        }
        case ControlKind::Timer:
          QVERIFY(view.TimerOf(control));
          continue;
        default:
          QCOMPARE(widget, &view);
          continue;
      }
      ++boxes;
      QCOMPARE(widget->geometry(), Expected(e, dpi));
      // Text boxes keep the design size; a caption may be set a little smaller to fit.
      const double points = e.font.points > 0 ? e.font.points : 8.25;
      if (e.kind == ControlKind::TextBox) {
        QCOMPARE(widget->font().pointSizeF(), points);
      } else {
        QVERIFY2(widget->font().pointSizeF() <= points, qPrintable(what));
        QVERIFY2(widget->font().pointSizeF() >= std::min(points, 6.0), qPrintable(what));
      }
      QCOMPARE(widget->font().bold(), e.font.bold);
      QCOMPARE(widget->isVisibleTo(&view), e.visible);
      QCOMPARE(widget->isEnabled(), e.enabled);
    }
    QVERIFY(boxes > 500);
    // Room for every control that is visible at start-up: the last column of the range panel
    // ends at 21720 + 1215, the last grid row at 14640 + 285.
    QCOMPARE(view.DesignExtent(), QSize(Px(21720 + 1215, dpi), Px(14640 + 285, dpi)));
  }

  void StartUpLookMatchesTheDesign() {
    MainForm form;
    FormView view(form);
    const auto edit = [&](std::string_view name, int index = -1) {
      return qobject_cast<QLineEdit*>(view.WidgetOf(name, index));
    };
    QCOMPARE(view.BackColor(), Rgb(192, 255, 255));
    QCOMPARE(edit("TextDice", 3)->palette().color(QPalette::Base), Rgb(255, 128, 128));
    QCOMPARE(edit("TextDice", 5)->palette().color(QPalette::Base), Rgb(128, 128, 255));
    QCOMPARE(edit("TextDice", 4)->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
    QCOMPARE(view.WidgetOf("Label1", 22)->palette().color(QPalette::Window), Rgb(192, 255, 192));
    QCOMPARE(view.WidgetOf("Label1", 21)->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    QCOMPARE(view.WidgetOf("Cmd216DisplayMode", 0)->palette().color(QPalette::Button),
             Rgb(192, 255, 192));
    QCOMPARE(edit("Repeat_count")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(edit("TextCntOnTst", 0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(edit("TextPct", 0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QVERIFY(!edit("Text8")->isEnabled());
    QCOMPARE(edit("Text8")->text(), QString::fromUtf8(form.Text8.Text().c_str()));
  }

  // The old window wrapped captions inside their buttons and labels; with the faces this
  // machine substitutes, every caption must still show whole in its box.
  void EveryCaptionShowsWholeInItsBox() {
    MainForm form;
    FormView view(form);
    for (const Control& control : form.Controls()) {
      QWidget* widget = view.WidgetOf(control);
      QString text;
      if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (text.isEmpty()) continue;
      QCOMPARE(QString(text).replace('\n', ' '), QString::fromStdString(control.Caption()));
      const QStringList lines = text.split('\n');
      const QFontMetrics metrics = widget->fontMetrics();
      for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= widget->width(),
                 qPrintable(widget->objectName() + ": " + line));
      }
      const int height =
          static_cast<int>(lines.size() - 1) * metrics.lineSpacing() + metrics.ascent();
      QVERIFY2(height <= widget->height(), qPrintable(widget->objectName() + ": " + text));
    }
  }

  void ModelChangesReachTheirWidgetsOnPush() {
    MainForm form;
    FormView view(form);
    QString caption;
    QObject::connect(&view, &FormView::CaptionChanged,
                     [&](const QString& text) { caption = text; });
    view.Push();

    form.Hits(3).SetText("17");
    form.Label1(0).SetCaption("Hits");
    form.Command1.SetCaption("Reset");
    form.Vardello.SetBackColor(vardello::kRunningBackColor);
    form.Vardello.SetCaption("Running");
    form.LabDesc(0).SetBackColor(vardello::kRed);
    form.TextDice(0).SetBackColor(vardello::kLightGreen);
    form.Cmd216DisplayMode(0).SetBackColor(vardello::kButtonFace);
    form.Cmd216DisplayMode(1).SetBackColor(vardello::kLightGreen);
    form.Start.SetBackColor(vardello::kRed);  // a plain button shows no back colour
    form.Pause.SetVisible(true);
    form.Start.SetEnabled(false);
    form.TextPct(2).SetToolTipText("tip");

    auto* hits3 = qobject_cast<QLineEdit*>(view.WidgetOf("Hits", 3));
    QCOMPARE(hits3->text(), QString());  // nothing moves before the push
    view.Push();
    QCOMPARE(hits3->text(), QString("17"));
    QCOMPARE(qobject_cast<QLabel*>(view.WidgetOf("Label1", 0))->text(), QString("Hits"));
    QCOMPARE(qobject_cast<QPushButton*>(view.WidgetOf("Command1"))->text(), QString("Reset"));
    QCOMPARE(view.BackColor(), Rgb(0, 255, 0));
    QCOMPARE(caption, QString("Running"));
    QCOMPARE(view.WidgetOf("LabDesc", 0)->palette().color(QPalette::Window), Rgb(255, 0, 0));
    QCOMPARE(view.WidgetOf("TextDice", 0)->palette().color(QPalette::Base), Rgb(192, 255, 192));
    QCOMPARE(view.WidgetOf("Cmd216DisplayMode", 0)->palette().color(QPalette::Button),
             QApplication::palette().color(QPalette::Button));
    QCOMPARE(view.WidgetOf("Cmd216DisplayMode", 1)->palette().color(QPalette::Button),
             Rgb(192, 255, 192));
    QCOMPARE(view.WidgetOf("Start")->palette().color(QPalette::Button),
             QApplication::palette().color(QPalette::Button));
    QVERIFY(view.WidgetOf("Pause")->isVisibleTo(&view));
    QVERIFY(!view.WidgetOf("Start")->isEnabled());
    QCOMPARE(view.WidgetOf("TextPct", 2)->toolTip(), QString("tip"));
    QVERIFY(!form.HasChanges());

    // A caption that has grown past its label's width runs on over more lines (this label
    // is two lines high).
    form.Label1(14).SetCaption("Start Index at last");
    view.Push();
    QString shown = qobject_cast<QLabel*>(view.WidgetOf("Label1", 14))->text();
    QVERIFY2(shown.contains('\n'), qPrintable(shown));
    QCOMPARE(shown.replace('\n', ' '), QString("Start Index at last"));
  }

  // The program writes a box and the user reads it from its first character, however long
  // the text: a Qt line edit would show its end, where setText leaves the cursor.
  void AFilledBoxShowsItsTextFromTheFirstCharacter() {
    MainForm form;
    FormView view(form);
    view.show();
    const QString text = "19.750499001996";  // a Mean Delta, wider than its box
    form.Hits(6).SetText(text.toStdString());
    view.Push();
    auto* box = qobject_cast<QLineEdit*>(view.WidgetOf("Hits", 6));
    QVERIFY(box->fontMetrics().horizontalAdvance(text) > box->width());
    // Inside the frame, which lets the window's colour through.
    const QRect inside = box->rect().adjusted(3, 3, -3, -3);
    // The same box as a plain line edit, scrolled to either end of the text.
    const auto scrolled_to = [&](int cursor) {
      QLineEdit reference;
      reference.setFont(box->font());
      reference.setPalette(box->palette());
      reference.setAlignment(box->alignment());
      reference.resize(box->size());
      reference.setText(text);
      reference.setCursorPosition(cursor);
      return reference.grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = box->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, scrolled_to(0));
    QVERIFY(shown != scrolled_to(static_cast<int>(text.size())));

    // While the user is in the box, a new text leaves the cursor where the user put it.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->setCursorPosition(4);
    form.Hits(6).SetText("19.7504990019961");
    view.Push();
    QCOMPARE(box->cursorPosition(), 4);
  }

  // A graphical button shows its back colour as a flat face, the selected mode button light
  // green and the others the button face, where the style shades a face from top to bottom.
  void GraphicalButtonsPaintTheirFaceFlat() {
    MainForm form;
    FormView view(form);
    view.show();
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (const auto& [name, index, color] :
         {std::tuple{"Cmd216DisplayMode", 0, Rgb(192, 255, 192)},
          std::tuple{"Cmd216DisplayMode", 1, face},
          std::tuple{"Cmd216DisplayMode3", 0, Rgb(192, 255, 192)}}) {
      auto* button = qobject_cast<QPushButton*>(view.WidgetOf(name, index));
      const QString what = QString("%1(%2)").arg(name).arg(index);
      const QImage image = button->grab().toImage();
      const int w = image.width();
      const int h = image.height();
      // Clear of the caption: just inside the frame, at the top, bottom and both sides.
      for (const QPoint at :
           {QPoint(w / 2, 3), QPoint(w / 2, h - 4), QPoint(3, h / 2), QPoint(w - 4, h / 2)}) {
        QVERIFY2(image.pixelColor(at) == color,
                 qPrintable(what + QString(" at %1,%2: ").arg(at.x()).arg(at.y()) +
                            image.pixelColor(at).name()));
      }
      // Pressed, it still looks pressed.
      button->setDown(true);
      QVERIFY2(button->grab().toImage().pixelColor(w / 2, 3) != color, qPrintable(what));
      button->setDown(false);
    }
  }

  void TypedTextGoesIntoTheModel() {
    MainForm form;
    FormView view(form);
    view.show();
    auto* box = qobject_cast<QLineEdit*>(view.WidgetOf("Hits", 19));
    box->clear();
    QTest::keyClicks(box, "1000");
    QCOMPARE(form.Hits(19).Text(), std::string("1000"));
    // The model already holds what the box shows: nothing to write back.
    QVERIFY(!form.Hits(19).Changes());
  }

  void ClicksReachTheHandlerOfTheirButton() {
    MainForm form;
    FormView view(form);
    view.show();
    std::vector<const Control*> clicked;
    QObject::connect(&view, &FormView::Clicked,
                     [&](Control& control) { clicked.push_back(&control); });
    QTest::mouseClick(view.WidgetOf("Speed", 1), Qt::LeftButton);
    QTest::mouseClick(view.WidgetOf("Cmd216DisplayMode3", 1), Qt::LeftButton);
    form.Start.SetEnabled(false);
    view.Push();
    QTest::mouseClick(view.WidgetOf("Start"), Qt::LeftButton);  // disabled: no click
    QCOMPARE(clicked, (std::vector<const Control*>{&form.Speed(1), &form.Cmd216DisplayMode3(1)}));
  }

  void TimerFiresOnceArmedAndAgainWhileLeftEnabled() {
    MainForm form;
    FormView view(form);
    int fired = 0;
    QObject::connect(&view, &FormView::TimerFired, [&](Control& timer) {
      if (++fired == 2) timer.SetEnabled(false);
    });
    // No interval at design time: inert, with nothing armed.
    QCoreApplication::processEvents();
    QCOMPARE(fired, 0);
    QVERIFY(!view.TimerOf(form.Timer1)->isActive());
    form.Timer1.SetInterval(10);
    view.Push();
    QTRY_COMPARE(fired, 2);
    // Disabled by its handler: it fires no more, for nothing is left armed.
    QVERIFY(!view.TimerOf(form.Timer1)->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(fired, 2);
  }

  void PhotoWindowFollowsTheModel() {
    vardello::PhotoForm photo;
    vardello::PhotoView view(photo, 96);
    view.Push();
    QVERIFY(!view.Window());  // created the first time it is shown
    photo.Help_1.SetVisible(true);
    view.Push();
    QVERIFY(view.Window());
    QVERIFY(view.Window()->isVisible());
    QVERIFY(view.Window()->isWindow());
    QVERIFY(!view.Window()->parentWidget());
    QCOMPARE(view.Window()->windowTitle(), QString::fromUtf8(photo.Help_1.Caption().c_str()));
    QCOMPARE(view.Window()->size(), QSize(515, 386));
    QLabel* picture = view.Window()->Picture();
    QCOMPARE(picture->geometry(), QRect(0, 0, 513, 385));
    QCOMPARE(picture->pixmap().size(), QSize(512, 384));
    photo.Help_1.SetVisible(false);
    view.Push();
    QVERIFY(!view.Window()->isVisible());
  }
};

QObject* NewFormViewTest() { return new FormViewTest; }

#include "form_view_test.moc"
