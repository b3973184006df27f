#pragma once

#include <QCoreApplication>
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

  // A few words after the caption in the title bar, saying what the tests throw from (a seed,
  // a replay file); empty for none.
  void SetSourceNote(const std::string& note);

  // Called after a test that ended because its replayed throws ran out, once the window
  // shows its end.
  std::function<void()> on_replay_ran_out;

  // What ending the program means; quitting the application unless set otherwise.
  std::function<void()> quit = [] { QCoreApplication::quit(); };

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Clicked(Control& control);
  void TimerFired(Control& control);
  void Ended();
  void ShowTitle();

  Vardello* program_;
  QtPlatform* platform_;
  FormView* view_;
  PhotoView photo_;
  bool ended_ = false;
  QString caption_;
  QString source_note_;
};

}  // namespace vardello
