// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <array>

#include "app/cadence.h"
#include "app/vardello.h"
#include "core/number_text.h"

namespace vardello {

namespace {

// The longest step of a wait between throws: a click is handled at once (the platform returns
// early from it), and a faster press or a Stop is seen within this time in any case.
constexpr double kWaitStepSeconds = 0.05;
// While paused, the test looks at the flags this often.
constexpr double kPausePollSeconds = 0.1;

}  // namespace

bool Vardello::PaceRoll(const DiceRoll& dice, std::int32_t cur_index, std::int16_t category) {
  if (settings_.DelayMs >= 10) {
    // Every throw is shown, before and after the wait. The wait is a deadline, so it lasts the
    // seconds Delay_time shows and sleeps in the event loop; the delay is read again at every
    // step, so a faster press shortens a wait already under way.
    RefreshScoreboard(dice, cur_index, category);
    const double start = platform_->MonotonicSeconds();
    for (;;) {
      const double remaining = start + settings_.DelayMs / 1000.0 - platform_->MonotonicSeconds();
      if (remaining <= 0) break;
      if (settings_.StopRequested) {
        RefreshScoreboard(dice, cur_index, category);
        return true;
      }
      if (end_wait_due) break;
      platform_->WaitForEvents(std::min(remaining, kWaitStepSeconds));
    }
    RefreshScoreboard(dice, cur_index, category);
  } else {
    // Full speed: the display follows the throws at a cadence that thins out by powers of ten
    // as the test grows, and shows each of the last ten throws so the final counts are seen.
    // n: how many powers of ten up to the largest lie strictly below the throw number. It
    // only grows while a test goes on throw by throw, so the last answer is nearly always
    // still right; anything else (a new test, a speed press) counts afresh.
    const int largest = LargestPower(settings_.UpdateExponent);
    int n = 0;
    if (cur_index == cadence_.roll_number + 1 && largest == cadence_.largest) {
      n = cadence_.powers;
    }
    while (n < largest && kPowerOfTen[static_cast<std::size_t>(n + 1)] < cur_index) ++n;
    const std::int32_t past_power = cur_index % kPowerOfTen[static_cast<std::size_t>(n)];
    // The next multiple of the power, before which the cadence refreshes nothing; a throw
    // number below 1 leaves the next throw to count.
    const std::int64_t next_due = cur_index > 0 ? std::int64_t{cur_index} - past_power +
                                                      kPowerOfTen[static_cast<std::size_t>(n)]
                                                : std::int64_t{cur_index} + 1;
    cadence_ = {cur_index, largest, n, next_due};
    if (cur_index <= settings_.RepeatCount - 10 && past_power != 0) {
      platform_->DoEvents();
    } else {
      RefreshScoreboard(dice, cur_index, category);
    }
  }
  return PauseCheck(dice, cur_index, category);
}

bool Vardello::PauseCheck(const DiceRoll& dice, std::int32_t cur_index, std::int16_t category) {
  if (!settings_.Paused) return settings_.StopRequested;
  RefreshScoreboard(dice, cur_index, category);
  while (settings_.Paused) {
    if (settings_.StopRequested) return true;
    if (end_wait_due) return false;
    // Resume and Stop are handled in the event loop while it waits, and again in the refresh.
    // The poll is a deadline: a wait returns at every event it handles, among them the
    // repaint of the refresh just made, and refreshing at each of those would spin the
    // paused test flat out (and run up the worst-counters, one per refresh).
    const double due = platform_->MonotonicSeconds() + kPausePollSeconds;
    for (double left = kPausePollSeconds; left > 0 && !end_wait_due;
         left = due - platform_->MonotonicSeconds()) {
      platform_->WaitForEvents(left);
    }
    RefreshScoreboard(dice, cur_index, category);
  }
  return settings_.StopRequested;
}

void Vardello::ShowUpdateEach() {
  WriteUpdateEach(settings_.DelayMs, settings_.UpdateExponent, settings_.RollNumber);
  platform_->DoEvents();
}

void Vardello::WriteUpdateEach(std::int32_t delay_ms, std::int16_t update_exponent,
                               std::int32_t roll_number) {
  if (delay_ms != 0) {
    form_.Text7.SetVisible(false);
  } else {
    form_.Text7.SetVisible(true);
    form_.Text7.SetText(UpdateEachLineOf(update_exponent, roll_number));
  }
}

std::string Vardello::UpdateEachLine() const {
  if (settings_.DelayMs != 0) return {};
  return UpdateEachLineOf(settings_.UpdateExponent, settings_.RollNumber);
}

std::string Vardello::UpdateEachLineOf(std::int16_t update_exponent, std::int32_t roll_number) {
  // One zero per power of ten the throw number has reached, as far as the cadence goes.
  std::string line = "Update each 1";
  const int largest = update_exponent + 4;
  for (int i = 1; i <= largest && i < static_cast<int>(kPowerOfTen.size()); ++i) {
    if (kPowerOfTen[static_cast<std::size_t>(i)] <= roll_number) line += '0';
  }
  line += " rolls";
  return line;
}

void Vardello::SetSpeedCaptions(std::string_view slower, std::string_view faster) {
  form_.Speed(0).SetCaption(slower);
  form_.Speed(1).SetCaption(faster);
}

// The captions always tell what the next press does: change the delay, step from the last
// delay to full speed and back ("edge"), or change how often a full-speed test is shown.
namespace {
constexpr std::string_view kSlowerSpeed = "Slower Speed";
constexpr std::string_view kFasterSpeed = "Faster Speed";
constexpr std::string_view kSlowerMore = "Slower More";
constexpr std::string_view kFasterLess = "Faster Less";
constexpr std::string_view kMoreUpdates = "More Updates";
constexpr std::string_view kLessUpdates = "Less Updates";
}  // namespace

void Vardello::Speed_Click(int index) {
  RunSettings& s = settings_;
  if (index == 1) {
    s.DelayMs = RoundToInt32(s.DelayMs / 2.0);
    if (s.DelayMs > 0) SetSpeedCaptions(kSlowerSpeed, kFasterSpeed);
    if (s.DelayMs > 0 && s.DelayMs < 10) {
      // A pause of a few milliseconds would only slow the test down unseen.
      s.DelayMs = 0;
      SetSpeedCaptions(kSlowerMore, kFasterLess);
    } else if (s.DelayMs == 0) {
      if (s.UpdateExponent >= 3) {
        platform_->Beep();
      } else {
        if (s.UpdateExponent == 0) SetSpeedCaptions(kMoreUpdates, kLessUpdates);
        ++s.UpdateExponent;
      }
    }
  } else {
    if (s.UpdateExponent > 0) {
      --s.UpdateExponent;
      SetSpeedCaptions(kMoreUpdates, kLessUpdates);
      if (s.UpdateExponent == 0 && s.DelayMs == 0) SetSpeedCaptions(kSlowerMore, kFasterLess);
    } else {
      if (s.DelayMs < 10) {
        s.DelayMs = 5;  // doubled below to the shortest real pause, 10 ms
        SetSpeedCaptions(kSlowerSpeed, kFasterSpeed);
      }
      if (s.DelayMs > 100000) {
        platform_->Beep();
      } else {
        s.DelayMs *= 2;
      }
    }
  }
  ShowUpdateEach();
  form_.Delay_time.SetText(GeneralNumber(s.DelayMs / 1000.0, form_.decimal_separator));
  platform_->DoEvents();
}

void Vardello::Repeat_Click(int index) {
  RunSettings& s = settings_;
  if (index == 0) {
    if (s.RepeatCount < 10) s.RepeatCount = 1;
    if (s.RepeatCount > 99999999) {
      platform_->Beep();
    } else {
      s.RepeatCount *= 10;
    }
  } else {
    if (s.RepeatCount == 1) {
      platform_->Beep();
    } else {
      s.RepeatCount = std::max(RoundToInt32(s.RepeatCount / 10.0), 1);
    }
  }
  form_.Repeat_count.SetText(IntText(s.RepeatCount));
  platform_->DoEvents();
}

}  // namespace vardello
