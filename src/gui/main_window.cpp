// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "gui/accessible_windows.h"
#include "gui/qt_text.h"

namespace vardello {

MainWindow::MainWindow(Vardello& program, QtPlatform& platform, double dpi)
    : program_(&program),
      platform_(&platform),
      view_(new FormView(program.Form(), dpi)),
      photo_(program.Photo(), view_->Dpi()) {
  InstallAccessibleWindows();
  setObjectName("Vardello");
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(view_);
  caption_ = ToQString(program.Form().Vardello.Caption());
  ShowTitle();
  // With help on, the tips show whichever of the two windows has the focus: the photo window
  // that Help opens must not silence the main window's tips.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  connect(view_, &FormView::CaptionChanged, this, [this](const QString& text) {
    caption_ = text;
    ShowTitle();
  });
  connect(view_, &FormView::Clicked, this, &MainWindow::Clicked);
  connect(view_, &FormView::TimerFired, this, &MainWindow::TimerFired);

  // Large enough for every visible control, but never larger than the screen: beyond that
  // the surface scrolls.
  QSize size = view_->DesignExtent();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Leave room for the window frame and title bar that the window manager adds.
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    size = size.boundedTo(room);
  }
  resize(size);
  platform.SetDialogParent(this);
  platform.SetPusher([this] { Push(); });
}

MainWindow::~MainWindow() { platform_->SetPusher(nullptr); }

void MainWindow::SetSourceNote(const std::string& note) {
  source_note_ = ToQString(note);
  ShowTitle();
}

void MainWindow::ShowTitle() {
  setWindowTitle(source_note_.isEmpty() ? caption_ : caption_ + " - " + source_note_);
}

void MainWindow::Push() {
  QWidget* before = QApplication::focusWidget();
  view_->Push();
  photo_.Push();
  FollowTheTest(before);
}

QWidget* MainWindow::StartButtonOf(const Control& control) {
  const MainForm& form = program_->Form();
  if (&control != &form.Start && &control != &form.Test1 &&
      &control != &form.CmdStartRandDistTest) {
    return nullptr;
  }
  return view_->WidgetOf(control);
}

void MainWindow::FollowTheTest(QWidget* before) {
  if (focus_return_ == nullptr) return;
  QWidget* pause = view_->WidgetOf(program_->Form().Pause);
  QWidget* stop = view_->WidgetOf(program_->Form().Stop_clk);
  QWidget* focus = QApplication::focusWidget();
  if (!focus_in_test_) {
    // Pause and Stop show once the test has begun.
    QWidget* to = pause && pause->isVisible() && pause->isEnabled() ? pause
                  : stop && stop->isVisible() && stop->isEnabled()  ? stop
                                                                    : nullptr;
    if (to == nullptr) return;
    // Only while the focus is where the start left it: on the start button, or where Qt put
    // it when the button was disabled, and not in another window.
    if (focus == nullptr || focus->window() == this) to->setFocus(Qt::OtherFocusReason);
    focus_in_test_ = true;
    return;
  }
  if (focus_return_->isEnabled() && !(pause && pause->isVisible())) {
    // The test has ended: the focus was on Pause or Stop as they went, so it goes back to
    // the button that started the test; elsewhere, the user put it there.
    if (before == pause || before == stop) focus_return_->setFocus(Qt::OtherFocusReason);
    focus_return_ = nullptr;
    focus_in_test_ = false;
  }
}

void MainWindow::Clicked(Control& control) {
  if (platform_->Closed()) return;
  if (QWidget* start = StartButtonOf(control); start && start->hasFocus()) {
    focus_return_ = start;
    focus_in_test_ = false;
  }
  try {
    program_->Click(control.Name(), control.Index());
  } catch (const ProgramClosed&) {
    Ended();
    return;
  }
  platform_->PushNow();
}

void MainWindow::TimerFired(Control& control) {
  if (platform_->Closed() || &control != &program_->Form().Timer1) return;
  try {
    program_->Timer1_Timer();
  } catch (const ProgramClosed&) {
    Ended();
    return;
  } catch (const ReplayExhausted&) {
    // Out of throws in the middle of one: the test cannot go on, the window can.
    program_->ReplayRanOutMidThrow();
    if (on_replay_exhausted) on_replay_exhausted();
  }
  platform_->PushNow();
  if (on_test_ended) on_test_ended();
}

void MainWindow::SetMenuBar(QMenuBar* bar) {
  menu_bar_ = bar;
  bar->setParent(this);
  bar->setNativeMenuBar(false);
  const int height = bar->sizeHint().height();
  setViewportMargins(0, height, 0, 0);
  bar->setGeometry(0, 0, width(), height);
  bar->show();
  resize(width(), this->height() + height);
}

void MainWindow::SetMenuNote(QLabel* note) {
  // The scroll bar comes and goes as the window is laid out, after its resize.
  verticalScrollBar()->installEventFilter(this);
  menu_note_ = note;
  note->setParent(this);
  note->show();
  PlaceMenuNote();
}

void MainWindow::PlaceMenuNote() {
  if (!menu_bar_ || !menu_note_) return;
  // From the end of the menus to the scroll bar, which stands over the whole height of the
  // window when it shows.
  const QList<QAction*> menus = menu_bar_->actions();
  const int left = menus.isEmpty() ? 0 : menu_bar_->actionGeometry(menus.back()).right() + 16;
  const QScrollBar* bar = verticalScrollBar();
  const int right = bar && bar->isVisible() ? bar->mapTo(this, QPoint(0, 0)).x() : width();
  const int wanted = menu_note_->sizeHint().width();
  const int room = std::max(0, std::min(wanted, right - left));
  menu_note_->setGeometry(right - room, 0, room, menu_bar_->height());
  menu_note_->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == verticalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
       event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    PlaceMenuNote();
  }
  return QScrollArea::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (menu_bar_) menu_bar_->setGeometry(0, 0, width(), menu_bar_->sizeHint().height());
  PlaceMenuNote();
}

void MainWindow::Ended() {
  // Quitting closes the remaining windows, which comes back here; end only once.
  if (ended_) return;
  ended_ = true;
  if (quit) quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Whatever runs stops at its next wait: no further step of a test follows the close.
  platform_->MarkClosed();
  photo_.Close();
  event->accept();
  Ended();
}

}  // namespace vardello
