// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/replication_run.h"

#include <atomic>
#include <utility>

#include "form/dump.h"

namespace vardello {

ReplicationRun::ReplicationRun(const ReplicationSetup& setup, std::int64_t replication,
                               ReplicationControl& control, std::ostream& messages)
    : setup_(setup), control_(control), messages_(messages), platform_(messages) {
  RunFacts facts;
  facts.seed = setup.seed;
  // Seeded once: a seeded source ignores the reseeding at every test start.
  session_.emplace(platform_, RandomSource::FromSeedReplication(setup.seed, replication),
                   setup.settings, std::move(facts));
  Vardello& program = session_->Program();
  NameTheRoadIfAsked(*session_, [this](const std::string& line) { Notice(line); });
  // Several replications run at once on threads, so a replication leaves the signals to the
  // run of many, which sets the stop flag that every replication looks at. It looks at its
  // refresh points, and tells there how far it is, which costs nothing per throw.
  program.refresh_observer = [this](std::int32_t roll_number) {
    control_.throws_in_hand.store(session_->ThrowsBefore() + roll_number,
                                  std::memory_order_relaxed);
    if (!stopped_ && control_.stop.load(std::memory_order_relaxed)) {
      stopped_ = session_->Program().Click("Stop_clk");
    }
  };
  program.between_throws = [this](const TestInHand&) {
    // Stop as a click would, after this throw.
    stopped_in_action_ = stopped_in_action_ || output_failed_;
    return output_failed_;
  };
}

void ReplicationRun::Notice(const std::string& text) {
  messages_ << "vardello-sim: " << text << '\n' << std::flush;
}

void ReplicationRun::OutputFailed(const std::string& error) {
  if (output_failed_) return;
  output_failed_ = true;
  Vardello& program = session_->Program();
  const bool running = program.Form().Stop_clk.Visible();
  Notice(error + (running ? "; the run stops after the throw in hand" : ""));
  if (running) {
    program.Stop_clk_Click();
    stopped_in_action_ = true;
  }
}

ReplicationResult ReplicationRun::Run(bool keep_dump) {
  Vardello& program = session_->Program();
  for (std::size_t action = 0; action < setup_.actions.size(); ++action) {
    if (output_failed_) break;
    if (std::optional<std::string> refused = session_->Perform(setup_.actions[action])) {
      Notice(*refused);
      refused_ = true;
      break;
    }
    // A stopped replication runs none of its remaining actions.
    if (stopped_ || control_.stop.load(std::memory_order_relaxed)) {
      stopped_ = stopped_ || action + 1 < setup_.actions.size();
      break;
    }
    if (stopped_in_action_) break;
  }
  ReplicationResult result;
  result.status = output_failed_ ? 1 : refused_ ? 2 : 0;
  result.finished = !stopped_ && !output_failed_ && !refused_;
  result.counts = CountsOf(program);
  // The range experiment's counts of the random throws only, as the plain report tests them:
  // a 216 Test's enumeration is no sample. (First, Second and Both stay the boxes'.)
  TakeRangeCounts(result.counts, session_->RandomThrows().Total());
  if (keep_dump) result.dump = DumpText(program.Form());
  return result;
}

}  // namespace vardello
