// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <functional>
#include <memory>

#include "app/vardello.h"
#include "gui/form_view.h"
#include "gui/photo_window.h"
#include "gui/qt_platform.h"

namespace vardello {

// The main window `Vardello`: the controls of the program's form on a scrollable surface,
// and the photo window beside it. Clicks and the timer go to the program's handlers; after
// each handler returns, what it changed is pushed into the widgets. Closing the window ends
// the program, even in the middle of a test.
class MainWindow : public QScrollArea {
  Q_OBJECT

 public:
  // `dpi` as for FormView; 0 takes the primary screen's.
  MainWindow(Vardello& program, QtPlatform& platform, double dpi = 0);
  ~MainWindow() override;

  FormView& View() { return *view_; }
  PhotoView& Photo() { return photo_; }

  // Brings both windows up to date with the model.
  void Push();

  // Puts a menu bar above the controls; the window grows by its height, so the controls
  // keep their places and the surface its size.
  void SetMenuBar(QMenuBar* bar);
  // A note at the right of the menu bar's row, left of the scroll bar: elided in the middle
  // where the row is too short for it, with the whole text as its tip.
  void SetMenuNote(QLabel* note);
  // Places the note again after its text changed.
  void PlaceMenuNote();

  // Called when a test has ended, after its last push; `on_replay_exhausted` when the
  // replayed throws ran out in the middle of a throw (the range test's queue fill), which
  // ends the test at once (the window is idle again by then).
  std::function<void()> on_test_ended;
  std::function<void()> on_replay_exhausted;

  // A few words after the caption in the title bar, saying what the tests throw from (a seed,
  // a replay file); empty for none.
  void SetSourceNote(const std::string& note);

  // What ending the program means; quitting the application unless set otherwise.
  std::function<void()> quit = [] { QCoreApplication::quit(); };

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Clicked(Control& control);
  void TimerFired(Control& control);
  void Ended();
  void ShowTitle();
  QWidget* StartButtonOf(const Control& control);
  // After a push: `before` had the focus before it.
  void FollowTheTest(QWidget* before);

  Vardello* program_;
  QtPlatform* platform_;
  FormView* view_;
  PhotoView photo_;
  QMenuBar* menu_bar_ = nullptr;
  QLabel* menu_note_ = nullptr;
  // The start button that started the test in hand while it had the focus: the focus goes to
  // Pause (or Stop) while the test runs and comes back to it at the end.
  QWidget* focus_return_ = nullptr;
  bool focus_in_test_ = false;
  bool ended_ = false;
  QString caption_;
  QString source_note_;
};

}  // namespace vardello
