#include "app/vardello.h"
#include "core/colors.h"
#include "core/number_text.h"
#include "stats/scoreboard.h"

namespace vardello {

// The start buttons only arm the one-shot timer: the test then runs inside its event, so the
// click returns at once and the window shows the disabled buttons before the first throw.
void Vardello::ArmTimer() {
  form_.Timer1.SetInterval(10);
  form_.Timer1.SetEnabled(true);
}

void Vardello::Start_Click() {
  form_.Start.SetEnabled(false);
  form_.Test1.SetEnabled(false);
  form_.CmdStartRandDistTest.SetEnabled(false);
  settings_.SequentialMode = false;
  settings_.DirectFeedMode = false;
  ArmTimer();
}

void Vardello::Test1_Click() {
  form_.Test1.SetEnabled(false);
  form_.Start.SetEnabled(false);
  form_.CmdStartRandDistTest.SetEnabled(false);
  settings_.SequentialMode = true;
  settings_.DirectFeedMode = false;
  ArmTimer();
}

void Vardello::CmdStartRandDistTest_Click() {
  form_.Start.SetEnabled(false);
  form_.Test1.SetEnabled(false);
  form_.CmdStartRandDistTest.SetEnabled(false);
  settings_.SequentialMode = false;
  settings_.DirectFeedMode = true;
  ArmTimer();
}

void Vardello::Timer1_Timer() {
  form_.Timer1.SetEnabled(false);
  RunTest();
}

void Vardello::Pause_Click() {
  if (settings_.Paused) {
    settings_.Paused = false;
    form_.Pause.SetCaption("Pause");
    form_.Vardello.SetBackColor(kRunningBackColor);
  } else {
    settings_.Paused = true;
    form_.Pause.SetCaption("Resume");
    form_.Vardello.SetBackColor(kPausedBackColor);
  }
  platform_->DoEvents();
}

// The running test sees the flag at its next pacing step and finishes the throw in hand.
void Vardello::Stop_clk_Click() {
  form_.Repeat(0).SetEnabled(true);
  form_.Repeat(1).SetEnabled(true);
  settings_.StopRequested = true;
}

void Vardello::RunTest() {
  DiceRoll dice;
  std::int32_t throw_number = 0;
  std::int16_t category = kNoCategory;
  replay_ran_out = false;

  settings_.StopRequested = false;
  settings_.Paused = false;

  // A varying number of clock reseeds, so that two tests started within one clock tick still
  // throw different dice. With none, the source goes on with its sequence.
  const std::int32_t reseeds = RoundToInt32(platform_->SecondsSinceMidnight()) % 100;
  for (std::int32_t k = 0; k < reseeds; ++k) random_->ReseedFromClock();

  ClearStats(stats_, form_);
  // Throw numbers start again at 1, so gaps measured from hits of an earlier test would be
  // meaningless.
  range_.BeginTest();

  form_.Vardello.SetBackColor(kRunningBackColor);
  form_.Pause.SetVisible(true);
  form_.Stop_clk.SetVisible(true);
  form_.Pause.SetCaption("Pause");
  RefreshScoreboard(dice, 0, kNoCategory);

  if (settings_.SequentialMode) {
    // The 216 ordered throws, each once: the length of the test is not the user's to change.
    settings_.RepeatCount = 216;
    form_.Repeat(1).SetEnabled(false);
    form_.Repeat(0).SetEnabled(false);
  } else {
    form_.Repeat(0).SetEnabled(true);
    form_.Repeat(1).SetEnabled(true);
  }

  const bool replay = random_->Replaying();
  // RepeatCount is read before every throw: the repeat buttons may move the end of the test.
  while (throw_number < settings_.RepeatCount) {
    if (replay && !settings_.SequentialMode && random_->ReplayAtEnd()) [[unlikely]] {
      // No throw left to replay: end as a Stop after the last complete throw would.
      replay_ran_out = true;
      settings_.StopRequested = true;
      break;
    }
    ++throw_number;
    settings_.RollNumber = throw_number;
    roller_.RollDice(dice, throw_number, settings_.SequentialMode);
    // The range test finds the throw's cell, which is all the classification needs.
    const int cell = range_.ColorTest(dice, throw_number, false);
    const Classification c = cell >= 0 ? ClassifyCell(cell) : ClassifyRoll(dice);
    category = c.primary;
    TallyThrow(stats_, c.primary, c.sub);
    if (throw_observer) [[unlikely]] {
      throw_observer(CountedThrow{throw_number, dice, c, range_.LastThrow()});
    }
    if (PaceRoll(dice, throw_number, category)) break;
  }

  // No closing refresh: the scoreboard shows what the last refresh of the pacing wrote.
  ReturnToIdle();
}

void Vardello::ReplayRanOutMidThrow() {
  replay_ran_out = true;
  settings_.StopRequested = true;
  ReturnToIdle();
}

void Vardello::ReturnToIdle() {
  form_.Vardello.SetBackColor(kIdleBackColor);
  form_.Pause.SetVisible(false);
  form_.Stop_clk.SetVisible(false);
  form_.Start.SetEnabled(true);
  form_.Test1.SetEnabled(true);
  form_.CmdStartRandDistTest.SetEnabled(true);
  form_.Repeat(0).SetEnabled(true);
  form_.Repeat(1).SetEnabled(true);
  platform_->DoEvents();
}

void Vardello::RefreshScoreboard(const DiceRoll& dice, std::int32_t cur_index,
                                 std::int16_t category) {
  if (refresh_observer) [[unlikely]] {
    refresh_observer(cur_index);
  }
  ShowUpdateEach();
  WriteScoreboard(stats_, form_, dice, cur_index, category, settings_.DelayMs,
                  settings_.RepeatCount);
  range_.DisplayColorTest(dice, cur_index);
  // The pause wait handles its clicks only here, so every refresh must let events run.
  platform_->DoEvents();
}

}  // namespace vardello
