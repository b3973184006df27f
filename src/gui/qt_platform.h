// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/platform.h"

namespace vardello {

// The machine as the window sees it: Qt's event queue, its timers, beep and message box.
//
// DoEvents is called every few hundred throws of a full-speed test (every throw of a slower
// one), so it is a read of a coarse clock and nothing more until a few milliseconds have
// passed: then it lets Qt handle what is queued, so a click is still handled within a frame.
// Model changes are pushed into the widgets at most as often as a screen shows them, and less
// often when a frame is dear: pushing and painting the scoreboard's several hundred boxes
// takes some 10 ms, longer than the throws between two frames, so the gap after a frame is a
// multiple of what it cost, up to a fifth of a second, and a full-speed test spends nearly
// all of its time throwing. Every wait pushes first, and so does the
// end of every handler, so what the user sees during a pause or after a test is current.
//
// Once the main window is closed, every wait throws ProgramClosed after Qt's processing
// returns, so a running test unwinds at once to the event handler that started it.
class QtPlatform : public Platform {
 public:
  // How often, in milliseconds, the event queue is handled while a test runs, and how often
  // the widgets are brought up to date (a screen's frame).
  static constexpr std::int64_t kPumpInterval = 4;
  // Full-speed throws between two calls: a few microseconds, well inside a pump interval.
  static constexpr int kThrowsPerClockRead = 256;
  static constexpr std::int64_t kPushInterval = 16;
  // After a frame (the push and the painting it causes) that took P ms, the next one waits
  // kFrameCostFactor * P ms, so frames take about a seventeenth of the time, but never longer
  // than kMaxPushInterval, so the counts still visibly run (five times a second or more).
  static constexpr double kFrameCostFactor = 16.0;
  static constexpr std::int64_t kMaxPushInterval = 200;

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
  // At full speed even the coarse clock costs as much as a throw, and the run loop's leaving
  // its tight loop for the call more.
  int ThrowsPerEventCheck() const override { return kThrowsPerClockRead; }
  void WaitForEvents(double seconds) override;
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
  // The gap the last frame's cost asks for before the next one.
  std::int64_t push_interval_ = kPushInterval;
};

}  // namespace vardello
