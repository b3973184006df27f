// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "gui/qt_text.h"

namespace vardello {

MainWindow::MainWindow(Vardello& program, QtPlatform& platform, double dpi)
    : program_(&program),
      platform_(&platform),
      view_(new FormView(program.Form(), dpi)),
      photo_(program.Photo(), view_->Dpi()) {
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
  view_->Push();
  photo_.Push();
}

void MainWindow::Clicked(Control& control) {
  if (platform_->Closed()) return;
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

void MainWindow::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (menu_bar_) menu_bar_->setGeometry(0, 0, width(), menu_bar_->sizeHint().height());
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
