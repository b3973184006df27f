// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/replication_counts.h"
#include "batch/replication_pool.h"
#include "session/action.h"
#include "session/headless_platform.h"
#include "session/session.h"

namespace vardello {

// How every replication of a run of many is made: the seed of the run, the program's set-up
// and the actions.
struct ReplicationSetup {
  std::uint64_t seed = 0;
  SessionSettings settings;
  std::vector<Action> actions;
};

// One replication: a bare session on replication `replication`'s random stream of the seed,
// driven through the actions exactly as a plain run drives its own, looking at the run's stop
// flag at every refresh. A plain run with --seed S and replication 1 of seed S throw the same
// dice. What it says goes to `messages`, in the runner's words.
class ReplicationRun {
 public:
  ReplicationRun(const ReplicationSetup& setup, std::int64_t replication,
                 ReplicationControl& control, std::ostream& messages);
  ReplicationRun(const ReplicationRun&) = delete;
  ReplicationRun& operator=(const ReplicationRun&) = delete;

  // The session, for an output that watches it (a log of every throw).
  Session& Of() { return *session_; }
  // An output of the replication could not be written: said once, and the test under way
  // stops after the throw in hand; the replication ends there, not finished.
  void OutputFailed(const std::string& error);

  // Runs the actions; the result carries the counts (and the window's dump when `keep_dump`),
  // the exit status and whether every action ran to its end, but not the messages.
  ReplicationResult Run(bool keep_dump);

 private:
  void Notice(const std::string& text);

  const ReplicationSetup& setup_;
  ReplicationControl& control_;
  std::ostream& messages_;
  HeadlessPlatform platform_;
  std::optional<Session> session_;
  bool output_failed_ = false;
  bool refused_ = false;
  bool stopped_ = false;            // the run's stop flag pressed Stop
  bool stopped_in_action_ = false;  // a test was stopped before its end
};

}  // namespace vardello
