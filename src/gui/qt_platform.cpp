// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "gui/qt_text.h"

namespace vardello {

namespace {

// Milliseconds of a clock cheap enough to read on every throw: the kernel's tick count, which
// moves every few milliseconds, all the pacing of the event queue needs. The precise steady
// clock costs several times as much, a good part of a throw.
std::int64_t CoarseMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#else
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

using Clock = std::chrono::steady_clock;

}  // namespace

void QtPlatform::PushNow() {
  last_push_ = CoarseMilliseconds();
  if (push_) push_();
}

void QtPlatform::DoEvents() {
  ThrowIfClosed();
  const std::int64_t now = CoarseMilliseconds();
  if (now - last_pump_ < kPumpInterval) return;
  if (now - last_push_ >= push_interval_) {
    // A frame: the push, and the painting of what it changed, which Qt does in the processing
    // below. Its cost (read on the precise clock, a few times a second at most) sets the gap
    // to the next frame.
    const Clock::time_point frame_start = Clock::now();
    last_push_ = now;
    if (push_) push_();
    QCoreApplication::processEvents();
    const double cost_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - frame_start).count();
    push_interval_ = std::clamp(static_cast<std::int64_t>(kFrameCostFactor * cost_ms),
                                kPushInterval, kMaxPushInterval);
  } else {
    QCoreApplication::processEvents();
  }
  last_pump_ = CoarseMilliseconds();
  ThrowIfClosed();
}

void QtPlatform::WaitForEvents(double seconds) {
  ThrowIfClosed();
  PushNow();
  if (seconds > 0) {
    // The timer bounds the wait: its own event ends it if nothing else comes first.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(static_cast<int>(std::min(std::ceil(seconds * 1000.0), 2.0e9)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    QCoreApplication::processEvents();
  }
  last_pump_ = CoarseMilliseconds();
  ThrowIfClosed();
}

void QtPlatform::Beep() { QApplication::beep(); }

void QtPlatform::MessageBox(const std::string& text) {
  ThrowIfClosed();
  PushNow();
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vardello"), ToQString(text), QMessageBox::Ok,
                  dialog_parent_);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  ThrowIfClosed();
}

float QtPlatform::SecondsSinceMidnight() {
  return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

double QtPlatform::MonotonicSeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace vardello
