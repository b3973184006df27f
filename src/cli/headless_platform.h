#pragma once

#include <ostream>
#include <string>

#include "core/platform.h"

namespace vardello {

// The machine as the headless runner sees it: no window, so there are no events to pump and
// nobody to click; a message box is a line on standard error; the clocks are real.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::ostream& messages) : messages_(&messages) {}

  // Nothing can be pending without a window.
  void DoEvents() override {}
  int ThrowsPerEventCheck() const override { return 1 << 20; }
  // No event can end a wait early, so a wait lasts its whole length.
  void WaitForEvents(double seconds) override;
  void Beep() override {}
  void MessageBox(const std::string& text) override;
  float SecondsSinceMidnight() override;
  double MonotonicSeconds() override;

 private:
  std::ostream* messages_;
};

}  // namespace vardello
