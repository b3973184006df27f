// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The refresh of the window during a test. At a refresh the program counts what its rules
// count there (the statistics settled, the worst numbers of the range test and the Most Worst
// watch) and keeps a copy of the numbers the boxes show; the texts are made from that copy
// when someone reads or writes a control of the window (the view before it paints, the dump,
// a save, a click, the end of the run). A run that nobody looks at between two refreshes thus
// makes no texts for the first, and every reader sees what the latest refresh showed.

#include "app/vardello.h"
#include "stats/scoreboard.h"

namespace vardello {

void Vardello::RefreshScoreboard(const DiceRoll& dice, std::int32_t cur_index,
                                 std::int16_t category) {
  SettleStats(stats_);
  refreshed_throw_ = cur_index;
  if (refresh_observer) [[unlikely]] {
    refresh_observer(cur_index);
  }
  if (!refresh_listeners_.empty()) [[unlikely]] {
    const RefreshPoint point{cur_index, settings_.RepeatCount, stats_, range_.State()};
    for (const auto& listener : refresh_listeners_) listener(point);
  }
  // The cadence line, left to be made before the events run as ShowUpdateEach lets them. A
  // hidden line keeps the text it had: an earlier line is made first.
  if (update_each_due_ && settings_.DelayMs != 0) {
    form_.MakeAlone([this] {
      update_each_due_ = false;
      WriteUpdateEach(update_each_.delay_ms, update_each_.update_exponent,
                      update_each_.roll_number);
    });
  }
  update_each_ = {settings_.DelayMs, settings_.UpdateExponent, settings_.RollNumber};
  update_each_due_ = true;
  form_.TextsDue();
  platform_->DoEvents();
  // The scoreboard. A refresh that leaves a box as it was needs the earlier refresh's texts
  // made first.
  if (scoreboard_due_ && !ScoreboardWritesEveryBox(stats_, cur_index)) {
    form_.MakeAlone([this] { MakeScoreboard(); });
  }
  scoreboard_.table = stats_;
  scoreboard_.dice = dice;
  scoreboard_.roll_number = cur_index;
  scoreboard_.category = category;
  scoreboard_.delay_ms = settings_.DelayMs;
  scoreboard_.repeat_count = settings_.RepeatCount;
  scoreboard_due_ = true;
  form_.TextsDue();
  range_.DisplayColorTest(dice, cur_index);
  // The pause wait handles its clicks only here, so every refresh must let events run.
  platform_->DoEvents();
}

void Vardello::MakeDueTexts() {
  if (update_each_due_) {
    update_each_due_ = false;
    WriteUpdateEach(update_each_.delay_ms, update_each_.update_exponent, update_each_.roll_number);
  }
  MakeScoreboard();
}

void Vardello::MakeScoreboard() {
  if (!scoreboard_due_) return;
  scoreboard_due_ = false;
  const ScoreboardShown& s = scoreboard_;
  WriteScoreboard(s.table, form_, s.dice, s.roll_number, s.category, s.delay_ms, s.repeat_count);
}

}  // namespace vardello
