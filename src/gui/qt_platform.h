#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/platform.h"

namespace vardello {

// The machine as the window sees it: Qt's event queue, its timers, beep and message box.
//
// DoEvents is called on every throw, so it is a read of a coarse clock (a few nanoseconds)
// and nothing more until a few milliseconds have passed: then it lets Qt handle what is
// queued, so a click is still handled within a frame. Model changes are pushed into the widgets at
// most as often as a screen shows them; every wait pushes first, so what the user sees during a
// pause is current.
//
// Once the main window is closed, every wait throws ProgramClosed after Qt's processing
// returns, so a running test unwinds at once to the event handler that started it.
class QtPlatform : public Platform {
 public:
  // How often, in milliseconds, the event queue is handled while a test runs, and how often
  // the widgets are brought up to date (a screen's frame).
  static constexpr std::int64_t kPumpInterval = 4;
  static constexpr std::int64_t kPushInterval = 16;

  // Pushes the model's changes into the widgets.
  void SetPusher(std::function<void()> push) { push_ = std::move(push); }
  // The window the message box belongs to.
  void SetDialogParent(QWidget* parent) { dialog_parent_ = parent; }

  // The main window has closed: every further wait throws ProgramClosed.
  void MarkClosed() { closed_ = true; }
  bool Closed() const { return closed_; }

  // Pushes every pending model change now.
  void PushNow();

  void DoEvents() override;
  void WaitForEvents(double seconds) override;
  void Sleep(int milliseconds) override;
  void Beep() override;
  void MessageBox(const std::string& text) override;
  float SecondsSinceMidnight() override;
  double MonotonicSeconds() override;

 private:
  void ThrowIfClosed() const {
    if (closed_) throw ProgramClosed{};
  }

  std::function<void()> push_;
  QPointer<QWidget> dialog_parent_;
  bool closed_ = false;
  std::int64_t last_pump_ = 0;
  std::int64_t last_push_ = 0;
};

}  // namespace vardello
