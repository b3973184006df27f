// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace vardello {

// Thrown out of Platform::DoEvents (and the other waits) once the main window has been closed,
// so that a running test unwinds at once and no further step of it runs.
struct ProgramClosed {};

// What the program needs from the machine it runs on. The Qt view supplies the real one, the
// tests a fake with a virtual clock, the headless runner one without a window.
class Platform {
 public:
  virtual ~Platform() = default;

  // Lets pending window events run (clicks are handled here while a test runs).
  virtual void DoEvents() = 0;
  // How many throws of a full-speed test may go by between two calls of DoEvents: as many as
  // the platform would let go by without looking at its events anyway, so that a click is
  // handled as soon as ever. At least 1.
  virtual int ThrowsPerEventCheck() const { return 1; }
  // Sleeps in the event loop for at most `seconds`, handling events as they come, and returns
  // early once some event has been handled.
  virtual void WaitForEvents(double seconds) = 0;
  virtual void Beep() = 0;
  // A modal message box with an OK button; returns once it is closed.
  virtual void MessageBox(const std::string& text) = 0;
  // Seconds since midnight, as a single-precision clock reading.
  virtual float SecondsSinceMidnight() = 0;
  // A steady clock for deadlines.
  virtual double MonotonicSeconds() = 0;
};

}  // namespace vardello
